#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <variant>

namespace qrt {

// Fixed-point decimal: value = unscaled / 10^scale (Firebird NUMERIC/DECIMAL).
struct TBcd {
    int64_t unscaled = 0;
    int scale = 0;
    bool operator==(const TBcd&) const = default;
};

// An exact decimal wider than TBcd (Firebird 4's INT128, NUMERIC/DECIMAL of 19 to 38 digits,
// DECFLOAT(16|34)): value = sign * coefficient * 10^exponent, the coefficient of up to 39 digits in two
// halves (no 16-byte alignment, so a variant holding it stays as small as before); or one of DECFLOAT's
// special values. Equal when held the same way: 1.0 (10 * 10^-1) is not 1.00. Read and written by Decimal.h.
struct TDecimal {
    enum class TKind : uint8_t { Finite, NaN, SignalingNaN, Infinity };
    uint64_t high = 0, low = 0; // coefficient = high * 2^64 + low
    int32_t exponent = 0;
    bool negative = false;
    TKind kind = TKind::Finite;
    bool operator==(const TDecimal&) const = default;
};

struct TSqlDate {
    int year = 0, month = 0, day = 0;
    bool operator==(const TSqlDate&) const = default;
};

// fraction is in units of 1/10000 second, Firebird's time resolution.
struct TSqlTime {
    int hour = 0, minute = 0, second = 0, fraction = 0;
    bool operator==(const TSqlTime&) const = default;
};

struct TSqlTimeStamp {
    TSqlDate date;
    TSqlTime time;
    bool operator==(const TSqlTimeStamp&) const = default;
};

// A field value. std::monostate is NULL. Integers of every width are int64_t; float is a
// single-precision value (ftSingle), double a double-precision one (ftFloat); TDecimal a wide exact decimal
// (ftFMTBcd).
using TVariant = std::variant<std::monostate, bool, int64_t, double, float, QString, TBcd, TSqlDate, TSqlTime,
                              TSqlTimeStamp, QByteArray, TDecimal>;

inline bool VarIsNull(const TVariant& v) {
    return std::holds_alternative<std::monostate>(v);
}

} // namespace qrt
