#include "OrderChart.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFontMetricsF>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <QTimeZone>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace qrt {

namespace {

// The local date and time that `ms` of the points' time names, as the date-time axis counts it.
QDateTime LocalDateTime(int64_t ms) {
    const int64_t days = int64_t(std::floor(ms / kMsPerDay));
    return QDateTime(QDate::fromJulianDay(days + kUnixEpochJulianDay),
                     QTime::fromMSecsSinceStartOfDay(int(ms - days * int64_t(kMsPerDay))));
}

// The smallest and largest value drawn; {inf, -inf} when none is.
std::pair<double, double> ValueBounds(const std::vector<std::vector<TChartPoint>>& curves) {
    double low = INFINITY, high = -INFINITY;
    for (const auto& curve : curves)
        for (const TChartPoint& p : curve)
            low = std::min(low, p.value), high = std::max(high, p.value);
    return {low, high};
}

// The factor (a power of two, so no value loses a digit) the values are drawn with: values further apart
// than the largest double, such as -1.7e308 and 1.7e308, have no range a value axis could span. The axis
// places its ticks at low + i * (high - low) / (ticks - 1), so the span with its margin times the ticks
// must stay finite too.
double ValueScale(std::pair<double, double> bounds, int ticks) {
    const auto [low, high] = bounds;
    if (low > high) return 1;
    const double headroom = 1.1 * std::max(ticks, 2);
    double scale = 1;
    while (!std::isfinite((high * scale - low * scale) * headroom))
        scale /= 2;
    return scale;
}

// The value axis range for the values drawn, with a margin so no peak lies on the plot's frame. The curves
// end where their lines cross the range's edges (CurvesForPicture): a range between two records holds
// none of them, yet the line between them shows.
std::pair<double, double> ValueRange(std::pair<double, double> bounds) {
    const auto [low, high] = bounds;
    if (low > high) return {0, 1};
    const double margin = high > low ? high * 0.05 - low * 0.05 : std::max(std::abs(low) * 0.05, 1.0);
    return {low - margin, high + margin};
}

// A value range whose labels (ticks of them, with places decimals) all differ: a deep zoom into values that
// differ by less than a label's last digit would show one number several times along the axis.
std::pair<double, double> LabelledRange(std::pair<double, double> range, int places, int ticks) {
    const double narrowest = std::pow(10.0, -places) * std::max(ticks - 1, 1);
    const auto [low, high] = range;
    if (high - low >= narrowest) return range;
    const double middle = low / 2 + high / 2;
    return {middle - narrowest / 2, middle + narrowest / 2};
}

// The value labels' format: the column's decimal places, or, for values too large for a fixed-point label
// (hundreds of digits, and past the largest double where the axis scales its labels), an exponent.
QString LabelFormat(std::pair<double, double> range, int places) {
    constexpr double kLargestFixed = 1e15;
    if (std::max(std::abs(range.first), std::abs(range.second)) >= kLargestFixed)
        return QStringLiteral("%.6g");
    return QStringLiteral("%.%1f").arg(places);
}

// The line's legend entry dimmed while the line is hidden; clicking it shows or hides the line.
void ToggleOnLegendClick(QChart& chart, QLineSeries* line) {
    for (QLegendMarker* marker : chart.legend()->markers(line)) {
        QObject::connect(marker, &QLegendMarker::clicked, line, [line, marker] {
            line->setVisible(!line->isVisible());
            marker->setVisible(true); // a hidden line hides its marker too, which could then not be clicked
            const qreal alpha = line->isVisible() ? 1.0 : 0.4;
            for (auto [get, set] : {std::pair{&QLegendMarker::labelBrush, &QLegendMarker::setLabelBrush},
                                    std::pair{&QLegendMarker::brush, &QLegendMarker::setBrush}}) {
                QBrush brush = (marker->*get)();
                QColor color = brush.color();
                color.setAlphaF(float(alpha));
                brush.setColor(color);
                (marker->*set)(brush);
            }
        });
    }
}

// A range the time axis can show. An empty one (one point, all at one time, or no records yet) shows a
// second around its moment: the date-time axis lays itself out as nothing for an empty range and stays so
// until its label format changes.
TTimeRange Drawable(TTimeRange range) {
    if (range.to < range.from) std::swap(range.from, range.to);
    if (range.to == range.from) range = {range.from - 1000, range.to + 1000};
    return range;
}

// The axis time of the first and the last millisecond a time stamp can hold: a range that reaches past
// them would be labelled with a year 0 or 10000.
std::pair<double, double> AxisTimeLimits() {
    static const std::pair<double, double> limits{
        double(QDateTime(QDate(1, 1, 1), QTime(0, 0)).toMSecsSinceEpoch()),
        double(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)).toMSecsSinceEpoch())};
    return limits;
}

