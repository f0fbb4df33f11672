// The export command on real embedded databases: files per component and as one file, cancel, the
// reporting step, file names, failures, the query given back and the safe forms.
#include "WindowFixture.h"
#include "export_core/ExportRules.h"
#include "export_core/Statements.h"
#include "support/CsvReader.h"
#include "support/FetchMode.h"
#include "support/MeasurementDb.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace qrt::test {
namespace {

QStringList CsvFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
}

// The formats and titles the lower grid shows.
struct GridLook {
    QStringList titles;
    QStringList formats;
    bool operator==(const GridLook&) const = default;
};
GridLook LookOf(TFoExport& w) {
    GridLook look;
    TDBGridColumns& columns = w.GridMessungen->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        look.titles << columns[i].Title.Caption;
        look.formats << (columns[i].Field ? columns[i].Field->DisplayFormat : QStringLiteral("<none>"));
    }
    return look;
}

// Order 1 (L100) with 200,000 records, 50,000 for each of the components 1 to 4: the engine counts and sorts
// them for long enough that the window's events run meanwhile.
QString MakeLargeOrder(const QTemporaryDir& dir) {
    const QString database = dir.filePath(QStringLiteral("large.fdb"));
    QStringList sql = StandardSchema();
    sql << QStringLiteral("insert into auftraege values (1, 'L100', 'Groß')");
    for (int component = 1; component <= 4; ++component)
        sql << InsertRecords(1, component, 50000, component * 100000);
    MakeDatabase(database, sql);
    return database;
}

const QByteArray kCaptions =
    "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENSPANNUNG]\r\ndecimalplaces=3\r\neinheit=mV\r\n"
    "caption=Spannung\r\n"
    "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENKOMMENTAR]\r\ncaption=Bemerkung\r\n";
const QString kHeader = QStringLiteral(
    "AUFTRAGKEY;BAUTEILNR;ZEITPUNKT;Spannung;STROM;LEISTUNG;WIDERSTAND;DRUCK;ZAEHLER;Bemerkung");

TEST_F(WindowTest, ExportPerComponentWritesOneFilePerComponentAndGivesTheQueryBack) {
    Settings(StandardDb(), kCaptions);
    TFoExport& w = Open();
    SelectOrder(QStringLiteral("A100"));
    const GridLook before = LookOf(w);
    const int64_t recordsBefore = w.Messdaten->RecordCount();

    ExportTo(dir.filePath(QStringLiteral("Export/A100/Daten.csv")), true);
    ASSERT_TRUE(boxes->boxes.empty()) << boxes->boxes[0].text.toStdString();
    EXPECT_EQ(lastDialog.InitialDir, dir.filePath(QStringLiteral("Export/A100")));
    EXPECT_EQ(lastDialog.FileName, dir.filePath(QStringLiteral("Export/A100/Daten.csv")));
    EXPECT_EQ(lastDialog.DefaultExt, "csv");

    QStringList expectedFiles;
    for (int b = 1; b <= 29; ++b)
        if (b != 10 && b != 20) expectedFiles << QStringLiteral("Daten_%1.csv").arg(b, 2, 10, QChar(u'0'));
    const QString folder = dir.filePath(QStringLiteral("Export/A100"));
    ASSERT_EQ(CsvFiles(folder), expectedFiles);
    for (int b = 1; b <= 29; ++b) {
        if (b == 10 || b == 20) continue;
        const QStringList lines =
            ReadLines(folder + QStringLiteral("/Daten_%1.csv").arg(b, 2, 10, QChar(u'0')));
        ASSERT_EQ(lines.size(), 1 + RecordsOfOrder1(b)) << b;
        EXPECT_EQ(lines[0], kHeader);
        for (int k = 1; k < lines.size(); ++k)
            EXPECT_TRUE(lines[k].startsWith(QStringLiteral("1;%1;").arg(b))) << lines[k].toStdString();
    }
    // Component 7: its records in time order, values as written by the exporter.
    EXPECT_EQ(ReadLines(folder + QStringLiteral("/Daten_07.csv")).mid(1),
              (QStringList{"1;7;01.03.2024 08:07:00;19,3456;0,5;6,4;999,5;-2,5;42;K7-0;",
                           "1;7;01.03.2024 08:07:01;19,3456;0,5;6,4;999,5;-2,5;42;K7-1;"}));

    // Given back: the one-line statement, the order's records, the same formats and titles.
    EXPECT_EQ(w.Messdaten->SQL, QStringList{RestoredStatement()});
    EXPECT_TRUE(w.Messdaten->Active());
    EXPECT_EQ(w.Messdaten->RecordCount(), recordsBefore);
    EXPECT_EQ(LookOf(w), before);
    EXPECT_EQ(w.GridMessungen->model()->headerData(3, Qt::Horizontal).toString(), "Spannung");
    EXPECT_TRUE(w.formatieren);
    EXPECT_EQ(w.EDBt->text(), "29");
    EXPECT_FALSE(w.Messdaten->ControlsDisabled());
    ExpectIdle();

    // A later change of order re-applies the same look.
    SelectOrder(QStringLiteral("C300"));
    EXPECT_EQ(LookOf(w), before);
}

TEST_F(WindowTest, ExportAsOneFileWritesEveryRecordOfTheOrder) {
    Settings(StandardDb(), kCaptions);
    TFoExport& w = Open();
    SelectOrder(QStringLiteral("A100"));
    w.Messdaten->Last();
    const QString file = dir.filePath(QStringLiteral("eins/Alle.csv"));
    QDir().mkpath(dir.filePath(QStringLiteral("eins")));
    ExportTo(file, false);
    ASSERT_TRUE(boxes->boxes.empty()) << boxes->boxes[0].text.toStdString();
    int total = 0;
    for (int b = 0; b <= 31; ++b)
        total += RecordsOfOrder1(b);
    const QStringList lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 1 + total);
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_EQ(lines[1], "1;0;01.03.2024 08:00:00;12,3456;0,5;6,4;999,5;-2,5;42;K0-0;");
    EXPECT_EQ(w.Messdaten->RecNo(), 1); // stands on the first record
    EXPECT_EQ(w.EDBt->text(), "");
    EXPECT_FALSE(w.formatieren);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Export/A100"))).exists()); // made for the dialog
    ExpectIdle();
}

