#pragma once
// The chart of one measurement column of one order on a QChart: Zeitpunkt on a time axis, the column on a
// value axis with caption and unit as its title and the column's decimal places on its labels, both with
// round ticks (AxisTicks.h) as many as their labels have room for, one line per component or one for the
// whole order. The chart's own legend stays hidden: it has neither columns nor scrolling and drops entries
// it has no room for, so the window lists the lines beside the chart (ChartLegend.h) and the pictures
// draw them in columns (PictureLegend.h), from LegendEntries. It keeps the column's points and draws only
// what the visible range reduces to (see MinMaxReduction.h); every change of the visible time range (a zoom,
// a new plot width) reduces that range again from the kept points. The window and the offscreen pictures draw
// through it alike. GUI thread only.
#include "ChartReading.h"
#include "MinMaxReduction.h"

#include <QColor>
#include <QObject>
#include <QSizeF>
#include <QString>

QT_BEGIN_NAMESPACE
class QChart;
class QCategoryAxis;
class QLineSeries;
QT_END_NAMESPACE

namespace qrt {

// A line as a legend names it.
struct TLegendEntry {
    QString name;
    QColor color;
    bool shown = true;
};

class TOrderChart : public QObject {
    Q_OBJECT
public:
    // Draws on chart, which outlives this object (a view or a scene owns it).
    explicit TOrderChart(QChart* chart, QObject* parent = nullptr);

    // Shows the points of column, the whole time range; heading: the order's name in the chart's title.
    void SetData(TChartData data, const TChartColumn& column, const QString& heading);
    const TChartData& Data() const { return data_; }
    // Lets go of the points and the lines drawn from them; title and axes stay as they are.
    void ReleasePoints();
    const TChartColumn& Column() const { return column_; }

    // One line per component (legend "Bauteil 01", ...) or one for the whole order.
    void SetPerComponent(bool perComponent);
    bool PerComponent() const { return perComponent_; }

    // The lines in the order drawn; a hidden line stays in the legend, to be shown again.
    std::vector<TLegendEntry> LegendEntries() const;
    void SetLineShown(size_t line, bool shown);

    // The visible time range, in the points' time (see TChartPoint); the whole range of the points.
    TTimeRange VisibleRange() const { return visible_; }
    TTimeRange FullRange() const;
    // Shows range (the value axis fitted to the points in it), reduced for the plot area's width.
    void ShowRange(TTimeRange range);
    void ShowAll() { ShowRange(FullRange()); }
    // Points drawn now, over all lines.
    int DrawnPoints() const;

    // The points' time on the time axis (milliseconds of the local time they name, as QDateTime counts)
    // and back: PointTime(AxisTime(t)) is t for every time but those in the gap of a change to summer time,
    // which all show at the change (and come back as its end); both passes of a repeated hour come back as
    // the wall-clock time the axis labels them with. Zooms, ticks and "Zeitbereich übernehmen" map back
    // through PointTime alone.
    static double AxisTime(double pointTime);
    static double PointTime(double axisTime);

    QChart* Chart() const { return chart_; }

Q_SIGNALS:
    // The lines were made anew (another column, the split per component) or one was shown or hidden.
    void LinesChanged();

private:
    void BuildSeries();
    void Redraw();
    void ScheduleRedraw(); // once, after the chart's own updates of this event
    int PixelColumns() const;
    void PlaceTimeTicks(double axisMin, double axisMax);
    void PlaceValueTicks(double low, double high);

    QChart* chart_;
    QCategoryAxis* timeAxis_;
    QCategoryAxis* valueAxis_;
    std::vector<QLineSeries*> lines_;
    TChartData data_;
    TChartColumn column_;
    QString heading_;
    bool perComponent_ = false;
    TTimeRange visible_;
    QSizeF drawnPlot_;
    bool updating_ = false; // the axis ranges are being set here, not by the user
    bool redrawPending_ = false;
    bool followAxis_ = false; // the pending redraw takes its range from the time axis
};

// The legend text of a component's line: "Bauteil 01"; "ohne Bauteil" for records without a number.
QString ComponentLegend(int64_t component);

} // namespace qrt
