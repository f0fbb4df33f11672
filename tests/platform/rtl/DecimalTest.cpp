/*
 * Parses decimal texts into TDecimal and checks what comes back out: the shown text, the count of
 * significant digits and the double. One table of accepted texts drives the first test, where the
 * same parsed value goes through each conversion in turn. The other tests cover refused texts, the
 * coefficient and exponent a parse leaves behind, and doubles within and beyond their range.
 */
#include "platform/rtl/Decimal.h"
#include "platform/rtl/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qrt;

namespace {

TFormatSettings Comma() {
    TFormatSettings fs;
    fs.DecimalSeparator = u',';
    return fs;
}

struct DecimalCase {
    const char* text;   // as a Firebird 4 server sends it
    const char* shown;  // VarToStr with "," as decimal separator
    int significant;    // digits without trailing zeros
    bool exactInDouble; // a double stands for it
};

// INT128 limits, NUMERIC(38,x) with its scale's zeros, DECFLOAT(16|34) texts and special values.
const DecimalCase kCases[] = {
    {"0", "0", 0, true},
    {"-0", "0", 0, true},
    {"0.0000", "0", 0, true},
    {"42", "42", 2, true},
    {"+42", "42", 2, true},
    {"  -7  ", "-7", 1, true},
    {"170141183460469231731687303715884105727", "170141183460469231731687303715884105727", 39, false},
    {"-170141183460469231731687303715884105728", "-170141183460469231731687303715884105728", 39, false},
    {"12345678901234567890123456789012.3456", "12345678901234567890123456789012,3456", 36, false},
    {"1.5000", "1,5", 2, true},
    {"-0.0001", "-0,0001", 1, true},
    {".5", "0,5", 1, true},
    {"5.", "5", 1, true},
    {"1234567890123456789012345678901234", "1234567890123456789012345678901234", 34, false},
    {"9.999999999999999999999999999999999E+6144", "9,999999999999999999999999999999999E6144", 34, false},
    {"1E-6143", "1E-6143", 1, false},
    {"1E+3", "1000", 1, true},
    {"1.23E-7", "0,000000123", 3, true},
    {"1E-39", "0,000000000000000000000000000000000000001", 1, true},
    {"1E-40", "1E-40", 1, true},
    {"1E+38", "100000000000000000000000000000000000000", 1, true},
    {"1.5E+39", "1,5E39", 2, true},
    {"123456789012345", "123456789012345", 15, true},
    {"0.1", "0,1", 1, true},
    {"1234567890123456", "1234567890123456", 16, true}, // 16 digits a double still holds
    {"12345678901234567", "12345678901234567", 17, false},
    {"NaN", "NAN", 0, true},
    {"-nan", "NAN", 0, true},
    {"sNaN", "NAN", 0, true},
    {"NaN123", "NAN", 0, true},
    {"Infinity", "INF", 0, true},
    {"-Infinity", "-INF", 0, true},
    {"-inf", "-INF", 0, true},
};

TEST(DecimalText, ReadsWhatTheServerSendsAndWritesEveryDigit) {
    for (const DecimalCase& c : kCases) {
        SCOPED_TRACE(c.text);
        TDecimal d;
        ASSERT_TRUE(ParseDecimal(c.text, d));
        EXPECT_EQ(VarToStr(TVariant(d), Comma()), QString::fromLatin1(c.shown));
        // The leading x shows that the text is added behind what the buffer holds and replaces
        // nothing.
        std::string ascii = "x";
        EXPECT_TRUE(AppendDecimalText(d, ascii, Comma()));
        EXPECT_EQ(ascii, std::string("x") + c.shown);
        // Trailing zeros do not count here although the parsed value keeps them: 1.5000 has the
        // coefficient 15000 but 2 significant digits, and a zero has none.
        EXPECT_EQ(SignificantDigits(d), c.significant);
        double x = 0;
        // True does not mean exact in binary: 0.1 passes, while 12345678901234567 fails because it
        // lies above 2^53, where odd integers have no double.
        EXPECT_EQ(DecimalToDouble(d, x), c.exactInDouble);
    }
}

TEST(DecimalText, RefusesWhatIsNoNumber) {
    // The comma is refused even though the output may use it as separator. The last text has 39
    // digits like the largest INT128 in the table, which is accepted, so the value sets the limit
    // and not the digit count alone.
    for (const char* text : {"", " ", "-", ".", "1.2.3", "1e", "1e+", "12a", "0x10", "NaNa", "Inf1", "1 2",
                             "1,5", "--1", "1E999999999999",
                             // 40 significant digits
                             "1234567890123456789012345678901234567891",
                             // 39 digits beyond 128 bits
                             "999999999999999999999999999999999999999"}) {
        SCOPED_TRACE(text);
        TDecimal d;
        // Set beforehand, so that a refused parse that had already written the exponent would
        // show.
        d.exponent = 77;
        EXPECT_FALSE(ParseDecimal(text, d));
        EXPECT_EQ(d.exponent, 77) << "left as it was";
    }
}

TEST(DecimalText, KeepsTheHeldDigitsAndTrailingZerosBeyondTheWidth) {
    TDecimal d;
    ASSERT_TRUE(ParseDecimal("1.5000", d));
    EXPECT_EQ(d.exponent, -4);
    EXPECT_EQ(detail::CoefficientDigits(d), "15000");
    // 40 digits whose last is a zero: that zero goes into the exponent, the others stay.
    ASSERT_TRUE(ParseDecimal("1000000000000000000000000000000000000000", d));
    // 10^39 does not fit in a signed 128-bit integer, whose limit is about 1.7 * 10^38; held as
    // 10^38 with exponent 1 it does.
    EXPECT_EQ(detail::CoefficientDigits(d), "1" + std::string(38, '0'));
    EXPECT_EQ(d.exponent, 1);
}

TEST(DecimalText, DoublesOfTheValues) {
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& c : {Case{"1.5000", 1.5}, Case{"-0.0001", -0.0001}, Case{"1E+300", 1e300},
                          Case{"123456789012345", 123456789012345.0}}) {
        TDecimal d;
        ASSERT_TRUE(ParseDecimal(c.text, d));
        double x = 0;
        EXPECT_TRUE(DecimalToDouble(d, x));
        EXPECT_EQ(x, c.value) << c.text;
    }
    TDecimal d;
    double x = 0;
    ASSERT_TRUE(ParseDecimal("9.99E+6144", d));
    // The return value tells overflow from a real infinity: x is infinite here and for -Infinity
    // below, but this finite value answers false.
    EXPECT_FALSE(DecimalToDouble(d, x));
    EXPECT_TRUE(std::isinf(x));
    ASSERT_TRUE(ParseDecimal("-Infinity", d));
    EXPECT_TRUE(DecimalToDouble(d, x));
    EXPECT_TRUE(std::isinf(x) && x < 0);
    ASSERT_TRUE(ParseDecimal("sNaN", d));
    EXPECT_TRUE(DecimalToDouble(d, x));
    EXPECT_TRUE(std::isnan(x));
}

} // namespace
