// The real qrtexport-batch --changed on embedded databases the tests make and change between runs: what it
// exports and skips, its state file and lock, --settle, --rebuild-state, and runs killed at random moments.
#include "support/EngineTools.h"
#include "support/HeldDatabase.h"
#include "support/KillAtSyscall.h"
#include "support/MeasurementDb.h"
#include "support/ProgramProcess.h"
#include "support/SilentListener.h"
#include "support/TestFiles.h"
#include "support/WatchingRun.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

using namespace qrt;
using namespace qrt::test;

namespace {

// Orders 1 A1 (components 1 and 2), 2 B2 (component 3), 3 C3 (component 4).
QStringList ChangedDatabase() {
    QStringList sql = StandardSchema();
    sql << "insert into auftraege values (1, 'A1', 'a')"
        << "insert into auftraege values (2, 'B2', 'b')"
        << "insert into auftraege values (3, 'C3', 'c')" << InsertRecords(1, 1, 20)
        << InsertRecords(1, 2, 5, 50) << InsertRecords(2, 3, 30) << InsertRecords(3, 4, 10);
    return sql;
}

using TFolderFiles = std::map<QString, QByteArray>;

class BatchChangedTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString work = root.path() + "/work";
    QString database = root.path() + "/changed.fdb";
    QString exports = work + "/Export";
    QString stateFile = exports + "/.qrtexport-state.json";
    ProgramProcesses programs{root.path()};

    void SetUp() override {
        MakeDatabase(database, ChangedDatabase());
        Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    }
    ProgramRun Batch(const QStringList& arguments) {
        return AwaitEnd(programs.Launch(QRTEXPORT_BATCH_PATH, work, arguments));
    }
    // The statements run on the database between two runs (the embedded engine: no run holds it then).
    void Change(const QStringList& statements) {
        TFDConnection conn;
        OpenAsSysdba(conn, database);
        for (const QString& sql : statements)
            conn.ExecSQL(sql);
    }
    // The test numbers whose files a --changed --json run wrote.
    static QStringList Exported(const ProgramRun& run) {
        QStringList orders;
        for (const QJsonValue& file : QJsonDocument::fromJson(run.out).array())
            if (!orders.contains(file["testNumber"].toString())) orders << file["testNumber"].toString();
        orders.sort();
        return orders;
    }
    ProgramRun Changed(const QStringList& more = {}) {
        ProgramRun run = Batch(QStringList{"--changed", "--json", "-q"} + more);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return run;
    }
    // Every file below folder but the state and its lock, by relative path.
    static TFolderFiles FilesIn(const QString& folder) {
        TFolderFiles files;
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            if (!QFileInfo(path).fileName().startsWith(".qrtexport-state"))
                files[QDir(folder).relativeFilePath(path)] = Get(path);
        }
        return files;
    }
    QJsonObject State() const { return QJsonDocument::fromJson(Get(stateFile)).object(); }
    QJsonObject StateOf(int key) const {
        for (const QJsonValue& order : State()["orders"].toArray())
            if (order["orderKey"].toString() == QString::number(key)) return order.toObject();
        return {};
    }
    // Change, when no run holds the embedded file just then (a watching run holds it during its rounds).
    bool TryChange(const QStringList& statements) {
        try {
            Change(statements);
            return true;
        } catch (const EDatabaseError& error) {
            if (!error.HasErrorCode(kFbAlreadyOpened)) throw;
            return false;
        }
    }
    static qint64 ModifiedNs(const QString& path) {
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    }
};

} // namespace

