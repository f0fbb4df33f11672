// Min/max reduction: a table of cases with the points each keeps, and for every case and a large random
// curve the properties a picture relies on: each pixel column's first, last, smallest and largest point
// survives, nothing is added, the points stay in time order, and at most four per pixel column remain.
#include "chart/MinMaxReduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <random>

namespace qrt {
inline void PrintTo(const TChartPoint& p, std::ostream* os) {
    *os << "(" << p.time << ", " << p.value << ")";
}
} // namespace qrt

namespace qrt::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Points = std::vector<TChartPoint>;

struct ReductionCase {
    const char* name;
    Points points;
    TTimeRange range;
    int width;
    Points kept;
};

std::ostream& operator<<(std::ostream& os, const ReductionCase& c) {
    return os << c.name;
}

// Times 0..n-1 with value 0, except the given ones.
Points Flat(int n, std::map<int, double> values) {
    Points points;
    for (int t = 0; t < n; ++t)
        points.push_back({double(t), values.count(t) ? values[t] : 0.0});
    return points;
}

const ReductionCase kCases[] = {
    {"empty", {}, {0, 10}, 5, {}},
    {"one point", {{5, 7}}, {5, 5}, 10, {{5, 7}}},
    // Two pixel columns of 4 ms: [0, 4) and [4, 8]; the peaks sit on either side of the border, and on the
    // range's end, which belongs to the last column.
    {"peaks at column borders",
     Flat(9, {{3, 100}, {4, -100}, {8, 50}}),
     {0, 8},
     2,
     {{0, 0}, {3, 100}, {4, -100}, {8, 50}}},
    {"smallest and largest inside a column",
     Flat(10, {{2, 9}, {6, -9}}),
     {0, 9},
     1,
     {{0, 0}, {2, 9}, {6, -9}, {9, 0}}},
    {"NaN and infinity are not drawn",
     {{0, kNaN}, {1, 3}, {2, kInf}, {3, 1}, {4, -kInf}, {5, 2}, {kNaN, 99}},
     {0, 5},
     1,
     {{1, 3}, {3, 1}, {5, 2}}},
    {"a column of NaN only keeps nothing", {{0, 1}, {5, kNaN}, {9, 2}}, {0, 9}, 3, {{0, 1}, {9, 2}}},
    // A record with NULL has no point: its pixel column stays empty.
    {"NULL leaves its column empty",
     {{0, 1}, {1, 2}, {7, 3}, {8, 4}},
     {0, 8},
     4,
     {{0, 1}, {1, 2}, {7, 3}, {8, 4}}},
    {"equal times: first, smallest, largest, last",
     {{3, 1}, {3, 5}, {3, -2}, {3, 4}, {3, 0}},
     {3, 3},
     4,
     {{3, 1}, {3, 5}, {3, -2}, {3, 0}}},
    {"equal values: the earliest counts", {{0, 2}, {1, 2}, {2, 2}, {3, 2}}, {0, 3}, 1, {{0, 2}, {3, 2}}},
    {"descending times are sorted",
     {{4, 1}, {3, 9}, {2, -5}, {1, 0}, {0, 2}},
     {0, 4},
     1,
     {{0, 2}, {2, -5}, {3, 9}, {4, 1}}},
    {"only the range", Flat(11, {{1, 50}, {3, 7}, {9, -50}}), {2, 5}, 1, {{2, 0}, {3, 7}, {5, 0}}},
    {"width below one is one column", Flat(5, {{2, 1}}), {0, 4}, 0, {{0, 0}, {2, 1}, {4, 0}}},
    {"wider than the points", {{0, 1}, {10, 2}}, {0, 10}, 1000, {{0, 1}, {10, 2}}},
};

// The pixel column of a time, as the reduction defines it.
int ColumnOf(double time, TTimeRange range, int width) {
    if (range.to <= range.from) return 0;
    return std::min(int((time - range.from) * width / (range.to - range.from)), width - 1);
}

bool Contains(const Points& points, const TChartPoint& p) {
    return std::find(points.begin(), points.end(), p) != points.end();
}

// The properties every reduction has, checked against the input by brute force.
void ExpectReductionOf(Points input, TTimeRange range, int width, const Points& kept) {
    width = std::max(width, 1);
    EXPECT_LE(kept.size(), size_t(4 * width));
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end(), [](auto& a, auto& b) { return a.time < b.time; }));
    for (const TChartPoint& p : kept)
        EXPECT_TRUE(Contains(input, p) && std::isfinite(p.value) && p.time >= range.from &&
                    p.time <= range.to)
            << p.time << " " << p.value;
    std::stable_sort(input.begin(), input.end(), [](auto& a, auto& b) { return a.time < b.time; });
    struct Extremes {
        TChartPoint first, last, min, max;
    };
    std::map<int, Extremes> columns;
    for (const TChartPoint& p : input) {
        if (!std::isfinite(p.time) || !std::isfinite(p.value) || p.time < range.from || p.time > range.to)
            continue;
        const auto [it, added] = columns.try_emplace(ColumnOf(p.time, range, width), Extremes{p, p, p, p});
        Extremes& e = it->second;
        e.last = p;
        if (p.value < e.min.value) e.min = p;
        if (p.value > e.max.value) e.max = p;
    }
    for (const auto& [column, e] : columns)
        for (const TChartPoint& p : {e.first, e.last, e.min, e.max})
            EXPECT_TRUE(Contains(kept, p))
                << "column " << column << " lost (" << p.time << ", " << p.value << ")";
}

class ReductionTable : public ::testing::TestWithParam<ReductionCase> {};

