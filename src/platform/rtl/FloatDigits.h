#pragma once
// Internal to the value text: the decimal digits of floating-point values, rounded as the value text and
// the number patterns write them.
#include <cstdint>

namespace qrt::detail {

// A finite value as d1.d2d3...dn x 10^exp; no trailing zeros; zero is n == 0.
struct Decimal {
    char digits[32];
    int n = 0;
    int exp = 0;
    bool neg = false;
};

// Keeps `keep` significant digits, rounding the digit string half away from zero. keep may be <= 0 (the
// value then rounds to zero or to one unit of the first dropped position).
void RoundDigits(Decimal& d, int keep);

// The general layout of x written into p (48 bytes) for the values that need no exponent
// (1e-5 <= |x| < 1e15) and that the exact 15-digit rounding takes; answers the length, or 0 when the
// general path must write x. What lies past the text's end is of no meaning.
int PlainDoubleText(double x, char decimalSeparator, char* p);

// The shortest text that reads back as x, byte for byte std::to_chars(x) ("12.5", "1e-05", "inf"), written
// into p (48 bytes); answers its length. Faster than to_chars for values of up to 15 digits.
int ShortestDoubleText(double x, char* p);

// The exact value of a finite, nonzero double rounded to 15 significant digits, ties away from zero.
Decimal DoubleDigits15(double x);

// The shortest digits that read back as the same single-precision value.
Decimal SingleDigits(float x);

} // namespace qrt::detail
