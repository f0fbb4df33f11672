// The window's file types: the save dialog offers the three formats, the chosen type decides (a name without
// an extension gets the type's, ".xlsx" is always a workbook), the choice is kept in [PROGRAMM] Exportformat
// and proposed again; per component with each type; "Abbruch" during a workbook's records and its packing.
#include "WindowFixture.h"
#include "support/PythonReaders.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>
#include <sys/resource.h>
#include <unistd.h>

namespace qrt::test {

namespace {

QStringList SheetNames(const QJsonArray& sheets) {
    QStringList names;
    for (const QJsonValue& sheet : sheets)
        names << sheet.toObject()["name"].toString();
    return names;
}

QList<int> SheetRows(const QJsonArray& sheets) {
    QList<int> rows;
    for (const QJsonValue& sheet : sheets)
        rows << static_cast<int>(sheet.toObject()["rows"].toArray().size());
    return rows;
}

int CsvRecords(const QString& path) {
    return static_cast<int>(RunReader("read_csv.py", {path, ""}).object()["values"].toArray().size());
}

} // namespace

using ExportFormatTest = WindowTest;

TEST_F(ExportFormatTest, TheChosenFileTypeDecidesAndIsProposedAgain) {
    Open(StandardDb());
    SelectOrder(QStringLiteral("C300")); // component 5: 250 records, 6: 10
    const QString folder = dir.path() + QStringLiteral("/Export/C300/");

    // First the classic file is proposed, its type first and preselected.
    answerFile = folder + "Daten";
    answerType = 3; // "Excel-Arbeitsmappe (*.xlsx)"
    ExportTo(answerFile, false);
    EXPECT_EQ(lastDialog.Filters, (QStringList{"CSV-Datei (*.csv)", "CSV UTF-8 für Analyse-Werkzeuge (*.csv)",
                                               "Excel-Arbeitsmappe (*.xlsx)", "MATLAB-Datei (*.mat)"}));
    EXPECT_EQ(lastDialog.FilterIndex, 1);
    EXPECT_EQ(lastDialog.FileName, folder + "Daten.csv");
    QJsonArray book = RunReader("read_xlsx.py", {folder + "Daten.xlsx"}).array();
    EXPECT_EQ(SheetNames(book), QStringList{"Daten"});
    EXPECT_EQ(SheetRows(book), QList<int>{1 + 260});
    EXPECT_TRUE(IniText().contains("Exportformat=xlsx")) << IniText().toStdString();
    EXPECT_EQ(window->StatusLabel->FullText(),
              QStringLiteral("1 Datei, 260 Datensätze; Daten.xlsx: 1 Blatt"));
    ExpectIdle();

    // The remembered type is proposed with its extension; a name ending in ".xlsx" is a workbook whichever
    // type is shown; per component one workbook with a sheet per component in component order.
    answerType = 1;
    ExportTo(folder + "Bauteile.xlsx", true);
    EXPECT_EQ(lastDialog.FilterIndex, 3);
    EXPECT_EQ(lastDialog.FileName, folder + "Daten.xlsx");
    book = RunReader("read_xlsx.py", {folder + "Bauteile.xlsx"}).array();
    EXPECT_EQ(SheetNames(book), (QStringList{"Bauteil 05", "Bauteil 06"}));
    EXPECT_EQ(SheetRows(book), (QList<int>{1 + 250, 1 + 10}));
    EXPECT_EQ(window->StatusLabel->FullText(),
              QStringLiteral("1 Datei, 260 Datensätze; Bauteile.xlsx: 2 Blätter"));
    EXPECT_FALSE(QFileInfo::exists(folder + "Bauteile_05.csv"));

    // CSV UTF-8, one file and per component: pandas reads every record.
    answerType = 2;
    ExportTo(folder + "Analyse", false);
    EXPECT_EQ(CsvRecords(folder + "Analyse.csv"), 260);
    EXPECT_TRUE(ReadBytes(folder + "Analyse.csv").contains(",")) << "not the classic file";
    EXPECT_TRUE(IniText().contains("Exportformat=csv-utf8")) << IniText().toStdString();
    EXPECT_EQ(window->StatusLabel->FullText(), QStringLiteral("1 Datei, 260 Datensätze"));
    ExportTo(folder + "Analyse.csv", true);
    EXPECT_EQ(lastDialog.FilterIndex, 2);
    EXPECT_EQ(lastDialog.FileName, folder + "Daten.csv");
    EXPECT_EQ(CsvRecords(folder + "Analyse_05.csv"), 250);
    EXPECT_EQ(CsvRecords(folder + "Analyse_06.csv"), 10);

    // Back to the classic file: as always, ";" between the values.
    answerType = 1;
    ExportTo(folder + "Klassisch.csv", false);
    EXPECT_EQ(ReadLines(folder + "Klassisch.csv").size(), 1 + 260);
    EXPECT_TRUE(ReadLines(folder + "Klassisch.csv").value(1).contains(';'));
    EXPECT_TRUE(IniText().contains("Exportformat=csv")) << IniText().toStdString();

    // The Excel type kept and ".csv" typed: the classic file, and that is the format kept.
    answerType = 3;
    ExportTo(folder + "Probe.csv", false);
    EXPECT_TRUE(ReadLines(folder + "Probe.csv").value(1).contains(';'));
    EXPECT_FALSE(ReadBytes(folder + "Probe.csv").startsWith("PK")) << "a workbook";
    EXPECT_TRUE(IniText().contains("Exportformat=csv\r\n")) << IniText().toStdString();
}

// A setting that names no format proposes the classic file.
TEST_F(ExportFormatTest, AnUnknownSettingProposesTheClassicFile) {
    Settings(StandardDb(), "[PROGRAMM]\r\nExportformat=pdf\r\n");
    Open();
    SelectOrder(QStringLiteral("C300"));
    answerFile.clear(); // cancelled
    window->BtnExport->click();
    EXPECT_EQ(lastDialog.FilterIndex, 1);
    EXPECT_TRUE(lastDialog.FileName.endsWith("/Daten.csv"));
}

// "Abbruch" while a workbook's records are written and while it is packed: the workbook is discarded, the
// older file of its name stays and nothing else is left; CSV UTF-8 is discarded likewise.
TEST_F(ExportFormatTest, AbbruchDiscardsTheNewFormatsAlsoWhileAWorkbookIsPacked) {
    const QString big = dir.path() + QStringLiteral("/big.fdb");
    QStringList sql = StandardSchema();
    sql << QStringLiteral("insert into auftraege values (1, 'BIG', 'b')") << InsertRecords(1, 3, 150000);
    MakeDatabase(big, sql);
    Open(big);
    SelectOrder(QStringLiteral("BIG"));
    const QString folder = dir.path() + QStringLiteral("/Export/BIG/");
    QDir().mkpath(folder);
    struct TCase {
        const char* name;
        int type;
        const char* file;
        bool whilePacking;
    };
    for (const TCase& c :
         {TCase{"csv-utf8", 2, "Daten.csv", false}, TCase{"xlsx records", 3, "Daten.xlsx", false},
          TCase{"xlsx packing", 3, "Daten.xlsx", true}}) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder + c.file, "the previous export");
        // Clicked once the bar shows the records under way, or the packing's steps (0..1000).
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const bool packing = window->ProgressBar->maximum() == 1000;
            if (packing == c.whilePacking && window->ProgressBar->value() > 0 &&
                !window->AbbruchBtn->isHidden()) {
                window->AbbruchBtn->click();
                watch.stop();
            }
        });
        watch.start();
        answerType = c.type;
        ExportTo(folder + c.file, false);
        EXPECT_FALSE(watch.isActive()) << "the export ended before Abbruch";
        EXPECT_EQ(ReadBytes(folder + c.file), "the previous export");
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{c.file});
        ExpectIdle();
        QFile::remove(folder + c.file);
    }
}

