#pragma once
// Min/max reduction of a curve to what a picture of it can show: for each pixel column the first, last,
// smallest and largest point that falls into it. Lines between the kept points pass through every pixel
// the full curve passes through in that column, so every peak stays exact at any size, and drawing costs
// the same for any number of points.
#include "ChartPoints.h"

#include <span>
#include <vector>

namespace qrt {

// A visible time range; `to` belongs to it.
struct TTimeRange {
    double from = 0;
    double to = 0;
};

// The points of `points` inside `range`, reduced to at most 4 x `width` (at least 1) pixel columns of
// equal time span: in each, its first and last point and the one with the smallest and the largest value
// (the earliest of equal ones), in time order, each point once. Points in any order are taken (in
// ascending time order they are read in place; otherwise a sorted copy is made, equal times keeping their
// order). Points whose time or value is no finite number (NaN, infinity) are not drawable and left out.
std::vector<TChartPoint> ReduceMinMax(std::span<const TChartPoint> points, TTimeRange range, int width);

// One curve of several series for the same range and width: the series reduced each, merged in time
// order and reduced once more. The extremes of a pixel column of the whole are among the extremes of its
// parts, so this equals reducing all points at once, without a merged copy of them.
std::vector<TChartPoint> ReduceMinMaxMerged(const std::vector<TChartSeries>& series, TTimeRange range,
                                            int width);

// What a picture of `data` shows in `range` at `width` pixel columns: one curve per series (perComponent),
// or one for all series together; where the line comes from a point before the range or goes on to one
// after it, the curve also holds the point where that line crosses the range's edge, so a zoomed curve
// runs on to the picture's edges and no further. Expects each series in time order.
std::vector<std::vector<TChartPoint>> CurvesForPicture(const TChartData& data, bool perComponent,
                                                       TTimeRange range, int width);

} // namespace qrt
