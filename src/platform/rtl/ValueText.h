#pragma once
// Values as text, under the program-wide number and date formats (never the C or Qt locale).
//
// VarToStr rules:
// - NULL: empty. Strings unchanged. Booleans "True" / "False". Integers plain decimal with a leading "-".
// - double (ftFloat): rounded to 15 significant digits, ties away from zero, trailing zeros dropped; plain
//   notation when the rounded value r has 1e-5 <= |r| < 1e15, else mantissa "E" exponent ("1,5E-7", "1E20":
//   "-" only for a negative exponent, no "+", no leading zeros). 0 and -0.0 give "0"; NaN and the
//   infinities "NAN", "INF", "-INF".
// - float (ftSingle): the shortest digits that read back as the same single-precision value, same layout.
// - TBcd: the exact decimal, the fraction without trailing zeros.
// - TDecimal: the same, in plain notation while the leading digit's position p (the value's power of ten)
//   is -39 <= p <= 38 (every INT128 and NUMERIC(38,x) value), else as mantissa "E" exponent the way doubles
//   are written ("1,5E400", "1E-45"). Zero and -0 give "0"; NaN and sNaN "NAN"; the infinities "INF", "-INF".
// - Time stamps: ShortDateFormat, then, unless hours, minutes, seconds and milliseconds are all 0, " " and
//   LongTimeFormat. Dates: ShortDateFormat. Times: LongTimeFormat. Byte strings: read as Windows-1252.
#include "FormatSettings.h"
#include "Variant.h"

#include <string>

namespace qrt {

QString VarToStr(const TVariant& value, const TFormatSettings& fs = FormatSettings());

// The fast path of writers: append the text VarToStr gives to out when that text is all ASCII, answering
// true; otherwise answer false and leave out as it was. No heap work for numbers, dates and times.
bool AppendAsciiVarText(const TVariant& value, std::string& out,
                        const TFormatSettings& fs = FormatSettings());

// Typed forms of the same, for datasets that keep native values.
void AppendIntegerText(int64_t value, std::string& out);
// The shortest text that reads back as the same double, as std::to_chars writes it ("12.5", "1e-05",
// "inf", "nan"), with "." whatever the settings say.
void AppendShortestText(double value, std::string& out);
bool AppendFloatText(double value, std::string& out, const TFormatSettings& fs = FormatSettings());
bool AppendSingleText(float value, std::string& out, const TFormatSettings& fs = FormatSettings());
bool AppendBcdText(const TBcd& value, std::string& out, const TFormatSettings& fs = FormatSettings());
bool AppendDecimalText(const TDecimal& value, std::string& out, const TFormatSettings& fs = FormatSettings());
bool AppendDateText(const TSqlDate& value, std::string& out, const TFormatSettings& fs = FormatSettings());
bool AppendTimeText(const TSqlTime& value, std::string& out, const TFormatSettings& fs = FormatSettings());
bool AppendTimeStampText(const TSqlTimeStamp& value, std::string& out,
                         const TFormatSettings& fs = FormatSettings());

// ISO 8601 with milliseconds, whatever the settings say: "2024-03-01", "08:00:00.250",
// "2024-03-01T08:00:00.250"; a rest below the millisecond is dropped.
void AppendIsoDate(const TSqlDate& value, std::string& out);
void AppendIsoTime(const TSqlTime& value, std::string& out);
void AppendIsoTimeStamp(const TSqlTimeStamp& value, std::string& out);

// A date and time by a pattern of the tokens FormatSettings.h lists; "/" and ":" stand for DateSeparator
// and TimeSeparator, text in single or double quotes is literal, other characters are literal.
QString FormatDateTime(const QString& pattern, const TSqlTimeStamp& value,
                       const TFormatSettings& fs = FormatSettings());

// A double in the number-pattern language of the grid's display formats ("0.00 mV", "#,##0.0;-0.0;zero"):
// placeholders 0 and #, the first "." the decimal point, "," anywhere turns on digit grouping, E+ E- e+ e-
// for an exponent, quoted text literal, ";" between positive;negative;zero sections, other characters
// literal. The value's 15 significant digits are rounded half away from zero. An empty pattern gives the
// general format of VarToStr.
QString FormatFloat(const QString& pattern, double value, const TFormatSettings& fs = FormatSettings());

} // namespace qrt