TEST_P(ReductionTable, KeepsEachColumnsExtremes) {
    const ReductionCase& c = GetParam();
    const Points kept = ReduceMinMax(c.points, c.range, c.width);
    EXPECT_EQ(kept, c.kept);
    ExpectReductionOf(c.points, c.range, c.width, kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReductionTable, ::testing::ValuesIn(kCases));

// A noisy curve with spikes: a random walk, times with gaps and repeats.
Points RandomCurve(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> step(0, 1);
    std::uniform_int_distribution<int> gap(0, 3), spike(0, 997);
    Points points;
    double time = 1.7e12, value = 0;
    for (int i = 0; i < n; ++i) {
        time += gap(random);
        value += step(random);
        points.push_back({time, spike(random) == 0 ? value + 1000 * step(random) : value});
    }
    return points;
}

TEST(Reduction, LargeCurveAtManyWidthsAndRanges) {
    const Points points = RandomCurve(200000, 7);
    const double first = points.front().time, last = points.back().time;
    for (const int width : {1, 7, 640, 1600})
        for (const TTimeRange range : {TTimeRange{first, last}, TTimeRange{first + 1000, first + 5000.5}}) {
            SCOPED_TRACE(::testing::Message() << "width " << width << ", range " << range.from - first);
            const Points kept = ReduceMinMax(points, range, width);
            ExpectReductionOf(points, range, width, kept);
        }
}

TEST(Reduction, ZoomReducesAgainFromAllPoints) {
    // A zoomed range is reduced from all points, not from what the whole range kept: at the zoomed width
    // its pixel columns hold their own extremes.
    const Points points = RandomCurve(100000, 11);
    const TTimeRange zoom{points[50000].time, points[50400].time};
    const Points kept = ReduceMinMax(points, zoom, 100);
    ExpectReductionOf(points, zoom, 100, kept);
    const Points coarse = ReduceMinMax(points, {points.front().time, points.back().time}, 100);
    const auto inZoom = std::count_if(coarse.begin(), coarse.end(),
                                      [&](auto& p) { return p.time >= zoom.from && p.time <= zoom.to; });
    EXPECT_GT(kept.size(), size_t(inZoom) * 20);
}

TEST(Reduction, MergedSeriesEqualAllPointsReducedAtOnce) {
    // Two components alternating in time, with distinct times and values, as one curve.
    const Points all = RandomCurve(50000, 3);
    std::vector<TChartSeries> series(2);
    Points distinct;
    for (size_t i = 0; i < all.size(); ++i) {
        const TChartPoint p{double(i) * 2 + 0.5 * double(i % 2), all[i].value + 1e-9 * double(i)};
        series[i % 2].points.push_back(p);
        distinct.push_back(p);
    }
    for (const int width : {1, 33, 800}) {
        const TTimeRange range{distinct.front().time, distinct.back().time};
        EXPECT_EQ(ReduceMinMaxMerged(series, range, width), ReduceMinMax(distinct, range, width)) << width;
    }
}

TEST(Reduction, CurvesRunToTheEdgesOfAZoomedPicture) {
    TChartData data;
    data.series.push_back({1, Flat(11, {{2, 5}, {7, -5}})});
    data.series.push_back({2, {{1, 8}, {4, 8}, {8.5, 8}}});

    // Edges between records: each line that comes from before the range or goes on after it ends where it
    // crosses the edge, so a picture that clips no lines (SVG) draws none beyond its plot.
    const TTimeRange range{2.5, 6.25};
    const auto perComponent = CurvesForPicture(data, true, range, 10);
    ASSERT_EQ(perComponent.size(), 2u);
    EXPECT_EQ(perComponent[0], (Points{{2.5, 2.5}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {6.25, -1.25}}));
    EXPECT_EQ(perComponent[1], (Points{{2.5, 8}, {4, 8}, {6.25, 8}}));

    const auto whole = CurvesForPicture(data, false, range, 1);
    ASSERT_EQ(whole.size(), 1u);
    // Before the range: the latest of the series' last points before it; after it, the earliest.
    EXPECT_EQ(whole[0], (Points{{2.5, 2.5}, {3, 0}, {4, 8}, {6, 0}, {6.25, -1.25}}));

    // Edges on records: nothing added.
    EXPECT_EQ(CurvesForPicture(data, true, {3, 6}, 10)[0], (Points{{3, 0}, {4, 0}, {5, 0}, {6, 0}}));
    // A range between two records: the line between them, across the whole range.
    EXPECT_EQ(CurvesForPicture(data, true, {4.25, 4.75}, 10)[1], (Points{{4.25, 8}, {4.75, 8}}));
    // A range after the last record: no line reaches it.
    EXPECT_EQ(CurvesForPicture(data, false, {20, 30}, 10)[0], Points{});

    for (const TTimeRange zoom : {range, TTimeRange{4.25, 4.75}, TTimeRange{0.5, 9}})
        for (const auto& curve : CurvesForPicture(data, true, zoom, 3))
            for (const TChartPoint& p : curve)
                EXPECT_TRUE(p.time >= zoom.from && p.time <= zoom.to) << p.time << " in " << zoom.from;
}

TEST(Reduction, DataKnowsItsTimeSpan) {
    TChartData data;
    EXPECT_EQ(data.FirstTime(), 0);
    EXPECT_EQ(data.PointCount(), 0);
    data.series.push_back({1, {{5, 1}, {9, 1}}});
    data.series.push_back({2, {}});
    data.series.push_back({3, {{2, 1}, {6, 1}}});
    EXPECT_EQ(data.FirstTime(), 2);
    EXPECT_EQ(data.LastTime(), 9);
    EXPECT_EQ(data.PointCount(), 4);
}

} // namespace
} // namespace qrt::test
