// Reading a chart's points from a real embedded database: the order's records by time, one series per
// component, NULL values and times left out, other orders apart; the double-precision columns as the
// choices with their captions, units and decimal places from the settings file; stored times to the points'
// time and back, and the shown range as the export's time range.
#include "chart/ChartReading.h"
#include "chart/ChartSelection.h"
#include "export_core/ExportSelection.h"
#include "settings/MyLib_Ini.h"
#include "support/FbTestDb.h"
#include "support/MeasurementDb.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>

namespace qrt::test {
namespace {

// Milliseconds of a time stamp as stored, read as it stands.
double Ms(const char* text) {
    QDateTime stamp =
        QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    stamp.setTimeZone(QTimeZone::utc());
    return double(stamp.toMSecsSinceEpoch());
}

QString Insert(int order, const QString& component, const QString& time, const QString& spannung) {
    return QStringLiteral("insert into Messdaten (AUFTRAGKEY, BAUTEILNR, Zeitpunkt, SPANNUNG, STROM) values "
                          "(%1, %2, %3, %4, 1)")
        .arg(order)
        .arg(component, time, spannung);
}

QString At(const char* time) {
    return QStringLiteral("timestamp '%1'").arg(QString::fromLatin1(time));
}

class ChartReading : public ::testing::Test {
protected:
    TempDatabase db;
    QTemporaryDir work;

