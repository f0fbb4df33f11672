// One export reads one moment of the database: while the export core writes an order, a second connection
// commits new records of that order (from the progress handler, once the first file is begun). The files
// hold the records of the moment the export began, each exactly the count it announced, and the query is
// given back reading the present. On the embedded engine (two connections of one process share it) and on
// the test server.
#include "export_core/Database.h"
#include "export_core/ExportCore.h"
#include "export_core/Statements.h"
#include "platform/data/DBGrid.h"
#include "support/FbServer.h"
#include "support/FbTestDb.h"
#include "support/MeasurementDb.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <optional>

namespace qrt::test {
namespace {

enum class TEngine { Embedded, Server };

// `count` records of one component of one order whose comment starts with tag, after every record that
// InsertRecords makes.
QString InsertTagged(int order, int component, int count, const QString& tag) {
    return QStringLiteral(
               "execute block as declare i integer = 0; begin while (i < %3) do begin "
               "insert into Messdaten (AUFTRAGKEY, BAUTEILNR, Zeitpunkt, ZAEHLER, KOMMENTAR) values "
               "(%1, %2, dateadd(100000 + :i second to timestamp '2024-03-01 08:00:00'), :i, "
               "'%4' || :i); i = i + 1; end end")
        .arg(order)
        .arg(component)
        .arg(count)
        .arg(tag);
}

// The records of one order per component, as committed now.
std::map<int, int> CountsNow(TFDConnection& connection, int order) {
    TFDQuery q(&connection);
    q.SQL =
        QStringList{QStringLiteral("select BAUTEILNR, count(*) as CC from Messdaten where AUFTRAGKEY = %1 "
                                   "group by BAUTEILNR")
                        .arg(order)};
    q.Open();
    std::map<int, int> counts;
    for (; !q.Eof(); q.Next())
        counts[q.FieldByName(QStringLiteral("BAUTEILNR")).AsInteger()] =
            q.FieldByName(QStringLiteral("CC")).AsInteger();
    return counts;
}

// Commits the writer's records once the first file of the export is begun, and keeps what was announced.
struct TWriterAtFirstFile : TExportProgress {
    TFDConnection& writer;
    int order;
    std::vector<std::pair<int, int>> begun; // component, announced records
    std::vector<TExportedFile> written;

    TWriterAtFirstFile(TFDConnection& connection, int orderKey) : writer(connection), order(orderKey) {}
    void FileBegun(const QString&, int component, int records) override {
        if (begun.empty()) {
            // Components 5 and 6 had records when the export began, 7 had none.
            for (const int c : {5, 6, 7})
                writer.ExecSQL(InsertTagged(order, c, 40, QStringLiteral("NEU")));
        }
        begun.emplace_back(component, records);
    }
    void FileWritten(const TExportedFile& file) override { written.push_back(file); }
};

int Records(const QByteArray& csv) {
    return int(csv.count("\r\n")) - 1; // the header line
}

class ExportOneMoment : public ::testing::TestWithParam<TEngine> {
protected:
    void SetUp() override {
        if (GetParam() == TEngine::Server) {
            if (!FbTestServer::Get().Running())
                GTEST_SKIP() << "no server state (run through ctest's server fixture)";
            db.emplace(FbTestServer::Get().Database(QStringLiteral("export-one-moment.fdb")),
                       QStringLiteral("SYSDBA"), FbTestServer::Get().password);
        } else {
            db.emplace();
        }
        for (const QString& sql : StandardSchema())
            db->Exec(sql);
        // The indexes of the demo database: the statements walk them in order, so a cursor reading outside a
        // snapshot would also meet the records committed after it opened.
        db->Exec(QStringLiteral("create index IX_MESSDATEN_AUFTRAG on Messdaten (AUFTRAGKEY, Zeitpunkt)"));
        db->Exec(QStringLiteral("create index IX_MESSDATEN_BAUTEIL on Messdaten (AUFTRAGKEY, BAUTEILNR)"));
    }

