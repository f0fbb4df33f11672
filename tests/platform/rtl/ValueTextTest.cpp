#include "platform/rtl/ValueText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

using namespace qrt;

namespace {

// The formats the program fixes at start-up.
TFormatSettings StartupFormats() {
    TFormatSettings fs;
    fs.ThousandSeparator = QChar();
    fs.DecimalSeparator = u',';
    fs.DateSeparator = u'.';
    fs.ShortDateFormat = QStringLiteral("DD.MM.YYYY");
    fs.ShortTimeFormat = QStringLiteral("HH:mm:ss");
    fs.LongTimeFormat = QStringLiteral("HH:mm:ss");
    return fs;
}

struct VarCase {
    TVariant value;
    const char* text;
};

TSqlTimeStamp Stamp(int h, int m, int s, int fraction = 0) {
    return {{2020, 3, 5}, {h, m, s, fraction}};
}

const VarCase kVarCases[] = {
    {TVariant{}, ""},
    {true, "True"},
    {false, "False"},
    {int64_t{0}, "0"},
    {int64_t{-42}, "-42"},
    {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
    // ftFloat: 15 significant digits, plain between 1e-5 and 1e15, exponent form outside.
    {2.5, "2,5"},
    {0.1 + 0.2, "0,3"},
    {2.0 / 3.0, "0,666666666666667"},
    {-100.0, "-100"},
    {999999999999999.0, "999999999999999"},
    {999999999999999.9, "1E15"},
    {1e15, "1E15"},
    {1e20, "1E20"},
    {123456789012345678.0, "1,23456789012346E17"},
    {1e-5, "0,00001"},
    {9.9999e-6, "9,9999E-6"},
    {1.5e-7, "1,5E-7"},
    {1e308, "1E308"},
    {DBL_MAX, "1,79769313486232E308"},
    {5e-324, "4,94065645841247E-324"},
    {-0.0, "0"},
    {std::nan(""), "NAN"},
    {std::numeric_limits<double>::infinity(), "INF"},
    {-std::numeric_limits<double>::infinity(), "-INF"},
    // Exact ties at the 16th digit go away from zero (round-half-even would give ...344).
    {1234567890123445.0, "1,23456789012345E15"},
    {-1234567890123445.0, "-1,23456789012345E15"},
    {1234567890123455.0, "1,23456789012346E15"},
    // ftSingle: shortest digits of the single-precision value.
    {0.1f, "0,1"},
    {16777216.0f, "16777216"},
    {3.4028235e38f, "3,4028235E38"},
    {1e-45f, "1E-45"},
    {-0.0f, "0"},
    {std::numeric_limits<float>::quiet_NaN(), "NAN"},
    // BCD: exact, fraction without trailing zeros.
    {TBcd{12345, 2}, "123,45"},
    {TBcd{-5, 1}, "-0,5"},
    {TBcd{100, 2}, "1"},
    {TBcd{-120, 2}, "-1,2"},
    {TBcd{7, 3}, "0,007"},
    {TBcd{0, 3}, "0"},
    {TBcd{5, -2}, "500"},
    {TBcd{std::numeric_limits<int64_t>::min(), 4}, "-922337203685477,5808"},
    // Time stamps: the time is left out only when all of h, m, s and ms are 0.
    {Stamp(14, 7, 9), "05.03.2020 14:07:09"},
    {Stamp(0, 0, 0), "05.03.2020"},
    {Stamp(0, 0, 0, 5), "05.03.2020"}, // below a millisecond
    {Stamp(0, 0, 0, 10), "05.03.2020 00:00:00"},
    {TSqlDate{1999, 12, 31}, "31.12.1999"},
    {TSqlTime{0, 0, 0, 0}, "00:00:00"},
    {TSqlTime{23, 59, 59, 9999}, "23:59:59"},
    {QStringLiteral("a;\"b\"\r\n"), "a;\"b\"\r\n"},
};

} // namespace

TEST(ValueText, VarToStrAndAsciiFastPathAgree) {
    const TFormatSettings fs = StartupFormats();
    for (const VarCase& c : kVarCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VarToStr(c.value, fs), QString::fromUtf8(c.text));
        std::string out = "x";
        ASSERT_TRUE(AppendAsciiVarText(c.value, out, fs));
        EXPECT_EQ(out, std::string("x") + c.text);
    }
}

