#pragma once
// The numbers the typed writers make of dates, times and single-precision values (a workbook's day
// numbers, a MAT file's date numbers).
#include "platform/rtl/Variant.h"

#include <charconv>
#include <cstdint>

namespace qrt {

// Days from 1970-01-01 of a date in the proleptic Gregorian calendar.
inline int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// A time of day in milliseconds (a rest below them is dropped, as in the value text).
inline int64_t MillisecondsOfDay(const TSqlTime& t) {
    return ((int64_t{t.hour} * 60 + t.minute) * 60 + t.second) * 1000 + t.fraction / 10;
}

// A finite float as the double of its shortest digits: 0.1f gives 0.1, not 0.100000001490116.
inline double ShortestAsDouble(float v) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    double d = v;
    std::from_chars(buf, end, d);
    return d;
}

} // namespace qrt
