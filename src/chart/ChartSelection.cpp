/*
 * Turns a chart's visible range into the export's time texts, each side judged on its own against
 * the order's full range.
 */
#include "ChartSelection.h"

#include "ChartReading.h"
#include "export_core/ExportSelection.h"

#include <cmath>

namespace qrt {

namespace {

QString SelectionText(double wholeMs) {
    return SelectionTimeText({TSelectionTime::TKind::Absolute, TimeStampOf(wholeMs)});
}

} // namespace

TChartRangeTexts SelectionTimesOf(TTimeRange shown, TTimeRange whole) {
    TChartRangeTexts texts;
    if (shown.from > whole.from) texts.from = SelectionText(std::floor(shown.from));
    // The end is exclusive, so it must lie past the last shown time: 1000 and 1000.4 both give
    // 1001.
    if (shown.to < whole.to) texts.to = SelectionText(std::floor(shown.to) + 1);
    return texts;
}

} // namespace qrt