    std::optional<TempDatabase> db;
    QTemporaryDir out;
};

TEST_P(ExportOneMoment, FilesHoldTheRecordsOfTheMomentTheExportBegan) {
    const struct {
        bool perComponent;
        bool unidirectional; // the batch command's walk; the window's query keeps its rows
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    TFDConnection writer;
    db->Connect(writer);
    int order = 0;
    for (const auto& c : cases) {
        ++order;
        SCOPED_TRACE(QStringLiteral("order %1, %2, %3")
                         .arg(order)
                         .arg(c.perComponent ? "per component" : "single file")
                         .arg(c.unidirectional ? "forward only" : "rows kept")
                         .toStdString());
        db->Exec(QStringLiteral("insert into auftraege values (%1, 'V%1', 'x')").arg(order));
        db->Exec(InsertRecords(order, 5, 3000));
        db->Exec(InsertRecords(order, 6, 2000, 5000));

        // The order as the window shows it: the measurement query open, its rows counted.
        TFDQuery measurements(&db->conn);
        measurements.SQL = MeasurementStatement();
        measurements.Unidirectional = c.unidirectional;
        measurements.SetParam(QStringLiteral("Auftragkey"), TVariant{int64_t(order)});
        measurements.Open();
        ASSERT_EQ(measurements.RecordCount(), 5000);
        TDataSource source(&measurements);
        TDBGrid grid;
        grid.SetDataSource(&source);
        TDBGridCSVExport exporter;
        exporter.Grid = &grid;
        exporter.SetExportSeparator(esSemiColon);
        exporter.Silent = false;

        // Committed after the query opened but before the export began: in the export's moment.
        writer.ExecSQL(InsertTagged(order, 6, 25, QStringLiteral("VOR")));
        const std::map<int, int> atStart = CountsNow(writer, order);
        ASSERT_EQ(atStart, (std::map<int, int>{{5, 3000}, {6, 2025}}));

        TWriterAtFirstFile progress(writer, order);
        TExportCore core(measurements, exporter, progress);
        const TExportRequest request{.order = TOrderKey(order),
                                     .target = out.filePath(QStringLiteral("%1/Daten.csv").arg(order)),
                                     .perComponent = c.perComponent};
        QDir().mkpath(QFileInfo(request.target).path());
        const TExportResult result = core.Run(request);
        EXPECT_FALSE(result.stopped);
        ASSERT_FALSE(progress.begun.empty());
        EXPECT_EQ(CountsNow(writer, order), (std::map<int, int>{{5, 3040}, {6, 2065}, {7, 40}}));

        // Every file: the records of the start (those committed before it included, none committed during
        // the export), exactly as many as it announced.
        std::map<int, int> expected; // component (0: the single file) -> records
        if (c.perComponent)
            expected = atStart;
        else
            expected[0] = atStart.at(5) + atStart.at(6);
        std::map<int, int> announced, inFiles;
        for (const auto& [component, records] : progress.begun)
            announced[component] = records;
        int sum = 0;
        for (const TExportedFile& file : result.files) {
            SCOPED_TRACE(file.path.toStdString());
            const QByteArray csv = Get(file.path);
            inFiles[file.component] = Records(csv);
            sum += Records(csv);
            EXPECT_EQ(file.records, Records(csv));
            EXPECT_FALSE(csv.contains("NEU")) << "a record committed during the export";
            EXPECT_EQ(csv.count("VOR"), c.perComponent && file.component != 6 ? 0 : 25);
        }
        EXPECT_EQ(inFiles, expected);
        EXPECT_EQ(announced, expected);
        EXPECT_EQ(sum, atStart.at(5) + atStart.at(6));
        EXPECT_EQ(progress.written.size(), result.files.size());
        // No file for the component that got its first records during the export.
        const QStringList names = QDir(QFileInfo(request.target).path()).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(names,
                  c.perComponent ? QStringList({"Daten_05.csv", "Daten_06.csv"}) : QStringList{"Daten.csv"});

        // The query is given back outside the snapshot: it reads the records as they are now.
        EXPECT_FALSE(db->conn.InSnapshot());
        ASSERT_TRUE(measurements.Active());
        EXPECT_EQ(measurements.RecordCount(), 3040 + 2065 + 40);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportOneMoment, ::testing::Values(TEngine::Embedded, TEngine::Server),
                         [](const ::testing::TestParamInfo<TEngine>& info) {
                             return info.param == TEngine::Server ? "Server" : "Embedded";
                         });

} // namespace
} // namespace qrt::test
