#pragma once
// What the chart's widget tests share: a settings folder with the demo's display settings of two columns, a
// measurement database with known curves, and the pixels of a picture. Their application object is
// App<TApplication>() (support/TestApp.h).
#include "chart/OrderChart.h"
#include "platform/ui/ErrorReport.h"
#include "settings/MyLib_Ini.h"
#include "support/FbTestDb.h"
#include "support/MeasurementDb.h"
#include "support/TestApp.h"
#include "support/TestFiles.h"

#include <QChart>
#include <QImage>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QTimeZone>
#include <ctime>
#include <memory>
#include <optional>

namespace qrt::test {

// Order 1 ("V1"): components 1..3, 3 x 20000 records a second apart in turn from 2024-03-01 08:00:00,
// SPANNUNG 10 + component, except one spike of 50 at record 31000 and a drop to -20 at record 45000; STROM
// 0.5. Order 2 ("V2"): 100 records of component 7, SPANNUNG 1. Order 3 ("V3"): 5 records of each of
// components 1..30. Order 4 ("SZ"): kSummerTimeRecords around both changes of summer time in 2024, in
// Berlin's wall-clock time: 31 March 01:30 to 03:30 (02:00 to 03:00 is the gap) and 27 October 01:30, 02:30
// twice (the repeated hour) and 03:30.
inline constexpr int kOrderRecords = 60000;
inline constexpr int kSpikeRecord = 31000;
inline constexpr int kDropRecord = 45000;
inline constexpr int kManyComponents = 30;
inline constexpr const char* kSummerTimeRecords[] = {
    "2024-03-31 01:30", "2024-03-31 01:45", "2024-03-31 02:15", "2024-03-31 02:45",
    "2024-03-31 03:00", "2024-03-31 03:15", "2024-03-31 03:30", "2024-10-27 01:30",
    "2024-10-27 02:30", "2024-10-27 02:30", "2024-10-27 03:30"};

// The database is made once for the tests of a suite, which only read it.
class ChartDatabase : public ::testing::Test {
protected:
    static inline std::unique_ptr<TempDatabase> database;
    QTemporaryDir work;

    static void SetUpTestSuite() {
        App<TApplication>();
        database = std::make_unique<TempDatabase>();
        for (const QString& sql : StandardSchema())
            database->Exec(sql);
        database->Exec(QStringLiteral("insert into auftraege values (1, 'V1', 'x')"));
        database->Exec(QStringLiteral("insert into auftraege values (2, 'V2', 'y')"));
        database->Exec(
            QStringLiteral(
                "execute block as declare i integer = 0; begin while (i < %1) do begin "
                "insert into Messdaten (AUFTRAGKEY, BAUTEILNR, Zeitpunkt, SPANNUNG, STROM) values (1, "
                "1 + mod(:i, 3), dateadd(:i second to timestamp '2024-03-01 08:00:00'), "
                "iif(:i = %2, 50, iif(:i = %3, -20, 11 + mod(:i, 3))), 0.5); i = i + 1; end end")
                .arg(kOrderRecords)
                .arg(kSpikeRecord)
                .arg(kDropRecord));
        database->Exec(InsertRecords(2, 7, 100));
        database->Exec(QStringLiteral("insert into auftraege values (3, 'V3', 'z')"));
        for (int component = 1; component <= kManyComponents; ++component)
            database->Exec(InsertRecords(3, component, 5, component * 5));
        database->Exec(QStringLiteral("update Messdaten set SPANNUNG = 1 where AUFTRAGKEY = 2"));
        database->Exec(QStringLiteral("insert into auftraege values (4, 'SZ', 's')"));
        for (const char* time : kSummerTimeRecords)
            database->Exec(
                QStringLiteral("insert into Messdaten (AUFTRAGKEY, BAUTEILNR, Zeitpunkt, SPANNUNG) "
                               "values (4, 1, timestamp '%1', 1)")
                    .arg(QString::fromLatin1(time)));
    }
    static void TearDownTestSuite() { database.reset(); }

    static TFDConnection& Connection() { return database->conn; }

    void SetUp() override {
        AppPath = work.path();
        Configpath = work.path() + QStringLiteral("/Config");
        IniFileName = Configpath + QStringLiteral("/MORVANEK.INI");
        Exportpath = work.path();
        IniFile.reset();
        Put(IniFileName,
            "[\\Gridmessungen\\Columns\\GridmessungenSPANNUNG]\r\ncaption=Spannung\r\neinheit=V\r\n"
            "decimalplaces=2\r\n[\\Gridmessungen\\Columns\\GridmessungenSTROM]\r\ncaption=Strom\r\n"
            "einheit=A\r\ndecimalplaces=3\r\n");
    }
    void TearDown() override { IniFile.reset(); }

    static double SecondsAfterStart(int seconds) {
        return double(QDateTime(QDate(2024, 3, 1), QTime(8, 0), QTimeZone::utc()).toMSecsSinceEpoch()) +
               seconds * 1000.0;
    }
};

// The machine's zone while it lives (TZ; these machines run UTC, which has no change to summer time).
class LocalZone {
public:
    explicit LocalZone(const char* zone) : saved_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        saved_.isNull() ? qunsetenv("TZ") : qputenv("TZ", saved_);
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    QByteArray saved_;
};

// The bounding box of the pixels of one colour (exact RGB) inside area, or none.
inline std::optional<QRect> PixelsOf(const QImage& image, QRgb color, QRect area) {
    std::optional<QRect> box;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (color & 0xffffff))
                box = box ? box->united(QRect(x, y, 1, 1)) : QRect(x, y, 1, 1);
    return box;
}

// Every line of the chart.
inline QList<QLineSeries*> Lines(const QChart& chart) {
    QList<QLineSeries*> lines;
    for (QAbstractSeries* series : chart.series())
        lines << qobject_cast<QLineSeries*>(series);
    return lines;
}

} // namespace qrt::test
