#include "AxisTicks.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace qrt {

namespace {

int AtLeastTwo(int maxTicks) {
    return std::max(maxTicks, 2);
}

// ---- values

// The smallest of 1, 2, 5 times a power of ten that is at least raw.
double RoundStep(double raw) {
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double mantissa : {1.0, 2.0, 5.0, 10.0})
        if (mantissa * power >= raw * (1 - 1e-9)) return mantissa * power;
    return 10 * power;
}

// The multiples of step in [low, high] (one a little beyond an end by rounding counts); none when there
// would be more than limit.
std::optional<std::vector<double>> Multiples(double low, double high, double step, int limit) {
    const double first = std::ceil(low / step - 1e-9);
    const double last = std::floor(high / step + 1e-9);
    if (!(last - first < limit)) return std::nullopt;
    std::vector<double> values;
    for (double k = first; k <= last; ++k)
        values.push_back(k * step + 0.0); // + 0.0: no "-0" label
    return values;
}

} // namespace

std::vector<TAxisTick> ValueTicks(double low, double high, int places, int maxTicks) {
    if (!std::isfinite(low) || !std::isfinite(high)) return {};
    if (high < low) std::swap(low, high);
    const int limit = AtLeastTwo(maxTicks);
    constexpr double kLargestFixed = 1e15;
    const double largest = std::max(std::abs(low), std::abs(high));
    const bool exponent = largest >= kLargestFixed;
    // From the finest step that could give limit ticks over the range (halves: the span of the widest
    // ranges exceeds the largest double) up to the first that does; never finer than the labels' last place.
    double step = RoundStep(std::max((high / 2 - low / 2) / limit * 2, std::pow(10.0, -places)));
    std::optional<std::vector<double>> fitting;
    while (!(fitting = Multiples(low, high, step, limit)))
        step = RoundStep(step * 1.5);
    const std::vector<double>& values = *fitting;
    const QLocale german(QLocale::German, QLocale::Germany);
    const int digits =
        exponent ? std::clamp(int(std::floor(std::log10(largest)) - std::floor(std::log10(step))) + 1, 1, 17)
                 : 0;
    std::vector<TAxisTick> ticks;
    for (const double value : values)
        ticks.push_back({value, exponent ? german.toString(value, 'e', digits - 1)
                                         : german.toString(value, 'f', places)});
    return ticks;
}

namespace {

// ---- times

constexpr double kSecond = 1000, kMinute = 60 * kSecond, kHour = 60 * kMinute;

enum class TStepKind { Milliseconds, Months, Years };

struct TTimeStep {
    TStepKind kind;
    double count;      // milliseconds, months or years
    double anchor = 0; // milliseconds: a tick's time (1970-01-05 was a Monday, for weeks)
};

constexpr double kMonday = 4 * kMsPerDay;

const std::vector<TTimeStep>& Ladder() {
    static const std::vector<TTimeStep> ladder = [] {
        std::vector<TTimeStep> steps;
        for (const double ms : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0})
            steps.push_back({TStepKind::Milliseconds, ms});
        for (const double unit : {kSecond, kMinute})
            for (const double n : {1, 2, 5, 10, 15, 30})
                steps.push_back({TStepKind::Milliseconds, n * unit});
        for (const double n : {1, 2, 3, 6, 12})
            steps.push_back({TStepKind::Milliseconds, n * kHour});
        steps.push_back({TStepKind::Milliseconds, kMsPerDay});
        steps.push_back({TStepKind::Milliseconds, 2 * kMsPerDay});
        steps.push_back({TStepKind::Milliseconds, 7 * kMsPerDay, kMonday});
        for (const double n : {1, 3, 6})
            steps.push_back({TStepKind::Months, n});
        for (double power = 1; power <= 1000; power *= 10)
            for (const double n : {1, 2, 5})
                steps.push_back({TStepKind::Years, n * power});
        return steps;
    }();
    return ladder;
}

// A time's days since 1970-01-01 and its date.
double DayOf(double ms) {
    return std::floor(ms / kMsPerDay);
}
QDate DateOf(double ms) {
    return QDate::fromJulianDay(int64_t(DayOf(ms)) + kUnixEpochJulianDay);
}
QTime TimeOf(double ms) {
    return QTime::fromMSecsSinceStartOfDay(int(std::floor(ms - DayOf(ms) * kMsPerDay)));
}
double MsOf(QDate date) {
    return double(date.toJulianDay() - kUnixEpochJulianDay) * kMsPerDay;
}

