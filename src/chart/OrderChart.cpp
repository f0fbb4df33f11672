#include "OrderChart.h"

#include "AxisTicks.h"

#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QFontMetricsF>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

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
// than the largest double, such as -1.7e308 and 1.7e308, have no range a value axis could span; the span
// with its margin times the ticks must stay finite too, for the axis' arithmetic.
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

// A value range that holds ticks (of them, a label's last place apart): a deep zoom into values that differ
// by less than a label's last digit would otherwise show one tick or none.
std::pair<double, double> LabelledRange(std::pair<double, double> range, int places, int ticks) {
    const double narrowest = std::pow(10.0, -places) * std::max(ticks - 1, 1);
    const auto [low, high] = range;
    if (high - low >= narrowest) return range;
    const double middle = low / 2 + high / 2;
    return {middle - narrowest / 2, middle + narrowest / 2};
}

// The ticks of an axis pixels long whose labels (extent: a label's width or height) keep a gap between
// them: as many as ticksFor gives that fit, from one a label's height apart down to two.
std::vector<TAxisTick> FittingTicks(double pixels, double span,
                                    const std::function<std::vector<TAxisTick>(int)>& ticksFor,
                                    const std::function<double(const QString&)>& extent) {
    constexpr double kGap = 12;
    std::vector<TAxisTick> ticks;
    for (int most = std::max(int(pixels / (extent(QStringLiteral("0")) + kGap)), 2);; --most) {
        ticks = ticksFor(most);
        if (ticks.size() < 2 || most <= 2 || span <= 0) return ticks;
        double closest = INFINITY, widest = 0;
        for (size_t i = 0; i < ticks.size(); ++i) {
            widest = std::max(widest, extent(ticks[i].label));
            if (i > 0) closest = std::min(closest, ticks[i].at - ticks[i - 1].at);
        }
        if (closest / span * pixels >= widest + kGap) return ticks;
        most = std::min(most, int(ticks.size()));
    }
}

// Puts ticks on axis, whose range is [min, max] in its own coordinates (toAxis maps a tick there): the
// category axis draws a grid line and a label at each category's end. An axis that has them already is
// left as it is, so its layout settles.
void PlaceTicks(QCategoryAxis& axis, double min, double max, const std::vector<TAxisTick>& ticks,
                const std::function<double(double)>& toAxis) {
    QStringList labels;
    std::vector<double> ends;
    for (const TAxisTick& tick : ticks) {
        const double at = toAxis(tick.at);
        if (at < min || at > max || (!ends.empty() && at <= ends.back())) continue;
        labels << tick.label;
        ends.push_back(at);
    }
    bool same = axis.categoriesLabels() == labels && axis.startValue() == min;
    for (qsizetype i = 0; same && i < labels.size(); ++i)
        same = axis.endValue(labels[i]) == ends[size_t(i)];
    if (same) return;
    for (const QString& label : axis.categoriesLabels())
        axis.remove(label);
    axis.setStartValue(min);
    for (qsizetype i = 0; i < labels.size(); ++i)
        axis.append(labels[i], ends[size_t(i)]);
}

// A range the time axis can show. An empty one (one point, all at one time, or no records yet) shows a
// second around its moment.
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

// The value axis has room for as many ticks as its height gives; a narrow range keeps at least these
// apart by its labels' last place.
constexpr int kLeastValueTicks = 5;

} // namespace

