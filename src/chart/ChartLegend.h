#pragma once
// The lines of the chart window, listed beside the chart: every line by name with its colour, however
// many there are (the list scrolls), where the chart's own legend would drop those it has no room for. A
// click on an entry hides its line or shows it again; a hidden line's entry is greyed and struck through.
// GUI thread only.
#include "OrderChart.h"

#include <QListWidget>

namespace qrt {

class TChartLegend : public QListWidget {
    Q_OBJECT
public:
    explicit TChartLegend(TOrderChart& chart, QWidget* parent = nullptr);

private:
    void Fill();
    void ShowEntry(QListWidgetItem& item, const TLegendEntry& entry) const;

    TOrderChart& chart_;
};

} // namespace qrt
