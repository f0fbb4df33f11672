#pragma once
// Wide exact decimals (TDecimal, Variant.h): read from the text a Firebird 4 server gives for INT128,
// NUMERIC/DECIMAL(19..38) and DECFLOAT, their digits, and their nearest double. Their text under the
// program's number formats is VarToStr's (ValueText.h).
#include "Variant.h"

#include <string>
#include <string_view>

namespace qrt {

// Most digits a coefficient holds: an INT128's 39.
constexpr int kDecimalMaxDigits = 39;

// Reads [blanks] [sign] digits [. digits] [E|e [sign] digits] [blanks] (digits on at least one side of the
// point), or, in any case and with an optional sign, "NaN", "sNaN" (a payload of digits after them is
// dropped), "Inf", "Infinity". Leading zeros are dropped; trailing zeros past 39 digits go into the exponent.
// Answers false, out unchanged, for any other text and for more than 39 significant digits.
bool ParseDecimal(std::string_view text, TDecimal& out);

// Digits of the coefficient without its trailing zeros; 0 for zero and the special values.
int SignificantDigits(const TDecimal& value);

// The nearest double (correctly rounded; NaN and the infinities as such, beyond a double's range an
// infinity). Answers whether it stands for the decimal exactly as a number: the double's shortest text reads
// as the same value (so every value of up to 15 significant digits within range), NaN and ±infinity
// included. For writers that keep numbers as doubles where they can and as text where they cannot.
bool DecimalToDouble(const TDecimal& value, double& out);

namespace detail {
// The coefficient's decimal digits, most significant first, without leading zeros ("0" for zero).
std::string CoefficientDigits(const TDecimal& value);
} // namespace detail

} // namespace qrt
