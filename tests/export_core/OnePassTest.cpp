// Per component in one pass (the batch command's way): one statement over every component, walked once,
// writes the same files as the statement per component that the window runs: the same names, the same bytes,
// also when components alternate in time, a component has records on both sides of another, records were
// stored out of time order, and records of one component share a time. A stop or a failure in the middle
// keeps the files completed before it and leaves the file being written as it was; the export reads one
// moment of the database.
#include "export_core/Database.h"
#include "export_core/ExportCore.h"
#include "export_core/ExportRules.h"
#include "export_core/MeasurementExporter.h"
#include "export_core/Statements.h"
#include "platform/data/DBGrid.h"
#include "platform/rtl/FileError.h"
#include "support/FbTestDb.h"
#include "support/FetchMode.h"
#include "support/MeasurementDb.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <optional>

namespace qrt::test {
namespace {

constexpr int kOrder = 1;

// One record of order 1: component, seconds after 08:00 (none: NULL), counter and comment.
QString Record(int component, std::optional<int> second, int counter, const QString& comment) {
    return QStringLiteral(
               "insert into Messdaten (AUFTRAGKEY, BAUTEILNR, Zeitpunkt, SPANNUNG, ZAEHLER, KOMMENTAR) "
               "values (%1, %2, %3, %4, %5, '%6')")
        .arg(kOrder)
        .arg(component)
        .arg(second ? QStringLiteral("dateadd(%1 second to timestamp '2024-03-01 08:00:00')").arg(*second)
                    : QStringLiteral("null"))
        .arg(1.25 * counter)
        .arg(counter)
        .arg(comment);
}

// Order 1, stored in this order:
// - components 5, 6 and 7 alternating record by record over the first 600 seconds (5 on even seconds, 6 and 7
//   on odd ones), then 5 again after 6's last record, then 6 again before 5's first (stored last, earliest);
// - component 7's second half stored in falling time;
// - component 8: records in groups of three with the same time, stored out of time order;
// - component 9: two records without a time and some with;
// - component 1: one record; component 29 two; components 0, 10, 20 and 30: records that get no file.
QStringList OrderStatements() {
    QStringList sql = StandardSchema();
    sql << QStringLiteral("create index IX_MESSDATEN_AUFTRAG on Messdaten (AUFTRAGKEY, Zeitpunkt)")
        << QStringLiteral("create index IX_MESSDATEN_BAUTEIL on Messdaten (AUFTRAGKEY, BAUTEILNR)")
        << QStringLiteral("insert into auftraege values (%1, 'V1', 'x')").arg(kOrder)
        << QStringLiteral(
               "execute block as declare i integer = 0; begin while (i < 600) do begin "
               "insert into Messdaten (AUFTRAGKEY, BAUTEILNR, Zeitpunkt, SPANNUNG, ZAEHLER, KOMMENTAR) "
               "values "
               "(%1, iif(mod(:i, 2) = 0, 5, iif(mod(:i, 4) = 1, 6, 7)), dateadd(:i second to timestamp "
               "'2024-03-01 08:00:00'), :i * 0.5, :i, 'a' || :i); i = i + 1; end end")
               .arg(kOrder)
        << QStringLiteral(
               "execute block as declare i integer = 0; begin while (i < 150) do begin "
               "insert into Messdaten (AUFTRAGKEY, BAUTEILNR, Zeitpunkt, SPANNUNG, ZAEHLER, KOMMENTAR) "
               "values "
               "(%1, 7, dateadd(2000 - :i second to timestamp '2024-03-01 08:00:00'), :i, :i, 'b' || :i); "
               "i = i + 1; end end")
               .arg(kOrder);
    for (int i = 0; i < 40; ++i)
        sql << Record(5, 700 + i, 1000 + i, QStringLiteral("after six"));
    for (int group = 4; group >= 0; --group)
        for (int k = 0; k < 3; ++k)
            sql << Record(8, 100 + 10 * group, 3 * group + k,
                          QStringLiteral("same time %1/%2").arg(group).arg(k));
    sql << Record(9, std::nullopt, 1, QStringLiteral("no time")) << Record(9, 30, 2, QStringLiteral("t"))
        << Record(9, std::nullopt, 3, QStringLiteral("no time either"))
        << Record(9, 20, 4, QStringLiteral("u")) << Record(1, 5, 1, QStringLiteral("alone"))
        << Record(29, 8, 1, QStringLiteral("last")) << Record(29, 7, 2, QStringLiteral("last but one"));
    for (const int component : {0, 10, 20, 30})
        sql << Record(component, 3, component, QStringLiteral("no file"));
    for (int i = 0; i < 10; ++i)
        sql << Record(6, -100 + i, 2000 + i, QStringLiteral("before five"));
    return sql;
}

// What the front end heard, and where it stops or fails: at `position` of the file of component `at`.
struct TRecordingProgress : TExportProgress {
    std::vector<std::pair<int, int>> begun; // component, announced records
    std::vector<int> written;
    int at = -1;
    uint32_t position = 0;
    bool failHere = false; // fail there instead of stopping
    std::function<void()> onFirstFile;
    std::function<void()> atPosition; // called there instead of the stop or the failure

