/*
 * Turns decimal text into a sign, a 128-bit coefficient held as two 64-bit halves and a power of
 * ten, and such values back into digits or a double. Parsing and the conversion to double meet in
 * ParseDecimal: DecimalToDouble writes the value as text, lets std::from_chars round it, then
 * parses the double's own shortest text and compares the two. No state is kept between calls.
 */
#include "Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace qrt {

namespace {

__extension__ using U128 = unsigned __int128;

U128 Coefficient(const TDecimal& d) {
    // Widened before the shift, since shifting a 64-bit value by 64 is undefined.
    return (U128(d.high) << 64) | d.low;
}

void SetCoefficient(TDecimal& d, U128 c) {
    d.high = uint64_t(c >> 64);
    d.low = uint64_t(c);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether s starts with word (lower case), in any case.
bool StartsWithWord(std::string_view s, std::string_view word) {
    if (s.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (Lower(s[i]) != word[i]) return false;
    return true;
}

bool AllDigits(std::string_view s) {
    // True for an empty view, which lets "NaN" without a payload, "5." and ".5" through.
    return std::all_of(s.begin(), s.end(), IsDigit);
}

// "NaN", "sNaN" (with a payload of digits or none), "Inf", "Infinity", after the sign.
bool ParseSpecial(std::string_view s, TDecimal& out) {
    using K = TDecimal::TKind;
    // The word test runs first, so substr never starts past the end, where it would throw.
    if (StartsWithWord(s, "snan") && AllDigits(s.substr(4)))
        out.kind = K::SignalingNaN;
    else if (StartsWithWord(s, "nan") && AllDigits(s.substr(3)))
        out.kind = K::NaN;
    else if ((s.size() == 3 && StartsWithWord(s, "inf")) || (s.size() == 8 && StartsWithWord(s, "infinity")))
        out.kind = K::Infinity;
    else
        return false;
    return true;
}

// The exponent after "E": [sign] digits, bounded far beyond any DECFLOAT's (±6176).
bool ParseExponent(std::string_view s, int64_t& exponent) {
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Nine digits at most cannot overflow the int64_t, so the from_chars result needs no check.
    // "1e" and "1e+" are refused here.
    if (s.empty() || s.size() > 9 || !AllDigits(s)) return false;
    int64_t value = 0;
    std::from_chars(s.data(), s.data() + s.size(), value);
    exponent = negative ? -value : value;
    return true;
}

} // namespace

bool ParseDecimal(std::string_view text, TDecimal& out) {
    std::string_view s = Trimmed(text);
    // Filled locally and copied to out only on success, so refused text leaves out unchanged.
    TDecimal d;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        d.negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (ParseSpecial(s, d)) {
        out = d;
        return true;
    }
    const size_t mark = std::min(s.find_first_of("eE"), s.size());
    int64_t exponent = 0;
    if (mark < s.size() && !ParseExponent(s.substr(mark + 1), exponent)) return false;
    const std::string_view number = s.substr(0, mark);
    const size_t point = std::min(number.find('.'), number.size());
    const std::string_view whole = number.substr(0, point);
    const std::string_view fraction = point < number.size() ? number.substr(point + 1) : std::string_view();
    // Refuses empty text, a lone sign and a lone point, as well as stray characters.
    if ((whole.empty() && fraction.empty()) || !AllDigits(whole) || !AllDigits(fraction)) return false;
    std::string digits = std::string(whole) + std::string(fraction);
    // The point is dropped and the exponent makes up for it: "12.50e3" becomes digits 1250 with
    // exponent 3 - 2 = 1.
    exponent -= int64_t(fraction.size());
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    // Shorter numbers keep their trailing zeros, so "1.50" stays 150 with exponent -2.
    while (digits.size() > size_t(kDecimalMaxDigits) && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (digits.size() > size_t(kDecimalMaxDigits)) return false;
    U128 coefficient = 0;
    for (const char c : digits) {
        const U128 next = coefficient * 10 + U128(c - '0');
        // The length check is not enough: 39 digits can exceed 2^128, about 3.4 * 10^38. After a
        // wrap, dividing by ten no longer gives the previous coefficient.
        if (next / 10 != coefficient) return false; // beyond 128 bits
        coefficient = next;
    }
    if (exponent < INT32_MIN || exponent > INT32_MAX) return false;
    SetCoefficient(d, coefficient);
    d.exponent = int32_t(exponent);
    out = d;
    return true;
}

namespace detail {

std::string CoefficientDigits(const TDecimal& value) {
    U128 c = Coefficient(value);
    // The loop below would write nothing for zero.
    if (c == 0) return "0";
    char buf[kDecimalMaxDigits + 1];
    char* p = buf + sizeof buf;
    for (; c != 0; c /= 10)
        *--p = char('0' + int(c % 10));
    return std::string(p, buf + sizeof buf);
}

} // namespace detail

int SignificantDigits(const TDecimal& value) {
    if (value.kind != TDecimal::TKind::Finite) return 0;
    U128 c = Coefficient(value);
    // The zero test also ends the loop, as 0 % 10 is 0. A coefficient of 1500 shrinks to 15 and
    // counts 2 digits.
    while (c != 0 && c % 10 == 0)
        c /= 10;
    int digits = 0;
    for (; c != 0; c /= 10)
        ++digits;
    return digits;
}

bool DecimalToDouble(const TDecimal& value, double& out) {
    using K = TDecimal::TKind;
    switch (value.kind) {
    case K::NaN:
    case K::SignalingNaN:
        out = std::nan("");
        return true;
    case K::Infinity:
        out = value.negative ? -HUGE_VAL : HUGE_VAL;
        return true;
    case K::Finite:
        break;
    }
    const std::string digits = detail::CoefficientDigits(value);
    // Written without the sign, which is applied to the result afterwards, so a negative zero
    // keeps it.
    const std::string text = digits + 'e' + std::to_string(value.exponent);
    double d = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), d);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Beyond a double's range: an infinity, or zero below it; either way not the decimal.
        d = value.exponent > 0 ? HUGE_VAL : 0.0;
        out = value.negative ? -d : d;
        return false;
    }
    out = value.negative ? -d : d;
    // Zeros may carry different exponents, which the comparison below would take for a difference.
    if (Coefficient(value) == 0) return true;
    // Exact when the double's shortest digits are the decimal's own (trailing zeros aside) at the same place.
    char shortest[32];
    const auto end =
        std::to_chars(shortest, shortest + sizeof shortest, d, std::chars_format::scientific).ptr;
    TDecimal back;
    if (!ParseDecimal(std::string_view(shortest, size_t(end - shortest)), back)) return false;
    // Brings both sides to one form: 2.50 is 250 with exponent -2 and becomes 25 with -1, as does
    // the double's "2.5e+00". The sign goes because d was read without it.
    auto normalized = [](TDecimal x) {
        U128 c = Coefficient(x);
        while (c != 0 && c % 10 == 0) {
            c /= 10;
            ++x.exponent;
        }
        SetCoefficient(x, c);
        x.negative = false;
        return x;
    };
    return normalized(back) == normalized(value);
}

} // namespace qrt