// New orders, then each kind of change between runs, are picked up order by order; an unchanged order is
// neither read nor written again (its file keeps its time), and a deleted order keeps its files.
TEST_F(BatchChangedTest, ExportsWhatIsNewOrChangedAndNamesWhatIsGone) {
    EXPECT_EQ(Exported(Changed()), QStringList({"A1", "B2", "C3"}));
    const qint64 untouched = ModifiedNs(exports + "/B2/Daten.csv");
    const struct {
        const char* what;
        QStringList statements;
        QStringList exported;
    } steps[] = {
        {"nothing", {}, {}},
        {"insert", {InsertRecords(1, 1, 1, 900)}, {"A1"}},
        {"update",
         {"update Messdaten set SPANNUNG = SPANNUNG where AUFTRAGKEY = 2 and Zeitpunkt = timestamp "
          "'2024-03-01 08:00:03'"},
         {"B2"}},
        {"delete",
         {"delete from Messdaten where AUFTRAGKEY = 3 and Zeitpunkt = timestamp '2024-03-01 08:00:00'"},
         {"C3"}},
        {"test number", {"update auftraege set VERSUCHSNR = 'C4' where AUFTRAGKEY = 3"}, {"C4"}},
        {"new order", {"insert into auftraege values (4, 'D4', 'd')", InsertRecords(4, 1, 3)}, {"D4"}},
    };
    for (const auto& step : steps) {
        Change(step.statements);
        EXPECT_EQ(Exported(Changed()), step.exported) << step.what;
    }
    // The update wrote the same values: a new record version, the same bytes.
    EXPECT_EQ(ModifiedNs(exports + "/B2/Daten.csv"), untouched);
    EXPECT_EQ(Get(exports + "/C4/Daten.csv").count('\n'), 10); // the header and the 9 records left

    Change({"delete from Messdaten where AUFTRAGKEY = 2", "delete from auftraege where AUFTRAGKEY = 2"});
    const ProgramRun gone = Batch({"--changed"});
    EXPECT_EQ(gone.exitCode, 0);
    EXPECT_TRUE(gone.err.contains("Nicht mehr in der Datenbank (ihre Dateien bleiben): B2 (Schlüssel 2)"))
        << gone.err.toStdString();
    EXPECT_TRUE(StateOf(2)["gone"].toBool());
    EXPECT_TRUE(QFileInfo::exists(exports + "/B2/Daten.csv"));
    EXPECT_EQ(Exported(Changed()), QStringList());

    // --rebuild-state keeps what the state knows of orders the database no longer has: the one named gone
    // before, and one deleted since.
    Change({"delete from Messdaten where AUFTRAGKEY = 3", "delete from auftraege where AUFTRAGKEY = 3"});
    const ProgramRun rebuilt = Batch({"--changed", "--rebuild-state"});
    EXPECT_EQ(rebuilt.exitCode, 0) << rebuilt.err.toStdString();
    EXPECT_TRUE(rebuilt.err.contains("Nicht mehr in der Datenbank (ihre Dateien bleiben): C4 (Schlüssel 3)"))
        << rebuilt.err.toStdString();
    for (const auto& [key, file] : {std::pair{2, "/B2/Daten.csv"}, std::pair{3, "/C4/Daten.csv"}}) {
        EXPECT_TRUE(StateOf(key)["gone"].toBool()) << key;
        ASSERT_EQ(StateOf(key)["files"].toArray().size(), 1) << key;
        EXPECT_EQ(StateOf(key)["files"][0]["path"].toString(), exports + file);
    }
}

// Everything besides the records that reaches the bytes (a caption, the format) exports every order again;
// files changed by others are written again; a component that lost its records loses its file.
TEST_F(BatchChangedTest, OptionsSettingsAndFilesOnDiskCount) {
    EXPECT_EQ(Exported(Changed({"-p"})).size(), 3);
    Put(work + "/Config/MORVANEK.INI",
        "[Path]\r\nDB_QRTAK=" + database.toUtf8() +
            "\r\n[\\Gridmessungen\\Columns\\GridmessungenSPANNUNG]\r\ncaption=U\r\n");
    EXPECT_EQ(Exported(Changed({"-p"})).size(), 3) << "a caption";
    EXPECT_TRUE(Get(exports + "/B2/Daten_03.csv").startsWith("AUFTRAGKEY;BAUTEILNR;ZEITPUNKT;U;"))
        << Get(exports + "/B2/Daten_03.csv").left(80).toStdString();
    EXPECT_EQ(Exported(Changed({"-p"})), QStringList());

    QFile::remove(exports + "/B2/Daten_03.csv");
    Put(exports + "/C3/Daten_04.csv", "edited");
    EXPECT_EQ(Exported(Changed({"-p"})), QStringList({"B2", "C3"}));
    EXPECT_NE(Get(exports + "/C3/Daten_04.csv"), "edited");

    Change({"delete from Messdaten where AUFTRAGKEY = 1 and BAUTEILNR = 2"});
    EXPECT_EQ(Exported(Changed({"-p"})), QStringList({"A1"}));
    EXPECT_TRUE(QFileInfo::exists(exports + "/A1/Daten_01.csv"));
    EXPECT_FALSE(QFileInfo::exists(exports + "/A1/Daten_02.csv"));

    EXPECT_EQ(Exported(Changed({"--format", "xlsx"})).size(), 3) << "another format";
    EXPECT_FALSE(QFileInfo::exists(exports + "/A1/Daten_01.csv"));
    EXPECT_TRUE(QFileInfo::exists(exports + "/A1/Daten.xlsx"));
}