    void FileBegun(const QString&, int component, int records) override {
        if (begun.empty() && onFirstFile) onFirstFile();
        begun.emplace_back(component, records);
    }
    bool Progress(uint32_t reached) override {
        if (begun.empty() || begun.back().first != at || reached != position) return true;
        if (atPosition) {
            atPosition();
            return true;
        }
        if (failHere) throw EDatabaseError(QStringLiteral("Die Verbindung zur Datenbank ist unterbrochen"));
        return false;
    }
    void FileWritten(const TExportedFile& file) override { written.push_back(file.component); }
};

// The measurement query, its grid and the exporter, set up as the batch command sets them.
struct TExportSetup {
    TFDQuery measurements;
    TDataSource source{&measurements};
    TDBGrid grid;
    TDBGridCSVExport exporter;

    TExportSetup(TFDConnection& conn, bool unidirectional) : measurements(&conn) {
        measurements.SQL = MeasurementStatement();
        measurements.Unidirectional = unidirectional;
        measurements.SetParam(QStringLiteral("Auftragkey"), TVariant{int64_t(kOrder)});
        grid.SetDataSource(&source);
        SetUpMeasurementExporter(exporter, grid);
        // Captions as a front end sets them on the measurement statement's columns.
        measurements.AfterOpen = [this](TDataSet& ds) {
            if (ds.FindField(QStringLiteral("CC"))) return; // the count's columns
            TDBGridColumns& columns = grid.Columns();
            for (int i = 0; i < columns.Count(); ++i)
                columns[i].Title.Caption = QStringLiteral("Spalte ") + columns[i].FieldName;
            if (columns.Count() > 4) columns[4].Visible = false;
        };
    }
};

struct TRun {
    TExportResult result;
    std::map<QString, QByteArray> files; // every file in the folder, temporary ones included
};

class OnePassTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db = new TempDatabase;
        for (const QString& sql : OrderStatements())
            db->Exec(sql);
    }
    static void TearDownTestSuite() {
        delete db;
        db = nullptr;
    }

    QTemporaryDir out;

    static std::map<QString, QByteArray> Files(const QString& folder) {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            files[name] = Get(folder + u'/' + name);
        return files;
    }

    // One export per component into folder (made first, with the files given in it).
    TRun Export(const QString& folder, bool onePass, bool unidirectional, TRecordingProgress& progress,
                bool keepStoppedFile = false, const std::map<QString, QByteArray>& before = {}) {
        QDir().mkpath(folder);
        for (const auto& [name, bytes] : before)
            Put(folder + u'/' + name, bytes);
        TExportSetup setup(db->conn, unidirectional);
        TExportCore core(setup.measurements, setup.exporter, progress);
        TExportRequest request{.order = TOrderKey(kOrder),
                               .target = folder + QStringLiteral("/Daten.csv"),
                               .perComponent = true,
                               // The statement per component is the window's profile without the one pass.
                               .profile = onePass ? kBatchExport : kWindowExport};
        request.profile.onePass = onePass;
        request.profile.keepStoppedFile = keepStoppedFile;
        TRun run;
        run.result = core.Run(request);
        run.files = Files(folder);
        EXPECT_FALSE(db->conn.InSnapshot());
        EXPECT_EQ(setup.measurements.Active(), !onePass);
        EXPECT_EQ(setup.measurements.SQL, QStringList{RestoredStatement()});
        return run;
    }