// The 15-digit general form must be the value of the double rounded to 15 digits, ties away from zero,
// whichever way the digits are found. Reference: 60 digits from the C library (exact for any tie), rounded
// by hand. Two different 15-digit decimals never read back as the same double, so comparing the values
// read back compares the digits.
namespace {

QString Reference15(double x) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.60e", x); // [-]d.ddd...e±XX
    std::string s(buf);
    const bool negative = s[0] == '-';
    const std::string mantissa = s.substr(negative ? 1 : 0, 62);
    std::string digits = mantissa.substr(0, 1) + mantissa.substr(2);
    int exponent = std::atoi(s.c_str() + s.find('e') + 1);
    const bool up = digits[15] >= '5';
    digits.resize(15);
    if (up) {
        int i = 14;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[i];
        }
    }
    return QStringLiteral("%1%2.%3e%4")
        .arg(negative ? "-" : "")
        .arg(digits[0])
        .arg(QString::fromStdString(digits.substr(1)))
        .arg(exponent);
}

} // namespace

TEST(ValueText, FifteenDigitsAreRoundedHalfAwayFromZero) {
    TFormatSettings fs = StartupFormats();
    fs.DecimalSeparator = u'.';
    std::mt19937_64 random(20261216);
    auto check = [&](double x) {
        if (!std::isfinite(x) || x == 0) return;
        const QString text = VarToStr(TVariant{x}, fs);
        const QString reference = Reference15(x);
        ASSERT_EQ(text.toDouble(), reference.toDouble())
            << reference.toStdString() << " vs " << text.toStdString();
    };
    check(4498578895971.625); // an exact tie at the 15th digit
    for (double edge : {1e-8, std::nextafter(1e-8, 0.0), 1e15, std::nextafter(1e15, 0.0), 999999999999999.5,
                        0.1, 1.0, 9.999999999999995, 99999999999999.95})
        check(edge);
    for (int i = 1; i <= 100000; ++i) {
        check(i * 0.1);
        check(i * 0.7 / 3);
        check(-(i * 3) / 1e8);          // short decimals: negative, eight places
        check(i * 9999999999.0 + 0.25); // and near fifteen digits
        uint64_t bits = random();
        check(std::ldexp(double(bits >> 11), int(bits % 80) - 82)); // any 53 bits, 2^-29 to 2^50
        double x;
        std::memcpy(&x, &bits, sizeof x);
        check(x);
    }
}