// --settle leaves out an order whose fingerprint changed less than that long ago (the database's clock),
// and exports it once it has settled.
TEST_F(BatchChangedTest, SettleWaitsUntilTheRecordsRest) {
    EXPECT_EQ(Exported(Changed({"--settle", "2"})), QStringList());
    QThread::msleep(2200);
    EXPECT_EQ(Exported(Changed({"--settle", "2"})).size(), 3);
    Change({InsertRecords(2, 3, 1, 500)});
    EXPECT_EQ(Exported(Changed({"--settle", "2"})), QStringList());
    QThread::msleep(1200);
    Change({InsertRecords(2, 3, 1, 600)}); // still running: the clock starts again
    EXPECT_EQ(Exported(Changed({"--settle", "2"})), QStringList());
    QThread::msleep(2200);
    EXPECT_EQ(Exported(Changed({"--settle", "2"})), QStringList({"B2"}));
}

// Two runs on one state refuse each other: the second names the holder and ends with 1, writing nothing.
TEST_F(BatchChangedTest, SecondRunOnTheSameStateIsRefused) {
    QProcess& first = programs.Launch(QRTEXPORT_BATCH_PATH, work, {"--changed", "-q"});
    const qint64 pid = first.processId();
    EXPECT_EQ(AwaitEnd(first).exitCode, 0);
    const QString lockFile = exports + "/.qrtexport-state.lock";
    EXPECT_TRUE(Get(lockFile).contains(QByteArray("Prozess " + QByteArray::number(pid))))
        << Get(lockFile).toStdString();

    // The lock as a running holder keeps it: an open file description's lock with its text.
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &whole), 0);
    ASSERT_EQ(::ftruncate(fd, 0), 0);
    ASSERT_EQ(::pwrite(fd, "Rechner bank7\nProzess 4242\n", 27, 0), 27);
    Change({InsertRecords(1, 1, 1, 900)});
    const ProgramRun second = Batch({"--changed"});
    ::close(fd);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(
        second.err.contains("wird gerade von einem anderen Lauf benutzt (Rechner bank7, Prozess 4242)"))
        << second.err.toStdString();
    EXPECT_EQ(Exported(Changed()), QStringList({"A1"})) << "the refused run wrote nothing";
}