// "Abbruch", clicked while the export lets events run, ends the file at the next reporting point; no
// further component is begun, and the query is given back all the same. Clicked while the components are
// being counted, it ends the export before any file.
TEST_F(WindowTest, CancelDuringAnExport) {
    enum Moment { SingleFile, ComponentFile, Counting };
    for (const Moment moment : {SingleFile, ComponentFile, Counting}) {
        SCOPED_TRACE(moment);
        const bool perComponent = moment != SingleFile;
        IniFile.reset();
        TFoExport& w = Open(StandardDb());
        SelectOrder(QStringLiteral("C300")); // component 5: 250 records, component 6: 10
        bool shielded = false;
        // Runs in the pumps of the export until the moment has come: the first pump of the file, or the
        // first one of the count.
        QTimer clicker;
        clicker.setInterval(0);
        QObject::connect(&clicker, &QTimer::timeout, &w, [&] {
            if (moment == ComponentFile && w.EDBt->text().isEmpty()) return;
            clicker.stop();
            shielded = w.Exporting() && !w.BtnExport->isEnabled() && !w.GridAuftraege->isEnabled() &&
                       !w.GridMessungen->isEnabled() && !w.DBNavigator1->isEnabled() &&
                       !w.Check_Datei_Pro_bauteil->isEnabled() && !w.AbbruchBtn->isHidden() &&
                       !w.ProgressBar->isHidden() && !w.Timer1->isActive();
            w.AbbruchBtn->click();
        });
        clicker.start();
        const QString file = dir.filePath(QStringLiteral("cancel%1/Daten.csv").arg(moment));
        QDir().mkpath(QFileInfo(file).path());
        ExportTo(file, perComponent);
        ASSERT_TRUE(boxes->boxes.empty());
        EXPECT_TRUE(shielded);
        EXPECT_TRUE(w.abbruch);
        if (moment == Counting) {
            EXPECT_TRUE(CsvFiles(QFileInfo(file).path()).isEmpty());
        } else {
            const QString written =
                perComponent ? dir.filePath(QStringLiteral("cancel1/Daten_05.csv")) : file;
            EXPECT_EQ(ReadLines(written).size(), 1 + 100); // header and the records up to the first report
            EXPECT_EQ(CsvFiles(QFileInfo(file).path()).size(), 1);
        }
        if (perComponent) {
            EXPECT_EQ(w.Messdaten->SQL, QStringList{RestoredStatement()});
        }
        EXPECT_TRUE(w.Messdaten->Active());
        EXPECT_EQ(w.Messdaten->RecordCount(), 260);
        EXPECT_TRUE(w.Timer1->isActive());
        ExpectIdle();
        window.reset();
    }
}

// "Abbruch" while the engine still works on a statement of the export (a large order: counting, or sorting
// for the count per component): the window's events run meanwhile, the click cancels the statement, and the
// export ends as stopped before any file, with no box and the query back, however the records are fetched.
TEST_F(WindowTest, CancelWhileTheEngineWorksOnAStatement) {
    const QString database = MakeLargeOrder(dir);
    for (const bool perComponent : {false, true}) {
        for (const bool fetchThread : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "per component " << perComponent << ", fetch thread " << fetchThread);
            const FetchMode mode(fetchThread);
            IniFile.reset();
            TFoExport& w = Open(database);
            SelectOrder(QStringLiteral("L100"));
            bool duringStatement = false;
            QTimer clicker; // clicks at the export's first pump
            clicker.setInterval(0);
            QObject::connect(&clicker, &QTimer::timeout, &w, [&] {
                if (!w.Exporting()) return;
                clicker.stop();
                duringStatement = w.FDConnection->Waiting();
                w.AbbruchBtn->click();
            });
            clicker.start();
            const QString folder =
                dir.filePath(QStringLiteral("large%1%2").arg(perComponent).arg(fetchThread));
            QDir().mkpath(folder);
            ExportTo(folder + QStringLiteral("/Daten.csv"), perComponent);
            ASSERT_TRUE(boxes->boxes.empty()) << boxes->boxes.front().text.toStdString();
            EXPECT_TRUE(duringStatement);
            EXPECT_TRUE(w.abbruch);
            EXPECT_TRUE(CsvFiles(folder).isEmpty());
            EXPECT_TRUE(w.Messdaten->Active());
            EXPECT_EQ(w.Messdaten->SQL,
                      perComponent ? QStringList{RestoredStatement()} : MeasurementStatement());
            EXPECT_EQ(ThreadCount(), 0);
            ExpectIdle();
            window.reset();
        }
    }
}

