// The real qrtexport-batch in a working folder with its settings file and an embedded database the test
// makes: orders chosen by test number, key or all; bad input; a stop by signal.
#include "support/HeldDatabase.h"
#include "support/MeasurementDb.h"
#include "support/ProgramProcess.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <csignal>

using namespace qrt::test;

namespace {

constexpr int kBigRecords = 300000;

// Orders: 1 A100 (components 5: 3 records, 6: 2), 2 B200 (component 1: 4), 3 and 4 both "DUP",
// 5 BIG (component 7: kBigRecords, and 2 records of component 0, which no file of its own takes).
QStringList BatchDatabase() {
    QStringList sql = StandardSchema();
    sql << QStringLiteral("insert into auftraege values (1, 'A100', 'a')")
        << QStringLiteral("insert into auftraege values (2, ' B200 ', 'b')")
        << QStringLiteral("insert into auftraege values (3, 'DUP', 'c')")
        << QStringLiteral("insert into auftraege values (4, 'DUP', 'd')")
        << QStringLiteral("insert into auftraege values (5, 'BIG', 'e')") << InsertRecords(1, 5, 3)
        << InsertRecords(1, 6, 2, 100) << InsertRecords(2, 1, 4) << InsertRecords(5, 7, kBigRecords)
        << InsertRecords(5, 0, 2, kBigRecords);
    return sql;
}

class BatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        suite = new QTemporaryDir;
        MakeDatabase(Database(), BatchDatabase());
    }
    static void TearDownTestSuite() {
        delete suite;
        suite = nullptr;
    }
    static QString Database() { return suite->filePath(QStringLiteral("batch.fdb")); }

    QTemporaryDir root;
    QString work = root.path() + "/work";
    ProgramProcesses programs{root.path()};

    void SetUp() override {
        Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + Database().toUtf8() + "\r\n");
    }

    using TRun = ProgramRun;
    TRun Batch(const QStringList& arguments) {
        return AwaitEnd(programs.Launch(QRTEXPORT_BATCH_PATH, work, arguments));
    }

    QStringList CsvFiles() const {
        QStringList files;
        for (QDirIterator it(root.path(), {"*.csv"}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            files << QDir(root.path()).relativeFilePath(it.next());
        files.sort();
        return files;
    }
    static int Lines(const QString& path) { return Get(path).count("\r\n"); }

    static QTemporaryDir* suite;
};

QTemporaryDir* BatchTest::suite = nullptr;

} // namespace