// A state file that cannot be used is refused, naming it and the way out; --rebuild-state makes it anew
// from the files on disk, and files whose bytes come out the same are left as they are.
TEST_F(BatchChangedTest, UnusableStateIsRefusedAndRebuilt) {
    Changed();
    const QByteArray good = Get(stateFile);
    const qint64 untouched = ModifiedNs(exports + "/A1/Daten.csv");
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {{"cut", good.left(good.size() / 2)},
                 {"foreign", "{\"orders\": 5}"},
                 {"another version", "{\"format\": \"qrtexport-state\", \"version\": 99, \"orders\": []}"}};
    for (const auto& state : cases) {
        Put(stateFile, state.text);
        const ProgramRun run = Batch({"--changed"});
        EXPECT_EQ(run.exitCode, 1) << state.what;
        EXPECT_TRUE(
            run.err.contains(("Die Statusdatei " + stateFile + " kann nicht verwendet werden").toUtf8()))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("--rebuild-state")) << state.what;
    }
    EXPECT_EQ(Exported(Changed({"--rebuild-state"})).size(), 3);
    EXPECT_EQ(ModifiedNs(exports + "/A1/Daten.csv"), untouched);
    EXPECT_EQ(StateOf(1)["files"].toArray().size(), 1);
    EXPECT_EQ(Exported(Changed()), QStringList());

    // A state whose fingerprints lack the sum of the squares (written before it was a part): read, and each
    // order exported once more.
    QString older = QString::fromUtf8(Get(stateFile));
    older.replace(QRegularExpression(R"(,\s*"sumSquareVersion": "[^"]*")"), QString());
    ASSERT_FALSE(older.contains("sumSquareVersion"));
    Put(stateFile, older.toUtf8());
    EXPECT_EQ(Exported(Changed()).size(), 3);
    EXPECT_EQ(Exported(Changed()), QStringList());
}

// A run killed at a random moment, then a clean run: every order's files are those a fresh full export
// writes, byte for byte, in every format, and the state names exactly those files.
TEST_F(BatchChangedTest, KilledAtRandomMomentsLosesNothing) {
    Change({InsertRecords(2, 3, 20000, 100)}); // an order that takes a while
    const QStringList formats{"csv", "csv-utf8", "xlsx"};
    QRandomGenerator random(20);
    for (int round = 0; round < 24; ++round) {
        const QString format = formats[round % formats.size()];
        const QString out = root.path() + "/changed-" + format;
        const int order = 1 + int(random.bounded(3));
        Change({InsertRecords(order, order == 1 ? 2 : order + 1, 1, 1000 + round)});
        QProcess& killed =
            programs.Launch(QRTEXPORT_BATCH_PATH, work, {"--changed", "-q", "--format", format, "-o", out});
        QThread::msleep(random.bounded(400));
        ::kill(pid_t(killed.processId()), SIGKILL);
        ASSERT_TRUE(killed.waitForFinished(10000));
        const ProgramRun clean = Batch({"--changed", "-q", "--format", format, "-o", out});
        ASSERT_EQ(clean.exitCode, 0) << clean.err.toStdString();

        const QString fresh = root.path() + "/fresh-" + QString::number(round);
        ASSERT_EQ(Batch({"--all", "-q", "--format", format, "-o", fresh}).exitCode, 0);
        const TFolderFiles expected = FilesIn(fresh);
        const TFolderFiles found = FilesIn(out);
        QStringList foundNames;
        for (const auto& [path, bytes] : found)
            foundNames << path;
        ASSERT_EQ(found.size(), expected.size()) << "round " << round << ", " << format.toStdString() << ": "
                                                 << foundNames.join(", ").toStdString();
        for (const auto& [path, bytes] : expected)
            EXPECT_TRUE(found.count(path) && found.at(path) == bytes)
                << "round " << round << ": " << path.toStdString();
        QStringList named;
        for (const QJsonValue& entry :
             QJsonDocument::fromJson(Get(out + "/.qrtexport-state.json"))["orders"].toArray())
            for (const QJsonValue& file : entry["files"].toArray())
                named << QDir(out).relativeFilePath(file["path"].toString());
        named.sort();
        QStringList written;
        for (const auto& [path, bytes] : found)
            written << path;
        EXPECT_EQ(named, written) << "round " << round;
        QDir(fresh).removeRecursively();
    }
}

// Power loss cannot be shown by a kill: the system calls say it. Per order each file is synced before its
// rename, its folder after; only then is the state written (synced, renamed, its folder synced).
TEST_F(BatchChangedTest, EachOrderIsSyncedBeforeItsStateIsWritten) {
    if (!CanTraceChildren()) GTEST_SKIP() << "strace cannot trace here";
    const QString log = root.path() + "/calls";
    QProcess& traced = programs.Launch("strace", work,
                                       {"-f", "-y", "-qq", "-e", "signal=none", "-e",
                                        "trace=fsync,fdatasync,rename,renameat,renameat2", "-o", log,
                                        QRTEXPORT_BATCH_PATH, "--changed", "-q", "-p"});
    ASSERT_EQ(AwaitEnd(traced).exitCode, 0);
    // Each call on a name below Export: its kind and the name (of the descriptor, or the rename's target).
    static const QRegularExpression call(
        R"re((fsync|fdatasync)\(\d+<([^>]*)>|rename(?:at2?)?\((?:[^,]*, )?"[^"]*", (?:[^,]*, )?"([^"]*)")re");
    struct TCall {
        bool rename;
        QString path;
    };
    std::vector<TCall> calls;
    for (const QByteArray& line : Get(log).split('\n')) {
        const QRegularExpressionMatch match = call.match(QString::fromUtf8(line));
        if (!match.hasMatch()) continue;
        const bool rename = match.captured(3).size() > 0;
        const QString path = QDir(work).absoluteFilePath(rename ? match.captured(3) : match.captured(2));
        if (path.startsWith(exports)) calls.push_back({rename, path});
    }
    QString renames; // S: the state, D: an order's file
    for (size_t i = 0; i < calls.size(); ++i) {
        if (!calls[i].rename) continue;
        const QString folder = QFileInfo(calls[i].path).absolutePath();
        ASSERT_TRUE(i > 0 && !calls[i - 1].rename && QFileInfo(calls[i - 1].path).absolutePath() == folder)
            << "not synced before its rename: " << calls[i].path.toStdString();
        ASSERT_TRUE(i + 1 < calls.size() && !calls[i + 1].rename && calls[i + 1].path == folder)
            << "its folder not synced after the rename: " << calls[i].path.toStdString();
        renames += calls[i].path == stateFile ? u'S' : u'D';
    }
    // The round's state, then per order its files (A1: two components) and its state.
    EXPECT_EQ(renames, "SDDSDSDS");
}

