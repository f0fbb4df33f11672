// Stopping the real qrtexport executable by a signal while its embedded demo database is open, or while a box
// is open: it must end by itself, quickly and with exit code 0, and leave nothing that blocks the next start.
// The other programs too: where any of them waits on something outside it, a stop ends it all the same; none
// is held by closed standard streams or by a session bus that never answers.
#include "support/DemoDatabase.h"
#include "support/MeasurementDb.h"
#include "support/ProgramProcess.h"
#include "support/SilentListener.h"
#include "support/TestFiles.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>
#include <csignal>
#include <sys/stat.h>

using namespace qrt::test;

namespace {

class LifecycleTest : public ::testing::Test {
protected:
    // One demo database for the whole suite: making it takes seconds.
    static void SetUpTestSuite() {
        demo = new QTemporaryDir;
        ASSERT_NO_FATAL_FAILURE(MakeDemoDatabase(demo->path()));
    }
    static void TearDownTestSuite() {
        delete demo;
        demo = nullptr;
    }
    static QString DemoDatabase() { return DemoDatabaseIn(demo->path()); }

    QTemporaryDir root;
    QString work = root.path() + "/work";
    ProgramProcesses programs{root.path()};

    void UseDatabase(const QString& database) {
        Put(work + "/Config/MORVANEK.INI", "[Path]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    }

    // The program has its window up and holds the database file open.
    static bool HoldsDatabaseOpen(QProcess& process, const QString& database) {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(process.processId()));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == database) return true;
        return false;
    }

    static void ExpectEndsByItselfWithin5s(QProcess& process) {
        ASSERT_TRUE(process.waitForFinished(5000)) << "still running 5 s after the signal";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    // Sends SIGTERM and expects the program to end by itself with exitCode within the 2 seconds the
    // program has, and a little time for the test to notice.
    static void ExpectStopWithin2s(QProcess& process, int exitCode) {
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
        ASSERT_TRUE(process.waitForFinished(5000)) << "still running 5 s after the signal";
        EXPECT_LT(sinceSignal.elapsed(), 2600);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), exitCode);
    }

    // A new start comes up with its window (not refused, not blocked by the stopped one), then closes.
    void ExpectNextStartComesUp() {
        QProcess& next = programs.Launch(QRTEXPORT_PATH, work);
        StderrLog log(next);
        ASSERT_TRUE(WaitFor([&] {
            return log.Contains(kWindowShown) || next.state() == QProcess::NotRunning;
        })) << log.Text().toStdString();
        EXPECT_TRUE(log.Contains(kWindowShown)) << log.Text().toStdString();
        EXPECT_FALSE(log.Contains("läuft bereits"));
        next.terminate();
        ExpectEndsByItselfWithin5s(next);
    }

    static QTemporaryDir* demo;
};

QTemporaryDir* LifecycleTest::demo = nullptr;

} // namespace

TEST_F(LifecycleTest, StopSignalWithDatabaseOpenEndsTheProgramAndTheNextStartComesUp) {
    UseDatabase(DemoDatabase());
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        QProcess& program = programs.Launch(QRTEXPORT_PATH, work);
        StderrLog log(program);
        ASSERT_TRUE(WaitFor([&] { return log.Contains(kWindowShown); })) << log.Text().toStdString();
        ASSERT_TRUE(HoldsDatabaseOpen(program, DemoDatabase()));

        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signalNumber), 0);
        ExpectEndsByItselfWithin5s(program);
        EXPECT_FALSE(log.Contains("Fehler")) << log.Text().toStdString();
        ExpectNextStartComesUp();
    }
}

TEST_F(LifecycleTest, StopSignalWhileTheConnectionErrorBoxIsOpenEndsTheProgram) {
    const QString missing = root.path() + "/missing/DB.FDB";
    UseDatabase(missing);
    QProcess& program = programs.Launch(QRTEXPORT_PATH, work, {}, "show");
    StderrLog log(program);
    // The box with Firebird's message about the missing file is open (it is printed just before it shows).
    ASSERT_TRUE(WaitFor([&] { return log.Contains(missing.toUtf8()); })) << log.Text().toStdString();
    QThread::msleep(200);
    ASSERT_EQ(program.state(), QProcess::Running);

    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ExpectEndsByItselfWithin5s(program);
    EXPECT_FALSE(log.Contains(kWindowShown));
}

