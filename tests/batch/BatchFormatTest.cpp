// The real qrtexport-batch writing CSV UTF-8, xlsx and MAT files (--format), read back by pandas, openpyxl,
// Octave and h5py, and its manifest (--manifest) after a complete, a failed and a stopped run.
#include "BatchSuite.h"
#include "support/MeasurementDb.h"
#include "support/ProgramProcess.h"
#include "support/PythonReaders.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qrt::test;

namespace {

constexpr int kBigRecords = 300000;

// Orders: 1 A100 (component 5: 3 records, 6: 2); 2 TIE (component 1: 3, 2: 4 of which pairs share a time,
// 3: 2); 5 BIG (component 7: kBigRecords); 6 NUL (component 1: 1, its comment with a NUL and an "ü").
QStringList FormatDatabase() {
    QStringList sql = StandardSchema();
    sql << "insert into auftraege values (1, 'A100', 'a')"
        << "insert into auftraege values (2, 'TIE', 't')"
        << "insert into auftraege values (5, 'BIG', 'e')" << InsertRecords(1, 5, 3)
        << InsertRecords(1, 6, 2, 100) << InsertRecords(2, 1, 3) << InsertRecords(2, 2, 2)
        << InsertRecords(2, 2, 2) << InsertRecords(2, 3, 2) << InsertRecords(5, 7, kBigRecords)
        << "insert into auftraege values (6, 'NUL', 'n')" << InsertRecords(6, 1, 1)
        << "update Messdaten set KOMMENTAR = 'Mess' || ascii_char(0) || 'Eünde' "
           "where AUFTRAGKEY = 6";
    return sql;
}

QStringList SheetNames(const QJsonArray& sheets) {
    QStringList names;
    for (const QJsonValue& sheet : sheets)
        names << sheet.toObject()["name"].toString();
    return names;
}

QString Sha256Of(const QString& path) {
    return QString::fromLatin1(QCryptographicHash::hash(Get(path), QCryptographicHash::Sha256).toHex());
}

class BatchFormatTest : public TBatchSuite<BatchFormatTest> {
public:
    static constexpr const char* kDatabaseName = "formats.fdb";
    static QStringList DatabaseStatements() { return FormatDatabase(); }

protected:
    static QJsonObject Manifest(const QString& path) { return QJsonDocument::fromJson(Get(path)).object(); }

    // The program with its temporary folder in the test's own.
    QProcess& LaunchWithTemporaryFolder(const QStringList& arguments) {
        QDir().mkpath(temporaryFolder);
        return programs.Launch(QRTEXPORT_BATCH_PATH, work, arguments, "1",
                               [&](QProcessEnvironment& env) { env.insert("TMPDIR", temporaryFolder); });
    }
    QString temporaryFolder = root.path() + "/tmp";