namespace {

// The watching runs: rounds a second apart, in a ctest entry of their own.
class BatchWatchTest : public BatchChangedTest {};

} // namespace

// Round after round a watching run exports what was inserted since, detached between rounds so another
// program (here the test) opens the embedded file; a stop between rounds and one during an order's file
// each end it within 2 s with 130, the state true: the next run exports exactly the stopped order.
TEST_F(BatchWatchTest, WatchingExportsEachRoundsInsertsAndAStopEndsIt) {
    {
        const QString manifest = root.path() + "/round.json";
        QProcess& process =
            programs.Launch(QRTEXPORT_BATCH_PATH, work, {"--watch", "1", "--json", "--manifest", manifest});
        WatchingRun watch(process);
        ASSERT_TRUE(watch.Exports({"A1", "B2", "C3"})) << watch.Err().Text().toStdString();
        for (const int key : {1, 2, 3}) {
            ASSERT_TRUE(WaitFor([&] { return TryChange({InsertRecords(key, 9, 2, 1000)}); }));
            const QString testNumber = QStringList{"A1", "B2", "C3"}[key - 1];
            ASSERT_TRUE(watch.Exports({testNumber})) << watch.Err().Text().toStdString();
            // Each round's manifest, written before its JSON line, names that round's orders.
            const QJsonObject round = QJsonDocument::fromJson(Get(manifest)).object();
            EXPECT_EQ(round["orders"].toArray().size(), 1) << Get(manifest).toStdString();
            EXPECT_EQ(round["orders"][0]["testNumber"].toString(), testNumber);
            EXPECT_TRUE(round["complete"].toBool());
        }
        EXPECT_TRUE(watch.Err().Contains("--changed: 1 exportiert, 2 unverändert"))
            << watch.Err().Text().toStdString();
        EXPECT_TRUE(watch.Err().Contains("Fingerabdrücke in "));
        EXPECT_EQ(watch.Stop(), 130) << watch.Err().Text().toStdString();
        const QByteArray err = watch.Err().Text() + process.readAllStandardError();
        EXPECT_TRUE(err.contains("Angehalten zwischen zwei Runden") || err.contains("Abgebrochen"))
            << err.toStdString();
        EXPECT_EQ(StateOf(3)["fingerprint"].toObject()["records"].toString(), "12");
    }
    // An order large enough to be stopped while its file is written.
    ASSERT_TRUE(TryChange({"insert into auftraege values (5, 'BIG', 'e')", InsertRecords(5, 1, 300000)}));
    QProcess& process = programs.Launch(QRTEXPORT_BATCH_PATH, work, {"--watch", "1", "-q"});
    WatchingRun watch(process);
    ASSERT_TRUE(
        WaitFor([&] { return watch.WritesInto(exports + "/BIG") || process.state() != QProcess::Running; }));
    ASSERT_TRUE(watch.WritesInto(exports + "/BIG")) << watch.Err().Text().toStdString();
    EXPECT_EQ(watch.Stop(SIGINT), 130);
    EXPECT_EQ(QDir(exports + "/BIG").entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(Exported(Changed()), QStringList{"BIG"});
}

// A database file another program holds: a plain run fails at once, with --wait it is tried again until
// the holder lets go, and a watching run waits (said once), then goes on where it was.
TEST_F(BatchWatchTest, AHeldDatabaseIsWaitedForWithWaitOrWatch) {
    const QString otherLock = root.path() + "/other-lock";
    {
        const HeldDatabase held(database, otherLock);
        QElapsedTimer timer;
        timer.start();
        const ProgramRun plain = Batch({"A1"});
        EXPECT_EQ(plain.exitCode, 1);
        EXPECT_LT(timer.elapsed(), 5000) << "a plain run does not wait";
        EXPECT_TRUE(plain.err.contains("ein anderes Programm hat die Datenbankdatei geöffnet"))
            << plain.err.toStdString();
    }
    {
        auto held = std::make_unique<HeldDatabase>(database, otherLock);
        QProcess& waiting = programs.Launch(QRTEXPORT_BATCH_PATH, work, {"A1", "--wait", "3"});
        QThread::msleep(1000);
        held.reset();
        const ProgramRun run = AwaitEnd(waiting);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("neuer Versuch jede Sekunde, bis zu 3 s")) << run.err.toStdString();
        EXPECT_TRUE(QFileInfo::exists(exports + "/A1/Daten.csv"));
    }
    auto held = std::make_unique<HeldDatabase>(database, otherLock);
    QProcess& process = programs.Launch(QRTEXPORT_BATCH_PATH, work, {"--watch", "1", "--json", "-q"});
    WatchingRun watch(process);
    const QByteArray unreachable = "ist nicht erreichbar, neuer Versuch in 1 s";
    ASSERT_TRUE(WaitFor([&] { return watch.Err().Contains(unreachable); }, 20000))
        << watch.Err().Text().toStdString();
    QThread::msleep(3500); // tries at 1, 2 and 4 s: none says so again
    EXPECT_EQ(watch.Err().Text().count("neuer Versuch in"), 1) << watch.Err().Text().toStdString();
    EXPECT_EQ(process.state(), QProcess::Running);
    held.reset();
    ASSERT_TRUE(watch.Exports({"A1", "B2", "C3"})) << watch.Err().Text().toStdString();
    EXPECT_TRUE(watch.Err().Contains("ist wieder erreichbar.")) << watch.Err().Text().toStdString();
    EXPECT_EQ(watch.Stop(), 130);
}

