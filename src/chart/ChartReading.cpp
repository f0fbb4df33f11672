/*
 * Reads one double-precision column of Messdaten as chart points and converts between stored time
 * stamps and the points' milliseconds. A caller gets the choices from ChartColumns, picks one by
 * position or through FindChartColumn, and passes its field name to ReadChartData, which runs
 * ChartStatement and sorts the records into series as they arrive. PointTimeOf and TimeStampOf
 * undo each other to the engine's tick, so a time taken back from the chart meets the stored one.
 * Nothing is kept between calls.
 */
#include "ChartReading.h"

#include "export_core/ColumnFormats.h"

#include <QCoreApplication>
#include <QDate>
#include <algorithm>
#include <cmath>
#include <map>

namespace qrt {

namespace {

// The reading's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(ChartReading)
};

// A field name as a quoted identifier, so it is read exactly as the table's metadata names it.
QString QuotedIdentifier(const QString& name) {
    QString quoted = name;
    // A quote inside the name is doubled, or it would end the identifier early: a"b becomes
    // "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The series of one component, found by the component of the previous record first: records come by
// time, and a component's records often follow each other.
class TSeriesByComponent {
public:
    std::vector<TChartPoint>& Of(int64_t component) {
        // The test of last_ keeps the first call from matching the initial lastComponent_ of 0
        // before any series exists.
        if (last_ && lastComponent_ == component) return *last_;
        lastComponent_ = component;
        last_ = &series_[component];
        return *last_;
    }
    // Moves the points out, so it is called once, after the last record. The map's key order gives
    // the ascending component numbers that TChartData promises.
    TChartData Take() {
        TChartData data;
        for (auto& [component, points] : series_) {
            // A growing vector can hold far more room than points; the spare room would otherwise
            // stay allocated as long as the chart data lives.
            points.shrink_to_fit();
            data.series.push_back(TChartSeries{component, std::move(points)});
        }
        return data;
    }

private:
    std::map<int64_t, std::vector<TChartPoint>> series_; // by component number; kNoComponent first
    // Stays valid while other components are added, because a std::map does not move its elements;
    // a container that does would leave it dangling.
    std::vector<TChartPoint>* last_ = nullptr;
    int64_t lastComponent_ = 0;
};

} // namespace

// Only marked for the catalogue here. EChartStopped translates it when thrown, so the language
// chosen by then applies.
const char* const kChartStoppedText =
    QT_TRANSLATE_NOOP("ChartReading", "Das Diagramm wurde abgebrochen und nicht gespeichert.");

EChartStopped::EChartStopped()
    : std::runtime_error(QCoreApplication::translate("ChartReading", kChartStoppedText).toStdString()) {}

// Example: 1970-01-02 00:00:01 with fraction 5000 is one day, 86400000, plus 1000 plus 500, so
// 86401500.
double PointTimeOf(const TSqlTimeStamp& stamp) {
    const TSqlDate& d = stamp.date;
    const int64_t days = QDate(d.year, d.month, d.day).toJulianDay() - kUnixEpochJulianDay;
    const TSqlTime& t = stamp.time;
    return double(days) * kMsPerDay + ((t.hour * 60 + t.minute) * 60 + t.second) * 1000.0 + t.fraction / 10.0;
}

TSqlTimeStamp TimeStampOf(double pointTime) {
    constexpr int64_t kTicksPerSecond = 10000; // the engine's 1/10000 s
    constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;
    // Rounded: a tick's milliseconds (fraction / 10.0) are no exact double.
    const int64_t ticks = std::llround(pointTime * 10);
    // Rounds down for times before 1970 too, so that ofDay is never negative. Example: -1 ms is
    // -10 ticks, which gives day -1 and 863999990 ticks of that day, so 1969-12-31 23:59:59 with
    // fraction 9990.
    const int64_t days = ticks >= 0 ? ticks / kTicksPerDay : -((-ticks + kTicksPerDay - 1) / kTicksPerDay);
    const int64_t ofDay = ticks - days * kTicksPerDay;
    const QDate date = QDate::fromJulianDay(days + kUnixEpochJulianDay);
    const int seconds = int(ofDay / kTicksPerSecond);
    return {{date.year(), date.month(), date.day()},
            {seconds / 3600, seconds / 60 % 60, seconds % 60, int(ofDay % kTicksPerSecond)}};
}

QString TChartColumn::AxisTitle() const {
    return unit.isEmpty() ? caption : QStringLiteral("%1 [%2]").arg(caption, unit);
}

QStringList ChartColumnNames(TFDConnection& connection) {
    TFDQuery query(&connection);
    // The condition is never true: the query is opened for its field types alone and fetches no
    // record.
    query.SQL = QStringList{QStringLiteral("select * from Messdaten where 1 = 0")};
    query.Open();
    QStringList names;
    for (int i = 0; i < query.FieldCount(); ++i)
        if (query.Fields(i).IsFloatField()) names << query.Fields(i).FieldName();
    return names;
}

TChartColumn ReadChartColumn(const QString& fieldName) {
    const TColumnSettings settings = ReadColumnSettings(fieldName);
    return TChartColumn{fieldName, settings.caption, settings.unit, settings.places};
}

// Runs a query and reads the settings of each column, so the chart window keeps the result until
// its connection changes.
std::vector<TChartColumn> ChartColumns(TFDConnection& connection) {
    std::vector<TChartColumn> columns;
    for (const QString& name : ChartColumnNames(connection))
        columns.push_back(ReadChartColumn(name));
    return columns;
}

// The answer refers into columns, so the caller's vector must outlive it and stay unchanged
// meanwhile.
const TChartColumn& FindChartColumn(const std::vector<TChartColumn>& columns, const QString& name) {
    const auto byField = std::find_if(columns.begin(), columns.end(), [&](const TChartColumn& c) {
        return c.fieldName.compare(name, Qt::CaseInsensitive) == 0;
    });
    // Field names are tried over all columns before any caption, so a caption that equals another
    // column's field name cannot hide that column.
    if (byField != columns.end()) return *byField;
    const auto byCaption = std::find_if(columns.begin(), columns.end(), [&](const TChartColumn& c) {
        return c.caption.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (byCaption != columns.end()) return *byCaption;
    QStringList choices;
    for (const TChartColumn& column : columns)
        choices << (column.caption == column.fieldName
                        ? column.fieldName
                        : QStringLiteral("%1 (%2)").arg(column.fieldName, column.caption));
    const QString list = choices.isEmpty() ? TTexts::tr("keine") : choices.join(QStringLiteral(", "));
    throw EChartColumnError(TTexts::tr("Die Spalte „%1“ gibt es nicht als Messgröße. Möglich sind: %2")
                                .arg(name, list)
                                .toStdString());
}

QStringList ChartStatement(const QString& fieldName) {
    // An identifier cannot be a statement parameter, so the name goes into the text, quoted; the
    // order's key stays a parameter.
    const QString column = QuotedIdentifier(fieldName);
    // ReadChartData takes these fields by position, 0 to 2, so both must change together. The
    // sorting by time puts each series in time order, as nothing sorts the points later.
    return {QStringLiteral("select Zeitpunkt, BAUTEILNR, %1 from Messdaten").arg(column),
            QStringLiteral("where Auftragkey = :Auftragkey and Zeitpunkt is not null and %1 is not null")
                .arg(column),
            QStringLiteral("order by zeitpunkt")};
}

TChartData ReadChartData(TFDConnection& connection, int64_t orderKey, const QString& fieldName,
                         const TChartStop& stopAsked) {
    TFDQuery query(&connection);
    query.Unidirectional = true;
    query.SQL = ChartStatement(fieldName);
    query.SetParam(QStringLiteral("Auftragkey"), orderKey);
    query.Open();
    const TField& time = query.Fields(0);
    const TField& component = query.Fields(1);
    const TField& value = query.Fields(2);
    TSeriesByComponent series;
    // Counted only when there is a stop to ask for. The first question comes at record 1024, so a
    // shorter order is read to its end without one.
    int64_t read = 0;
    for (; !query.Eof(); query.Next()) {
        // Asked once a block of records: at once for a person, and nothing against the reading's cost.
        if (stopAsked && (++read % 1024) == 0 && stopAsked()) throw EChartStopped();
        const TVariant stamp = time.Value();
        const TVariant number = value.Value();
        // The statement leaves NULL out already; a value of another type is none either.
        if (!std::holds_alternative<TSqlTimeStamp>(stamp) || !std::holds_alternative<double>(number))
            continue;
        const TVariant part = component.Value();
        // A component that is NULL or no integer falls into the series of records without a
        // number; its point is still shown.
        const int64_t key = std::holds_alternative<int64_t>(part) ? std::get<int64_t>(part) : kNoComponent;
        series.Of(key).push_back({PointTimeOf(std::get<TSqlTimeStamp>(stamp)), std::get<double>(number)});
    }
    return series.Take();
}

} // namespace qrt
