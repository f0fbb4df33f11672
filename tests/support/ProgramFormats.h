#pragma once
// The program's number and date formats (decimal comma, "DD.MM.YYYY", no grouping) for a test's lifetime:
// the exporters write values with them, as after start-up; the formats before are back afterwards.
#include "platform/rtl/FormatSettings.h"

namespace qrt::test {

class ProgramFormats {
public:
    ProgramFormats() : saved_(FormatSettings()) {
        TFormatSettings& formats = FormatSettings();
        formats.ThousandSeparator = QChar();
        formats.DecimalSeparator = u',';
        formats.DateSeparator = u'.';
        formats.ShortDateFormat = QStringLiteral("DD.MM.YYYY");
        formats.LongTimeFormat = QStringLiteral("HH:mm:ss");
    }
    ~ProgramFormats() { FormatSettings() = saved_; }
    ProgramFormats(const ProgramFormats&) = delete;
    ProgramFormats& operator=(const ProgramFormats&) = delete;

private:
    TFormatSettings saved_;
};

} // namespace qrt::test