// "Abbruch" while the window waits for the engine in the middle of a file (one record takes the engine long
// to find): the file is not cut off by a cancelled fetch; it ends at its next record, as a stop during
// writing does, and the classic file keeps what it has.
TEST_F(WindowTest, CancelWhileAFileWaitsForTheEngineKeepsTheFile) {
    const QString database = dir.filePath(QStringLiteral("slow.fdb"));
    QStringList sql = StandardSchema();
    // The records behind a view that finds record 1280 only after a count of some million rows (a subquery
    // of the record's own, so that the engine does not count once ahead); read in time order through the
    // index. 1280 begins the sixth block of the fetch thread, which runs at most four blocks ahead of the
    // file: the reader waits for it with nothing left to write.
    sql[1].replace(QStringLiteral("create table Messdaten"), QStringLiteral("create table Messwerte"));
    sql << QStringLiteral("create index IX_MESSWERTE on Messwerte (AUFTRAGKEY, Zeitpunkt)")
        << QStringLiteral(
               "create view Messdaten as select * from Messwerte m where m.ZAEHLER <> 1280 or (select "
               "count(*) from rdb$types a, rdb$types b, (select first 100 1 x from rdb$types) c where "
               "m.ZAEHLER = 1280) > 0")
        << QStringLiteral("insert into auftraege values (1, 'S100', 'Langsam')");
    QString records = InsertRecords(1, 1, 2000);
    records.replace(QStringLiteral("insert into Messdaten"), QStringLiteral("insert into Messwerte"));
    records.replace(QStringLiteral(", 42, "), QStringLiteral(", :i, "));
    sql << records;
    MakeDatabase(database, sql);

    const FetchMode mode(true); // the reader waits for the fetch thread
    TFoExport& w = Open(database);
    SelectOrder(QStringLiteral("S100"));
    bool duringFile = false;
    QTimer clicker;
    clicker.setInterval(0);
    QObject::connect(&clicker, &QTimer::timeout, &w, [&] {
        if (!w.FDConnection->Waiting() || w.ProgressBar->value() == 0) return;
        clicker.stop();
        duringFile = true;
        w.AbbruchBtn->click();
    });
    clicker.start();
    const QString file = dir.filePath(QStringLiteral("slow/Daten.csv"));
    QDir().mkpath(QFileInfo(file).path());
    ExportTo(file, false);
    ASSERT_TRUE(boxes->boxes.empty()) << boxes->boxes.front().text.toStdString();
    ASSERT_TRUE(duringFile);
    const QStringList lines = ReadLines(file);
    EXPECT_GE(lines.size(), 1 + 100);
    EXPECT_LT(lines.size(), 1 + 2000);
    EXPECT_EQ((lines.size() - 1) % 100, 0); // up to a progress step
    ExpectIdle();
}

// After an export as one file the grid's statement runs again, and the window's events run while the engine
// sorts its records. The query holds none of its rows meanwhile: the grid reads none of them and shows what
// it showed, and afterwards it stands on the first record.
TEST_F(WindowTest, WhileTheGridsStatementRunsAgainTheGridReadsNoRowOfIt) {
    TFoExport& w = Open(MakeLargeOrder(dir));
    w.show();
    SelectOrder(QStringLiteral("L100"));
    w.Messdaten->Last(); // the grid's rows in view are the last ones
    TDBGridModel& grid = w.GridMessungen->Model();
    const int lastRow = grid.rowCount() - 1;
    ASSERT_EQ(lastRow, 199999);
    const QStringList shownBefore = Shown(lastRow);
    int rerunWaits = 0;  // waits while the query holds no row: its statement runs again
    int rowsNotHeld = 0; // waits in which the grid would read rows the query does not hold
    int otherTexts = 0;  // waits in which the grid shows other texts than before
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, &w, [&] {
        if (!w.Exporting() || !w.FDConnection->Waiting()) return;
        if (w.Messdaten->FetchedRows() == 0) ++rerunWaits;
        if (grid.LiveDataSet() && grid.rowCount() > w.Messdaten->FetchedRows())
            ++rowsNotHeld;
        else if (Shown(lastRow) != shownBefore)
            ++otherTexts;
        w.GridMessungen->viewport()->repaint();
    });
    watcher.start();
    const QString file = dir.filePath(QStringLiteral("eins/Daten.csv"));
    QDir().mkpath(QFileInfo(file).path());
    ExportTo(file, false);
    watcher.stop();
    ASSERT_TRUE(boxes->boxes.empty()) << boxes->boxes.front().text.toStdString();
    EXPECT_EQ(ReadLines(file).size(), 1 + 200000);
    EXPECT_GT(rerunWaits, 0);
    EXPECT_EQ(rowsNotHeld, 0);
    EXPECT_EQ(otherTexts, 0);
    EXPECT_EQ(w.Messdaten->RecNo(), 1);
    ExpectIdle();
    EXPECT_GT(grid.rowCount(), 0);
    EXPECT_EQ(Shown(0).mid(0, 3), (QStringList{"1", "1", "02.03.2024 11:46:40"}));
}

// A stop of the program (a signal, which closes the window) or the window's close button during an export:
// the file being written is discarded and the older file of its name stays; per component, the files
// already finished stay. Unlike "Abbruch" (CancelDuringAnExport), no file is cut short. The export's final
// step puts the query back, and then the window closes.
TEST_F(WindowTest, AStopOrCloseDuringAnExportDiscardsTheFileUnderWayThenClosesTheWindow) {
    enum How { StopSignal, CloseButton };
    const struct {
        How how;
        int component; // the file under way: 0 the single file, else that component's file
    } cases[] = {{StopSignal, 0},  {StopSignal, 5},  {StopSignal, 6},
                 {CloseButton, 0}, {CloseButton, 5}, {CloseButton, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 during file %2").arg(c.how).arg(c.component).toStdString());
        TFoExport& w = Open(StandardDb());
        w.show();
        SelectOrder(QStringLiteral("C300")); // component 5: 250 records, component 6: 10
        const QString folder = dir.filePath(QStringLiteral("stop%1_%2").arg(c.how).arg(c.component));
        const QStringList names =
            c.component == 0 ? QStringList{"Daten.csv"} : QStringList{"Daten_05.csv", "Daten_06.csv"};
        QDir().mkpath(folder);
        for (const QString& name : names)
            WriteBytes(folder + u'/' + name, "older\r\n");
        w.EDBt->clear();
        bool wasExporting = false;
        QTimer stopper; // in the export's pumps, once the file under way is being written
        stopper.setInterval(0);
        QObject::connect(&stopper, &QTimer::timeout, &w, [&] {
            if (!w.Exporting() || w.EDBt->text() != (c.component ? ComponentLabel(c.component) : QString()))
                return;
            stopper.stop();
            wasExporting = true;
            if (c.how == StopSignal)
                w.RequestClose();
            else
                w.close();
            EXPECT_TRUE(w.isVisible()); // not while the export runs
        });
        stopper.start();
        ExportTo(folder + "/Daten.csv", c.component != 0);
        EXPECT_TRUE(wasExporting);
        EXPECT_TRUE(boxes->boxes.empty());
        EXPECT_EQ(CsvFiles(folder), names); // no other file, none left half-written
        if (c.component == 6) {
            // The stop is heard at the reporting points only (every 100 records): component 6's ten
            // records are written all the same, and a complete file stays, as component 5's does.
            EXPECT_EQ(ReadLines(folder + "/Daten_05.csv").size(), 1 + 250);
            EXPECT_EQ(ReadLines(folder + "/Daten_06.csv").size(), 1 + 10);
        } else {
            const QString underWay =
                folder + (c.component == 0 ? QStringLiteral("/Daten.csv") : QStringLiteral("/Daten_05.csv"));
            EXPECT_EQ(ReadBytes(underWay), "older\r\n");
            if (c.component == 5) {
                EXPECT_EQ(ReadBytes(folder + "/Daten_06.csv"), "older\r\n"); // not begun
            }
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), names);
        EXPECT_TRUE(w.Messdaten->Active());
        ExpectIdle();
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.isVisible());
        window.reset();
    }
}