QString ComponentLegend(int64_t component) {
    if (component == kNoComponent) return TOrderChart::tr("ohne Bauteil");
    return TOrderChart::tr("Bauteil %1").arg(component, 2, 10, QChar(u'0'));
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
    : QObject(parent), chart_(chart), timeAxis_(new QCategoryAxis), valueAxis_(new QCategoryAxis) {
    chart_->setLocale(QLocale(QLocale::German, QLocale::Germany));
    chart_->setLocalizeNumbers(true);
    chart_->legend()->hide();
    timeAxis_->setTitleText(tr("Zeitpunkt"));
    for (QCategoryAxis* axis : {timeAxis_, valueAxis_})
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart_->addAxis(timeAxis_, Qt::AlignBottom);
    chart_->addAxis(valueAxis_, Qt::AlignLeft);
    connect(timeAxis_, &QValueAxis::rangeChanged, this, [this] {
        if (updating_) return;
        followAxis_ = true;
        ScheduleRedraw();
    });
    connect(chart_, &QChart::plotAreaChanged, this, [this] {
        if (chart_->plotArea().size() != drawnPlot_) ScheduleRedraw();
    });
}

void TOrderChart::SetData(TChartData data, const TChartColumn& column, const QString& heading) {
    data_ = std::move(data);
    column_ = column;
    QString title =
        heading.isEmpty() ? column.caption : QStringLiteral("%1: %2").arg(heading, column.caption);
    if (data_.PointCount() == 0) title = tr("%1 (keine Messwerte)").arg(title);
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

std::vector<TLegendEntry> TOrderChart::LegendEntries() const {
    std::vector<TLegendEntry> entries;
    for (const QLineSeries* line : lines_)
        entries.push_back({line->name(), line->pen().color(), line->isVisible()});
    return entries;
}

void TOrderChart::SetLineShown(size_t line, bool shown) {
    if (line >= lines_.size() || lines_[line]->isVisible() == shown) return;
    lines_[line]->setVisible(shown);
    Q_EMIT LinesChanged();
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
        names << tr("Alle Bauteile");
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
        lines_.push_back(line);
    }
    Q_EMIT LinesChanged();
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
            visible_ = {PointTime(timeAxis_->min()), PointTime(timeAxis_->max())};
        Redraw();
    });
}

void TOrderChart::PlaceTimeTicks(double axisMin, double axisMax) {
    const TTimeRange range{PointTime(axisMin), PointTime(axisMax)};
    const QFontMetricsF metrics(timeAxis_->labelsFont());
    PlaceTicks(*timeAxis_, axisMin, axisMax,
               FittingTicks(
                   chart_->plotArea().width(), range.to - range.from,
                   [&](int most) { return TimeTicks(range, most); },
                   [&](const QString& label) { return metrics.horizontalAdvance(label); }),
               &AxisTime);
}

void TOrderChart::PlaceValueTicks(double low, double high) {
    const QFontMetricsF metrics(valueAxis_->labelsFont());
    const int places = column_.places;
    PlaceTicks(*valueAxis_, low, high,
               FittingTicks(
                   chart_->plotArea().height(), high - low,
                   [&](int most) { return ValueTicks(low, high, places, most); },
                   [&](const QString&) { return 2 * metrics.height(); }),
               [](double value) { return value; });
}

void TOrderChart::Redraw() {
    visible_ = Drawable(visible_);
    drawnPlot_ = chart_->plotArea().size();
    const auto curves = CurvesForPicture(data_, perComponent_, visible_, PixelColumns());
    const auto bounds = ValueBounds(curves);
    const double scale = ValueScale(bounds, kLeastValueTicks);
    for (size_t i = 0; i < lines_.size() && i < curves.size(); ++i) {
        QList<QPointF> points;
        points.reserve(qsizetype(curves[i].size()));
        for (const TChartPoint& p : curves[i])
            points.append(QPointF(AxisTime(p.time), p.value * scale));
        lines_[i]->replace(points);
    }
    const QString title =
        scale == 1 ? column_.AxisTitle() : tr("%1 (Werte ÷ %2)").arg(column_.AxisTitle()).arg(1 / scale);
    if (valueAxis_->titleText() != title) valueAxis_->setTitleText(title);
    const auto [low, high] = LabelledRange(ValueRange({bounds.first * scale, bounds.second * scale}),
                                           column_.places, kLeastValueTicks);
    const auto [first, last] = AxisTimeLimits();
    const double from = std::max(std::floor(AxisTime(visible_.from)), first);
    const double to = std::min(std::ceil(AxisTime(visible_.to)), last);
    updating_ = true;
    timeAxis_->setRange(from, to);
    PlaceTimeTicks(from, to);
    valueAxis_->setRange(low, high);
    PlaceValueTicks(low, high);
    updating_ = false;
}

} // namespace qrt