// A stop signal while "INI-File nicht gefunden" waits for its answer ends the program as Abort does: no
// settings file and no folders appear.
TEST_F(LifecycleTest, StopSignalAtTheMissingSettingsFileBoxWritesNothing) {
    QDir().mkpath(work);
    QProcess& program = programs.Launch(QRTEXPORT_PATH, work, {}, "show");
    StderrLog log(program);
    ASSERT_TRUE(WaitFor([&] { return log.Contains("INI-File nicht gefunden"); })) << log.Text().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ExpectEndsByItselfWithin5s(program);
    EXPECT_FALSE(QFile::exists(work + "/Config/MORVANEK.INI"));
    EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Config"});
}

// A stop signal while the program waits on the database (here its orders come from a procedure that
// computes for minutes): what the database does for it is cancelled, and the program ends all the same.
TEST_F(LifecycleTest, StopSignalWhileTheDatabaseWorksEndsTheProgram) {
    const QString database = root.path() + "/slow.fdb";
    MakeDatabase(database,
                 {"create table Messdaten (AUFTRAGKEY integer, BAUTEILNR integer, Zeitpunkt timestamp)",
                  "create procedure slow returns (AUFTRAGKEY integer, VERSUCHSNR varchar(20)) as "
                  "declare i bigint = 0; begin while (i < 100000000000) do i = i + 1; "
                  "AUFTRAGKEY = 1; VERSUCHSNR = 'X'; suspend; end",
                  "create view auftraege as select * from slow"});
    UseDatabase(database);
    QProcess& program = programs.Launch(QRTEXPORT_PATH, work);
    StderrLog log(program);
    // The settings' last database key is written just before the window opens its queries.
    ASSERT_TRUE(WaitFor([&] { return Get(work + "/Config/MORVANEK.INI").contains("Firebird_DLL_64="); }));
    QThread::msleep(500);
    ASSERT_EQ(program.state(), QProcess::Running);
    ASSERT_FALSE(log.Contains(kWindowShown));

    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ExpectEndsByItselfWithin5s(program);
    EXPECT_FALSE(log.Contains(kWindowShown));
    UseDatabase(DemoDatabase()); // nothing of the stopped program blocks the engine
    ExpectNextStartComesUp();
}

namespace {

// An X server of the test's own on a display it picks; ended by its id.
class TestDisplay {
public:
    TestDisplay() {
        server_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        if (server_.waitForStarted() && server_.waitForReadyRead(15000))
            display_ = ":" + QString::fromLatin1(server_.readAllStandardOutput()).trimmed();
    }
    ~TestDisplay() {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
    QString Name() const { return display_; } // empty when none started

private:
    QProcess server_;
    QString display_;
};

} // namespace

// On a desktop without a session bus (a display, no bus address, no standard bus socket) the window starts
// no bus of its own: nothing calls dbus-launch (here one on PATH that notes the call and then runs the
// real one), and after the program has ended no process carries the environment the test gave it.
TEST_F(LifecycleTest, NoSessionBusStartsNone) {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) GTEST_SKIP() << "no Xvfb";
    TestDisplay display;
    ASSERT_FALSE(display.Name().isEmpty()) << "Xvfb did not start";
    const QString bin = root.path() + "/bin";
    const QString noted = root.path() + "/dbus-launch-called";
    Put(bin + "/dbus-launch",
        "#!/bin/sh\necho \"$@\" >> '" + noted.toUtf8() + "'\nexec /usr/bin/dbus-launch \"$@\"\n");
    QFile::setPermissions(bin + "/dbus-launch", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
    UseDatabase(DemoDatabase());

    QProcess& program = programs.Launch(QRTEXPORT_PATH, work, {}, "1", [&](QProcessEnvironment& env) {
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display.Name());
        env.insert("PATH", bin + ":" + env.value("PATH"));
        env.insert("QRT_NO_BUS_MARK", mark);
    });
    StderrLog log(program);
    ASSERT_TRUE(WaitFor([&] {
        return log.Contains(kWindowShown) || program.state() == QProcess::NotRunning;
    })) << log.Text().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ExpectEndsByItselfWithin5s(program);

