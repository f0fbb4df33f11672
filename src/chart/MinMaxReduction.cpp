#include "MinMaxReduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>

namespace qrt {

namespace {

bool Drawable(const TChartPoint& p) {
    return std::isfinite(p.time) && std::isfinite(p.value);
}

bool EarlierTime(const TChartPoint& a, const TChartPoint& b) {
    return a.time < b.time;
}

// Ascending finite times, which the binary searches below rely on.
bool InTimeOrder(std::span<const TChartPoint> points) {
    double previous = -INFINITY;
    for (const TChartPoint& p : points) {
        if (!(p.time >= previous) || !std::isfinite(p.time)) return false;
        previous = p.time;
    }
    return true;
}

// The kept points of one pixel column, by their index in the input.
class TColumnExtremes {
public:
    void Add(size_t index, double value) {
        if (empty_) {
            first_ = min_ = max_ = index;
            minValue_ = maxValue_ = value;
            empty_ = false;
        }
        if (value < minValue_) minValue_ = value, min_ = index;
        if (value > maxValue_) maxValue_ = value, max_ = index;
        last_ = index;
    }
    // Appends the kept points in input order, each once, and starts an empty column.
    void Flush(std::span<const TChartPoint> points, std::vector<TChartPoint>& out) {
        if (empty_) return;
        std::array<size_t, 4> kept{first_, min_, max_, last_};
        std::sort(kept.begin(), kept.end());
        const auto end = std::unique(kept.begin(), kept.end());
        for (auto it = kept.begin(); it != end; ++it)
            out.push_back(points[*it]);
        empty_ = true;
    }

private:
    bool empty_ = true;
    size_t first_ = 0, last_ = 0, min_ = 0, max_ = 0;
    double minValue_ = 0, maxValue_ = 0;
};

std::vector<TChartPoint> ReduceSorted(std::span<const TChartPoint> points, TTimeRange range, int width) {
    width = std::max(width, 1);
    std::vector<TChartPoint> out;
    const auto begin =
        std::lower_bound(points.begin(), points.end(), TChartPoint{range.from, 0}, EarlierTime);
    const auto end = std::upper_bound(begin, points.end(), TChartPoint{range.to, 0}, EarlierTime);
    const double span = range.to - range.from;
    // A range of no length (one point, equal times) is one pixel column.
    const double scale = span > 0 ? width / span : 0;
    TColumnExtremes column;
    int current = -1;
    for (auto it = begin; it != end; ++it) {
        if (!Drawable(*it)) continue;
        // Rounding keeps the order of the times, so the columns come in ascending order.
        const int pixel = std::min(int((it->time - range.from) * scale), width - 1);
        if (pixel != current) {
            column.Flush(points, out);
            current = pixel;
        }
        column.Add(size_t(it - points.begin()), it->value);
    }
    column.Flush(points, out);
    return out;
}

// The nearest drawable point before the range and after it.
std::optional<TChartPoint> Before(std::span<const TChartPoint> points, TTimeRange range) {
    auto it = std::lower_bound(points.begin(), points.end(), TChartPoint{range.from, 0}, EarlierTime);
    while (it != points.begin())
        if (Drawable(*--it)) return *it;
    return std::nullopt;
}
std::optional<TChartPoint> After(std::span<const TChartPoint> points, TTimeRange range) {
    for (auto it = std::upper_bound(points.begin(), points.end(), TChartPoint{range.to, 0}, EarlierTime);
         it != points.end(); ++it)
        if (Drawable(*it)) return *it;
    return std::nullopt;
}

void Keep(std::optional<TChartPoint>& kept, const std::optional<TChartPoint>& candidate, bool later) {
    if (candidate && (!kept || (later ? candidate->time > kept->time : candidate->time < kept->time)))
        kept = candidate;
}

// Where the line from a to b passes time t, between their times.
TChartPoint OnLine(const TChartPoint& a, const TChartPoint& b, double t) {
    const double share = (t - a.time) / (b.time - a.time); // 0 to 1: the values' mix never overflows
    return {t, a.value * (1 - share) + b.value * share};
}

// The reduced points with the line from the point before the range and to the one after it, cut where it
// crosses the range's edges: a picture that clips no lines (SVG) shows none outside its plot either.
std::vector<TChartPoint> Framed(std::vector<TChartPoint> reduced, const std::optional<TChartPoint>& before,
                                const std::optional<TChartPoint>& after, TTimeRange range) {
    if (before) {
        const std::optional<TChartPoint> next = reduced.empty() ? after : reduced.front();
        if (next && next->time > range.from)
            reduced.insert(reduced.begin(), OnLine(*before, *next, range.from));
    }
    if (after && !reduced.empty() && reduced.back().time < range.to)
        reduced.push_back(OnLine(reduced.back(), *after, range.to));
    return reduced;
}

} // namespace

std::vector<TChartPoint> ReduceMinMax(std::span<const TChartPoint> points, TTimeRange range, int width) {
    if (InTimeOrder(points)) return ReduceSorted(points, range, width);
    // Sorted without the points that are not drawn: a time that is no number has no place in the order.
    std::vector<TChartPoint> sorted;
    std::copy_if(points.begin(), points.end(), std::back_inserter(sorted), Drawable);
    std::stable_sort(sorted.begin(), sorted.end(), EarlierTime);
    return ReduceSorted(sorted, range, width);
}

std::vector<TChartPoint> ReduceMinMaxMerged(const std::vector<TChartSeries>& series, TTimeRange range,
                                            int width) {
    std::vector<TChartPoint> merged;
    for (const TChartSeries& one : series) {
        const std::vector<TChartPoint> reduced = ReduceMinMax(one.points, range, width);
        const auto middle = merged.insert(merged.end(), reduced.begin(), reduced.end());
        std::inplace_merge(merged.begin(), middle, merged.end(), EarlierTime);
    }
    return ReduceSorted(merged, range, width);
}

std::vector<std::vector<TChartPoint>> CurvesForPicture(const TChartData& data, bool perComponent,
                                                       TTimeRange range, int width) {
    std::vector<std::vector<TChartPoint>> curves;
    if (perComponent) {
        for (const TChartSeries& one : data.series)
            curves.push_back(Framed(ReduceMinMax(one.points, range, width), Before(one.points, range),
                                    After(one.points, range), range));
        return curves;
    }
    std::optional<TChartPoint> before, after;
    for (const TChartSeries& one : data.series) {
        Keep(before, Before(one.points, range), true);
        Keep(after, After(one.points, range), false);
    }
    curves.push_back(Framed(ReduceMinMaxMerged(data.series, range, width), before, after, range));
    return curves;
}

int64_t TChartData::PointCount() const {
    int64_t count = 0;
    for (const TChartSeries& one : series)
        count += int64_t(one.points.size());
    return count;
}

double TChartData::FirstTime() const {
    std::optional<double> first;
    for (const TChartSeries& one : series)
        if (!one.points.empty() && (!first || one.points.front().time < *first))
            first = one.points.front().time;
    return first.value_or(0);
}

double TChartData::LastTime() const {
    std::optional<double> last;
    for (const TChartSeries& one : series)
        if (!one.points.empty() && (!last || one.points.back().time > *last)) last = one.points.back().time;
    return last.value_or(0);
}

} // namespace qrt