    void SetUp() override {
        for (const QString& sql : StandardSchema())
            db.Exec(sql);
        // Stored out of time order; component 2 on both sides of component 1; one record without a
        // component; NULL values and a NULL time; a time with a fraction of a millisecond.
        for (const QString& sql : {
                 Insert(1, "2", At("2024-03-01 08:00:03"), "30"),
                 Insert(1, "1", At("2024-03-01 08:00:01"), "10"),
                 Insert(1, "1", At("2024-03-01 08:00:02"), "null"),
                 Insert(1, "2", At("2024-03-01 07:59:59.1235"), "-0.5"),
                 Insert(1, "1", At("2024-03-01 08:00:02.5"), "25"),
                 Insert(1, "null", At("2024-03-01 08:00:00"), "1e300"),
                 Insert(1, "1", "null", "77"),
                 Insert(2, "1", At("2024-03-01 08:00:00"), "999"),
             })
            db.Exec(sql);

        AppPath = work.path();
        Configpath = work.path() + QStringLiteral("/Config");
        IniFileName = Configpath + QStringLiteral("/MORVANEK.INI");
        IniFile.reset();
        Put(IniFileName,
            "[\\Gridmessungen\\Columns\\GridmessungenSPANNUNG]\r\ncaption=Spannung\r\neinheit=V\r\n"
            "decimalplaces=3\r\n[\\Gridmessungen\\Columns\\GridmessungenSTROM]\r\ncaption=Strom\r\n"
            "decimalplaces=9\r\n");
    }
    void TearDown() override { IniFile.reset(); }
};

TEST_F(ChartReading, OneSeriesPerComponentInTimeOrder) {
    const TChartData data = ReadChartData(db.conn, 1, QStringLiteral("SPANNUNG"));
    ASSERT_EQ(data.series.size(), 3u);
    EXPECT_EQ(data.series[0].component, kNoComponent);
    EXPECT_EQ(data.series[0].points, (std::vector<TChartPoint>{{Ms("2024-03-01 08:00:00.000"), 1e300}}));
    EXPECT_EQ(data.series[1].component, 1);
    EXPECT_EQ(data.series[1].points, (std::vector<TChartPoint>{{Ms("2024-03-01 08:00:01.000"), 10},
                                                               {Ms("2024-03-01 08:00:02.500"), 25}}));
    EXPECT_EQ(data.series[2].component, 2);
    EXPECT_EQ(data.series[2].points, (std::vector<TChartPoint>{{Ms("2024-03-01 07:59:59.123") + 0.5, -0.5},
                                                               {Ms("2024-03-01 08:00:03.000"), 30}}));
    EXPECT_EQ(data.PointCount(), 5);
    EXPECT_EQ(data.FirstTime(), Ms("2024-03-01 07:59:59.123") + 0.5);
    EXPECT_EQ(data.LastTime(), Ms("2024-03-01 08:00:03.000"));
}

TEST_F(ChartReading, AnOrderWithoutValuesHasNoSeries) {
    EXPECT_TRUE(ReadChartData(db.conn, 1, QStringLiteral("LEISTUNG")).series.empty());
    EXPECT_TRUE(ReadChartData(db.conn, 3, QStringLiteral("SPANNUNG")).series.empty());
}

TEST_F(ChartReading, DoublePrecisionColumnsAreTheChoices) {
    db.Exec(QStringLiteral("alter table Messdaten add TEMPERATUR float, add \"Druck 2\" double precision"));
    EXPECT_EQ(ChartColumnNames(db.conn),
              (QStringList{"SPANNUNG", "STROM", "LEISTUNG", "WIDERSTAND", "DRUCK", "Druck 2"}));
    // A name that needs quoting is read as the table names it.
    db.Exec(QStringLiteral("update Messdaten set \"Druck 2\" = 4.5 where AUFTRAGKEY = 2"));
    const TChartData data = ReadChartData(db.conn, 2, QStringLiteral("Druck 2"));
    ASSERT_EQ(data.series.size(), 1u);
    EXPECT_EQ(data.series[0].points.at(0).value, 4.5);
}

TEST_F(ChartReading, CaptionsUnitsAndPlacesFromTheSettings) {
    const std::vector<TChartColumn> columns = ChartColumns(db.conn);
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[0].AxisTitle(), QStringLiteral("Spannung [V]"));
    EXPECT_EQ(columns[0].places, 3);
    // Places beyond 1..5 show whole numbers, as in the grid; no unit: the caption alone.
    EXPECT_EQ(columns[1].AxisTitle(), QStringLiteral("Strom"));
    EXPECT_EQ(columns[1].places, 0);
    // A column without settings: its field name and two places (written back as the grid does).
    EXPECT_EQ(columns[2].AxisTitle(), QStringLiteral("LEISTUNG"));
    EXPECT_EQ(columns[2].places, 2);
    IniClose();
    EXPECT_TRUE(Get(IniFileName).toUpper().contains("GRIDMESSUNGENLEISTUNG"));
}

TEST_F(ChartReading, ColumnByFieldNameOrCaption) {
    const std::vector<TChartColumn> columns = ChartColumns(db.conn);
    EXPECT_EQ(FindChartColumn(columns, QStringLiteral("spannung")).fieldName, QStringLiteral("SPANNUNG"));
    EXPECT_EQ(FindChartColumn(columns, QStringLiteral("Strom")).fieldName, QStringLiteral("STROM"));
    try {
        FindChartColumn(columns, QStringLiteral("Temperatur"));
        FAIL() << "no error";
    } catch (const EChartColumnError& e) {
        EXPECT_EQ(
            QString::fromUtf8(e.what()),
            QStringLiteral("Die Spalte „Temperatur“ gibt es nicht als Messgröße. Möglich sind: SPANNUNG "
                           "(Spannung), STROM (Strom), LEISTUNG, WIDERSTAND, DRUCK"));
    }
}

// Every time a time stamp holds, to the engine's 1/10000 s, comes back from the points' time unchanged.
TEST(ChartTimes, StoredTimesToPointTimeAndBack) {
    const TSqlTimeStamp stamps[] = {
        {{1, 1, 1}, {0, 0, 0, 0}},
        {{1899, 12, 31}, {23, 59, 59, 9999}},
        {{1969, 12, 31}, {23, 59, 59, 9999}},
        {{1970, 1, 1}, {0, 0, 0, 1}},
        {{2024, 2, 29}, {12, 0, 0, 5}},
        {{2024, 3, 31}, {2, 30, 0, 0}},
        {{2024, 10, 27}, {2, 30, 0, 2500}},
        {{9999, 12, 31}, {23, 59, 59, 9999}},
    };
    for (const TSqlTimeStamp& stamp : stamps) {
        SCOPED_TRACE(SelectionTimeText({TSelectionTime::TKind::Absolute, stamp}).toStdString());
        EXPECT_EQ(TimeStampOf(PointTimeOf(stamp)), stamp);
    }
    // Every tick of a second across midnight, before 1970 and after.
    for (const TSqlDate date : {TSqlDate{1960, 6, 30}, TSqlDate{2024, 10, 26}})
        for (int fraction = 0; fraction < 10000; ++fraction) {
            const TSqlTimeStamp stamp{date, {23, 59, 59, fraction}};
            ASSERT_EQ(TimeStampOf(PointTimeOf(stamp)), stamp) << fraction;
        }
    EXPECT_EQ(PointTimeOf({{1970, 1, 2}, {0, 0, 1, 10}}), kMsPerDay + 1001);
}

// The shown range (in the points' time) as the export's from and to: whole milliseconds around it, an end
// at or past the order's first or last point open; the texts read back as the range they name.
TEST(ChartTimes, ShownRangeAsTheExportsTimeRange) {
    const double first = Ms("2024-03-01 08:00:00.000"), last = Ms("2024-03-01 09:00:00.000");
    const struct {
        double from, to;
        const char* expectedFrom;
        const char* expectedTo;
    } cases[] = {
        {first, last, "", ""},
        {first - 5000, last + 5000, "", ""},
        {first + 0.5, last - 0.5, "2024-03-01T08:00:00", "2024-03-01T09:00:00"},
        {Ms("2024-03-01 08:10:00.250") + 0.75, Ms("2024-03-01 08:20:00.999") + 0.5, "2024-03-01T08:10:00.250",
         "2024-03-01T08:20:01"},
        {Ms("2024-03-01 08:10:00.000"), Ms("2024-03-01 08:20:00.000"), "2024-03-01T08:10:00",
         "2024-03-01T08:20:00.001"},
        {first - 1, Ms("2024-03-01 08:30:00.000"), "", "2024-03-01T08:30:00.001"},
        {Ms("2024-03-01 08:30:00.000"), last, "2024-03-01T08:30:00", ""},
        // A range narrower than a millisecond still chooses the one it lies in.
        {Ms("2024-03-01 08:30:00.000") + 0.2, Ms("2024-03-01 08:30:00.000") + 0.3, "2024-03-01T08:30:00",
         "2024-03-01T08:30:00.001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.expectedFrom) + " / " + c.expectedTo);
        const TChartRangeTexts texts = SelectionTimesOf({c.from, c.to}, {first, last});
        EXPECT_EQ(texts.from.toStdString(), c.expectedFrom);
        EXPECT_EQ(texts.to.toStdString(), c.expectedTo);
        const TSelectionTime from = ParseSelectionTime(texts.from, QStringLiteral("Von"));
        const TSelectionTime to = ParseSelectionTime(texts.to, QStringLiteral("Bis"));
        if (!from.IsOpen()) {
            EXPECT_LE(PointTimeOf(from.absolute), c.from);
            EXPECT_GT(PointTimeOf(from.absolute), c.from - 1);
        }
        if (!to.IsOpen()) {
            EXPECT_GT(PointTimeOf(to.absolute), c.to);
            EXPECT_LE(PointTimeOf(to.absolute), c.to + 1);
        }
    }
}

} // namespace
} // namespace qrt::test
