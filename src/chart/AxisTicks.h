#pragma once
// Where a chart's axes carry their ticks and what the ticks say: round values (1, 2 or 5 times a power of
// ten) and round times (whole seconds, minutes, hours, days, months or years, as the range asks), at most
// a given number of them, so a reader can count along the axis. Pure functions of the range, no widgets.
#include "MinMaxReduction.h"

#include <QString>
#include <vector>

namespace qrt {

struct TAxisTick {
    double at = 0; // the value, or the time in the points' time (see TChartPoint)
    QString label;
    bool operator==(const TAxisTick&) const = default;
};

// Ticks between low and high (both belong to the range) on the roundest step that gives at most maxTicks
// (at least 2) of them. Labels in German form (decimal comma, thousands grouped) with places decimals, the
// step never finer than the last of them, so no two labels read alike; values of 1e15 and more (a fixed
// label would run to hundreds of digits) as exponents with as many digits as tell the ticks apart.
std::vector<TAxisTick> ValueTicks(double low, double high, int places, int maxTicks);

// Ticks of range on the roundest step of the ladder 1, 2, 5, 10, 20, 50, 100, 200, 500 ms; 1, 2, 5, 10,
// 15, 30 s; 1, 2, 5, 10, 15, 30 min; 1, 2, 3, 6, 12 h; 1, 2, 7 days (weeks begin on Mondays); 1, 3, 6
// months; 1, 2, 5, 10, ... years that gives at most maxTicks (at least 2). Labels: "HH:mm:ss.zzz" for steps
// under a second, "HH:mm:ss" under a minute, "HH:mm" under a day, "dd.MM." for days, "MM.yyyy" for months,
// "yyyy" for years. Where the range passes midnight (new year for day steps) the first tick and the first
// tick of each new day (year) carry the date ("dd.MM. HH:mm", "dd.MM.yyyy"); should a label then still
// read like another one (a range of several days at hour steps), every tick carries it.
std::vector<TAxisTick> TimeTicks(TTimeRange range, int maxTicks);

} // namespace qrt
