#pragma once
// The export's time range taken from what a chart shows ("Zeitbereich übernehmen"): the shown range, in the
// points' time (the database's wall-clock time, which TOrderChart::PointTime maps the axis back to), as the
// selection's texts (SelectionTexts.h).
#include "MinMaxReduction.h"

#include <QString>

namespace qrt {

// From (inclusive) and to (exclusive) as ISO 8601 local times to the millisecond; empty: open.
struct TChartRangeTexts {
    QString from;
    QString to;
    friend bool operator==(const TChartRangeTexts&, const TChartRangeTexts&) = default;
};

// The range that chooses every record the chart shows in `shown`: from its first whole millisecond to the
// first whole millisecond after it, so a record on either edge is chosen too. An end that reaches the
// order's first or last point (`whole`) is open, so the whole order shown chooses every record, also
// those without a value of the chart's column or after its last one.
TChartRangeTexts SelectionTimesOf(TTimeRange shown, TTimeRange whole);

} // namespace qrt
