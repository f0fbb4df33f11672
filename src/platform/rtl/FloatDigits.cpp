// The decimal digits of floating-point values.
#include "FloatDigits.h"

#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qrt::detail {

namespace {

// Parses std::to_chars' scientific form "[-]d[.ddd]e[+-]xx".
Decimal ParseScientific(const char* p, const char* end) {
    Decimal d;
    if (*p == '-') {
        d.neg = true;
        ++p;
    }
    while (p < end && *p != 'e') {
        if (*p != '.' && d.n < static_cast<int>(sizeof d.digits)) d.digits[d.n++] = *p;
        ++p;
    }
    ++p; // 'e'
    const bool negExp = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int e = 0;
    while (p < end)
        e = e * 10 + (*p++ - '0');
    d.exp = negExp ? -e : e;
    while (d.n > 0 && d.digits[d.n - 1] == '0')
        --d.n;
    return d;
}

// True when x is exactly the decimal d (only asked for in the rare candidate tie case).
bool IsExactly(double x, const Decimal& d) {
    char buf[800];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 770);
    const Decimal exact = ParseScientific(buf, r.ptr);
    return exact.n == d.n && exact.exp == d.exp && std::memcmp(exact.digits, d.digits, d.n) == 0;
}

// |x| rounded to 15 significant digits, ties away from zero, by exact integer arithmetic, for
// 1e-8 <= |x| < 1e15 (nearly every measured value): n, 10^14 <= n < 10^15, and the power of ten of its
// first digit. With |x| = m * 2^-shift and s = 14 - floor(log10 |x|), n is m * 10^s * 2^-shift rounded
// to an integer; m * 10^s fits 128 bits there. Answers false outside that range.
bool Round15(double x, uint64_t& n, int& log10) {
    static constexpr uint64_t kPow10[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000,
                                          1000000000000000000,
                                          10000000000000000000u};
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int biased = static_cast<int>(bits >> 52) & 0x7FF;
    if (biased == 0 || biased == 0x7FF) return false; // zero, subnormal, infinite, NaN
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int shift = 1075 - biased;
    // floor(log2 |x| * log10(2)), valid for |log2| < 1650: floor(log10 |x|) or one less.
    log10 = ((biased - 1023) * 78913) >> 18;
    for (;;) {
        const int s = 14 - log10;
        if (s < 0 || s > 22 || shift <= 0 || shift >= 128) return false;
        unsigned __int128 scaled = static_cast<unsigned __int128>(m) * kPow10[std::min(s, 19)];
        if (s > 19) scaled *= kPow10[s - 19];
        const auto whole = static_cast<uint64_t>(scaled >> shift);
        if (whole >= kPow10[15]) { // log10 was one too small
            ++log10;
            continue;
        }
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        n = whole + ((scaled & ((half << 1) - 1)) >= half ? 1 : 0);
        if (n == kPow10[15]) { // 999...9.5 carries into a new leading digit
            n = kPow10[14];
            ++log10;
        }
        return true;
    }
}

// The 15 digits of 10^14 <= n < 10^15 into p[0..15) (p holds 16 bytes; p[15] is left as it is); answers
// how many are left without trailing zeros.
int Digits15(uint64_t n, char* p) {
    static constexpr auto kPairs = [] {
        std::array<char, 200> pairs{};
        for (int i = 0; i < 100; ++i) {
            pairs[size_t(2 * i)] = static_cast<char>('0' + i / 10);
            pairs[size_t(2 * i + 1)] = static_cast<char>('0' + i % 10);
        }
        return pairs;
    }();
    auto high = static_cast<uint32_t>(n / 100000000); // 7 digits
    auto low = static_cast<uint32_t>(n % 100000000);  // 8 digits
    for (int i = 0; i < 4; ++i, low /= 100)
        std::memcpy(p + 13 - 2 * i, &kPairs[2 * (low % 100)], 2);
    for (int i = 0; i < 3; ++i, high /= 100)
        std::memcpy(p + 5 - 2 * i, &kPairs[2 * (high % 100)], 2);
    p[0] = static_cast<char>('0' + high);
#if defined(__SSE2__)
    // One compare for all 15 digits: the last digit that is not '0' ends them (p[0] is never '0').
    const __m128i zeros =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
    return std::bit_width(~static_cast<unsigned>(_mm_movemask_epi8(zeros)) & 0x7FFFu);
#else
    int length = 15;
    while (p[length - 1] == '0')
        --length;
    return length;
#endif
}

} // namespace