    // The files the statements per component write, with the window's query (rows kept).
    std::map<QString, QByteArray> WindowFiles() {
        TRecordingProgress progress;
        return Export(out.filePath(QStringLiteral("window")), false, false, progress).files;
    }

    static TempDatabase* db;
};

TempDatabase* OnePassTest::db = nullptr;

int Lines(const QByteArray& csv) {
    return int(csv.count("\r\n"));
}

QByteArray FirstLines(const QByteArray& csv, int lines) {
    qsizetype end = 0;
    for (int i = 0; i < lines && end >= 0; ++i)
        end = csv.indexOf("\r\n", end) + 2;
    return csv.left(end);
}

TEST_F(OnePassTest, WritesTheFilesOfTheStatementsPerComponent) {
    const std::map<QString, QByteArray> window = WindowFiles();
    QStringList names;
    for (const auto& [name, bytes] : window)
        names << name;
    ASSERT_EQ(names, QStringList({"Daten_01.csv", "Daten_05.csv", "Daten_06.csv", "Daten_07.csv",
                                  "Daten_08.csv", "Daten_09.csv", "Daten_29.csv"}));
    EXPECT_EQ(Lines(window.at("Daten_05.csv")), 1 + 300 + 40);
    EXPECT_EQ(Lines(window.at("Daten_06.csv")), 1 + 150 + 10);
    EXPECT_EQ(Lines(window.at("Daten_07.csv")), 1 + 150 + 150);
    // Its own statement's order: by time, the records stored later and earlier in time first.
    EXPECT_TRUE(window.at("Daten_06.csv").indexOf("before five") < window.at("Daten_06.csv").indexOf(";a1;"));
    EXPECT_TRUE(window.at("Daten_01.csv")
                    .startsWith("Spalte AUFTRAGKEY;Spalte BAUTEILNR;Spalte ZEITPUNKT;Spalte SPANNUNG;Spalte "
                                "LEISTUNG;"));

    for (const bool unidirectional : {true, false}) {
        SCOPED_TRACE(unidirectional ? "forward only (the batch command)" : "rows kept");
        TRecordingProgress progress;
        const TRun onePass = Export(out.filePath(QStringLiteral("one-pass-%1").arg(unidirectional)), true,
                                    unidirectional, progress);
        EXPECT_FALSE(onePass.result.stopped);
        ASSERT_EQ(onePass.files.size(), window.size());
        for (const auto& [name, bytes] : window)
            EXPECT_EQ(onePass.files.at(name), bytes) << name.toStdString();
        // Each file announced with its count and written whole; the components whose records share times
        // (8, and 9 with two records without one) are begun in the pass, dropped there, and written by their
        // own statements after the pass.
        const std::vector<std::pair<int, int>> expectedBegun{{1, 1}, {5, 340}, {6, 160}, {7, 300}, {8, 15},
                                                             {9, 4}, {29, 2},  {8, 15},  {9, 4}};
        EXPECT_EQ(progress.begun, expectedBegun);
        EXPECT_EQ(progress.written, (std::vector<int>{1, 5, 6, 7, 29, 8, 9}));
        std::vector<int> components;
        for (const TExportedFile& file : onePass.result.files) {
            components.push_back(file.component);
            EXPECT_EQ(file.records, Lines(onePass.files.at(QFileInfo(file.path).fileName())) - 1);
            EXPECT_EQ(file.bytes, onePass.files.at(QFileInfo(file.path).fileName()).size());
        }
        EXPECT_EQ(components, (std::vector<int>{1, 5, 6, 7, 8, 9, 29}));
    }
}