// The fast shortest text must be std::to_chars' text byte for byte: the plain form, the exponent form where
// it is shorter, the tie between them, values of 16 and 17 digits, the edges of the fast range.
TEST(ValueText, ShortestTextIsToCharsText) {
    std::mt19937_64 random(20261216);
    auto check = [](double x) {
        char buf[64];
        const std::string expected(buf, std::to_chars(buf, buf + sizeof buf, x).ptr);
        std::string text = "|";
        AppendShortestText(x, text);
        ASSERT_EQ(text, "|" + expected) << expected;
    };
    for (double edge : {0.0,
                        -0.0,
                        1.0,
                        -1.0,
                        0.1,
                        0.001,
                        0.0001,
                        1e-5,
                        1.5e-5,
                        0.00012,
                        1e-6,
                        123456.0,
                        1e6,
                        1000000.5,
                        1e14,
                        1e15,
                        999999999999999.0,
                        999999999999999.9,
                        1e16,
                        9.999999999999995,
                        0.30000000000000004,
                        1.0 / 3,
                        DBL_MIN,
                        DBL_MAX,
                        DBL_TRUE_MIN,
                        HUGE_VAL,
                        -HUGE_VAL,
                        std::nan(""),
                        std::nextafter(1e-5, 0.0),
                        std::nextafter(1e15, 0.0),
                        std::nextafter(0.001, 1.0)})
        check(edge);
    for (int i = 1; i <= 100000; ++i) {
        check(i * 0.1);
        check(-i * 0.25);
        check(i * 1e-6); // exponent form below 1e-4, plain above
        check(i * 1000.0);
        check(double(i) * i * i * 10);
        check(i * 0.7 / 3);
        check(-(i * 3) / 1e8);
        check(i * 9999999999.0 + 0.25);
        const uint64_t bits = random();
        check(std::ldexp(double(bits >> 11), int(bits % 80) - 82));
        check(double(bits % 100000000) / std::pow(10.0, double(bits % 13))); // up to 8 digits, any point
        double x;
        std::memcpy(&x, &bits, sizeof x);
        check(x);
    }
}

TEST(ValueText, NonAsciiTextFallsBackAndLeavesBufferAlone) {
    TFormatSettings fs = StartupFormats();
    fs.DecimalSeparator = QChar(0x00B7); // middle dot
    fs.ShortDateFormat = QStringLiteral("d 'März' yyyy");
    const VarCase cases[] = {{2.5, "2·5"},
                             {TSqlDate{2020, 3, 5}, "5 März 2020"},
                             {QStringLiteral("Grüße"), "Grüße"},
                             {QByteArray("\x80\xFC"), "€ü"},
                             {QString(QChar(0)) + u'x', ""}};
    for (const VarCase& c : cases) {
        std::string out = "keep";
        if (c.text[0] == 0) { // a NUL is ASCII and stays in the text
            EXPECT_TRUE(AppendAsciiVarText(c.value, out, fs));
            EXPECT_EQ(out, std::string("keep\0x", 6));
            continue;
        }
        EXPECT_EQ(VarToStr(c.value, fs), QString::fromUtf8(c.text));
        EXPECT_FALSE(AppendAsciiVarText(c.value, out, fs));
        EXPECT_EQ(out, "keep");
    }
}

TEST(ValueText, DateTimePatternTokens) {
    TFormatSettings fs = StartupFormats();
    fs.TimeSeparator = u'.';
    const TSqlTimeStamp ts{{2020, 3, 5}, {14, 7, 9, 450}};
    const std::pair<const char*, const char*> cases[] = {
        {"d/m/yy", "5.3.20"},
        {"yyyy-mm-dd hh:nn:ss", "2020-03-05 14.07.09"},
        {"HH 'Uhr' mm", "14 Uhr 07"}, // minutes: the token before was an hour
        {"h:m", "14.7"},
        {"dd mm", "05 03"}, // month
        {"s.zzz z", "9.045 45"},
        {"\"dd\" DD", "dd 05"},
    };
    for (const auto& [pattern, text] : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(pattern), ts, fs), QString::fromUtf8(text)) << pattern;
}