// The theme has five line colours and then repeats them: 30 components' lines (and legend entries) would
// fall into five groups of one colour. Many lines get hues spread around the circle instead, alternately
// lighter and darker.
QColor LineColor(int index) {
    const double hue = std::fmod(0.58 + index * 0.618033988749895, 1.0); // the golden ratio's steps
    return QColor::fromHsvF(float(hue), 0.85f, index % 2 == 0 ? 0.9f : 0.6f);
}
constexpr int kThemeColors = 5;

} // namespace

QString ComponentLegend(int64_t component) {
    if (component == kNoComponent) return QStringLiteral("ohne Bauteil");
    return QStringLiteral("Bauteil %1").arg(component, 2, 10, QChar(u'0'));
}

double TOrderChart::AxisTime(double pointTime) {
    const double whole = std::floor(pointTime);
    const QDateTime local = LocalDateTime(int64_t(whole));
    if (!local.isValid()) {
        // A time in the gap of a change to summer time names no moment: all of the gap shows at the
        // change, so later times never show earlier.
        const QDateTime before = LocalDateTime(int64_t(whole) - 3 * 3600000);
        const QTimeZone::OffsetData change = QTimeZone::systemTimeZone().nextTransition(before);
        if (change.atUtc.isValid()) return double(change.atUtc.toMSecsSinceEpoch());
    }
    return double(local.toMSecsSinceEpoch()) + (pointTime - whole);
}

double TOrderChart::PointTime(double axisTime) {
    const double whole = std::floor(axisTime);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(int64_t(whole));
    const double days = double(local.date().toJulianDay() - kUnixEpochJulianDay);
    return days * kMsPerDay + local.time().msecsSinceStartOfDay() + (axisTime - whole);
}

TOrderChart::TOrderChart(QChart* chart, QObject* parent)
    : QObject(parent), chart_(chart), timeAxis_(new QDateTimeAxis), valueAxis_(new QValueAxis) {
    chart_->setLocale(QLocale(QLocale::German, QLocale::Germany));
    chart_->setLocalizeNumbers(true);
    // Beside the plot, one entry a line: up to 30 components' entries below it would take the plot's height
    // (and the time axis with it) and cut every name to "Ba…".
    chart_->legend()->setAlignment(Qt::AlignRight);
    legendFont_ = chart_->legend()->font();
    connect(chart_, &QGraphicsWidget::geometryChanged, this, [this] { FitLegend(); });
    timeAxis_->setTitleText(QStringLiteral("Zeitpunkt"));
    chart_->addAxis(timeAxis_, Qt::AlignBottom);
    chart_->addAxis(valueAxis_, Qt::AlignLeft);
    connect(timeAxis_, &QDateTimeAxis::rangeChanged, this, [this] {
        if (updating_) return;
        followAxis_ = true;
        ScheduleRedraw();
    });
    connect(chart_, &QChart::plotAreaChanged, this, [this] {
        if (PixelColumns() != drawnWidth_) ScheduleRedraw();
    });
}

void TOrderChart::SetData(TChartData data, const TChartColumn& column, const QString& heading) {
    data_ = std::move(data);
    column_ = column;
    QString title =
        heading.isEmpty() ? column.caption : QStringLiteral("%1: %2").arg(heading, column.caption);
    if (data_.PointCount() == 0) title += QStringLiteral(" (keine Messwerte)");
    chart_->setTitle(title);
    BuildSeries();
    ShowAll();
}

void TOrderChart::ReleasePoints() {
    data_ = TChartData{};
    BuildSeries();
}

void TOrderChart::SetPerComponent(bool perComponent) {
    if (perComponent == perComponent_) return;
    perComponent_ = perComponent;
    BuildSeries();
    Redraw();
}

TTimeRange TOrderChart::FullRange() const {
    return {data_.FirstTime(), data_.LastTime()};
}

void TOrderChart::ShowRange(TTimeRange range) {
    visible_ = range;
    Redraw();
}

int TOrderChart::DrawnPoints() const {
    int count = 0;
    for (const QLineSeries* line : lines_)
        count += int(line->count());
    return count;
}