// Per component, records of one component that share a time stamp are written in the order their
// component's own statement gives them (the one pass leaves such a component to that statement); the other
// components' files come from the pass, and every file holds its records.
TEST_F(WindowTest, ComponentsWithRecordsOfTheSameTimeKeepTheirStatementsOrder) {
    const QString database = dir.filePath(QStringLiteral("ties.fdb"));
    QStringList sql = StandardSchema();
    sql << QStringLiteral("insert into auftraege values (1, 'T1', 'Gleiche Zeiten')")
        << InsertRecords(1, 2, 4, 0) << InsertRecords(1, 4, 3, 100);
    for (int i = 0; i < 6; ++i) // three pairs of records with the same time, stored out of order
        sql << QStringLiteral("insert into Messdaten (AUFTRAGKEY, BAUTEILNR, Zeitpunkt, ZAEHLER, KOMMENTAR) "
                              "values (1, 3, dateadd(%1 second to timestamp '2024-03-01 08:00:00'), %2, "
                              "'gleich %2')")
                   .arg(50 - (i % 3))
                   .arg(i);
    MakeDatabase(database, sql);
    TFoExport& w = Open(database);
    SelectOrder(QStringLiteral("T1"));
    const QString folder = dir.filePath(QStringLiteral("ties"));
    QDir().mkpath(folder);
    ExportTo(folder + QStringLiteral("/Daten.csv"), true);
    ASSERT_TRUE(boxes->boxes.empty()) << boxes->boxes[0].text.toStdString();
    EXPECT_EQ(CsvFiles(folder), (QStringList{"Daten_02.csv", "Daten_03.csv", "Daten_04.csv"}));
    EXPECT_EQ(ReadLines(folder + QStringLiteral("/Daten_02.csv")).size(), 1 + 4);
    EXPECT_EQ(ReadLines(folder + QStringLiteral("/Daten_04.csv")).size(), 1 + 3);

    TFDQuery own(w.FDConnection.get());
    own.SQL = QStringList{ComponentStatement(TOrderKey(1), 3)};
    QStringList expected;
    for (own.Open(); !own.Eof(); own.Next())
        expected << own.FieldByName(QStringLiteral("KOMMENTAR")).AsString();
    own.Close();
    QStringList written;
    for (const QString& line : ReadLines(folder + QStringLiteral("/Daten_03.csv")).mid(1))
        written << line.section(u';', 9, 9);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.size(), 6);
    EXPECT_EQ(w.Messdaten->SQL, QStringList{RestoredStatement()});
    EXPECT_EQ(w.Messdaten->RecordCount(), 13);
    ExpectIdle();
}

TEST_F(WindowTest, AnOrderWithOnlyCollectiveComponentNumbersGetsNoFile) {
    TFoExport& w = Open(StandardDb());
    SelectOrder(QStringLiteral("B200"));
    ExportTo(dir.filePath(QStringLiteral("Export/B200/Daten.csv")), true);
    EXPECT_TRUE(boxes->boxes.empty());
    EXPECT_TRUE(CsvFiles(dir.filePath(QStringLiteral("Export/B200"))).isEmpty());
    EXPECT_EQ(w.Messdaten->SQL, QStringList{RestoredStatement()});
    EXPECT_TRUE(w.Messdaten->Active());
    EXPECT_EQ(w.Messdaten->RecordCount(), 8);
    EXPECT_EQ(w.GridMessungen->Columns().Count(), 10);
    ExpectIdle();
}

TEST_F(WindowTest, ComponentFileNamesFollowTheConfirmedName) {
    const struct {
        const char* confirmed;
        const char* first;
    } cases[] = {{"Daten.csv", "Daten_05.csv"},
                 {"Daten.txt", "Daten.txt_05.csv"},
                 {"DATEN.CSV", "DATEN.CSV_05.csv"},
                 {"mycsvfile.csv", "mfile.csv_05.csv"},
                 {"csvdaten.csv", "csvdaten.csv_05.csv"}};
    TFoExport& w = Open(StandardDb());
    SelectOrder(QStringLiteral("C300"));
    int n = 0;
    for (const auto& c : cases) {
        const QString folder = dir.filePath(QStringLiteral("names%1").arg(n++));
        QDir().mkpath(folder);
        ExportTo(folder + u'/' + QString::fromLatin1(c.confirmed), true);
        const QString first = QString::fromLatin1(c.first);
        QString second = first;
        second.replace(QStringLiteral("_05.csv"), QStringLiteral("_06.csv"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{first, second}))
            << c.confirmed;
        EXPECT_EQ(ReadLines(folder + u'/' + second).size(), 11);
    }
    EXPECT_TRUE(boxes->boxes.empty());
    EXPECT_EQ(w.Messdaten->RecordCount(), 260);
}

