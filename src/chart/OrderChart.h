#pragma once
// The chart of one measurement column of one order on a QChart: Zeitpunkt on a date-time axis, the column
// on a value axis with caption and unit as its title and the column's decimal places on its labels, one
// line per component or one for the whole order. It keeps the column's points and draws only what the
// visible range reduces to (see MinMaxReduction.h); every change of the visible time range (a zoom, a new
// plot width) reduces that range again from the kept points. The window and the offscreen pictures draw
// through it alike. GUI thread only.
#include "ChartReading.h"
#include "MinMaxReduction.h"

#include <QFont>
#include <QObject>
#include <QString>

QT_BEGIN_NAMESPACE
class QChart;
class QDateTimeAxis;
class QValueAxis;
class QLineSeries;
QT_END_NAMESPACE

namespace qrt {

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

    // The visible time range, in the points' time (see TChartPoint); the whole range of the points.
    TTimeRange VisibleRange() const { return visible_; }
    TTimeRange FullRange() const;
    // Shows range (the value axis fitted to the points in it), reduced for the plot area's width.
    void ShowRange(TTimeRange range);
    void ShowAll() { ShowRange(FullRange()); }
    // Points drawn now, over all lines.
    int DrawnPoints() const;

    // The points' time on the date-time axis (which shows local time) and back.
    static double AxisTime(double pointTime);
    static double PointTime(double axisTime);

    QChart* Chart() const { return chart_; }

private:
    void BuildSeries();
    void Redraw();
    void ScheduleRedraw(); // once, after the chart's own updates of this event
    int PixelColumns() const;
    void ApplyTimeFormat(TTimeRange range);
    void FitLegend();

    QChart* chart_;
    QDateTimeAxis* timeAxis_;
    QValueAxis* valueAxis_;
    std::vector<QLineSeries*> lines_;
    TChartData data_;
    TChartColumn column_;
    QString heading_;
    bool perComponent_ = false;
    TTimeRange visible_;
    int drawnWidth_ = 0;
    bool updating_ = false; // the axis ranges are being set here, not by the user
    bool redrawPending_ = false;
    bool followAxis_ = false; // the pending redraw takes its range from the time axis
    QFont legendFont_;        // the theme's, for a legend that fits at it
};

// The legend text of a component's line: "Bauteil 01"; "ohne Bauteil" for records without a number.
QString ComponentLegend(int64_t component);

} // namespace qrt
