// The grid's number patterns: the first 8 bytes are the value, the rest the pattern text (UTF-8). Never a
// crash or a hang, whatever the pattern; with a decimal comma and a point as thousands separator too.
#include "FuzzTarget.h"
#include "platform/rtl/ValueText.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double value = 0;
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        data += sizeof value;
        size -= sizeof value;
    }
    const QString pattern =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qrt::TFormatSettings german;
    german.DecimalSeparator = u',';
    german.ThousandSeparator = u'.';
    const QString text = qrt::FormatFloat(pattern, value, german);
    // Every piece of the output comes from the pattern or from the value's digits (at most 309 of them
    // before the point, plus grouping), so it stays within a bound of the pattern's size.
    if (text.size() > 16 * (pattern.size() + 1) + 2000)
        FuzzFailure("output out of proportion to the pattern");
    (void)qrt::FormatFloat(pattern, value, qrt::TFormatSettings{});
    return 0;
}
