#include "CodePage.h"

#include <array>

namespace qrt {

namespace {
// 0x80..0x9F; 0 marks the five bytes the code page leaves undefined (decoded as the C1 control).
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char EncodeChar(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    // Only the five undefined slots round-trip; U+0080 and the like are not the characters of 0x80 and
    // its neighbours.
    if (c >= 0x80 && c <= 0x9F) return kHigh[c - 0x80] == 0 ? static_cast<char>(c) : '?';
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}
} // namespace

QString DecodeWindows1252(const char* data, size_t size) {
    QString result(static_cast<qsizetype>(size), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    for (size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        out[i] = (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0) ? kHigh[b - 0x80] : char16_t(b);
    }
    return result;
}

void AppendWindows1252(QStringView text, std::string& out) {
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(text.size()));
    char* dst = out.data() + start;
    const char16_t* src = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = src[i];
        // A surrogate pair is one character the code page cannot hold: one '?'.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && src[i + 1] >= 0xDC00 &&
            src[i + 1] <= 0xDFFF) {
            *dst++ = '?';
            ++i;
            continue;
        }
        *dst++ = c < 0x80 ? static_cast<char>(c) : EncodeChar(c);
    }
    out.resize(static_cast<size_t>(dst - out.data()));
}

bool FitsWindows1252(QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) continue;
        if (EncodeChar(u) == '?') return false;
    }
    return true;
}

std::string EncodeWindows1252(QStringView text) {
    std::string out;
    AppendWindows1252(text, out);
    return out;
}

} // namespace qrt
