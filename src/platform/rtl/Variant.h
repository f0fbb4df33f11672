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
// single-precision value (ftSingle), double a double-precision one (ftFloat).
using TVariant = std::variant<std::monostate, bool, int64_t, double, float, QString, TBcd, TSqlDate, TSqlTime,
                              TSqlTimeStamp, QByteArray>;

inline bool VarIsNull(const TVariant& v) {
    return std::holds_alternative<std::monostate>(v);
}

} // namespace qrt