    // Starts a big export into folder and signals it once the workbook is packed (its temporary file grows:
    // the library writes nothing into it before) or while its records are written; answers the process.
    QProcess& StopBigExport(const QString& folder, const QStringList& more, bool whilePacking) {
        QProcess& process = programs.Launch(QRTEXPORT_BATCH_PATH, work,
                                            QStringList{"BIG", "-o", folder + "/Daten.xlsx"} + more);
        // The workbook's file has no name while it is built: the process holds it as "#inode (deleted)".
        const auto reached = [&] {
            const QDir fds(QStringLiteral("/proc/%1/fd").arg(process.processId()));
            for (const QFileInfo& fd :
                 fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                if (fd.symLinkTarget().startsWith(folder + "/#") && (!whilePacking || fd.size() > 0))
                    return true;
            return false;
        };
        EXPECT_TRUE(WaitFor([&] { return reached() || process.state() == QProcess::NotRunning; }, 60000));
        EXPECT_TRUE(reached()) << "the export ended before the signal";
        EXPECT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
        return process;
    }
};

} // namespace

// Each format, one file and per component, to its default name: CSV UTF-8 files as pandas reads them with its
// defaults, one workbook with a sheet per component in component order (also where records share a time,
// which the one-pass walk leaves to a component's own statement), the summary's format and sheets.
TEST_F(BatchFormatTest, EachFormatOneFileAndPerComponent) {
    ProgramRun run = Batch({"--format", "csv-utf8", "A100", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonObject csv = RunReader("read_csv.py", {work + "/Export/A100/Daten.csv", "ZEITPUNKT"}).object();
    EXPECT_EQ(csv["values"].toArray().size(), 5);
    EXPECT_EQ(csv["columns"].toArray().size(), 10); // no column shifted by a trailing separator
    EXPECT_EQ(csv["dtypes"].toArray()[2].toString(), "datetime64[ns]");
    EXPECT_EQ(csv["dtypes"].toArray()[3].toString(), "float64");

    run = Batch({"--format=csv-utf8", "-p", "TIE", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<int> perComponent{3, 4, 2};
    for (int component = 1; component <= 3; ++component) {
        SCOPED_TRACE(component);
        csv =
            RunReader("read_csv.py", {work + QStringLiteral("/Export/TIE/Daten_0%1.csv").arg(component), ""})
                .object();
        EXPECT_EQ(csv["values"].toArray().size(), perComponent[component - 1]);
    }

    run = Batch({"--format", "xlsx", "A100"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonArray book = RunReader("read_xlsx.py", {work + "/Export/A100/Daten.xlsx"}).array();
    EXPECT_EQ(SheetNames(book), QStringList{"Daten"});
    EXPECT_EQ(book[0].toObject()["rows"].toArray().size(), 1 + 5);
    EXPECT_TRUE(run.err.contains("Daten.xlsx: 5 Datensätze")) << run.err.toStdString();

    run = Batch({"--format", "xlsx", "-p", "TIE", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    book = RunReader("read_xlsx.py", {work + "/Export/TIE/Daten.xlsx"}).array();
    EXPECT_EQ(SheetNames(book), (QStringList{"Bauteil 01", "Bauteil 02", "Bauteil 03"}));
    for (int sheet = 0; sheet < 3; ++sheet)
        EXPECT_EQ(book[sheet].toObject()["rows"].toArray().size(), 1 + perComponent[sheet]) << sheet;
    const QJsonArray summary = QJsonDocument::fromJson(run.out).array();
    ASSERT_EQ(summary.size(), 1);
    const QJsonObject file = summary[0].toObject();
    EXPECT_EQ(file["path"].toString(), work + "/Export/TIE/Daten.xlsx");
    EXPECT_TRUE(file["component"].isNull());
    EXPECT_EQ(file["records"].toInt(), 9);
    EXPECT_EQ(file["format"].toString(), "xlsx");
    EXPECT_EQ(file["sheets"].toInt(), 3);
    EXPECT_FALSE(file.contains("textsCut"));
    EXPECT_EQ(file["bytes"].toInt(), QFileInfo(work + "/Export/TIE/Daten.xlsx").size());
    EXPECT_TRUE(run.err.contains("3 Blätter")) << run.err.toStdString();

    // Several orders into a folder: each order's workbook named after the format; the classic file stays the
    // default and says its format.
    run = Batch({"--format", "xlsx", "A100", "TIE", "-o", "many", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Files(work + "/many"), (QStringList{"A100/Daten.xlsx", "TIE/Daten.xlsx"}));
    run = Batch({"A100", "--json", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(run.out).array()[0].toObject()["format"].toString(), "csv");
    EXPECT_FALSE(QJsonDocument::fromJson(run.out).array()[0].toObject().contains("sheets"));

    for (const QStringList& bad : {QStringList{"--format", "xls", "A100"}, QStringList{"--format", "A100"},
                                   QStringList{"--manifest", "-", "A100"}}) {
        run = Batch(bad);
        EXPECT_EQ(run.exitCode, 2) << bad.join(' ').toStdString() << run.err.toStdString();
    }
}

// MAT files as Octave's load and h5py read them: one file with Daten, per component one file with a
// variable per component; the JSON summary and the terminal count the variables, standard output gets the
// same bytes as the file; v7.3 takes numeric columns only and says which column it refuses.
TEST_F(BatchFormatTest, MatFilesOneAndPerComponent) {
    ProgramRun run = Batch({"--format", "mat", "A100", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString one = work + "/Export/A100/Daten.mat";
    QJsonObject mat = RunOctave("read_mat.m", {one}).object();
    const QJsonObject daten = mat["Daten"].toObject();
    EXPECT_TRUE(daten["names"].toArray().contains(QJsonValue("ZEITPUNKT"))) << run.out.toStdString();
    EXPECT_TRUE(daten["names"].toArray().contains(QJsonValue("KOMMENTAR")));
    for (const QJsonValue& name : daten["names"].toArray())
        EXPECT_EQ(daten["fields"].toObject()[name.toString()].toObject()["size"].toArray(),
                  QJsonArray({5, 1}))
            << name.toString().toStdString();
    const QJsonObject info = mat["Info"].toObject()["fields"].toObject();
    EXPECT_EQ(info["Pruefnummer"].toObject()["text"].toString(), "A100");
    EXPECT_EQ(info["Auftragskey"].toObject()["values"].toArray(), QJsonArray({"1"}));
    QJsonObject file = QJsonDocument::fromJson(run.out).array()[0].toObject();
    EXPECT_EQ(file["format"].toString(), "mat");
    EXPECT_EQ(file["variables"].toInt(), 1);
    EXPECT_EQ(file["bytes"].toInt(), QFileInfo(one).size());
    run = Batch({"--format", "mat", "A100", "-o", "-", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, Get(one)); // the same records, the same bytes

    run = Batch({"-p", "TIE", "-o", "TIE.mat"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("3 Variablen")) << run.err.toStdString();
    mat = RunOctave("read_mat.m", {work + "/TIE.mat"}).object();
    EXPECT_EQ(mat.keys(), (QStringList{"Bauteil_01", "Bauteil_02", "Bauteil_03", "Info"}));
    const QList<int> perComponent{3, 4, 2};
    for (int component = 1; component <= 3; ++component) {
        const QJsonObject part = mat[QStringLiteral("Bauteil_0%1").arg(component)].toObject();
        EXPECT_EQ(part["fields"].toObject()["SPANNUNG"].toObject()["size"].toArray(),
                  QJsonArray({perComponent[component - 1], 1}))
            << component;
    }

    run = Batch({"--format", "mat", "--mat-version", "7.3", "A100", "-o", "v73.mat", "--manifest", "m.json",
                 "--columns", "Zeitpunkt,Spannung", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    mat = RunReader("read_mat.py", {work + "/v73.mat", "h5py"}).object();
    EXPECT_TRUE(mat["header"].toString().startsWith("MATLAB 7.3 MAT-file"))
        << mat["header"].toString().toStdString();
    EXPECT_EQ(mat["Daten"].toObject()["names"].toArray(), QJsonArray({"ZEITPUNKT", "SPANNUNG"}));
    const QJsonObject manifest = QJsonDocument::fromJson(Get(work + "/m.json")).object();
    EXPECT_EQ(manifest["format"].toString(), "mat");
    EXPECT_EQ(manifest["matVersion"].toString(), "7.3");
    run = Batch({"--format", "mat", "--mat-version", "7.3", "A100", "-o", "v73.mat", "-q"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("die Spalte \"KOMMENTAR\" hält Texte")) << run.err.toStdString();
    EXPECT_EQ(mat, RunReader("read_mat.py", {work + "/v73.mat", "h5py"}).object()); // the older file stays

    // A version for a file that is no MAT file, whatever chose its format: --format, -o's extension, the
    // default.
    for (const QStringList& bad : {QStringList{"--mat-version", "7.4", "A100"},
                                   QStringList{"--format", "csv", "--mat-version", "7.3", "A100"},
                                   QStringList{"--mat-version", "7", "A100", "-o", "x.csv"},
                                   QStringList{"--mat-version", "7", "A100", "-o", "x.xlsx"},
                                   QStringList{"--mat-version", "7", "A100", "TIE", "-o", "out"}}) {
        run = Batch(bad);
        EXPECT_EQ(run.exitCode, 2) << bad.join(' ').toStdString() << run.err.toStdString();
        if (bad.contains("7")) {
            EXPECT_TRUE(run.err.contains("--mat-version gilt nur für MATLAB-Dateien"))
                << run.err.toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(work + "/x.csv"));
    EXPECT_EQ(Batch({"--mat-version", "7", "A100", "-o", "v7.mat", "-q"}).exitCode, 0);
}

// A v7.3 file that the file-size limit cuts short: the message names the write, nothing is left, and the
// process ends with exit code 1 by itself (HDF5's clean-up at the end meets no file left open). The limit
// comes once the export holds its file, when the engine has what it needs (its lock file passes it).
TEST_F(BatchFormatTest, AFailedVersion73WriteEndsTheProcessCleanly) {
    const QString out = work + "/out";
    QDir().mkpath(out);
    QProcess& process = programs.Launch(
        QRTEXPORT_BATCH_PATH, work,
        {"--format", "mat", "--mat-version", "7.3", "BIG", "-o", "out/big.mat", "--columns",
         "Zeitpunkt,Spannung,Strom,Leistung,Widerstand,Druck,Zaehler", "-q"},
        "1", {}, [](QProcess& p) { p.setChildProcessModifier([] { ::signal(SIGXFSZ, SIG_IGN); }); });
    ASSERT_TRUE(
        WaitFor([&] { return WritesInto(process, out) || process.state() == QProcess::NotRunning; }, 60000));
    const rlimit limited{256 * 1024, RLIM_INFINITY};
    ASSERT_EQ(::prlimit(static_cast<pid_t>(process.processId()), RLIMIT_FSIZE, &limited, nullptr), 0);
    const ProgramRun run = AwaitEnd(process);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("kann nicht geschrieben werden")) << run.err.toStdString();
    EXPECT_EQ(Files(out), QStringList{});
}

// A MAT export whose records (their texts counted at the declared length) would take more than half of the
// memory the process can take gets one warning naming both figures and the ways to less, and goes on. The
// process runs under an address-space limit of 2 GiB (ulimit -v), which leaves it at most that.
TEST_F(BatchFormatTest, ABigMatExportIsWarnedOfAndGoesOn) {
    const QString wide = root.filePath(QStringLiteral("wide.fdb"));
    QStringList sql = StandardSchema();
    sql << "alter table Messdaten add NOTIZ varchar(32000) character set none"
        << "insert into auftraege values (1, 'WIDE', 'w')" << InsertRecords(1, 1, 20000);
    MakeDatabase(wide, sql);
    Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + wide.toUtf8() + "\r\n");
    const auto limited = [](QProcess& p) {
        p.setChildProcessModifier([] {
            const rlimit addressSpace{rlim_t{2} << 30, rlim_t{2} << 30};
            ::setrlimit(RLIMIT_AS, &addressSpace);
        });
    };
    const QStringList arguments{"--format", "mat", "WIDE", "-o", "wide.mat", "-q"};
    ProgramRun run = AwaitEnd(programs.Launch(QRTEXPORT_BATCH_PATH, work, arguments, "1", {}, limited));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString err = QString::fromLocal8Bit(run.err);
    static const QRegularExpression warning(
        "^Warnung: Die MATLAB-Datei \"[^\"]*/wide.mat\" hält beim Schreiben etwa ([0-9.]+) MB im "
        "Arbeitsspeicher; verfügbar sind ([0-9.]+) MB\\. Mit --format csv-utf8, .*er läuft weiter\\.\n$");
    const QRegularExpressionMatch said = warning.match(err);
    ASSERT_TRUE(said.hasMatch()) << run.err.toStdString();
    // 20,000 records of 9 numbers (8 bytes) and two texts of 40 and 32,000 characters (100 bytes and 4 per
    // character): 2,568,640,000 bytes.
    EXPECT_EQ(said.captured(1), "2.450");
    EXPECT_LE(said.captured(2).remove(u'.').toInt(), 2048);
    EXPECT_GT(QFileInfo(work + "/wide.mat").size(), 0);
    // Per component, once for the file of every component's variable.
    run = AwaitEnd(programs.Launch(QRTEXPORT_BATCH_PATH, work,
                                   {"--format", "mat", "-p", "WIDE", "-o", "parts.mat", "-q"}, "1", {},
                                   limited));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err.count("Warnung: Die MATLAB-Datei"), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("parts.mat\" hält beim Schreiben etwa 2.450 MB")) << run.err.toStdString();

    // Without the limit the machine's memory holds it: no warning.
    run = Batch(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
}

// The name's extension decides where it names a format (letter case aside), and a --format that says
// otherwise is refused; no or another extension takes --format; the per-component names cut the base name
// as always.
TEST_F(BatchFormatTest, TheOutputsExtensionNamesTheFormat) {
    const struct {
        QStringList arguments;
        int exitCode;
        QStringList files; // under the case's folder
        QString format;    // of the summary's first file
    } cases[] = {
        {{"A100", "-o", "x.xlsx"}, 0, {"x.xlsx"}, "xlsx"},
        {{"A100", "-o", "X.XLSX"}, 0, {"X.XLSX"}, "xlsx"},
        {{"--format", "csv-utf8", "A100", "-o", "u.csv"}, 0, {"u.csv"}, "csv-utf8"},
        {{"--format", "xlsx", "A100", "-o", "Daten.txt"}, 0, {"Daten.txt"}, "xlsx"},
        {{"-p", "A100", "-o", "DATEN.CSV"}, 0, {"DATEN.CSV_05.csv", "DATEN.CSV_06.csv"}, "csv"},
        {{"--format", "xlsx", "A100", "-o", "x.csv"}, 2, {}, ""},
        {{"--format", "csv", "A100", "-o", "x.Xlsx"}, 2, {}, ""},
        {{"--format=csv-utf8", "A100", "-o", "x.xlsx"}, 2, {}, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const QString folder = QStringLiteral("case%1").arg(++n);
        QStringList arguments = c.arguments;
        const qsizetype o = arguments.indexOf("-o") + 1;
        arguments[o] = folder + u'/' + arguments[o];
        QDir(work).mkpath(folder);
        const ProgramRun run = Batch(arguments + QStringList{"--json", "-q"});
        ASSERT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(Files(work + u'/' + folder), c.files);
        if (c.exitCode != 0) {
            EXPECT_TRUE(run.err.contains("widerspricht")) << run.err.toStdString();
            continue;
        }
        EXPECT_EQ(QJsonDocument::fromJson(run.out).array()[0].toObject()["format"].toString(), c.format);
    }
    EXPECT_EQ(RunReader("read_xlsx.py", {work + "/case1/x.xlsx"}).array().size(), 1);
    // openpyxl goes by the name; the workbooks under other names are the same zip.
    EXPECT_TRUE(Get(work + "/case2/X.XLSX").startsWith("PK\x03\x04"));
    EXPECT_TRUE(Get(work + "/case4/Daten.txt").startsWith("PK\x03\x04"));
    EXPECT_TRUE(Get(work + "/case3/u.csv").contains(',')) << "not CSV UTF-8";

    // The contradiction is the call's own: refused before the command connects, so also where the
    // database cannot be reached.
    Put(work + "/Config/MORVANEK.INI",
        "[Path]\r\nDB_QRTAK=" + (root.path() + "/fehlt.fdb").toUtf8() + "\r\n");
    const ProgramRun unconnected = Batch({"--format", "xlsx", "A100", "-o", "y.csv"});
    EXPECT_EQ(unconnected.exitCode, 2) << unconnected.err.toStdString();
    EXPECT_TRUE(unconnected.err.contains("widerspricht")) << unconnected.err.toStdString();
}

// The same records give the same workbook, byte for byte, also a second later (its library would write the
// moment of writing into it), one file and one sheet per component alike; readers still open it.
TEST_F(BatchFormatTest, TheSameRecordsGiveTheSameWorkbookBytes) {
    for (const QStringList& arguments : {QStringList{"A100"}, QStringList{"-p", "TIE"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QByteArray first;
        for (const QString& name : {QStringLiteral("first.xlsx"), QStringLiteral("second.xlsx")}) {
            if (!first.isEmpty()) QThread::msleep(1100); // the next second on any clock
            const ProgramRun run = Batch(arguments + QStringList{"-o", name, "-q"});
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            if (first.isEmpty()) first = Get(work + "/first.xlsx");
        }
        ASSERT_TRUE(first.startsWith("PK\x03\x04"));
        EXPECT_TRUE(Get(work + "/second.xlsx") == first) << "the workbooks differ";
        EXPECT_FALSE(RunReader("read_xlsx.py", {work + "/second.xlsx"}).array().isEmpty());
    }
}

// A text with a NUL read from the database: CSV UTF-8 keeps every character; a workbook, whose XML cannot
// hold a NUL, shows U+FFFD for it and the summary counts the cell.
// --help and the refusal of an unknown --format name the formats of the table, as the help has always read.
TEST_F(BatchFormatTest, TheHelpAndTheRefusalNameEveryFormat) {
    const ProgramRun help = Batch({"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
    const QString text = QString::fromLocal8Bit(help.out);
    for (const char* lines :
         {"\n      --format FORMAT  csv (die klassische Datei, Vorgabe), csv-utf8 (CSV "
          "für Analyse-Werkzeuge),\n"
          "                       xlsx (Excel-Arbeitsmappe; je Bauteil ein Blatt) oder mat "
          "(MATLAB, Octave,\n"
          "                       scipy; je Bauteil eine Variable)\n"
          "      --mat-version V  mit --format mat: 7 (gepackt, Vorgabe) oder 7.3 (HDF5, nur "
          "Zahlenspalten)\n",
          "\n  -o, --output PFAD    die Datei (sonst Export/<Versuchsnr>/Daten.csv, .xlsx "
          "bzw. .mat im\n"
          "                       Arbeitsordner);\n"
          "                       bei mehreren Aufträgen"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(lines))) << text.toStdString();
    const ProgramRun refused = Batch({"A100", "--format", "ods"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains("--format \"ods\": erlaubt sind csv, csv-utf8, xlsx und mat"))
        << refused.err.toStdString();
    EXPECT_TRUE(Files(work).filter("Export").isEmpty());
}

TEST_F(BatchFormatTest, ATextWithANulKeepsItsRest) {
    ProgramRun run = Batch({"--format", "csv-utf8", "NUL", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(Get(work + "/Export/NUL/Daten.csv").contains(QByteArray("Mess\0Eünde", 11)));

    run = Batch({"--format", "xlsx", "NUL", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray rows =
        RunReader("read_xlsx.py", {work + "/Export/NUL/Daten.xlsx"}).array()[0].toObject()["rows"].toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toArray().last().toArray()[1].toString(), QStringLiteral("Mess\uFFFDEünde"));
    EXPECT_EQ(QJsonDocument::fromJson(run.out).array()[0].toObject()["textsCut"].toInt(), 1);
}

// Per component a workbook is still one file, with a sheet per component: standard output and a FIFO take it
// as they take one file.
TEST_F(BatchFormatTest, APerComponentWorkbookGoesToStandardOutputOrAFifo) {
    ProgramRun run = Batch({"--format", "xlsx", "-p", "TIE", "-o", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    Put(root.path() + "/stdout.xlsx", run.out);
    EXPECT_EQ(SheetNames(RunReader("read_xlsx.py", {root.path() + "/stdout.xlsx"}).array()),
              (QStringList{"Bauteil 01", "Bauteil 02", "Bauteil 03"}));

    const QString fifo = root.path() + "/book.fifo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess& batch =
        programs.Launch(QRTEXPORT_BATCH_PATH, work, {"--format", "xlsx", "-p", "TIE", "-o", fifo});
    QFile reader(fifo);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    Put(root.path() + "/fifo.xlsx", reader.readAll());
    run = AwaitEnd(batch);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(SheetNames(RunReader("read_xlsx.py", {root.path() + "/fifo.xlsx"}).array()).size(), 3);
    EXPECT_FALSE(QFileInfo::exists(work + "/Export/TIE"));

    run = Batch({"--format", "csv-utf8", "-p", "TIE", "-o", "-"});
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
}

// The manifest of a complete run: the order, the snapshot's moment, the format and every file with its
// SHA-256 as the file holds it.
TEST_F(BatchFormatTest, ManifestOfACompleteRun) {
    QDir().mkpath(work + "/run");
    const ProgramRun run = Batch({"--format", "xlsx", "-p", "TIE", "--manifest", "run/manifest.json", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject manifest = Manifest(work + "/run/manifest.json");
    EXPECT_FALSE(manifest["version"].toString().isEmpty());
    EXPECT_EQ(manifest["database"].toString(), Database());
    EXPECT_EQ(manifest["orderKey"].toInt(), 2);
    EXPECT_EQ(manifest["testNumber"].toString(), "TIE");
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}$)")
                    .match(manifest["snapshot"].toString())
                    .hasMatch())
        << manifest["snapshot"].toString().toStdString();
    EXPECT_EQ(manifest["format"].toString(), "xlsx");
    EXPECT_TRUE(manifest["complete"].toBool());
    const QJsonArray files = manifest["files"].toArray();
    ASSERT_EQ(files.size(), 1);
    const QJsonObject file = files[0].toObject();
    const QString path = work + "/Export/TIE/Daten.xlsx";
    EXPECT_EQ(file["path"].toString(), path);
    EXPECT_TRUE(file["component"].isNull());
    EXPECT_EQ(file["records"].toInt(), 9);
    EXPECT_EQ(file["bytes"].toInt(), QFileInfo(path).size());
    EXPECT_EQ(file["sha256"].toString(), Sha256Of(path));
    // Nothing but the manifest beside it: it was written under a temporary name and renamed.
    EXPECT_EQ(Files(work + "/run"), QStringList{"manifest.json"});
}

// A failed run: the manifest is written all the same, "complete" false, with the files finished before the
// failure; several orders are listed under "orders".
// The manifest names the format the files were written in, also where -o's extension chose it, as the JSON
// summary does.
TEST_F(BatchFormatTest, TheManifestNamesTheFormatTheOutputsExtensionChose) {
    const struct {
        QStringList arguments;
        const char* format;
    } cases[] = {
        {{"-o", "m1/x.xlsx"}, "xlsx"},
        {{"-o", "m2/x.csv", "--format", "csv-utf8"}, "csv-utf8"},
        {{"-o", "m3/x.CSV"}, "csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun run =
            Batch(QStringList{"A100", "-q", "--json", "--manifest", "m.json"} + c.arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(run.out).array()[0].toObject()["format"].toString(), c.format);
        EXPECT_EQ(Manifest(work + "/m.json")["format"].toString(), c.format);
    }
}

TEST_F(BatchFormatTest, ManifestOfAFailedRunListsTheFinishedFiles) {
    QDir().mkpath(work + "/out/A100/Daten_05.csv"); // a folder where A100's first file belongs
    const ProgramRun run =
        Batch({"TIE", "A100", "-p", "--format", "csv-utf8", "-o", "out", "--manifest", "m.json", "-q"});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QJsonObject manifest = Manifest(work + "/m.json");
    EXPECT_FALSE(manifest["complete"].toBool());
    EXPECT_EQ(manifest["format"].toString(), "csv-utf8");
    EXPECT_FALSE(manifest.contains("files"));
    const QJsonArray orders = manifest["orders"].toArray();
    ASSERT_EQ(orders.size(), 2);
    EXPECT_EQ(orders[0].toObject()["testNumber"].toString(), "TIE");
    const QJsonArray finished = orders[0].toObject()["files"].toArray();
    ASSERT_EQ(finished.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject file = finished[i].toObject();
        EXPECT_EQ(file["component"].toInt(), i + 1);
        EXPECT_EQ(file["sha256"].toString(), Sha256Of(file["path"].toString()));
    }
    EXPECT_EQ(orders[1].toObject()["orderKey"].toInt(), 1);
    EXPECT_TRUE(orders[1].toObject()["files"].toArray().isEmpty());
}

// A stop while the records are written and a stop while the workbook is packed: the workbook is discarded,
// the older file of its name stays, nothing else is left, and the manifest says the run is incomplete.
TEST_F(BatchFormatTest, AStopDiscardsTheWorkbookAlsoWhileItIsPacked) {
    for (const bool whilePacking : {false, true}) {
        SCOPED_TRACE(whilePacking ? "packing" : "records");
        const QString folder = work + (whilePacking ? "/packing" : "/records");
        Put(folder + "/Daten.xlsx", "the previous export");
        QProcess& process =
            StopBigExport(folder, {"--format", "xlsx", "--manifest", folder + ".json"}, whilePacking);
        ASSERT_TRUE(process.waitForFinished(whilePacking ? 2000 : 10000)) << "no end within the stop's limit";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 130) << process.readAllStandardError().toStdString();
        EXPECT_EQ(Get(folder + "/Daten.xlsx"), "the previous export");
        EXPECT_EQ(Files(folder), QStringList{"Daten.xlsx"});
        const QJsonObject manifest = Manifest(folder + ".json");
        EXPECT_FALSE(manifest["complete"].toBool());
        EXPECT_EQ(manifest["testNumber"].toString(), "BIG");
        EXPECT_TRUE(manifest["files"].toArray().isEmpty());
    }
}

namespace {

// A FIFO's reading end, opened without waiting for a writer; closed with the test.
struct FifoReader {
    int fd = -1;
    explicit FifoReader(const QString& path) {
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fd, 0);
    }
    ~FifoReader() { ::close(fd); }
    // The bytes waiting in the FIFO, which nobody reads.
    int Waiting() const {
        int bytes = 0;
        return ::ioctl(fd, FIONREAD, &bytes) == 0 ? bytes : 0;
    }
};

} // namespace

// A process ended hard while it writes (a SIGKILL, or the stop's deadline) leaves no temporary file: not
// beside the target, nor the workbook's in the temporary folder when it goes to a FIFO.
TEST_F(BatchFormatTest, AHardEndLeavesNoTemporaryFile) {
    const struct {
        const char* name;
        const char* format;
        bool fifo;
    } cases[] = {{"csv", "csv", false}, {"xlsx", "xlsx", false}, {"xlsx-fifo", "xlsx", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = work + "/hard-" + c.name;
        const QString target = folder + "/Daten." + (c.fifo ? "fifo" : c.format);
        std::unique_ptr<FifoReader> reader;
        if (c.fifo) {
            QDir().mkpath(folder);
            reader = std::make_unique<FifoReader>(target);
        } else {
            Put(target, "the previous export");
        }
        QProcess& process = LaunchWithTemporaryFolder({"BIG", "-q", "--format", c.format, "-o", target});
        const QString building = c.fifo ? temporaryFolder : folder;
        ASSERT_TRUE(WaitFor(
            [&] { return WritesInto(process, building) || process.state() == QProcess::NotRunning; }));
        ASSERT_TRUE(WritesInto(process, building)) << "the export ended before the kill";
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGKILL), 0);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(Files(folder), c.fifo ? QStringList{} : QStringList{QFileInfo(target).fileName()});
        if (!c.fifo) {
            EXPECT_EQ(Get(target), "the previous export");
        }
        EXPECT_EQ(Files(temporaryFolder), QStringList{});
    }
}

// A stop while the output waits for a reader that takes nothing, or for a reader at all: the program gives
// the output up and ends by itself (its own message, which the stop's deadline would not print); the
// manifest says the run is incomplete and lists the order finished before (with the checksum of its bytes),
// where an older manifest said "complete", and no workbook is left in the temporary folder.
TEST_F(BatchFormatTest, AStopWhileTheOutputIsStalledStillWritesTheManifest) {
    for (const char* format : {"csv", "xlsx"})
        for (const bool reading : {true, false}) {
            SCOPED_TRACE(std::string(format) + (reading ? " reader takes nothing" : " no reader"));
            const QString folder = work + "/stalled-" + format + (reading ? "-read" : "-unread");
            const QString manifestPath = folder + ".json";
            Put(manifestPath, R"({"complete": true})");
            QDir().mkpath(folder + "/BIG");
            const QString fifo = folder + "/BIG/Daten." + format;
            std::unique_ptr<FifoReader> reader;
            if (reading)
                reader = std::make_unique<FifoReader>(fifo);
            else
                ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            QProcess& process = LaunchWithTemporaryFolder(
                {"A100", "BIG", "-q", "--format", format, "-o", folder, "--manifest", manifestPath});
            const QString finished = folder + "/A100/Daten." + format;
            // The FIFO is full, or A100 is done and BIG's output waits for its reader.
            ASSERT_TRUE(WaitFor(
                [&] {
                    if (process.state() == QProcess::NotRunning) return true;
                    return reading ? reader->Waiting() >= 65536 : QFileInfo::exists(finished);
                },
                60000));
            if (!reading) std::this_thread::sleep_for(std::chrono::milliseconds(800));
            ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
            ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
            ASSERT_TRUE(process.waitForFinished(5000)) << "no end within the stop's limit";
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), 130);
            EXPECT_TRUE(process.readAllStandardError().contains("Abgebrochen")) << "ended by the deadline";
            const QJsonObject manifest = Manifest(manifestPath);
            EXPECT_FALSE(manifest["complete"].toBool(true)) << Get(manifestPath).toStdString();
            const QJsonArray orders = manifest["orders"].toArray();
            ASSERT_EQ(orders.size(), 2);
            const QJsonArray files = orders[0].toObject()["files"].toArray();
            ASSERT_EQ(files.size(), 1);
            EXPECT_EQ(files[0].toObject()["path"].toString(), finished);
            EXPECT_EQ(files[0].toObject()["sha256"].toString(), Sha256Of(finished));
            EXPECT_TRUE(orders[1].toObject()["files"].toArray().isEmpty());
            EXPECT_EQ(Files(temporaryFolder), QStringList{});
        }
}

// The manifest vouches for the bytes the run wrote: a file that another writer replaced after the run
// finished it is listed with the checksum of what the run wrote, not of the other file.
TEST_F(BatchFormatTest, TheManifestChecksumIsOfTheBytesWritten) {
    const QString folder = work + "/replaced";
    QProcess& process = programs.Launch(QRTEXPORT_BATCH_PATH, work,
                                        {"A100", "BIG", "-q", "-o", folder, "--manifest", "m.json"});
    // A100's file is finished once BIG's is under way.
    ASSERT_TRUE(WaitFor(
        [&] { return WritesInto(process, folder + "/BIG") || process.state() == QProcess::NotRunning; }));
    ASSERT_TRUE(WritesInto(process, folder + "/BIG")) << "the run ended before the other writer came";
    const QString finished = folder + "/A100/Daten.csv";
    const QByteArray written = Get(finished);
    Put(finished + ".new", "another writer's file");
    ASSERT_TRUE(::rename(QFile::encodeName(finished + ".new").constData(),
                         QFile::encodeName(finished).constData()) == 0);
    const ProgramRun run = AwaitEnd(process);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray files = Manifest(work + "/m.json")["orders"].toArray()[0].toObject()["files"].toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].toObject()["sha256"].toString(),
              QString::fromLatin1(QCryptographicHash::hash(written, QCryptographicHash::Sha256).toHex()));
}