    EXPECT_FALSE(QFile::exists(noted)) << Get(noted).toStdString();
    const QList<qint64> left = ProcessesWithEnvironment("QRT_NO_BUS_MARK=" + mark.toLatin1());
    EXPECT_EQ(left, QList<qint64>{});
    for (const qint64 pid : left)
        ::kill(static_cast<pid_t>(pid), SIGTERM); // what the fault left behind
}

// Wherever a program waits on something outside it, a stop signal ends it within 2 seconds with its stop's
// exit code: an attach to a server that accepts the connection and never answers, a FIFO named as the
// settings file that no one writes. A window stopped so leaves nothing that refuses the next start.
TEST_F(LifecycleTest, AStopEndsEveryProgramWithin2sWhereverItWaits) {
    enum Wait { OnTheServer, OnAFifo };
    const struct {
        const char* name;
        QString program;
        QStringList arguments; // "DB" stands for the database
        Wait wait;
        int exitCode;
    } cases[] = {
        {"window, attach", QRTEXPORT_PATH, {}, OnTheServer, 0},
        {"batch, attach", QRTEXPORT_BATCH_PATH, {"V1001"}, OnTheServer, 130},
        {"batch with a manifest, attach",
         QRTEXPORT_BATCH_PATH,
         {"V1001", "--manifest", "m.json"},
         OnTheServer,
         130},
        {"password --check, attach", QRTEXPORT_PASSWORD_PATH, {"--check", "DB"}, OnTheServer, 130},
        {"window, settings file a FIFO", QRTEXPORT_PATH, {}, OnAFifo, 0},
    };
    const QString settings = work + "/Config/MORVANEK.INI";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SilentListener server = SilentListener::Tcp();
        ASSERT_TRUE(server.Listening());
        const QString database = QStringLiteral("inet://127.0.0.1:%1/silent.fdb").arg(server.Port());
        QFile::remove(settings);
        if (c.wait == OnTheServer) {
            UseDatabase(database);
        } else {
            QDir().mkpath(work + "/Config");
            ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
        }
        QStringList arguments = c.arguments;
        arguments.replaceInStrings(QRegularExpression("^DB$"), database);
        // A box that comes up stays open until the signal.
        QProcess& program = programs.Launch(c.program, work, arguments, "show");
        StderrLog log(program);
        if (c.wait == OnTheServer) {
            ASSERT_TRUE(server.WaitForClient(30000)) << log.Text().toStdString();
        } else {
            ASSERT_TRUE(WaitFor([&] { return StopSignalsBlocked(program.processId()); }));
            QThread::msleep(1000);
        }
        QThread::msleep(200);
        ASSERT_EQ(program.state(), QProcess::Running) << log.Text().toStdString();
        // The window says that it waits on the database while it does.
        if (c.program == QRTEXPORT_PATH && c.wait == OnTheServer) {
            EXPECT_TRUE(log.Contains(kConnectingNotice)) << log.Text().toStdString();
        }
        ExpectStopWithin2s(program, c.exitCode);
        // Written at the signal, before the attach that never returns: it names the database it waited on.
        if (c.arguments.contains("--manifest")) {
            const QJsonObject manifest = QJsonDocument::fromJson(Get(work + "/m.json")).object();
            EXPECT_EQ(manifest["database"].toString(), database);
            EXPECT_FALSE(manifest["complete"].toBool(true));
            QFile::remove(work + "/m.json");
        }
        if (c.program == QRTEXPORT_PATH) {
            QFile::remove(settings);
            UseDatabase(DemoDatabase());
            ExpectNextStartComesUp();
        }
    }
}