// A server that takes the connection and never answers (hung, or stopped by a signal) is an outage: the
// client gives up after its connect timeout (here the client's ConnectionTimeout of 1 s), and the watching
// run waits, says so once and keeps running.
TEST_F(BatchWatchTest, AServerThatNeverAnswersIsWaitedFor) {
    if (EngineHome().isEmpty()) GTEST_SKIP() << "the engine's files are elsewhere";
    SilentListener server = SilentListener::Tcp();
    ASSERT_TRUE(server.Listening());
    const QString hung = QStringLiteral("127.0.0.1/%1:/data/QRT.FDB").arg(server.Port());
    Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + hung.toUtf8() + "\r\n");
    Put(root.path() + "/pw", "secret");
    QFile::setPermissions(root.path() + "/pw", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString conf = ConfigurationWith(root, "timeout", "ConnectionTimeout = 1");
    QProcess& process = programs.Launch(QRTEXPORT_BATCH_PATH, work,
                                        {"--watch", "1", "-q", "--password-file", root.path() + "/pw"}, "1",
                                        [&](QProcessEnvironment& env) { env.insert("FIREBIRD", conf); });
    WatchingRun watch(process);
    const QByteArray unreachable = "Die Datenbank „" + hung.toUtf8() + "“ ist nicht erreichbar";
    ASSERT_TRUE(WaitFor(
        [&] { return watch.Err().Contains(unreachable) || process.state() != QProcess::Running; }, 20000))
        << watch.Err().Text().toStdString();
    EXPECT_TRUE(server.WaitForClient(0));
    QThread::msleep(4000); // tries at 1 and 2 s, each taking the timeout: none says so again
    EXPECT_EQ(process.state(), QProcess::Running) << watch.Err().Text().toStdString();
    EXPECT_EQ(watch.Err().Text().count("neuer Versuch in"), 1) << watch.Err().Text().toStdString();
    EXPECT_EQ(watch.Stop(), 130);
}

