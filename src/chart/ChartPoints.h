#pragma once
// The points of a chart: a measurement column's values over time, grouped by component.
#include <cstdint>
#include <vector>

namespace qrt {

// One measurement. time: milliseconds since 1970-01-01 00:00 of the stored time stamp, read as it stands
// (the database keeps no zone); value: the column's value. 16 bytes, so an order of millions of records
// stays a few ten megabytes while its chart is open.
struct TChartPoint {
    double time = 0;
    double value = 0;
    bool operator==(const TChartPoint&) const = default;
};
static_assert(sizeof(TChartPoint) == 16);

// The points' time scale: milliseconds a day, and the Julian day of 1970-01-01.
inline constexpr double kMsPerDay = 86400000.0;
inline constexpr int64_t kUnixEpochJulianDay = 2440588;

// The component number of records without one.
inline constexpr int64_t kNoComponent = INT64_MIN;

// The points of one component (or of records without a component number), in time order.
struct TChartSeries {
    int64_t component = kNoComponent;
    std::vector<TChartPoint> points;
};

// A column of one order: its series by ascending component number (records without one first).
struct TChartData {
    std::vector<TChartSeries> series;
    int64_t PointCount() const;
    // The earliest and latest time of all points; {0, 0} when there is none.
    double FirstTime() const;
    double LastTime() const;
};

} // namespace qrt