// The test number names one folder inside Export, and a cancelled dialog leaves only that folder.
TEST_F(WindowTest, TestNumberFolderAndCancelledDialog) {
    TFoExport& w = Open(StandardDb());
    SelectOrder(QStringLiteral(" ../D400 "));
    w.Check_Datei_Pro_bauteil->setChecked(true);
    answerFile.clear(); // the user cancels
    w.BtnExport->click();
    EXPECT_EQ(dialogShown, 1);
    EXPECT_EQ(lastDialog.InitialDir, dir.filePath(QStringLiteral("Export/.._D400")));
    EXPECT_EQ(lastDialog.FileName, dir.filePath(QStringLiteral("Export/.._D400/Daten.csv")));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Export/.._D400"))).exists());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"Config", "Export"}));
    EXPECT_EQ(w.Messdaten->SQL.size(), 2); // untouched
    EXPECT_TRUE(boxes->boxes.empty());
    ExpectIdle();
}

// A working folder deleted under the program: the export folder goes below the program's working folder,
// never to the file-system root.
TEST_F(WindowTest, AnUnknownWorkingFolderPutsTheExportBelowTheProgramsFolder) {
    TFoExport& w = Open(StandardDb());
    SelectOrder(QStringLiteral("C300"));
    const bool rootHadExport = QFileInfo::exists(QStringLiteral("/Export"));
    QDir(dir.path()).mkdir(QStringLiteral("gone"));
    QDir::setCurrent(dir.filePath(QStringLiteral("gone")));
    QDir(dir.path()).rmdir(QStringLiteral("gone"));
    ASSERT_TRUE(QDir::currentPath().isEmpty());
    answerFile.clear(); // the user cancels
    w.BtnExport->click();
    EXPECT_EQ(lastDialog.InitialDir, dir.filePath(QStringLiteral("Export/C300")));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Export/C300"))).exists());
    EXPECT_EQ(QFileInfo::exists(QStringLiteral("/Export")), rootHadExport);
}

// A component above 100000 records reports at every 1000th record, one of exactly 100000 at every 100th.
TEST_F(WindowTest, ReportingStepOfLargeComponents) {
    const QString database = dir.filePath(QStringLiteral("large.fdb"));
    const auto fill = [](int component, int count) {
        return QStringLiteral("execute block as declare i integer = 0; begin while (i < %2) do begin "
                              "insert into Messdaten values (1, %1, dateadd(:i second to timestamp "
                              "'2024-01-01 00:00:00'), :i); i = i + 1; end end")
            .arg(component)
            .arg(count);
    };
    MakeDatabase(database, {QStringLiteral("create table auftraege (AUFTRAGKEY integer not null primary key, "
                                           "VERSUCHSNR varchar(20))"),
                            QStringLiteral("create table Messdaten (AUFTRAGKEY integer, BAUTEILNR integer, "
                                           "Zeitpunkt timestamp, W double precision)"),
                            QStringLiteral("insert into auftraege values (1, 'L1')"), fill(1, 100001),
                            fill(2, 100000)});
    TFoExport& w = Open(database);
    std::map<QString, QList<int>> reported; // component label -> progress positions shown
    QObject::connect(w.ProgressBar, &QProgressBar::valueChanged, &w,
                     [&](int value) { reported[w.EDBt->text()] << value; });
    ExportTo(dir.filePath(QStringLiteral("large.csv")), true);
    ASSERT_TRUE(boxes->boxes.empty());
    EXPECT_EQ(ReadLines(dir.filePath(QStringLiteral("large_01.csv"))).size(), 100002);
    EXPECT_EQ(ReadLines(dir.filePath(QStringLiteral("large_02.csv"))).size(), 100001);
    const QList<int>& first = reported[QStringLiteral("01")];
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](int v) { return v % 1000 == 0; }));
    EXPECT_TRUE(first.contains(100000));
    EXPECT_GE(first.size(), 100);
    const QList<int>& second = reported[QStringLiteral("02")];
    EXPECT_TRUE(second.contains(100) && second.contains(99900) && second.contains(100000));
    EXPECT_TRUE(std::all_of(second.begin(), second.end(), [](int v) { return v % 100 == 0; }));
}

// The bar moves on every report: up to the count it shows the position; past a stale count, and without a
// count, it shows the busy animation (range 0..0) until the end.
TEST_F(WindowTest, ProgressBarMovesPastAStaleCount) {
    TFoExport& w = Open(StandardDb());
    const struct {
        int total;
        uint32_t position;
        int maximum, value;
    } cases[] = {{300, 100, 300, 100}, {300, 300, 300, 300}, {150, 200, 0, -1}, {0, 100, 0, -1}};
    for (const auto& c : cases) {
        w.ProgressBar->setRange(0, c.total);
        w.ProgressBar->setValue(0);
        bool goOn = false;
        w.CSVExportProgress(*w.CSVExport, 0, 0, c.position, QString(), goOn);
        EXPECT_TRUE(goOn);
        EXPECT_EQ(w.ProgressBar->maximum(), c.maximum) << c.total << " " << c.position;
        if (c.value >= 0) {
            EXPECT_EQ(w.ProgressBar->value(), c.value);
        }
    }

    // A real export whose shown count is stale: the file is whole and the window idle afterwards.
    SelectOrder(QStringLiteral("C300"));
    const int records = w.anzrecord;
    ASSERT_GE(records, 2);
    w.anzrecord = 1;
    ExportTo(dir.filePath(QStringLiteral("stale.csv")), false);
    EXPECT_TRUE(boxes->boxes.empty());
    EXPECT_EQ(ReadLines(dir.filePath(QStringLiteral("stale.csv"))).size(), records + 1);
    ExpectIdle();
}