// Two orders with one test number would write one file: a plain run refuses them all (2); one that goes on
// past a failed order (--keep-going, watching) leaves those two out, naming both keys, and exports the
// others; a watching run says so once, not every round.
TEST_F(BatchWatchTest, OrdersSharingAFileAreLeftOutWhereTheRunGoesOn) {
    Change({"insert into auftraege values (4, 'A1', 'd')", InsertRecords(4, 1, 3)});
    const QByteArray shared = "Die Aufträge mit den Auftragsschlüsseln 1 und 4 würden in dieselbe Datei";
    const struct {
        QStringList arguments;
        int exitCode;
        QStringList exported;
    } runs[] = {{{"--changed"}, 2, {}}, {{"--all", "--keep-going"}, 1, {"B2", "C3"}}};
    for (const auto& run : runs) {
        const ProgramRun ended = Batch(run.arguments + QStringList{"--json", "-q"});
        EXPECT_EQ(ended.exitCode, run.exitCode) << run.arguments.join(' ').toStdString();
        EXPECT_TRUE(ended.err.contains(shared)) << ended.err.toStdString();
        EXPECT_EQ(Exported(ended), run.exported) << ended.err.toStdString();
    }
    QProcess& process = programs.Launch(QRTEXPORT_BATCH_PATH, work, {"--watch", "1", "--json", "-q"});
    WatchingRun watch(process);
    ASSERT_TRUE(watch.Exports({"B2", "C3"})) << watch.Err().Text().toStdString();
    ASSERT_TRUE(WaitFor([&] { return TryChange({InsertRecords(2, 3, 1, 900)}); }));
    ASSERT_TRUE(watch.Exports({"B2"})) << watch.Err().Text().toStdString();
    EXPECT_EQ(watch.Err().Text().count(shared), 1) << watch.Err().Text().toStdString();
    EXPECT_TRUE(watch.Err().Contains("Diese Aufträge werden ausgelassen"))
        << watch.Err().Text().toStdString();
    EXPECT_EQ(watch.Stop(), 130);
}

// An output folder that went away (a share unmounted) is waited for, never made anew by the run; once it is
// back, what it lacks is exported again.
TEST_F(BatchWatchTest, AnOutputFolderThatWentAwayIsWaitedFor) {
    const QString share = root.path() + "/share";
    QProcess& process =
        programs.Launch(QRTEXPORT_BATCH_PATH, work, {"--watch", "1", "--json", "-q", "-o", share});
    WatchingRun watch(process);
    ASSERT_TRUE(watch.Exports({"A1", "B2", "C3"})) << watch.Err().Text().toStdString();
    ASSERT_TRUE(QDir(share).removeRecursively());
    ASSERT_TRUE(WaitFor(
        [&] {
            return watch.Err().Contains("Der Ausgabeordner „" + share.toUtf8() + "“ ist nicht erreichbar");
        },
        20000))
        << watch.Err().Text().toStdString();
    QThread::msleep(1500);
    EXPECT_FALSE(QFileInfo::exists(share)) << "the run made the folder of the share itself";
    ASSERT_TRUE(QDir().mkpath(share));
    ASSERT_TRUE(watch.Exports({"A1", "B2", "C3"})) << watch.Err().Text().toStdString();
    EXPECT_TRUE(watch.Err().Contains("ist wieder erreichbar."));
    EXPECT_EQ(watch.Stop(), 130);
    EXPECT_TRUE(QFileInfo::exists(share + "/B2/Daten.csv"));
}