// A stop during component 7's file (the batch command's: the file is discarded; the window's: its lines so
// far stay), and a failure during it or when its file cannot be made. The files of components 1, 5 and 6 are
// complete and stay, component 7's previous file stays as it was (or holds the lines before the stop), no
// later file is written, and no temporary file is left.
TEST_F(OnePassTest, AStopOrAFailureKeepsTheFilesBeforeIt) {
    const std::map<QString, QByteArray> window = WindowFiles();
    const QByteArray previous = "the previous export of component 7";
    enum class TEnd { Stop, Failure, NoFile };
    const struct {
        const char* name;
        TEnd end;
        bool keepStoppedFile;
    } cases[] = {
        {"stop, file discarded", TEnd::Stop, false},
        {"stop, lines kept", TEnd::Stop, true},
        {"failure while the file is written", TEnd::Failure, false},
        {"failure: the file cannot be made", TEnd::NoFile, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = out.filePath(QStringLiteral("case%1").arg(++n));
        TRecordingProgress progress;
        progress.at = 7;
        progress.position = 120;
        progress.failHere = c.end == TEnd::Failure;
        std::map<QString, QByteArray> before{{"Daten_07.csv", previous}, {"Daten_29.csv", previous}};
        if (c.end == TEnd::NoFile) {
            before.erase("Daten_07.csv");
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Daten_07.csv")));
        }
        std::map<QString, QByteArray> files;
        try {
            const TRun run = Export(folder, true, true, progress, c.keepStoppedFile, before);
            EXPECT_EQ(c.end, TEnd::Stop) << "no failure raised";
            EXPECT_TRUE(run.result.stopped);
            files = run.files;
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(c.end, TEnd::Failure);
            EXPECT_STREQ(error.what(), "Die Verbindung zur Datenbank ist unterbrochen");
            files = Files(folder);
        } catch (const EFCreateError& error) {
            EXPECT_EQ(c.end, TEnd::NoFile);
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("Daten_07.csv")))
                << error.what();
            files = Files(folder);
        }
        EXPECT_FALSE(db->conn.InSnapshot());
        const std::vector<int> written =
            c.keepStoppedFile ? std::vector<int>{1, 5, 6, 7} : std::vector<int>{1, 5, 6};
        EXPECT_EQ(progress.written, written);
        for (const char* name : {"Daten_01.csv", "Daten_05.csv", "Daten_06.csv"})
            EXPECT_EQ(files[name], window.at(name)) << name;
        EXPECT_EQ(files["Daten_29.csv"], previous);
        if (c.end == TEnd::NoFile)
            EXPECT_EQ(files.count("Daten_07.csv"), 0u);
        else if (c.keepStoppedFile) // the header and the 120 records before the stop, as in the whole file
            EXPECT_EQ(files["Daten_07.csv"], FirstLines(window.at("Daten_07.csv"), 1 + 120));
        else
            EXPECT_EQ(files["Daten_07.csv"], previous);
        EXPECT_EQ(files.size(), c.end == TEnd::NoFile ? 4u : 5u) << "no other file, no temporary file";
    }
}

// Records committed while the one pass runs are in none of its files: each holds the records of the moment
// the export began, exactly as many as it announced.
TEST_F(OnePassTest, ReadsOneMomentOfTheDatabase) {
    const std::map<QString, QByteArray> window = WindowFiles();
    TFDConnection writer;
    db->Connect(writer);
    TRecordingProgress progress;
    progress.onFirstFile = [&] {
        writer.ExecSQL(Record(5, 1, 1, QStringLiteral("NEU")));
        writer.ExecSQL(Record(2, 1, 1, QStringLiteral("NEU")));
    };
    const TRun run = Export(out.filePath(QStringLiteral("moment")), true, true, progress);
    EXPECT_EQ(run.files, window);
    // Back to the database as it was for the other tests.
    writer.ExecSQL(QStringLiteral("delete from Messdaten where KOMMENTAR = 'NEU'"));
}

