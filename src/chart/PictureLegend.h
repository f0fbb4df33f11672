#pragma once
// The legend of a chart picture (PNG, SVG), drawn beside the chart by our own hand: the chart's legend
// drops the entries it has no room for, this one names every line, in as many columns as the height asks,
// its font shrinking (to a size still read) while the columns would take more than their share of the
// width. A hidden line's entry is greyed and struck through, as in the window's list.
#include "OrderChart.h"

#include <QFont>
#include <QRectF>
#include <vector>

class QPainter;

namespace qrt {

struct TPlacedLegendEntry {
    TLegendEntry entry;
    QRectF swatch; // the line's colour
    QRectF text;   // its name
};

struct TPictureLegend {
    std::vector<TPlacedLegendEntry> entries; // in the legend's own coordinates, (0, 0) its top left
    QFont font;
    double width = 0;  // the room it takes beside the chart
    double height = 0; // the picture's
    int columns = 0;
};

// Lays entries out for a room height pixels high, in font or smaller, within widest pixels where that can
// be read at all (else wider: no name is ever left out).
TPictureLegend LayOutLegend(const std::vector<TLegendEntry>& entries, double height, double widest,
                            QFont font);

// Draws legend with its top left at origin, on a white ground.
void PaintLegend(QPainter& painter, const TPictureLegend& legend, QPointF origin);

} // namespace qrt