void RoundDigits(Decimal& d, int keep) {
    if (d.n <= keep) return;
    if (keep < 0) {
        d.n = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.n = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            --i;
        if (i < 0) { // 9...9 (or nothing kept) carries into a new leading digit
            d.digits[0] = '1';
            d.n = 1;
            ++d.exp;
            return;
        }
        ++d.digits[i];
        d.n = i + 1;
    }
    while (d.n > 0 && d.digits[d.n - 1] == '0')
        --d.n;
}

namespace {

// digits[0..length) (16 readable bytes) with the first digit at 10^exp, -5 <= exp < 15, in the general
// layout without an exponent into p; answers the length.
int PlainLayout(const char* digits, int length, int exp, bool negative, char decimalSeparator, char* p) {
    char* at = p;
    if (negative) *at++ = '-';
    if (exp >= 0) {
        const int whole = exp + 1; // digits before the separator; zeros past `length` included
        std::memcpy(at, digits, 16);
        at += whole;
        if (length > whole) {
            *at++ = decimalSeparator;
            std::memcpy(at, digits + whole, 16);
            at += length - whole;
        }
    } else {
        std::memcpy(at, "0?00000", 8); // "0", the separator and up to four zeros
        at[1] = decimalSeparator;
        at += 1 - exp;
        std::memcpy(at, digits, 16);
        at += length;
    }
    return static_cast<int>(at - p);
}

// Whether n * 10^(exp - 14) reads back as |x|, for -5 <= exp < 15: n and the power of ten are exact doubles
// and the division rounds as a reader rounds the decimal.
bool ReadsBackAs(uint64_t n, int exp, double x) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
    return static_cast<double>(n) / kPow10[14 - exp] == std::fabs(x);
}

} // namespace

// The general layout of x written into p (48 bytes) for the values Round15 takes and that need no exponent
// (1e-5 <= |x| < 1e15); answers the length, or 0 when the general path must write x. Digits are copied 16
// bytes at a time; what lies past the text's end is of no meaning.
int PlainDoubleText(double x, char decimalSeparator, char* p) {
    uint64_t n;
    int exp;
    if (!Round15(x, n, exp) || exp < -5 || exp >= 15) return 0;
    char digits[32];
    const int length = Digits15(n, digits);
    return PlainLayout(digits, length, exp, x < 0, decimalSeparator, p);
}

int ShortestDoubleText(double x, char* p) {
    uint64_t n;
    int exp;
    // When the 15-digit rounding reads back as x it is the shortest text: a shorter one would have rounded
    // to it. Nearly every measured value takes this way; the others (16 or 17 digits, an exponent) are
    // std::to_chars' own.
    if (Round15(x, n, exp) && exp >= -5 && exp < 15 && ReadsBackAs(n, exp, x)) {
        char digits[32];
        const int length = Digits15(n, digits);
        const int plain = exp < 0 ? 1 - exp + length : length > exp + 1 ? length + 1 : exp + 1;
        const int withExponent = length + (length > 1 ? 1 : 0) + 4; // "1.5e-06", "1e+06"
        // to_chars writes the shorter of the two, the plain one when they are as long.
        if (plain <= withExponent) return PlainLayout(digits, length, exp, x < 0, '.', p);
    }
    return static_cast<int>(std::to_chars(p, p + 48, x).ptr - p);
}

Decimal DoubleDigits15(double x) {
    {
        Decimal fast;
        if (uint64_t n; Round15(x, n, fast.exp)) {
            fast.neg = x < 0;
            fast.n = Digits15(n, fast.digits);
            return fast;
        }
    }
    char buf[40];
    if (std::fabs(x) >= DBL_MIN) {
        // For normal doubles the shortest round-trip digits, when there are at most 15, are the correctly
        // rounded 15 digits: a double's half-ulp is below half a unit of the 15th digit.
        auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
        Decimal d = ParseScientific(buf, r.ptr);
        if (d.n <= 15) return d;
        const bool nearTie = d.n == 16 && d.digits[15] == '5';
        // Away from a tie the shortest digits lie on the same side of every 15-digit rounding boundary as
        // x itself: a boundary between them would round-trip too and be shorter or nearer, and to_chars
        // would have chosen it. So rounding these digits is rounding x.
        if (!nearTie) {
            RoundDigits(d, 15);
            return d;
        }
        // Only an exact 16-digit value ending in 5 is a tie; to_chars would round it to even.
        if (IsExactly(x, d)) {
            RoundDigits(d, 15);
            return d;
        }
    }
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    return ParseScientific(buf, r.ptr);
}

Decimal SingleDigits(float x) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    return ParseScientific(buf, r.ptr);
}

} // namespace qrt::detail
