/*
 * A list whose rows mirror the chart's lines, row i standing for line i. The chart alone holds
 * which lines are shown: a click only asks it to change one, and the rows change in Fill, which
 * runs at construction and on each LinesChanged.
 */
#include "ChartLegend.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

namespace qrt {

namespace {

constexpr int kSwatch = 12;

QIcon Swatch(const QColor& color) {
    QPixmap pixmap(kSwatch, kSwatch);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

// The chart is used by reference and must outlive the legend's use of it.
TChartLegend::TChartLegend(TOrderChart& chart, QWidget* parent) : QListWidget(parent), chart_(chart) {
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(kSwatch, kSwatch));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setToolTip(tr("Ein Klick auf einen Eintrag blendet seine Linie aus oder wieder ein"));
    connect(&chart_, &TOrderChart::LinesChanged, this, [this] { Fill(); });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const size_t line = size_t(row(item));
        // Read afresh at the click, so the toggle starts from the chart's present state; the check
        // below drops a row that has no line any more.
        const std::vector<TLegendEntry> entries = chart_.LegendEntries();
        if (line < entries.size()) chart_.SetLineShown(line, !entries[line].shown);
    });
    Fill();
}

void TChartLegend::Fill() {
    const std::vector<TLegendEntry> entries = chart_.LegendEntries();
    // The same lines shown or hidden keep their entries (and the list its scroll position).
    bool same = count() == int(entries.size());
    // Only number and names decide about a rebuild; colour and visibility are set anew below in
    // either case.
    for (int i = 0; same && i < count(); ++i)
        same = item(i)->text() == entries[size_t(i)].name;
    if (!same) {
        clear();
        for (const TLegendEntry& entry : entries)
            addItem(entry.name);
    }
    // A lower bound for the width: with shorter names, or no lines at all, the legend does not
    // shrink below this label.
    int widest = QFontMetrics(font()).horizontalAdvance(ComponentLegend(kNoComponent));
    for (int i = 0; i < count(); ++i) {
        ShowEntry(*item(i), entries[size_t(i)]);
        widest = std::max(widest, QFontMetrics(font()).horizontalAdvance(entries[size_t(i)].name));
    }
    // Room for the longest name beside its swatch, and for the scroll bar many lines bring.
    setFixedWidth(widest + kSwatch + 4 * spacing() + 2 * frameWidth() +
                  verticalScrollBar()->sizeHint().width() + 24);
}

void TChartLegend::ShowEntry(QListWidgetItem& item, const TLegendEntry& entry) const {
    // Starts from the list's own font each time, so a line shown again loses its strike-out.
    QFont struck = font();
    struck.setStrikeOut(!entry.shown);
    item.setFont(struck);
    item.setForeground(palette().color(entry.shown ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    // A hidden line's swatch gives up the line's colour for the grey of disabled text, matching
    // its struck-out name.
    item.setIcon(Swatch(entry.shown ? entry.color : palette().color(QPalette::Disabled, QPalette::Text)));
    item.setToolTip(entry.shown ? tr("%1: ein Klick blendet die Linie aus").arg(entry.name)
                                : tr("%1: ausgeblendet, ein Klick zeigt die Linie wieder").arg(entry.name));
}

} // namespace qrt