// A MAT export whose records would take more than half of the memory the window can take asks first, "Nein"
// the default: "Nein" writes nothing, "Ja" writes the file. The window runs the export under an
// address-space limit (ulimit -v) 512 MiB above what it maps.
TEST_F(ExportFormatTest, ABigMatExportAsksFirst) {
    const QString wide = dir.path() + QStringLiteral("/wide.fdb");
    QStringList sql = StandardSchema();
    sql << QStringLiteral("alter table Messdaten add NOTIZ varchar(32000) character set none")
        << QStringLiteral("insert into auftraege values (1, 'WIDE', 'w')") << InsertRecords(1, 1, 10000);
    MakeDatabase(wide, sql);
    Open(wide);
    SelectOrder(QStringLiteral("WIDE"));
    const QString folder = dir.path() + QStringLiteral("/Export/WIDE/");
    QDir().mkpath(folder);
    answerType = 4;
    for (const TModalResult answer : {TModalResult::mrNo, TModalResult::mrYes}) {
        SCOPED_TRACE(answer == TModalResult::mrYes ? "Ja" : "Nein");
        boxes->boxes.clear();
        boxes->Answer(answer);
        QFile statm(QStringLiteral("/proc/self/statm"));
        ASSERT_TRUE(statm.open(QIODevice::ReadOnly));
        const rlim_t mapped = statm.readAll().split(' ').value(0).toULongLong() * ::sysconf(_SC_PAGESIZE);
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
        const rlimit limited{mapped + (rlim_t{512} << 20), saved.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
        ExportTo(folder + QStringLiteral("Daten.mat"), false);
        ::setrlimit(RLIMIT_AS, &saved);
        ASSERT_EQ(boxes->boxes.size(), 1u);
        const ShownBox& box = boxes->boxes.front();
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Die MATLAB-Datei \"%1Daten.mat\" hält beim Schreiben "
                                                       "etwa 1.225 MB im Arbeitsspeicher; verfügbar sind ")
                                            .arg(folder)))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith(QStringLiteral("Trotzdem exportieren?"))) << box.text.toStdString();
        EXPECT_EQ(box.buttons, (TMsgDlgButtons{TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes}));
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("Daten.mat")), answer == TModalResult::mrYes);
        ExpectIdle();
    }
}

} // namespace qrt::test
