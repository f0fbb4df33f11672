/*
 * Measures a legend at a given font size and then paints the finished result. LayOutLegend has
 * LayOutAt work out a complete layout, and while that is too wide it lets Shrink reduce the font
 * and lays everything out again. The resulting TPictureLegend carries its font and rectangles, so
 * PaintLegend measures nothing and only shifts the origin.
 */
#include "PictureLegend.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qrt {

namespace {

constexpr double kMargin = 10;       // around the entries
constexpr double kColumnGap = 14;    // between a name and the next column's swatch
constexpr double kSwatchGap = 6;     // between a swatch and its name
constexpr double kRowSpacing = 1.35; // a row's height in lines of the font
constexpr double kSmallestPoints = 6, kSmallestPixels = 8;
const QColor kHiddenText(150, 150, 150);

// The font a step smaller, or none once it is as small as can be read.
bool Shrink(QFont& font) {
    // A font sized in pixels reports a point size of -1, so it takes the other branch.
    if (font.pointSizeF() > 0) {
        if (font.pointSizeF() <= kSmallestPoints) return false;
        font.setPointSizeF(std::max(font.pointSizeF() * 0.9, kSmallestPoints));
    } else {
        if (font.pixelSize() <= kSmallestPixels) return false;
        // Truncation takes off at least one pixel (12 gives 10, 9 gives 8), so the loop in
        // LayOutLegend comes to an end.
        font.setPixelSize(std::max(int(font.pixelSize() * 0.9), int(kSmallestPixels)));
    }
    return true;
}

TPictureLegend LayOutAt(const std::vector<TLegendEntry>& entries, double height, const QFont& font) {
    const QFontMetricsF metrics(font);
    const double row = std::ceil(metrics.height() * kRowSpacing);
    const double swatch = std::round(metrics.height() * 0.7);
    double widestName = 0;
    for (const TLegendEntry& entry : entries)
        widestName = std::max(widestName, metrics.horizontalAdvance(entry.name));
    const int count = int(entries.size());
    // At least one row, even when the height is less than the margins, since the column count is
    // divided by this.
    const int fitting = std::max(int((height - 2 * kMargin) / row), 1);
    TPictureLegend legend;
    legend.font = font;
    legend.height = height;
    legend.columns = count == 0 ? 0 : (count + fitting - 1) / fitting;
    if (count == 0) return legend;
    // With 9 entries and room for 8 rows there are 2 columns, and 5 rows split them 5 and 4
    // instead of 8 and 1.
    const int rows = (count + legend.columns - 1) / legend.columns; // columns filled evenly
    const double column = swatch + kSwatchGap + std::ceil(widestName) + kColumnGap;
    legend.width = kMargin + legend.columns * column;
    const double top = std::max((height - rows * row) / 2, kMargin);
    for (int i = 0; i < count; ++i) {
        // Entries run down a column first: with 5 rows, entry 5 starts the second column.
        const double x = kMargin + (i / rows) * column, y = top + (i % rows) * row;
        legend.entries.push_back({entries[size_t(i)], QRectF(x, y + (row - swatch) / 2, swatch, swatch),
                                  QRectF(x + swatch + kSwatchGap, y, std::ceil(widestName), row)});
    }
    return legend;
}

} // namespace

TPictureLegend LayOutLegend(const std::vector<TLegendEntry>& entries, double height, double widest,
                            QFont font) {
    TPictureLegend legend = LayOutAt(entries, height, font);
    while (legend.width > widest && Shrink(font))
        legend = LayOutAt(entries, height, font);
    return legend;
}

void PaintLegend(QPainter& painter, const TPictureLegend& legend, QPointF origin) {
    if (legend.entries.empty()) return;
    painter.save();
    painter.translate(origin);
    painter.fillRect(QRectF(0, 0, legend.width, legend.height), Qt::white);
    for (const TPlacedLegendEntry& placed : legend.entries) {
        // A fresh copy for each entry keeps one entry's strike-out from reaching the next.
        QFont font = legend.font;
        font.setStrikeOut(!placed.entry.shown);
        painter.setFont(font);
        painter.fillRect(placed.swatch, placed.entry.shown ? placed.entry.color : kHiddenText);
        painter.setPen(placed.entry.shown ? QColor(Qt::black) : kHiddenText);
        painter.drawText(placed.text, Qt::AlignLeft | Qt::AlignVCenter, placed.entry.name);
    }
    painter.restore();
}

} // namespace qrt