void TOrderChart::BuildSeries() {
    for (QLineSeries* line : lines_) {
        chart_->removeSeries(line);
        delete line;
    }
    lines_.clear();
    QStringList names;
    if (perComponent_)
        for (const TChartSeries& one : data_.series)
            names << ComponentLegend(one.component);
    else
        names << QStringLiteral("Alle Bauteile");
    for (const QString& name : names) {
        auto* line = new QLineSeries;
        line->setName(name);
        chart_->addSeries(line); // takes the theme's colour
        if (names.size() > kThemeColors) {
            QPen pen = line->pen();
            pen.setColor(LineColor(int(lines_.size())));
            line->setPen(pen);
        }
        line->attachAxis(timeAxis_);
        line->attachAxis(valueAxis_);
        ToggleOnLegendClick(*chart_, line);
        lines_.push_back(line);
    }
    FitLegend();
}

void TOrderChart::FitLegend() {
    // One entry a line beside the plot: with many components the font shrinks so the last entries are not
    // cut off (an entry is about 1.8 lines of its font high), down to a size still read easily.
    const int entries = std::max(int(lines_.size()), 1);
    const qreal room = chart_->size().height() - 2 * QFontMetricsF(chart_->titleFont()).height() - 40;
    const qreal fitting = room / (entries * 1.8 * QFontMetricsF(legendFont_).height());
    QFont font = legendFont_;
    if (fitting < 1 && legendFont_.pointSizeF() > 0)
        font.setPointSizeF(std::max(legendFont_.pointSizeF() * fitting, 6.0));
    else if (fitting < 1)
        font.setPixelSize(std::max(int(legendFont_.pixelSize() * fitting), 8));
    if (font != chart_->legend()->font()) chart_->legend()->setFont(font);
}

int TOrderChart::PixelColumns() const {
    const int plot = int(chart_->plotArea().width());
    return std::max(plot > 0 ? plot : int(chart_->size().width()), 1);
}

void TOrderChart::ScheduleRedraw() {
    if (redrawPending_) return;
    redrawPending_ = true;
    // After the chart's own updates of this event: a zoom sets both axes, one after the other.
    QTimer::singleShot(0, this, [this] {
        redrawPending_ = false;
        if (std::exchange(followAxis_, false))
            visible_ = {PointTime(double(timeAxis_->min().toMSecsSinceEpoch())),
                        PointTime(double(timeAxis_->max().toMSecsSinceEpoch()))};
        Redraw();
    });
}

void TOrderChart::ApplyTimeFormat(TTimeRange range) {
    const double span = range.to - range.from;
    timeAxis_->setFormat(span >= 2 * kMsPerDay ? QStringLiteral("dd.MM.yyyy HH:mm")
                         : span >= 120000      ? QStringLiteral("HH:mm:ss")
                                               : QStringLiteral("HH:mm:ss.zzz"));
}

void TOrderChart::Redraw() {
    visible_ = Drawable(visible_);
    drawnWidth_ = PixelColumns();
    const auto curves = CurvesForPicture(data_, perComponent_, visible_, drawnWidth_);
    const auto bounds = ValueBounds(curves);
    const double scale = ValueScale(bounds, valueAxis_->tickCount());
    for (size_t i = 0; i < lines_.size() && i < curves.size(); ++i) {
        QList<QPointF> points;
        points.reserve(qsizetype(curves[i].size()));
        for (const TChartPoint& p : curves[i])
            points.append(QPointF(AxisTime(p.time), p.value * scale));
        lines_[i]->replace(points);
    }
    const QString title = scale == 1
                              ? column_.AxisTitle()
                              : QStringLiteral("%1 (Werte ÷ %2)").arg(column_.AxisTitle()).arg(1 / scale);
    if (valueAxis_->titleText() != title) valueAxis_->setTitleText(title);
    const auto [low, high] = LabelledRange(ValueRange({bounds.first * scale, bounds.second * scale}),
                                           column_.places, valueAxis_->tickCount());
    const auto [first, last] = AxisTimeLimits();
    updating_ = true;
    ApplyTimeFormat(visible_);
    timeAxis_->setRange(
        QDateTime::fromMSecsSinceEpoch(int64_t(std::max(std::floor(AxisTime(visible_.from)), first))),
        QDateTime::fromMSecsSinceEpoch(int64_t(std::min(std::ceil(AxisTime(visible_.to)), last))));
    if (const QString format = LabelFormat({low, high}, column_.places); valueAxis_->labelFormat() != format)
        valueAxis_->setLabelFormat(format);
    valueAxis_->setRange(low, high);
    updating_ = false;
}

} // namespace qrt