// A folder no file can be created in: one error box, the old file untouched, the window idle again.
TEST_F(WindowTest, AnUnwritableOutputFolder) {
    TFoExport& w = Open(StandardDb());
    SelectOrder(QStringLiteral("C300"));
    const QString folder = dir.filePath(QStringLiteral("locked"));
    QDir().mkpath(folder);
    WriteBytes(folder + QStringLiteral("/Daten.csv"), "old");
    WriteBytes(folder + QStringLiteral("/Daten_05.csv"), "old");
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    bool immutable = false;
    if (QFileInfo(folder).isWritable()) { // root: permissions do not bind, the immutable flag does
        immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
        if (!immutable) GTEST_SKIP() << "no way to make a folder unwritable here";
    }
    for (const bool perComponent : {false, true}) {
        boxes->boxes.clear();
        ExportTo(folder + QStringLiteral("/Daten.csv"), perComponent);
        ASSERT_EQ(boxes->boxes.size(), 1u) << perComponent;
        EXPECT_EQ(boxes->boxes[0].type, TMsgDlgType::mtError);
        EXPECT_FALSE(boxes->boxes[0].text.isEmpty());
        ExpectIdle();
    }
    if (immutable) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ReadBytes(folder + QStringLiteral("/Daten.csv")), "old");
    EXPECT_EQ(ReadBytes(folder + QStringLiteral("/Daten_05.csv")), "old");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    // The failure gave the query its normal statement back.
    EXPECT_EQ(w.Messdaten->SQL, QStringList{RestoredStatement()});
    ExportTo(dir.filePath(QStringLiteral("again.csv")), true);
    EXPECT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(ReadLines(dir.filePath(QStringLiteral("again_05.csv"))).size(), 251);
}

// An export per component that fails (a component's file cannot be made; a record cannot be read) gives
// the query its normal statement back, open for the selected order: the next order's grid and single file
// hold that order's records, never the failed order's component.
TEST_F(WindowTest, AFailedExportPerComponentLeavesNoOtherOrdersDataBehind) {
    const QString database = dir.filePath(QStringLiteral("failing.fdb"));
    QStringList sql = StandardSchema();
    sql << QStringLiteral("alter table Messdaten alter BAUTEILNR type bigint")
        << QStringLiteral("insert into auftraege values (1, 'F1', 'Datei scheitert')")
        << QStringLiteral("insert into auftraege values (2, 'F2', 'Lesen scheitert')")
        << QStringLiteral("insert into auftraege values (3, 'G3', 'Danach')") << InsertRecords(1, 5, 3)
        << InsertRecords(1, 6, 2, 100) << InsertRecords(2, 1, 300)
        << QStringLiteral("insert into Messdaten (AUFTRAGKEY, BAUTEILNR) values (2, 10000000000)")
        << InsertRecords(3, 1, 4)
        // Order 2's last record cannot be read (its value divides by zero); the grid shows the first ones.
        << QStringLiteral("insert into Messdaten (AUFTRAGKEY, BAUTEILNR, Zeitpunkt, ZAEHLER) values (2, 1, "
                          "timestamp '2024-03-02 08:00:00', 13)")
        << QStringLiteral("alter table Messdaten add UNLESBAR computed by (1 / (ZAEHLER - 13))");
    MakeDatabase(database, sql);
    TFoExport& w = Open(database);
    const struct {
        const char* order;
        const char* expectedMessage;
    } cases[] = {{"F1", "Ein Ordner trägt diesen Namen"}, {"F2", "divide"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        boxes->boxes.clear();
        const QString folder = dir.filePath(QStringLiteral("fail/") + c.order);
        QDir().mkpath(folder + QStringLiteral("/Daten_05.csv")); // a folder where component 5's file goes
        SelectOrder(QString::fromLatin1(c.order));
        ExportTo(folder + QStringLiteral("/Daten.csv"), true);
        ASSERT_EQ(boxes->boxes.size(), 1u);
        EXPECT_TRUE(boxes->boxes[0].text.contains(QString::fromUtf8(c.expectedMessage)))
            << boxes->boxes[0].text.toStdString();
        EXPECT_EQ(w.Messdaten->SQL, QStringList{RestoredStatement()});
        ExpectIdle();

        SelectOrder(QStringLiteral("G3"));
        EXPECT_EQ(w.Messdaten->RecordCount(), 4);
        EXPECT_EQ(Shown(0).value(0), "3");
        const QString single = folder + QStringLiteral("/G3.csv");
        ExportTo(single, false);
        ASSERT_EQ(boxes->boxes.size(), 1u) << boxes->boxes.back().text.toStdString();
        const QStringList lines = ReadLines(single);
        ASSERT_EQ(lines.size(), 1 + 4);
        for (const QString& line : lines.mid(1))
            EXPECT_TRUE(line.startsWith(QStringLiteral("3;1;"))) << line.toStdString();
    }
}

// Texts with the separator, quotes and line breaks, and captions with the separator and quotes: the file that
// the window writes reads back through a standard CSV reader with every record, value and caption as stored.
TEST_F(WindowTest, AwkwardTextsReadBackThroughAStandardReader) {
    const QString database = dir.filePath(QStringLiteral("awkward.fdb"));
    const QStringList texts{"a;b", "say \"hi\"", "\"q\"", "two\r\nlines", "cr\ronly", "lf\nonly", "plain"};
    QStringList sql = StandardSchema();
    sql << QStringLiteral("insert into auftraege values (1, 'T1', 'x')");
    for (int i = 0; i < texts.size(); ++i) {
        QString literal = texts[i];
        literal.replace(u'\'', QStringLiteral("''"));
        sql << QStringLiteral(
                   "insert into Messdaten (AUFTRAGKEY, BAUTEILNR, KOMMENTAR, ZAEHLER) values (1, 1, "
                   "'%1', %2)")
                   .arg(literal)
                   .arg(i);
    }
    MakeDatabase(database, sql);
    Settings(database, "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENKOMMENTAR]\r\ncaption=Text;frei\r\n"
                       "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENZAEHLER]\r\ncaption=\"Nr\"\r\n");
    Open();
    SelectOrder(QStringLiteral("T1"));
    ExportTo(dir.filePath(QStringLiteral("awkward.csv")), false);
    ASSERT_TRUE(boxes->boxes.empty()) << boxes->boxes[0].text.toStdString();

    const std::vector<QStringList> rows =
        ReadCsv(QString::fromLatin1(ReadBytes(dir.filePath(QStringLiteral("awkward.csv")))), u";");
    ASSERT_EQ(rows.size(), size_t(1 + texts.size()));
    const QStringList header = rows[0];
    ASSERT_EQ(header.size(), 10);
    EXPECT_EQ(header[8], "\"Nr\"");
    EXPECT_EQ(header[9], "Text;frei");
    QStringList read(texts.size()); // by the record's number: the records have no time to order them
    for (size_t row = 1; row < rows.size(); ++row) {
        EXPECT_EQ(rows[row].size(), 11); // every record line ends with the separator
        read[rows[row].value(8).toInt()] = rows[row].value(9);
    }
    EXPECT_EQ(read, texts);
}

// A target without its owner's write bit is refused, also for root, and stays as it was.
TEST_F(WindowTest, AReadOnlyTargetIsRefusedAndKept) {
    Open(StandardDb());
    SelectOrder(QStringLiteral("C300"));
    const QString file = dir.filePath(QStringLiteral("readonly.csv"));
    WriteBytes(file, "old");
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ExportTo(file, false);
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_TRUE(boxes->boxes[0].text.contains(QStringLiteral("Die Datei ist schreibgeschützt.")))
        << boxes->boxes[0].text.toStdString();
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("readonly*")}, QDir::Files | QDir::Hidden),
              QStringList{"readonly.csv"});
    ExpectIdle();
}

