// Values as text (VarToStr) and the typed appends of numbers; dates and times are in DateTimeText.cpp,
// the digits of floating-point values in FloatDigits.cpp, the number patterns in NumberPattern.cpp.
#include "ValueText.h"

#include "CodePage.h"
#include "DateTimeText.h"
#include "Decimal.h"
#include "FloatDigits.h"
#include "TextOut.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qrt {

using namespace detail;

namespace {

// Writes the values that have no digits to lay out and answers whether it did, so callers go on to
// PutGeneral only on false. Negative zero compares equal to 0 and therefore loses its sign.
template <class Out> bool PutSpecial(Out& out, double x) {
    if (std::isnan(x))
        out.ascii("NAN", 3);
    else if (std::isinf(x))
        x < 0 ? out.ascii("-INF", 4) : out.ascii("INF", 3);
    else if (x == 0)
        out.put(u'0');
    else
        return false;
    return true;
}

// The general layout: plain notation for 1e-5 <= |r| < 1e15, else mantissa E exponent.
template <class Out> void PutGeneral(Out& out, const Decimal& d, QChar decimalSeparator) {
    if (d.n == 0) {
        out.put(u'0');
        return;
    }
    if (d.neg) out.put(u'-');
    // d.exp is the power of ten of the first digit. Digits 15 with exp -7 give "1,5E-7" when the
    // separator is a comma; a single digit is written without a separator, as in "1E20".
    if (d.exp >= 15 || d.exp < -5) {
        out.put(static_cast<char16_t>(d.digits[0]));
        if (d.n > 1) {
            out.put(decimalSeparator);
            out.ascii(d.digits + 1, static_cast<size_t>(d.n - 1));
        }
        out.put(u'E');
        PutNumber(out, d.exp);
    } else if (d.exp >= 0) {
        // The digits may end before the decimal point or run past it: 12 with exp 3 is filled up
        // to "1200", while 12345 with exp 3 is split into "1234" and "5".
        const int intDigits = d.exp + 1;
        out.ascii(d.digits, static_cast<size_t>(std::min(intDigits, d.n)));
        for (int i = d.n; i < intDigits; ++i)
            out.put(u'0');
        if (d.n > intDigits) {
            out.put(decimalSeparator);
            out.ascii(d.digits + intDigits, static_cast<size_t>(d.n - intDigits));
        }
    } else {
        out.put(u'0');
        out.put(decimalSeparator);
        // Zeros between the separator and the first digit: exp -4 writes three, so digits 12
        // become "0,00012".
        for (int i = -1; i > d.exp; --i)
            out.put(u'0');
        out.ascii(d.digits, static_cast<size_t>(d.n));
    }
}

template <class Out> void PutDouble(Out& out, double x, const TFormatSettings& fs) {
    // The quick path takes the separator as a single char, so it is open only to ASCII separators.
    // A length of 0 means it produced no text, and the general route below handles the value.
    if (const char16_t separator = fs.DecimalSeparator.unicode(); separator < 0x80) {
        char text[48];
        if (const int length = PlainDoubleText(x, static_cast<char>(separator), text)) {
            out.ascii(text, size_t(length));
            return;
        }
    }
    if (!PutSpecial(out, x)) PutGeneral(out, DoubleDigits15(x), fs.DecimalSeparator);
}

template <class Out> void PutSingle(Out& out, float x, const TFormatSettings& fs) {
    if (!PutSpecial(out, x)) PutGeneral(out, SingleDigits(x), fs.DecimalSeparator);
}

// Places the separator by counting digits in the unscaled integer, without going through floating
// point, so the text is exact. With scale 2, 12050 gives intLen 3 and "120,5"; with scale 3, 5
// gives intLen -2 and "0,005".
template <class Out> void PutBcd(Out& out, const TBcd& b, const TFormatSettings& fs) {
    // Magnitude without overflow for the most negative value.
    const uint64_t mag =
        b.unscaled < 0 ? 0 - static_cast<uint64_t>(b.unscaled) : static_cast<uint64_t>(b.unscaled);
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, mag);
    int len = static_cast<int>(r.ptr - buf);
    if (mag != 0 && b.unscaled < 0) out.put(u'-');
    // A scale of zero or less means a whole number: scale -2 appends two zeros, except to 0, which
    // stays a single "0".
    if (b.scale <= 0) {
        out.ascii(buf, static_cast<size_t>(len));
        if (mag != 0)
            for (int i = 0; i < -b.scale; ++i)
                out.put(u'0');
        return;
    }
    int fracLen = b.scale;
    int intLen = len - fracLen;
    int fracEnd = len; // drop trailing zeros of the fraction
    // Stops at the integer part, so zeros before the separator survive: 1200 with scale 2 becomes
    // "12", and 1000 with scale 2 keeps the zero of "10". For the value 0 the whole fraction goes
    // and only "0" is written.
    while (fracEnd > std::max(intLen, 0) && buf[fracEnd - 1] == '0')
        --fracEnd;
    if (intLen > 0)
        out.ascii(buf, static_cast<size_t>(intLen));
    else
        out.put(u'0');
    if (fracEnd > std::max(intLen, 0)) {
        out.put(fs.DecimalSeparator);
        // A negative intLen counts the zeros missing between the separator and the first stored
        // digit.
        for (int i = intLen; i < 0; ++i)
            out.put(u'0');
        const int from = std::max(intLen, 0);
        out.ascii(buf + from, static_cast<size_t>(fracEnd - from));
    }
}

// Positions of the leading digit written in plain notation; beyond them, mantissa E exponent.
constexpr int kPlainDecimalLowest = -39;
// Both bounds are inclusive: 10^38 is written as 1 and 38 zeros, 10^39 as "1E39".
constexpr int kPlainDecimalHighest = 38;