TEST(ValueText, FormatFloatPatterns) {
    TFormatSettings fs = StartupFormats();
    fs.ThousandSeparator = u'.';
    struct Case {
        const char* pattern;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"0.00", 1.005, "1,01"}, // the 15-digit value rounds half away
        {"0.00 mV", 2.5, "2,50 mV"},
        {"0.000", -0.0005, "-0,001"},
        {"#,##0.0", 1234567.89, "1.234.567,9"},
        {"#,##0", -999.5, "-1.000"},
        {"#.##", 0.5, ",5"},
        {"0.##", 1.0, "1"},
        {"000", 7, "007"},
        {"#", 0, ""},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", -0.4, "0"}, // no minus before a zero result
        {"0.0;(0.0);'zero'", -1.25, "(1,3)"},
        {"0.0;(0.0);'zero'", 0, "zero"},
        {"0.0;;'zero'", -1.25, "-1,3"}, // empty negative section: the positive one with a minus
        {"0.00E+00", 12345, "1,23E+04"},
        {"0.0e-0", 0.00012, "1,2e-4"},
        {"0.0E-00", 12345, "1,2E04"},
        {"0.0E+00 x0#0.0E+0", 1234.5, "1,2E+03 x0#0.0E+0"}, // after the exponent everything is literal
        {"\"#\"0 'x;y'", 5, "#5 x;y"},
        {"0", 1e20, "100000000000000000000"},
        {"0.00", 1e-10, "0,00"},
        {"", 1.5, "1,5"},
        {"0.00", std::nan(""), "NAN"},
        {"0.00", -std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value, fs), QString::fromUtf8(c.text))
            << c.pattern << " " << c.value;

    fs.ThousandSeparator = QChar(); // no thousands separator, as at start-up
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0"), 1234567, fs), QStringLiteral("1234567"));
}

// A walk writes time stamps one after the other with one format set; the text of a date is kept between
// them. Each step below changes one thing the text depends on, in place where a settings change would, and
// every text must still be the one a fresh conversion gives.
TEST(ValueText, TimeStampsInARowFollowEveryChange) {
    TFormatSettings fs = StartupFormats();
    struct Step {
        std::function<void(TFormatSettings&)> change;
        TSqlTimeStamp value;
        const char* text;
    };
    fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    const Step steps[] = {
        {[](TFormatSettings&) {}, Stamp(14, 7, 9), "05.03.2020 14:07:09"},
        {[](TFormatSettings&) {}, Stamp(14, 7, 10), "05.03.2020 14:07:10"},
        {[](TFormatSettings&) {}, {{2020, 3, 6}, {0, 0, 0, 0}}, "06.03.2020"},
        {[](TFormatSettings& f) { f.DateSeparator = u'-'; }, Stamp(1, 2, 3), "05-03-2020 01:02:03"},
        {[](TFormatSettings& f) { f.ShortDateFormat[0] = u'x'; }, Stamp(1, 2, 3), "x5-03-2020 01:02:03"},
        {[](TFormatSettings& f) { f.ShortDateFormat = QStringLiteral("yyyy:mm:dd"); }, Stamp(1, 2, 3),
         "2020:03:05 01:02:03"},
        {[](TFormatSettings& f) { f.TimeSeparator = u'.'; }, Stamp(1, 2, 3), "2020.03.05 01.02.03"},
        {[](TFormatSettings& f) { f.ShortDateFormat = QStringLiteral("dd/mm hh:nn"); }, Stamp(1, 2, 3),
         "05-03 01.02 01.02.03"}, // a date pattern with time tokens
        {[](TFormatSettings&) {}, Stamp(4, 5, 6), "05-03 04.05 04.05.06"},
        {[](TFormatSettings& f) { f.ShortDateFormat = QStringLiteral("d 'März'"); }, Stamp(4, 5, 6), ""},
        {[](TFormatSettings& f) { f.ShortDateFormat = QStringLiteral("d/m"); }, Stamp(4, 5, 6),
         "5-3 04.05.06"},
    };
    for (const Step& step : steps) {
        step.change(fs);
        SCOPED_TRACE(VarToStr(TVariant{step.value}, fs).toStdString());
        std::string out = "x";
        const bool ascii = AppendTimeStampText(step.value, out, fs);
        if (*step.text == 0) { // not ASCII: nothing written, the caller takes the general way
            EXPECT_FALSE(ascii);
            EXPECT_EQ(out, "x");
            continue;
        }
        EXPECT_TRUE(ascii);
        EXPECT_EQ(out, std::string("x") + step.text);
        EXPECT_EQ(VarToStr(TVariant{step.value}, fs), QString::fromUtf8(step.text));
    }
}