// The order's folder that cannot be made: the dialog proposes it all the same, an export into it says why it
// could not be made, and one into another folder is written.
TEST_F(WindowTest, AnOrderFolderThatCannotBeMadeSaysWhy) {
    Open(StandardDb());
    ASSERT_TRUE(boxes->boxes.empty());
    const QString exportFolder = dir.filePath(QStringLiteral("Export"));
    const QString notAFolder = QStringLiteral("\"%1\": Ist kein Ordner");
    struct Case {
        const char* what;
        QString working;  // the working folder at the click
        QString inTheWay; // a file that has a folder's name
        QString reason;   // after "Der Ordner "<working>/Export/A100" kann nicht angelegt werden. "
    };
    std::vector<Case> cases{
        {"a file named Export", dir.path(), exportFolder, notAFolder.arg(exportFolder)},
        {"a file named as the order's folder", dir.path(), exportFolder + "/A100", "Ist kein Ordner"},
    };
    // A working folder in which the system refuses the folder Export (read-only; for root: /sys).
    const RefusedFolder refused = FolderTheSystemRefuses(dir.path());
    if (!refused.path.isEmpty()) {
        const QString working = QFileInfo(refused.path).path();
        cases.push_back(
            {"a folder the system refuses", working, {}, u'"' + working + "/Export\": " + refused.reason});
    }
    SelectOrder(QStringLiteral("A100"));
    int records = 0;
    for (int b = 0; b <= 31; ++b)
        records += RecordsOfOrder1(b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.inTheWay.isEmpty()) Put(c.inTheWay, "no folder");
        const QString orderFolder = c.working + "/Export/A100";
        for (const bool perComponent : {false, true}) {
            boxes->boxes.clear();
            QDir::setCurrent(c.working);
            ExportTo(orderFolder + QStringLiteral("/Daten.csv"), perComponent);
            EXPECT_EQ(QDir::currentPath(), c.working);
            QDir::setCurrent(dir.path());
            EXPECT_EQ(lastDialog.FileName, orderFolder + QStringLiteral("/Daten.csv"));
            // Said before the dialog opens (the dialog itself falls back to a folder that exists, where a
            // user would not see why), and again when the folder is chosen after all.
            const QString failure =
                "Der Ordner \"" + orderFolder + "\" kann nicht angelegt werden. " + c.reason;
            ASSERT_EQ(boxes->boxes.size(), 2u);
            EXPECT_EQ(boxes->boxes[0].text,
                      failure + "\nWählen Sie im folgenden Dialog einen anderen Ordner.");
            EXPECT_EQ(boxes->boxes[1].text, failure);
            ExpectIdle();
        }
        boxes->boxes.clear();
        ExportTo(dir.filePath(QStringLiteral("anderswo.csv")), false);
        // From the test's own working folder: its order folder stands in the way only where a file does.
        ASSERT_EQ(boxes->boxes.size(), c.inTheWay.isEmpty() ? 0u : 1u) << "the folder's reason first";
        if (!c.inTheWay.isEmpty()) {
            EXPECT_TRUE(boxes->boxes[0].text.contains("kann nicht angelegt werden"));
        }
        EXPECT_EQ(ReadLines(dir.filePath(QStringLiteral("anderswo.csv"))).size(), 1 + records);
        if (!c.inTheWay.isEmpty()) QFile::remove(c.inTheWay);
    }
}