template <class Out> void PutDecimal(Out& out, const TDecimal& d, const TFormatSettings& fs) {
    using K = TDecimal::TKind;
    if (d.kind == K::NaN || d.kind == K::SignalingNaN) {
        out.ascii("NAN", 3);
        return;
    }
    if (d.kind == K::Infinity) {
        d.negative ? out.ascii("-INF", 4) : out.ascii("INF", 3);
        return;
    }
    std::string digits = CoefficientDigits(d);
    // Has to come before the loop that strips zeros, which needs a non-zero digit to stop at.
    if (digits == "0") {
        out.put(u'0');
        return;
    }
    // digits x 10^exponent with the trailing zeros moved into the exponent.
    int64_t exponent = d.exponent;
    // Coefficient 1500 with exponent -1 becomes 15 with exponent 1, the same value 150. Afterwards
    // the last digit is not zero, so a fraction written below has no trailing zeros.
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    const int64_t lead = exponent + int64_t(digits.size()) - 1; // position of the leading digit
    if (d.negative) out.put(u'-');
    if (lead < kPlainDecimalLowest || lead > kPlainDecimalHighest) {
        out.put(static_cast<char16_t>(digits[0]));
        if (digits.size() > 1) {
            out.put(fs.DecimalSeparator);
            out.ascii(digits.data() + 1, digits.size() - 1);
        }
        out.put(u'E');
        PutNumber(out, lead);
    } else if (exponent >= 0) {
        out.ascii(digits.data(), digits.size());
        for (int64_t i = 0; i < exponent; ++i)
            out.put(u'0');
    } else if (lead >= 0) {
        // The exponent is negative here, so whole is less than the number of digits and something
        // follows the separator: 12345 with exponent -2 has lead 2 and splits into "123" and "45".
        const size_t whole = size_t(lead + 1);
        out.ascii(digits.data(), whole);
        out.put(fs.DecimalSeparator);
        out.ascii(digits.data() + whole, digits.size() - whole);
    } else {
        out.put(u'0');
        out.put(fs.DecimalSeparator);
        // Digit 5 with exponent -3 has lead -3 and gets two zeros after the separator: "0,005".
        for (int64_t i = -1; i > lead; --i)
            out.put(u'0');
        out.ascii(digits.data(), digits.size());
    }
}

// Visitor that picks the layout by the type a TVariant holds; a type added to TVariant needs its
// own overload here. NULL writes nothing. A date or a time alone is passed with an all-zero other
// half, and its own format pattern decides what appears.
template <class Out> struct VariantWriter {
    Out& out;
    const TFormatSettings& fs;
    void operator()(std::monostate) const {}
    void operator()(bool b) const { b ? out.ascii("True", 4) : out.ascii("False", 5); }
    void operator()(int64_t i) const { PutNumber(out, i); }
    void operator()(double d) const { PutDouble(out, d, fs); }
    void operator()(float f) const { PutSingle(out, f, fs); }
    void operator()(const QString& s) const { out.text(s); }
    void operator()(const TBcd& b) const { PutBcd(out, b, fs); }
    void operator()(const TDecimal& d) const { PutDecimal(out, d, fs); }
    void operator()(const TSqlDate& d) const { PutDateTime(out, fs.ShortDateFormat, d, TSqlTime{}, fs); }
    void operator()(const TSqlTime& t) const { PutDateTime(out, fs.LongTimeFormat, TSqlDate{}, t, fs); }
    void operator()(const TSqlTimeStamp& ts) const { PutTimeStamp(out, ts, fs); }
    void operator()(const QByteArray& b) const {
        out.text(DecodeWindows1252(b.constData(), static_cast<size_t>(b.size())));
    }
};

} // namespace

QString VarToStr(const TVariant& value, const TFormatSettings& fs) {
    // Strings skip the writer and are returned as they are, sharing their buffer instead of being
    // copied character by character.
    if (auto s = std::get_if<QString>(&value)) return *s;
    QString text;
    WideOut out{text};
    std::visit(VariantWriter<WideOut>{out, fs}, value);
    return text;
}

// Uses the same visitor as VarToStr, so both give the same text. NULL answers true with nothing
// appended: true does not mean that out grew.
bool AppendAsciiVarText(const TVariant& value, std::string& out, const TFormatSettings& fs) {
    return AsAscii(out, [&](AsciiOut& o) { std::visit(VariantWriter<AsciiOut>{o, fs}, value); });
}

void AppendIntegerText(int64_t value, std::string& out) {
    // Room for the longest value, a sign and 19 digits. to_chars writes no terminating zero, so
    // r.ptr marks the end.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void AppendShortestText(double value, std::string& out) {
    char buf[48];
    out.append(buf, size_t(detail::ShortestDoubleText(value, buf)));
}

// Digits, signs and the words for special values are ASCII, so only the decimal separator can make
// this fail, and only for a value whose text contains it.
bool AppendFloatText(double value, std::string& out, const TFormatSettings& fs) {
    return AsAscii(out, [&](AsciiOut& o) { PutDouble(o, value, fs); });
}

bool AppendSingleText(float value, std::string& out, const TFormatSettings& fs) {
    return AsAscii(out, [&](AsciiOut& o) { PutSingle(o, value, fs); });
}

bool AppendBcdText(const TBcd& value, std::string& out, const TFormatSettings& fs) {
    return AsAscii(out, [&](AsciiOut& o) { PutBcd(o, value, fs); });
}

bool AppendDecimalText(const TDecimal& value, std::string& out, const TFormatSettings& fs) {
    return AsAscii(out, [&](AsciiOut& o) { PutDecimal(o, value, fs); });
}

} // namespace qrt