TEST_F(BatchTest, OrdersByTestNumberKeyOrAll) {
    // One order to its default file, as the window proposes it; the test number is compared trimmed.
    TRun run = Batch({"B200"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(CsvFiles(), QStringList{"work/Export/B200/Daten.csv"});
    EXPECT_EQ(Lines(work + "/Export/B200/Daten.csv"), 1 + 4);

    // By key, per component, to a file of the caller's choice; the JSON summary lists every file.
    run = Batch({"-p", "-k", "1", "-o", "out/A.csv", "--json", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QJsonArray files = QJsonDocument::fromJson(run.out).array();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].toObject()["path"].toString(), work + "/out/A_05.csv");
    EXPECT_EQ(files[0].toObject()["component"].toInt(), 5);
    EXPECT_EQ(files[0].toObject()["records"].toInt(), 3);
    EXPECT_EQ(files[0].toObject()["bytes"].toInt(), QFileInfo(work + "/out/A_05.csv").size());
    EXPECT_EQ(files[1].toObject()["records"].toInt(), 2);
    EXPECT_EQ(Lines(work + "/out/A_06.csv"), 1 + 2);

    // Short options bundled, the last one taking its value from the next argument.
    run = Batch({"-pqk", "1", "-o", "bundle/A.csv"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(Lines(work + "/bundle/A_05.csv"), 1 + 3);

    // Several orders into a folder: one folder per test number.
    run = Batch({"A100", "-k", "2", "-o", "many"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Lines(work + "/many/A100/Daten.csv"), 1 + 5);
    EXPECT_EQ(Lines(work + "/many/B200/Daten.csv"), 1 + 4);
    // One line per file on stderr when it is no terminal.
    EXPECT_TRUE(run.err.contains("many/A100/Daten.csv: 5 Datensätze")) << run.err.toStdString();

    run = Batch({"--list"});
    ASSERT_EQ(run.exitCode, 0);
    // In the upper grid's order: by test number.
    EXPECT_EQ(run.out, "2\t B200 \t4\n1\tA100\t5\n5\tBIG\t" + QByteArray::number(kBigRecords + 2) +
                           "\n3\tDUP\t0\n4\tDUP\t0\n");
}

// --list of the orders named, as text or JSON (every column as the upper grid shows it), with a header
// line on a terminal; the JSON summary of a whole-order file has "component": null.
TEST_F(BatchTest, ListsTheOrdersNamedAndSummariesForPrograms) {
    TRun run = Batch({"--list", "A100", "-k", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "1\tA100\t5\n2\t B200 \t4\n");

    run = Batch({"--list", "--json", "A100"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray listed = QJsonDocument::fromJson(run.out).array();
    ASSERT_EQ(listed.size(), 1) << run.out.toStdString();
    const QJsonObject a100 = listed[0].toObject();
    EXPECT_EQ(a100["orderKey"].toInteger(), 1);
    EXPECT_EQ(a100["testNumber"].toString(), "A100");
    EXPECT_EQ(a100["records"].toInteger(), 5);
    EXPECT_EQ(a100["columns"].toObject()["BEZEICHNUNG"].toString(), "a");

    QProcess terminal; // stdout on a terminal: `script` gives the command a pseudo-terminal
    terminal.setWorkingDirectory(work);
    terminal.start("script",
                   {"-qec", QStringLiteral("%1 --list A100").arg(QRTEXPORT_BATCH_PATH), "/dev/null"});
    ASSERT_TRUE(terminal.waitForFinished(60000));
    const QString shown = QString::fromUtf8(terminal.readAllStandardOutput());
    EXPECT_TRUE(shown.contains(QStringLiteral("Schlüssel\tVersuchsnr\tDatensätze"))) << shown.toStdString();
    // The bar on a terminal names the order beside the file.
    terminal.start("script",
                   {"-qec", QStringLiteral("%1 B200 -o bar.csv").arg(QRTEXPORT_BATCH_PATH), "/dev/null"});
    ASSERT_TRUE(terminal.waitForFinished(60000));
    const QString bar = QString::fromUtf8(terminal.readAllStandardOutput());
    EXPECT_TRUE(bar.contains(QStringLiteral("4/4 Datensätze")) &&
                bar.contains(QStringLiteral("B200 bar.csv")))
        << bar.toStdString();

    run = Batch({"A100", "-q", "--json", "-o", "whole.csv"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject file = QJsonDocument::fromJson(run.out).array()[0].toObject();
    EXPECT_TRUE(file.contains("component") && file["component"].isNull()) << run.out.toStdString();
}

TEST_F(BatchTest, BadInputIsRefusedWithExitCode2BeforeAnythingIsWritten) {
    QDir().mkpath(work + "/afolder");
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"X1"}, "Unbekannte Versuchsnummer \"X1\""},
        {{"DUP"}, "bezeichnet mehrere Aufträge (Auftragsschlüssel 3, 4)"},
        {{"-k", "1 or 1=1"}, "--key \"1 or 1=1\" ist keine ganze Zahl"},
        {{"-k", "99"}, "Unbekannter Auftragsschlüssel 99"},
        {{"--all", "A100"}, "schließen einander aus"},
        {{}, "Kein Auftrag angegeben"},
        {{"--frobnicate"}, "Unbekannte Option --frobnicate"},
        {{"-qx", "A100"}, "Unbekannte Option -x (in -qx)"},
        {{"--all"}, "Auftragsschlüsseln 3 und 4 würden in dieselbe Datei"}, // both "DUP"
        {{"-k", "99999999999999999999"}, "--key \"99999999999999999999\" ist keine ganze Zahl"},
        {{"A100", "-o", "afolder"}, "afolder\" kann nicht angelegt werden. Ein Ordner trägt diesen Namen."},
        {{"--all", "--settle", "5"}, "gelten nur mit --changed"},
        {{"--changed", "--settle", "soon"}, "--settle \"soon\": erwartet wird eine Zahl von Sekunden"},
        {{"--changed", "A100", "-o", "-"}, "--output - (die Standardausgabe) geht damit nicht"},
        {{"--watch", "0"}, "--watch \"0\": erwartet wird eine Zahl von Sekunden (1 bis 86400)"},
        {{"--watch", "10", "--chart", "SPANNUNG", "A100", "-o", "a.png"}, "--changed gilt nicht mit --chart"},
        {{"--watch", "5", "--list"}, "--watch gilt nicht mit --list"},
        {{"A100", "--wait", "-1"}, "--wait \"-1\": erwartet wird eine Zahl von Sekunden (0 bis 86400)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const TRun run = Batch(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.message)))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_TRUE(CsvFiles().isEmpty()) << CsvFiles().join(' ').toStdString();
}

// An order without a test number (none, empty or blank) is exported into Export itself; with several such
// orders --all refuses before anything is written and names every one of them by its key.
TEST_F(BatchTest, OrdersWithoutATestNumberGoIntoExportItself) {
    const QString database = root.path() + "/blank.fdb";
    MakeDatabase(database, StandardSchema()
                               << "insert into auftraege values (1, '', 'a')"
                               << "insert into auftraege values (2, '  ', 'b')"
                               << "insert into auftraege values (3, null, 'c')"
                               << "insert into auftraege values (4, 'X', 'd')" << InsertRecords(2, 5, 3));
    Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    TRun run = Batch({"-k", "2", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(CsvFiles(), QStringList{"work/Export/Daten.csv"});
    EXPECT_EQ(Lines(work + "/Export/Daten.csv"), 1 + 3);
    QFile::remove(work + "/Export/Daten.csv");

    run = Batch({"--all"});
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    const QRegularExpressionMatch named =
        QRegularExpression("Die Aufträge mit den Auftragsschlüsseln (\\d), (\\d) und (\\d) würden in "
                           "dieselbe Datei (\\S+) geschrieben")
            .match(QString::fromUtf8(run.err));
    ASSERT_TRUE(named.hasMatch()) << run.err.toStdString();
    QStringList keys{named.captured(1), named.captured(2), named.captured(3)};
    keys.sort();
    EXPECT_EQ(keys, QStringList({"1", "2", "3"}));
    EXPECT_EQ(named.captured(4), work + "/Export/Daten.csv");
    EXPECT_TRUE(CsvFiles().isEmpty()) << CsvFiles().join(' ').toStdString();
}

// A stop by SIGINT or SIGTERM while a file is written: that file is discarded, the previous file of its
// name stays, no temporary file is left, and the command ends with 130.
// Per component too; the count of records without a file of their own is no export's after a stop.
TEST_F(BatchTest, StopSignalDuringAFileKeepsThePreviousFile) {
    const struct {
        int signalNumber;
        QStringList options;
        QString kept; // the file that the one being written would replace
    } cases[] = {{SIGINT, {}, "Daten.csv"}, {SIGTERM, {}, "Daten.csv"}, {SIGTERM, {"-p"}, "Daten_07.csv"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signalNumber);
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const QString folder = work + QStringLiteral("/stop%1%2").arg(c.signalNumber).arg(c.options.join(""));
        Put(folder + u'/' + c.kept, "the previous export");
        QProcess& process = programs.Launch(QRTEXPORT_BATCH_PATH, work,
                                            QStringList{"BIG", "-o", folder + "/Daten.csv"} + c.options);
        // The file being written (unnamed until it is complete) is open in the folder: the walk is under way.
        ASSERT_TRUE(
            WaitFor([&] { return WritesInto(process, folder) || process.state() == QProcess::NotRunning; }));
        ASSERT_TRUE(WritesInto(process, folder)) << "the export ended before the signal";
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), c.signalNumber), 0);
        ASSERT_TRUE(process.waitForFinished(10000));
        const QByteArray err = process.readAllStandardError();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
        EXPECT_FALSE(err.contains("ohne eigene Datei")) << err.toStdString();
        EXPECT_EQ(Get(folder + u'/' + c.kept), "the previous export");
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{c.kept});
    }
}

namespace {

// Orders whose keys are texts, as a bench database may hold them: "A7" (ALPHA, 2 records) must never be
// read as order 0 (ZERO, 3 records). A test number with an escape sequence, a tab and a line break.
QStringList TextKeyDatabase() {
    return {"create table auftraege (AUFTRAGKEY varchar(10) not null primary key, VERSUCHSNR varchar(30))",
            "create table Messdaten (AUFTRAGKEY varchar(10), BAUTEILNR integer, Zeitpunkt timestamp, "
            "W double precision)",
            "insert into auftraege values ('A7', 'ALPHA')",
            "insert into auftraege values ('0', 'ZERO')",
            "insert into auftraege values ('5', 'X' || ascii_char(27) || '[2J' || ascii_char(9) || 'Y' || "
            "ascii_char(10) || 'Z')",
            "insert into Messdaten values ('A7', 1, timestamp '2024-03-01 08:00:00', 1)",
            "insert into Messdaten values ('A7', 1, timestamp '2024-03-01 08:00:01', 2)",
            "insert into Messdaten values ('0', 1, timestamp '2024-03-01 08:00:00', 3)",
            "insert into Messdaten values ('0', 1, timestamp '2024-03-01 08:00:01', 4)",
            "insert into Messdaten values ('0', 2, timestamp '2024-03-01 08:00:02', 5)"};
}

} // namespace

// One reading of an order key for every mode: a key that is no integer is refused before any statement,
// never taken for order 0; --list counts each key for itself and prints test numbers with their control
// characters escaped.
TEST_F(BatchTest, OrderKeysThatAreNoIntegersAreNeverReadAsAnotherOrder) {
    const QString database = root.path() + "/textkeys.fdb";
    MakeDatabase(database, TextKeyDatabase());
    Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");

    const struct {
        QStringList arguments;
        const char* message;
    } refused[] = {
        {{"ALPHA"}, "Auftragsschlüssel A7 ist keine ganze Zahl"},
        {{"ALPHA", "-p"}, "Auftragsschlüssel A7 ist keine ganze Zahl"},
        {{"--all", "-o", "all"}, "Auftragsschlüssel A7 ist keine ganze Zahl"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const TRun run = Batch(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.message)))
            << run.err.toStdString();
    }
    EXPECT_TRUE(CsvFiles().isEmpty()) << CsvFiles().join(' ').toStdString();

    // --key 0 is order "0", not the first order whose key fails to read as a number.
    TRun run = Batch({"-k", "0", "-o", "zero.csv"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Lines(work + "/zero.csv"), 1 + 3);

    run = Batch({"--list"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "A7\tALPHA\t2\n5\tX\\x1b[2J\\x09Y\\x0aZ\t0\n0\tZERO\t3\n");
}

// Keys "7" and "07" are two orders where keys are texts, yet one number: neither may be exported with the
// other's records: "07" is refused in one file and per component, "7" exports its own record.
TEST_F(BatchTest, AnOrderKeyWithLeadingZerosIsNeverReadAsAnotherOrder) {
    const QString database = root.path() + "/zerokeys.fdb";
    MakeDatabase(
        database,
        {"create table auftraege (AUFTRAGKEY varchar(10) not null primary key, VERSUCHSNR varchar(30))",
         "create table Messdaten (AUFTRAGKEY varchar(10), BAUTEILNR integer, Zeitpunkt timestamp, "
         "W double precision)",
         "insert into auftraege values ('7', 'SEVEN')", "insert into auftraege values ('07', 'ZSEVEN')",
         "insert into Messdaten values ('7', 1, timestamp '2024-03-01 08:00:00', 1)",
         "insert into Messdaten values ('07', 1, timestamp '2024-03-01 08:00:01', 2)",
         "insert into Messdaten values ('07', 1, timestamp '2024-03-01 08:00:02', 3)"});
    Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");

    for (const QStringList& arguments : {QStringList{"ZSEVEN"}, QStringList{"ZSEVEN", "-p"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const TRun run = Batch(arguments);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(
            QString::fromUtf8("Auftragsschlüssel 07 ist keine ganze Zahl")))
            << run.err.toStdString();
    }
    EXPECT_TRUE(CsvFiles().isEmpty()) << CsvFiles().join(' ').toStdString();

    // Order "7" gets its own record only, by test number and by --key (where "07" would match as well), as
    // one file and per component (whose statements compare the key as text).
    for (const QStringList& arguments :
         {QStringList{"SEVEN", "-o", "seven.csv"}, QStringList{"-k", "7", "-o", "key7.csv"},
          QStringList{"SEVEN", "-p", "-o", "parts.csv"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const TRun run = Batch(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QString file = arguments.contains("-p") ? "parts_01.csv" : arguments.back();
        EXPECT_EQ(Lines(work + "/" + file), 1 + 1);
    }
}

// A stop while the database works on a statement (here the count of an order whose records come from a
// procedure that computes for minutes): the statement is cancelled and the command says that it was
// stopped, in German, before the engine's own words.
TEST_F(BatchTest, StopDuringAStatementIsToldAsTheStop) {
    const QString database = root.path() + "/slow.fdb";
    MakeDatabase(
        database,
        {"create table auftraege (AUFTRAGKEY integer, VERSUCHSNR varchar(20))",
         "insert into auftraege values (1, 'SLOW')",
         "create procedure slow returns (AUFTRAGKEY integer, BAUTEILNR integer, Zeitpunkt timestamp) "
         "as declare i bigint = 0; begin while (i < 100000000000) do i = i + 1; "
         "AUFTRAGKEY = 1; BAUTEILNR = 1; Zeitpunkt = current_timestamp; suspend; end",
         "create view Messdaten as select * from slow"});
    Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    QProcess& process = programs.Launch(QRTEXPORT_BATCH_PATH, work, {"SLOW", "-o", "slow.csv"});
    // The settings' last key is written just before the command connects; then the count starts.
    ASSERT_TRUE(WaitFor([&] { return Get(work + "/Config/MORVANEK.INI").contains("DB_User="); }));
    QThread::msleep(1500);
    ASSERT_EQ(process.state(), QProcess::Running);
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 130);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(err.startsWith(QStringLiteral("Abgebrochen"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(work + "/slow.csv"));
}

// A stop whose first cancels find nothing to cancel: it comes while the attach runs (here the database's
// connect trigger computes for a second), which takes no cancel, and the watching round then reads the
// orders, which come from a procedure that computes for minutes. The command is still stopped by itself
// within 2 s after one signal: the cancel is asked again until the command has let go of the database.
TEST_F(BatchTest, AStopDuringTheAttachCancelsTheStatementAfterIt) {
    const QString database = root.path() + "/slowattach.fdb";
    MakeDatabase(database,
                 {"create procedure slow_orders returns (AUFTRAGKEY integer, VERSUCHSNR varchar(20)) as "
                  "declare i bigint = 0; begin while (i < 100000000000) do i = i + 1; AUFTRAGKEY = 1; "
                  "VERSUCHSNR = 'SLOW'; suspend; end",
                  "create view auftraege as select * from slow_orders",
                  "create table Messdaten (AUFTRAGKEY integer, BAUTEILNR integer, Zeitpunkt timestamp)",
                  "create trigger slow_connect on connect as declare t0 timestamp; declare i bigint = 0; "
                  "begin t0 = cast('now' as timestamp); while (datediff(millisecond from t0 to cast('now' as "
                  "timestamp)) < 1000) do i = i + 1; end"});
    Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    QProcess& process = programs.Launch(QRTEXPORT_BATCH_PATH, work, {"-a", "--watch", "5", "-o", "out"});
    // The settings' last key is written just before the command connects.
    ASSERT_TRUE(WaitFor([&] { return Get(work + "/Config/MORVANEK.INI").contains("DB_User="); }));
    QThread::msleep(200);
    ASSERT_EQ(process.state(), QProcess::Running);
    QElapsedTimer stopped;
    stopped.start();
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_LT(stopped.elapsed(), 2000);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    // Told by the command itself: the deadline would have ended it without a word.
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(err.startsWith(QStringLiteral("Abgebrochen"))) << err.toStdString();
}

// An order key beyond 2^53, where a double would lose its last digit: the list, the summary and the manifest
// give it as the same exact number.
TEST_F(BatchTest, AKeyBeyondDoublesStaysExactInEveryJson) {
    const QString database = root.path() + "/bigkey.fdb";
    MakeDatabase(database,
                 {"create table auftraege (AUFTRAGKEY bigint, VERSUCHSNR varchar(20))",
                  "create table Messdaten (AUFTRAGKEY bigint, BAUTEILNR integer, Zeitpunkt timestamp)",
                  "insert into auftraege values (9007199254740993, 'GROSS')",
                  "insert into Messdaten values (9007199254740993, 1, '2024-03-01 08:00:00')"});
    Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    const QByteArray key = "\"orderKey\": 9007199254740993,";
    TRun run = Batch({"--list", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(key)) << run.out.toStdString();
    run = Batch({"GROSS", "-q", "--json", "-o", "gross.csv", "--manifest", "gross.json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(key)) << run.out.toStdString();
    EXPECT_TRUE(Get(work + "/gross.json").contains(key)) << Get(work + "/gross.json").toStdString();
}

// A database file that another program holds open: the command says so and points to a server.
TEST_F(BatchTest, ADatabaseHeldByAnotherProgramIsExplained) {
    const QString database = root.path() + "/held.fdb";
    MakeDatabase(database, BatchDatabase());
    const HeldDatabase held(database, root.path() + "/other-lock");
    Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    const TRun run = Batch({"A100"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(run.err).startsWith(
        QStringLiteral("Die Datenbank „%1“ kann nicht geöffnet werden: ein anderes Programm hat die "
                       "Datenbankdatei geöffnet")
            .arg(database)))
        << run.err.toStdString();
}

// Files that are no measurement database: a German sentence names the database (and the tables it lacks)
// and what to do, then the engine's own words; exit 1, as for every connection that fails.
TEST_F(BatchTest, BadDatabaseFilesAreExplained) {
    const QString folder = root.path() + "/bad";
    const auto file = [&](const QString& name, const QByteArray& content) -> QString {
        Put(folder + u'/' + name, content);
        return folder + u'/' + name;
    };
    const auto database = [&](const QString& name, const QStringList& statements) -> QString {
        MakeDatabase(folder + u'/' + name, statements);
        return folder + u'/' + name;
    };
    QByteArray text;
    while (text.size() < 65536)
        text += "AUFTRAGKEY;BAUTEILNR;Zeitpunkt;SPANNUNG\r\n1;5;01.03.2024 08:00:00;12,3456\r\n";
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000064000000640802000000");
    const QString newer = folder + "/newer.fdb";
    MakeNewerFirebirdDatabase(newer);
    const QString notFirebird =
        QStringLiteral(
            "“ ist keine Firebird-Datenbank: die Datei ist leer, zu kurz oder von einem anderen Programm; "
            "nennen Sie die Datenbank der Messdaten mit DB_QRTAK im Abschnitt [PATH] von "
            "%1/Config/MORVANEK.INI.")
            .arg(work);
    const QString notOurs =
        QStringLiteral(
            "“ ist keine Datenbank von QRT Daten Export: ihr %2; nennen Sie die Datenbank der Messdaten mit "
            "DB_QRTAK im Abschnitt [PATH] von %1/Config/MORVANEK.INI.")
            .arg(work);
    const struct {
        const char* name;
        QString database;
        QString lead;   // the first line after "Die Datenbank „<database>"
        QString engine; // a part of the engine's own message below it
    } cases[] = {
        {"empty file", file("leer.fdb", {}), notFirebird, "File size is less than expected"},
        {"a text", file("text.fdb", text), notFirebird, "is not a valid database"},
        {"a small picture", file("bild.fdb", png + QByteArray(200, '\x7f')), notFirebird,
         "File size is less than expected"},
        {"a large picture", file("foto.fdb", png + QByteArray(70000, '\x7f')), notFirebird,
         "is not a valid database"},
        {"a newer Firebird's", newer,
         "“ hat das Dateiformat einer anderen Firebird-Version, das diese Firebird-Engine nicht öffnet: eine "
         "Datenbank einer neueren Version öffnen Sie über einen Firebird-Server dieser Version "
         "(DB_QRTAK=Rechner:Pfad), eine ältere bringen Sie mit gbak ins Format dieser Version (sichern mit "
         "der alten, zurücksichern mit dieser).",
         "found 13.0"},
        {"no tables", database("ohne.fdb", {}), notOurs.arg("fehlen die Tabellen auftraege und Messdaten"),
         "Table unknown\n-AUFTRAEGE"},
        {"no orders", database("messdaten.fdb", {StandardSchema()[1]}),
         notOurs.arg("fehlt die Tabelle auftraege"), "Table unknown\n-AUFTRAEGE"},
        {"no records", database("auftraege.fdb", {StandardSchema()[0]}),
         notOurs.arg("fehlt die Tabelle Messdaten"), "Table unknown\n-MESSDATEN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + c.database.toUtf8() + "\r\n");
        const TRun run = Batch({"A100"});
        EXPECT_EQ(run.exitCode, 1);
        const QString err = QString::fromUtf8(run.err);
        EXPECT_TRUE(err.startsWith("Die Datenbank „" + c.database + c.lead + u'\n')) << run.err.toStdString();
        EXPECT_TRUE(err.contains(c.engine)) << run.err.toStdString();
        EXPECT_TRUE(CsvFiles().isEmpty()) << CsvFiles().join(' ').toStdString();
    }
}

// A stop before the export begins ends the command with 130 and writes nothing: sent as soon as the
// command has blocked the stop signals (before it watches for them: the signal waits, pending), or while
// a long update script keeps start-up busy.
TEST_F(BatchTest, AStopBeforeTheExportWritesNothing) {
    enum Moment { AsSoonAsBlocked, DuringALongUpdateScript };
    for (const Moment moment : {AsSoonAsBlocked, DuringALongUpdateScript}) {
        SCOPED_TRACE(moment);
        if (moment == DuringALongUpdateScript) {
            QByteArray script = "[Extra]\r\n";
            for (int line = 1; line < 300000; ++line) // long enough to be under way 100 ms in
                script += "Key" + QByteArray::number(line) + "=Value\r\n";
            Put(work + "/Config/UPDATE.INI", script);
        }
        const QString folder = work + QStringLiteral("/early%1").arg(moment);
        QProcess& process =
            programs.Launch(QRTEXPORT_BATCH_PATH, work, {"A100", "-o", folder + "/Daten.csv"});
        const qint64 pid = process.processId();
        while (!StopSignalsBlocked(pid) && process.state() == QProcess::Running)
            QThread::usleep(200); // the moment of the block, as closely as a test can follow it
        if (moment == DuringALongUpdateScript) QThread::msleep(100);
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 130) << process.readAllStandardError().toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder)) << "the export began";
        EXPECT_TRUE(CsvFiles().isEmpty()) << CsvFiles().join(' ').toStdString();
    }
}

// A failure in one order (here a folder where a component's file belongs) ends the command at once, or
// with --keep-going after the other orders, with exit 1 and the failed orders named.
TEST_F(BatchTest, KeepGoingExportsTheOtherOrdersAfterAFailure) {
    for (const bool keepGoing : {false, true}) {
        SCOPED_TRACE(keepGoing ? "--keep-going" : "stop at the failure");
        const QString out = work + (keepGoing ? "/on" : "/off");
        QDir().mkpath(out + "/A100/Daten_05.csv");
        QStringList arguments{"A100", "-k", "2", "-p", "-o", out};
        if (keepGoing) arguments << "--keep-going";
        const TRun run = Batch(arguments);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_EQ(QFileInfo::exists(out + "/B200/Daten_01.csv"), keepGoing) << run.err.toStdString();
        EXPECT_EQ(run.err.contains("1 von 2 Aufträgen nicht exportiert: A100"), keepGoing)
            << run.err.toStdString();
    }
    // An order's folder that cannot be made (a file has its name) fails that order alone.
    const QString out = work + "/folders";
    Put(out + "/A100", "a file where the order's folder belongs");
    const TRun run = Batch({"A100", "-k", "2", "-o", out, "--keep-going"});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("kann nicht angelegt werden")) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(out + "/B200/Daten.csv")) << run.err.toStdString();
}

// A folder that cannot be made for an output (the order's folder in Export, -o's folder, the manifest's)
// fails the command with exit 1, naming the folder, where the making stopped and the system's reason.
TEST_F(BatchTest, AFolderThatCannotBeMadeSaysWhy) {
    Put(work + "/Export", "a file where the folder Export belongs");
    Put(work + "/datei", "a file where a folder belongs");
    const RefusedFolder refused = FolderTheSystemRefuses(root.path());
    const QString notAFolder = QStringLiteral("\"%1\": Ist kein Ordner");
    struct Case {
        QStringList arguments;
        QString folder;
        QString reason; // after "Der Ordner "<folder>" kann nicht angelegt werden. "
    };
    std::vector<Case> cases{
        {{"A100"}, work + "/Export/A100", notAFolder.arg(work + "/Export")},
        {{"A100", "-o", "datei/D.csv"}, work + "/datei", "Ist kein Ordner"},
        {{"A100", "-k", "2", "-o", "datei/neu"}, work + "/datei/neu/A100", notAFolder.arg(work + "/datei")},
        {{"A100", "-o", "ok.csv", "--manifest", "datei/m.json"}, work + "/datei", "Ist kein Ordner"},
    };
    if (!refused.path.isEmpty())
        cases.push_back({{"A100", "-o", refused.path + "/D.csv"}, refused.path, refused.reason});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const TRun run = Batch(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(run.err).contains("Der Ordner \"" + c.folder +
                                                        "\" kann nicht angelegt werden. " + c.reason + u'\n'))
            << run.err.toStdString();
    }
}

// The system's reason is German unless --lang or [PROGRAMM] Sprache choose English (--lang wins); the files
// are the same in either language: their number and date formats follow the settings alone.
TEST_F(BatchTest, TheSystemsReasonFollowsTheLanguageAndTheFilesDoNot) {
    Put(work + "/datei", "a file where a folder belongs");
    const QByteArray settings = Get(work + "/Config/MORVANEK.INI");
    const struct {
        QStringList language;
        QByteArray setting; // [PROGRAMM] Sprache, none when empty
        QString reason;
    } cases[] = {
        {{}, {}, "Ist kein Ordner"},
        {{"--lang", "en"}, {}, "Not a directory"},
        {{}, "en", "Not a directory"},
        {{"--lang=de"}, "en", "Ist kein Ordner"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(QString(c.language.join(' ') + " Sprache=" + c.setting).toStdString());
        Put(work + "/Config/MORVANEK.INI",
            c.setting.isEmpty() ? settings : settings + "[PROGRAMM]\r\nSprache=" + c.setting + "\r\n");
        const TRun refused = Batch(c.language + QStringList{"A100", "-o", "datei/D.csv"});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(refused.err).endsWith(". " + c.reason + u'\n'))
            << refused.err.toStdString();
        for (const QString format : {"csv", "csv-utf8", "xlsx"}) {
            // The first case's file is the German one, which every other case's must equal.
            const QString name =
                root.path() + u'/' + format + QStringLiteral("-%1.") + (format == "xlsx" ? "xlsx" : "csv");
            ASSERT_EQ(Batch(c.language + QStringList{"A100", "--format", format, "-o", name.arg(i)}).exitCode,
                      0);
            EXPECT_EQ(Get(name.arg(i)), Get(name.arg(0))) << name.arg(i).toStdString();
        }
    }
    // A settings file without the key gets the default written back, as every key.
    Put(work + "/Config/MORVANEK.INI", settings);
    ASSERT_EQ(Batch({"--list"}).exitCode, 0);
    EXPECT_TRUE(Get(work + "/Config/MORVANEK.INI").contains("\r\nSprache=de\r\n"));
}

// The command's own messages are German unless --lang en or, once the settings are read, [PROGRAMM]
// Sprache=en choose English: a usage error comes before the settings and follows --lang alone.
TEST_F(BatchTest, MessagesFollowTheLanguage) {
    Put(work + "/bad-state.json", "{ not json");
    const QByteArray settings = Get(work + "/Config/MORVANEK.INI");
    const struct {
        QStringList arguments;
        int exitCode;
        bool afterSettings; // said once the settings are read: Sprache chooses its language
        QString german, english;
    } cases[] = {
        {{"--frobnicate"},
         2,
         false,
         "Unbekannte Option --frobnicate\nHilfe: qrtexport-batch --help\n",
         "Unknown option --frobnicate\nHelp: qrtexport-batch --help\n"},
        {{"--all", "A100"},
         2,
         false,
         "--all und einzelne Aufträge schließen einander aus",
         "--all and named orders exclude each other"},
        // The language holds for an option whose value is missing, too.
        {{"A100", "-k"}, 2, false, "Option --key braucht einen Wert", "Option --key needs a value"},
        {{"A100", "--size", "10x10"},
         2,
         false,
         "--size \"10x10\": erwartet wird BREITExHÖHE in Pixeln, je 100 bis 8000, z. B. 1600x900",
         "--size \"10x10\": expected WIDTHxHEIGHT in pixels, each 100 to 8000, e.g. 1600x900"},
        {{"--help"},
         0,
         false,
         "Aufruf: qrtexport-batch [Optionen] VERSUCHSNR...",
         "Usage: qrtexport-batch [options] TESTNO..."},
        {{"A10"},
         2,
         true,
         "Unbekannte Versuchsnummer \"A10\". Meinten Sie A100?",
         "Unknown test number \"A10\". Did you mean A100?"},
        {{"--changed", "A100", "--state", "bad-state.json"},
         1,
         true,
         "kann nicht verwendet werden: sie ist kein vollständiges JSON-Dokument. Bauen Sie sie mit "
         "--rebuild-state",
         "cannot be used: it is no complete JSON document. Rebuild it with --rebuild-state"},
    };
    for (const auto& c : cases) {
        for (const char* language : {"", "--lang", "Sprache"}) {
            SCOPED_TRACE(QString(c.arguments.join(' ') + " " + language).toStdString());
            const bool english = language == QByteArray("--lang") || (*language && c.afterSettings);
            Put(work + "/Config/MORVANEK.INI",
                language == QByteArray("Sprache") ? settings + "[PROGRAMM]\r\nSprache=en\r\n" : settings);
            const TRun run =
                Batch((language == QByteArray("--lang") ? QStringList{"--lang", "en"} : QStringList{}) +
                      c.arguments);
            EXPECT_EQ(run.exitCode, c.exitCode);
            const QString said = QString::fromUtf8(run.out + run.err);
            EXPECT_TRUE(said.contains(english ? c.english : c.german)) << said.toStdString();
            EXPECT_FALSE(said.contains(english ? c.german : c.english)) << said.toStdString();
        }
    }
}

// Per component, the records that no file takes (components 0, 10, 20, 30 and any outside 1-29) are counted
// in one line on standard error (a workbook: no sheet of their own) and, for programs, in each file's JSON
// object. The test number holds "%1", which the line keeps as it is.
TEST_F(BatchTest, RecordsWithoutAFileAreCounted) {
    const QString database = root.path() + "/uncounted.fdb";
    MakeDatabase(database, StandardSchema()
                               << "insert into auftraege values (1, 'U%1', 'u')" << InsertRecords(1, 3, 4)
                               << InsertRecords(1, 0, 2, 100) << InsertRecords(1, 10, 1, 200)
                               << InsertRecords(1, 30, 3, 300) << InsertRecords(1, 77, 1, 400));
    Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    TRun run = Batch({"U%1", "-p", "-o", "u.csv"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(
        "U%1: 7 Datensätze ohne eigene Datei (Bauteilnummern 0, 10, 20 und außerhalb von 1 bis 29)\n"))
        << run.err.toStdString();
    run = Batch({"--list", "U%1"});
    EXPECT_EQ(run.out, "1\tU%1\t11\n");
    run = Batch({"U%1", "-p", "--format", "xlsx", "-o", "u.xlsx"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("U%1: 7 Datensätze ohne eigenes Blatt (Bauteilnummern"))
        << run.err.toStdString();
    run = Batch({"U%1", "-p", "-q", "--json", "-o", "u.csv"}); // quiet: the JSON alone says it
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QJsonArray files = QJsonDocument::fromJson(run.out).array();
    ASSERT_EQ(files.size(), 1) << run.out.toStdString();
    EXPECT_EQ(files[0].toObject()["records"].toInt(), 4);
    EXPECT_EQ(files[0].toObject()["recordsWithoutFile"].toInt(), 7);
}