// An order key that is no integer never reaches a statement, for one file as for one per component: the
// command stops before its dialog.
// The chosen name follows the rules of every output: a device is written straight through and stays a
// device; a folder, a socket, the open database, a device for files per component, and an order's folder
// that another account's link leads elsewhere are refused with a German box before anything is written.
TEST_F(WindowTest, TheChosenNameIsWrittenAsItIsOrRefusedBeforeWriting) {
    const QString database = dir.filePath(QStringLiteral("data/own.fdb"));
    MakeDatabase(database, StandardDatabase());
    const QByteArray databaseBefore = ReadBytes(database);
    Open(database);
    SelectOrder(QStringLiteral("C300"));
    const auto kindOf = [](const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : mode_t{0};
    };
    const QString target = dir.filePath(QStringLiteral("target"));
    const struct {
        const char* what;
        std::function<bool()> make; // false: this machine cannot make it
        QString chosen;
        bool perComponent;
        QString inBox;    // empty: written without a box
        mode_t kindAfter; // of the chosen name; 0: nothing there
    } cases[] = {
        {"a device that takes everything",
         [&] { return ::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         target,
         false,
         {},
         S_IFCHR},
        {"a device per component",
         [&] { return ::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         target, true, QStringLiteral("lassen sich keine Dateinamen ableiten"), S_IFCHR},
        {"a device for a workbook per component, which is one file",
         [&] {
             return ::mknod(QFile::encodeName(target + ".xlsx").constData(), S_IFCHR | 0666, makedev(1, 3)) ==
                    0;
         },
         target + ".xlsx",
         true,
         {},
         S_IFCHR},
        {"a folder", [&] { return QDir().mkpath(target); }, target, false,
         QStringLiteral("Ein Ordner trägt diesen Namen."), S_IFDIR},
        {"a socket",
         [&] {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, QFile::encodeName(target).constData(),
                          sizeof address.sun_path - 1);
             const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         },
         target, false, QStringLiteral("Unter diesem Namen liegt ein Socket."), S_IFSOCK},
        {"the open database", [] { return true; }, database, false, QStringLiteral("die geöffnete Datenbank"),
         S_IFREG},
        {"another account's link as the order's folder",
         [&] {
             if (::geteuid() != 0) return false; // a link of another account is made by root
             QDir().mkpath(dir.filePath(QStringLiteral("elsewhere")));
             QDir(dir.filePath(QStringLiteral("Export/C300")))
                 .removeRecursively(); // made by the exports before
             return QFile::link(dir.filePath(QStringLiteral("elsewhere")),
                                dir.filePath(QStringLiteral("Export/C300"))) &&
                    ::lchown(QFile::encodeName(dir.filePath(QStringLiteral("Export/C300"))).constData(),
                             65534, 65534) == 0;
         },
         dir.filePath(QStringLiteral("Export/C300/Daten.csv")), false,
         QStringLiteral("ist ein symbolischer Verweis, den ein anderes Konto (nobody) angelegt hat"), 0},
    };
    QDir().mkpath(dir.filePath(QStringLiteral("Export")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.make()) {
            std::printf("[  SKIP    ] %s: cannot be made here\n", c.what);
            continue;
        }
        boxes->boxes.clear();
        // A device's name says nothing about the format: the type shown does.
        answerType = c.chosen.endsWith(QStringLiteral(".xlsx")) ? 3 : 1;
        ExportTo(c.chosen, c.perComponent);
        if (c.inBox.isEmpty()) {
            EXPECT_TRUE(boxes->boxes.empty()) << boxes->boxes[0].text.toStdString();
        } else {
            ASSERT_EQ(boxes->boxes.size(), 1u);
            EXPECT_TRUE(boxes->boxes[0].text.contains(c.inBox)) << boxes->boxes[0].text.toStdString();
        }
        EXPECT_EQ(kindOf(c.chosen), c.kindAfter);
        EXPECT_TRUE(ReadBytes(database) == databaseBefore) << "the database was changed";
        EXPECT_TRUE(CsvFiles(dir.path()).isEmpty() &&
                    CsvFiles(dir.filePath(QStringLiteral("elsewhere"))).isEmpty());
        ExpectIdle();
        QFile::remove(target);
        QFile::remove(target + ".xlsx");
        QDir(target).removeRecursively();
    }
}

// An order key that is no integer never reaches a statement: the command stops before its dialog.
TEST_F(WindowTest, ANonIntegerOrderKeyIsRefusedBeforeAnyStatement) {
    const QString database = dir.filePath(QStringLiteral("textkey.fdb"));
    MakeDatabase(database,
                 {QStringLiteral("create table auftraege (AUFTRAGKEY varchar(20) not null primary key, "
                                 "VERSUCHSNR varchar(20))"),
                  QStringLiteral("create table Messdaten (AUFTRAGKEY varchar(20), BAUTEILNR integer, "
                                 "Zeitpunkt timestamp, W double precision)"),
                  QStringLiteral("insert into auftraege values ('1 or 1=1', 'T1')"),
                  QStringLiteral("insert into Messdaten values ('1 or 1=1', 3, current_timestamp, 1)")});
    TFoExport& w = Open(database);
    ASSERT_TRUE(boxes->boxes.empty());
    for (const bool perComponent : {true, false}) {
        SCOPED_TRACE(perComponent ? "per component" : "one file");
        boxes->boxes.clear();
        ExportTo(dir.filePath(QStringLiteral("t.csv")), perComponent);
        ASSERT_EQ(boxes->boxes.size(), 1u);
        EXPECT_TRUE(boxes->boxes[0].text.contains(QStringLiteral("\"1 or 1=1\" ist keine ganze Zahl")));
        EXPECT_EQ(dialogShown, 0);
        EXPECT_EQ(w.Messdaten->SQL.size(), 2); // no statement was given to the query
        EXPECT_TRUE(w.Messdaten->Active());
        EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("Export"))).exists());
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("t.csv"))));
        ExpectIdle();
    }
}

} // namespace
} // namespace qrt::test