// Started with standard input, output and error closed, every program works as with them open: they lead
// to /dev/null, and no file of the engine takes their numbers (the batch command's progress lines would
// land in the engine's lock file, and the engine end the process at its shutdown). A result meant for the
// closed standard output fails instead (see the batch command's tests).
TEST_F(LifecycleTest, ClosedStandardStreamsLeadToDevNull) {
    UseDatabase(DemoDatabase());
    const auto launchClosed = [&](const QString& program, const QStringList& arguments) -> QProcess& {
        // sh closes the three streams and becomes the program.
        return programs.Launch("/bin/sh", work,
                               QStringList{"-c", R"(exec "$0" "$@" <&- >&- 2>&-)", program} + arguments);
    };
    const QString made = root.path() + "/made";
    const struct {
        const char* name;
        QString program;
        QStringList arguments;
        QString result; // a file the program makes
    } commands[] = {
        {"batch", QRTEXPORT_BATCH_PATH, {"V1001"}, work + "/Export/V1001/Daten.csv"},
        {"password --check", QRTEXPORT_PASSWORD_PATH, {"--check", DemoDatabase()}, {}},
        {"make-demo-db", MAKE_DEMO_DB_PATH, {made}, made + "/Data/DB_QRTAK.FDB"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        QProcess& process = launchClosed(c.program, c.arguments);
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        if (!c.result.isEmpty()) {
            EXPECT_TRUE(QFileInfo(c.result).size() > 0) << c.result.toStdString();
        }
    }

    QProcess& window = launchClosed(QRTEXPORT_PATH, {});
    ASSERT_TRUE(WaitFor(
        [&] { return HoldsDatabaseOpen(window, DemoDatabase()) || window.state() == QProcess::NotRunning; }));
    ASSERT_EQ(window.state(), QProcess::Running);
    for (int fd = 0; fd <= 2; ++fd)
        EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/fd/%2").arg(window.processId()).arg(fd)).symLinkTarget(),
                  "/dev/null")
            << fd;
    window.terminate();
    ExpectEndsByItselfWithin5s(window);
}

// A session bus that accepts connections and never answers counts as none: the batch command exports
// without the credential store (it would wait for the store's answer for good), and the window comes up (it
// would wait in Qt's accessibility bridge). So whether the bus is named by its path, by an abstract name or
// found as the standard socket $XDG_RUNTIME_DIR/bus.
TEST_F(LifecycleTest, ASessionBusThatNeverAnswersCountsAsNone) {
    UseDatabase(DemoDatabase());
    const QByteArray abstractName = "qrt-silent-bus-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    enum Bus { ByPath, ByAbstractName, AsTheStandardSocket };
    const struct {
        const char* name;
        QString program;
        Bus bus;
    } cases[] = {
        {"batch, unix:path=", QRTEXPORT_BATCH_PATH, ByPath},
        {"batch, unix:abstract=", QRTEXPORT_BATCH_PATH, ByAbstractName},
        {"batch, $XDG_RUNTIME_DIR/bus", QRTEXPORT_BATCH_PATH, AsTheStandardSocket},
        {"window, unix:path=", QRTEXPORT_PATH, ByPath},
        {"window, $XDG_RUNTIME_DIR/bus", QRTEXPORT_PATH, AsTheStandardSocket},
    };
    const QString path = root.path() + "/silent-bus";
    const QString standard = programs.RuntimeFolder() + "/bus";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QFile::remove(standard);
        SilentListener bus = c.bus == ByAbstractName ? SilentListener::Unix(abstractName, true)
                             : c.bus == ByPath       ? SilentListener::Unix(QFile::encodeName(path))
                                                     : SilentListener::Unix(QFile::encodeName(standard));
        ASSERT_TRUE(bus.Listening());
        const auto useBus = [&](QProcessEnvironment& env) {
            if (c.bus == ByPath) env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path);
            if (c.bus == ByAbstractName)
                env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:abstract=" + QString::fromLatin1(abstractName));
            if (c.bus == AsTheStandardSocket) env.remove("DBUS_SESSION_BUS_ADDRESS");
        };
        if (c.program == QRTEXPORT_BATCH_PATH) {
            QProcess& batch = programs.Launch(c.program, work, {"V1001", "-q"}, "1", useBus);
            ASSERT_TRUE(batch.waitForFinished(30000)) << "qrtexport-batch waits on the bus";
            EXPECT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
        } else {
            QProcess& window = programs.Launch(c.program, work, {}, "1", useBus);
            StderrLog log(window);
            ASSERT_TRUE(WaitFor([&] {
                return log.Contains(kWindowShown) || window.state() == QProcess::NotRunning;
            })) << "the window waits on the bus";
            EXPECT_TRUE(log.Contains(kWindowShown)) << log.Text().toStdString();
            window.terminate();
            ExpectEndsByItselfWithin5s(window);
        }
        EXPECT_TRUE(bus.WaitForClient(0)); // the probe knocked
    }
}