double ApproximateLength(const TTimeStep& step) {
    switch (step.kind) {
    case TStepKind::Milliseconds:
        return step.count;
    case TStepKind::Months:
        return step.count * 30.4 * kMsPerDay;
    case TStepKind::Years:
        return step.count * 365.2 * kMsPerDay;
    }
    return step.count;
}

// The step's ticks in range, or none when there would be more than limit.
std::vector<double> TimesOf(const TTimeStep& step, TTimeRange range, int limit) {
    if ((range.to - range.from) / ApproximateLength(step) > limit + 1) return {};
    std::vector<double> times;
    auto keep = [&](double time) {
        if (time >= range.from && time <= range.to) times.push_back(time);
        return int(times.size()) <= limit;
    };
    if (step.kind == TStepKind::Milliseconds) {
        for (double k = std::ceil((range.from - step.anchor) / step.count);; ++k) {
            const double time = step.anchor + k * step.count;
            if (time > range.to || !keep(time)) break;
        }
    } else {
        const QDate first = DateOf(range.from);
        const int n = int(step.count);
        // Years count from 1 (there is no year 0): a step of n years begins at a multiple of n after it.
        const int year = std::max(first.year() - first.year() % n, n);
        QDate date = step.kind == TStepKind::Months ? QDate(first.year(), 1 + (first.month() - 1) / n * n, 1)
                                                    : QDate(year, 1, 1);
        while (date.isValid() && MsOf(date) <= range.to && keep(MsOf(date)))
            date = step.kind == TStepKind::Months ? date.addMonths(n) : date.addYears(n);
    }
    if (int(times.size()) > limit) times.clear();
    return times;
}

// What a tick says on its own, and what it says when it carries the larger unit too.
struct TTimeLabels {
    QString fine;
    QString withCoarse;
    int64_t coarseKey; // the day (or the year) the tick lies in
};

TTimeLabels LabelsOf(const TTimeStep& step, double time) {
    const QDate date = DateOf(time);
    const QTime clock = TimeOf(time);
    if (step.kind == TStepKind::Years) return {date.toString(u"yyyy"), date.toString(u"yyyy"), date.year()};
    if (step.kind == TStepKind::Months)
        return {date.toString(u"MM.yyyy"), date.toString(u"MM.yyyy"), date.year()};
    if (step.count >= kMsPerDay) return {date.toString(u"dd.MM."), date.toString(u"dd.MM.yyyy"), date.year()};
    const QString fine = clock.toString(step.count < kSecond   ? u"HH:mm:ss.zzz"
                                        : step.count < kMinute ? u"HH:mm:ss"
                                                               : u"HH:mm");
    return {fine, date.toString(u"dd.MM. ") + fine, int64_t(DayOf(time))};
}

std::vector<TAxisTick> Labelled(const TTimeStep& step, TTimeRange range, const std::vector<double>& times) {
    std::vector<TTimeLabels> labels;
    for (const double time : times)
        labels.push_back(LabelsOf(step, time));
    const bool passes =
        !labels.empty() && LabelsOf(step, range.from).coarseKey != LabelsOf(step, range.to).coarseKey;
    std::vector<TAxisTick> ticks;
    for (size_t i = 0; i < times.size(); ++i) {
        const bool carries = passes && (i == 0 || labels[i].coarseKey != labels[i - 1].coarseKey);
        ticks.push_back({times[i], carries ? labels[i].withCoarse : labels[i].fine});
    }
    std::vector<QString> texts;
    for (const TAxisTick& tick : ticks)
        texts.push_back(tick.label);
    std::sort(texts.begin(), texts.end());
    if (std::adjacent_find(texts.begin(), texts.end()) != texts.end())
        for (size_t i = 0; i < ticks.size(); ++i)
            ticks[i].label = labels[i].withCoarse;
    return ticks;
}

} // namespace

std::vector<TAxisTick> TimeTicks(TTimeRange range, int maxTicks) {
    if (!std::isfinite(range.from) || !std::isfinite(range.to)) return {};
    if (range.to < range.from) std::swap(range.from, range.to);
    const int limit = AtLeastTwo(maxTicks);
    for (const TTimeStep& step : Ladder()) {
        const std::vector<double> times = TimesOf(step, range, limit);
        if (!times.empty()) return Labelled(step, range, times);
    }
    return {};
}

} // namespace qrt