// The fetch thread writes what the one-thread read writes: the same files with the same bytes, for the batch
// command's query and for the window's (rows kept, read through the export's own), per component and as one
// file, also when a stop, a failing fetch (a value the engine cannot compute), a failure on the writer's side
// or a file that cannot be saved ends the export in the middle; the same error reaches the caller, and no
// thread of the export is left.
TEST_F(OnePassTest, TheFetchThreadWritesTheSameBytesAndLeavesNoThread) {
    TempDatabase unreadable; // order 1 as in db, with a value that cannot be computed at counter 1020
    for (const QString& sql : OrderStatements())
        unreadable.Exec(sql);
    unreadable.Exec(
        QStringLiteral("alter table Messdaten add UNREADABLE computed by (1 / (ZAEHLER - 1020))"));
    enum class TEnd { Whole, Stop, FailingFetch, WriterFails, CannotSave };
    const struct {
        const char* name;
        TEnd end;
        bool perComponent;
        bool unidirectional; // the batch command's query; else the window's
    } cases[] = {
        {"per component, batch", TEnd::Whole, true, true},
        {"per component, window", TEnd::Whole, true, false},
        {"one file, batch", TEnd::Whole, false, true},
        {"one file, window", TEnd::Whole, false, false},
        {"stop per component, batch", TEnd::Stop, true, true},
        {"stop in one file, window", TEnd::Stop, false, false},
        {"failing fetch per component, batch", TEnd::FailingFetch, true, true},
        {"failing fetch in one file, window", TEnd::FailingFetch, false, false},
        {"failure of the writer per component, window", TEnd::WriterFails, true, false},
        {"a file that cannot be saved, batch", TEnd::CannotSave, true, true},
    };
    struct TOutcome {
        std::map<QString, QByteArray> files;
        std::string error;
        bool stopped = false;
    };
    const auto run = [&](const auto& c, const QString& folder) {
        TFDConnection& conn = c.end == TEnd::FailingFetch ? unreadable.conn : db->conn;
        QDir().mkpath(folder);
        TRecordingProgress progress;
        progress.at = c.perComponent ? 7 : 0;
        progress.position = 120;
        progress.failHere = c.end == TEnd::WriterFails;
        if (c.end == TEnd::Whole || c.end == TEnd::FailingFetch) progress.at = -1;
        TExportSetup setup(conn, c.unidirectional);
        TExportCore core(setup.measurements, setup.exporter, progress);
        if (c.end == TEnd::CannotSave) // the folder goes while component 7's file is written
            progress.atPosition = [&] { QDir(folder).removeRecursively(); };
        const TExportRequest request{.order = TOrderKey(kOrder),
                                     .target = folder + QStringLiteral("/Daten.csv"),
                                     .perComponent = c.perComponent,
                                     .profile = c.unidirectional ? kBatchExport : kWindowExport};
        TOutcome outcome;
        try {
            outcome.stopped = core.Run(request).stopped;
        } catch (const std::exception& error) {
            outcome.error = error.what();
        }
        outcome.files = Files(folder);
        outcome.error =
            QString::fromStdString(outcome.error).replace(folder, QStringLiteral("<folder>")).toStdString();
        return outcome;
    };
    const int threadsBefore = ThreadCount();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOutcome plain, ahead;
        {
            const FetchMode mode(false);
            plain = run(c, out.filePath(QStringLiteral("plain%1").arg(n)));
        }
        {
            const FetchMode mode(true);
            ahead = run(c, out.filePath(QStringLiteral("ahead%1").arg(n)));
        }
        ++n;
        EXPECT_EQ(ahead.files, plain.files);
        EXPECT_EQ(ahead.error, plain.error);
        EXPECT_EQ(ahead.stopped, plain.stopped);
        EXPECT_EQ(plain.stopped, c.end == TEnd::Stop);
        EXPECT_EQ(plain.error.empty(), c.end == TEnd::Whole || c.end == TEnd::Stop) << plain.error;
        if (c.end == TEnd::Whole) {
            EXPECT_EQ(plain.files.size(), c.perComponent ? 7u : 1u);
        }
        if (c.end == TEnd::FailingFetch) {
            EXPECT_NE(plain.error.find("divide"), std::string::npos) << plain.error;
        }
        EXPECT_EQ(ThreadCount(), threadsBefore) << "a thread outlived the export";
        EXPECT_FALSE(db->conn.InSnapshot());
    }
}

} // namespace
} // namespace qrt::test