// The output folder removed and made again under a watching run takes the lock file with it: the run locks
// the new one at its next round, waiting (said once) while another run holds that, and a second run is
// refused again afterwards.
TEST_F(BatchWatchTest, AFolderMadeAgainIsLockedAnewByTheWatchingRun) {
    const QString share = root.path() + "/share";
    QProcess& process =
        programs.Launch(QRTEXPORT_BATCH_PATH, work, {"--watch", "1", "--json", "-q", "-o", share});
    WatchingRun watch(process);
    ASSERT_TRUE(watch.Exports({"A1", "B2", "C3"})) << watch.Err().Text().toStdString();
    // The folder comes back whole with a lock file that another run holds.
    const QString again = root.path() + "/share-again";
    ASSERT_TRUE(QDir().mkpath(again));
    const int fd =
        ::open(QFile::encodeName(again + "/.qrtexport-state.lock").constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &whole), 0);
    ASSERT_EQ(::pwrite(fd, "Rechner bank7\nProzess 4242\n", 27, 0), 27);
    ASSERT_TRUE(QDir(share).removeRecursively());
    ASSERT_EQ(::rename(QFile::encodeName(again).constData(), QFile::encodeName(share).constData()), 0);
    const QByteArray held = "wird gerade von einem anderen Lauf benutzt (Rechner bank7, Prozess 4242)";
    const bool waited = WaitFor([&] { return watch.Err().Contains(held); }, 20000);
    ::close(fd);
    ASSERT_TRUE(waited) << watch.Err().Text().toStdString();
    ASSERT_TRUE(watch.Exports({"A1", "B2", "C3"})) << watch.Err().Text().toStdString();
    EXPECT_EQ(watch.Err().Text().count(held), 1) << watch.Err().Text().toStdString();

    const ProgramRun second = Batch({"--changed", "-q", "--wait", "10", "-o", share});
    EXPECT_EQ(second.exitCode, 1) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains("wird gerade von einem anderen Lauf benutzt (Rechner "))
        << second.err.toStdString();
    EXPECT_EQ(watch.Stop(), 130);
}

// Many short rounds with inserts keep the memory of a watching run flat.
TEST_F(BatchWatchTest, WatchingManyRoundsKeepsAFlatMemory) {
    const auto residentKb = [](qint64 pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly)) return qint64(-1);
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLongLong();
        return qint64(-1);
    };
    QProcess& process = programs.Launch(QRTEXPORT_BATCH_PATH, work, {"--watch", "1", "--json", "-q"});
    WatchingRun watch(process);
    ASSERT_TRUE(watch.Exports({"A1", "B2", "C3"}));
    qint64 early = 0;
    for (int round = 1; round <= 10; ++round) {
        ASSERT_TRUE(WaitFor([&] { return TryChange({InsertRecords(1 + round % 3, 1, 200, 1000 * round)}); }));
        ASSERT_TRUE(watch.Exports({QStringList{"A1", "B2", "C3"}[round % 3]}))
            << watch.Err().Text().toStdString();
        if (round == 3) early = residentKb(process.processId());
    }
    const qint64 late = residentKb(process.processId());
    EXPECT_GT(early, 0);
    EXPECT_LT(late - early, 4096) << "VmRSS " << early << " kB after 3 rounds, " << late << " kB after 10";
    EXPECT_EQ(watch.Stop(), 130);
}

// A full disk under a watching run: the order that does not fit is left out (its older file kept), said
// once however many rounds it fails, and exported once there is room again.
TEST_F(BatchWatchTest, AFullDiskSkipsTheOrderUntilThereIsRoom) {
    const QString share = root.path() + "/small";
    QDir().mkpath(share);
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", share}) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Unmount {
        QString folder;
        ~Unmount() { QProcess::execute("umount", {folder}); }
    } unmount{share};
    QProcess& process =
        programs.Launch(QRTEXPORT_BATCH_PATH, work, {"--watch", "1", "--json", "-q", "-o", share});
    WatchingRun watch(process);
    ASSERT_TRUE(watch.Exports({"A1", "B2", "C3"})) << watch.Err().Text().toStdString();
    const QByteArray before = Get(share + "/A1/Daten.csv");
    {
        QFile filler(share + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {
        }
    }
    ASSERT_TRUE(WaitFor([&] { return TryChange({InsertRecords(1, 1, 400, 2000)}); }));
    const QByteArray fullDisk = QStringLiteral("Kein Speicherplatz mehr auf dem Gerät").toUtf8();
    ASSERT_TRUE(WaitFor([&] { return watch.Err().Contains(fullDisk); }, 20000))
        << watch.Err().Text().toStdString();
    QThread::msleep(2500); // two more rounds that fail the same way
    EXPECT_EQ(watch.Err().Text().count(fullDisk), 1) << watch.Err().Text().toStdString();
    EXPECT_EQ(Get(share + "/A1/Daten.csv"), before);
    EXPECT_EQ(process.state(), QProcess::Running);
    ASSERT_TRUE(QFile::remove(share + "/filler"));
    ASSERT_TRUE(watch.Exports({"A1"})) << watch.Err().Text().toStdString();
    EXPECT_EQ(Get(share + "/A1/Daten.csv").count('\n'), 426);
    EXPECT_EQ(watch.Stop(), 130);
}
