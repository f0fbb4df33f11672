// Stopping the real qrtexport executable by a signal while its embedded demo database is open, or while a box
// is open: it must end by itself, quickly and with exit code 0, and leave nothing that blocks the next start.
#include "support/MeasurementDb.h"
#include "support/ProgramProcess.h"
#include "support/TestFiles.h"

#include <QStandardPaths>
#include <QUuid>
#include <csignal>

using namespace qrt::test;

namespace {

class LifecycleTest : public ::testing::Test {
protected:
    // One demo database for the whole suite: making it takes seconds.
    static void SetUpTestSuite() {
        demo = new QTemporaryDir;
        QProcess maker;
        maker.start(MAKE_DEMO_DB_PATH, {demo->path()});
        ASSERT_TRUE(maker.waitForFinished(120000)) << "make-demo-db did not end";
        ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite() {
        delete demo;
        demo = nullptr;
    }
    static QString DemoDatabase() { return demo->path() + "/Data/DB_QRTAK.FDB"; }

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
    Put(bin + "/dbus-launch", "#!/bin/sh\necho \"$@\" >> '" + noted.toUtf8() + "'\nexec /usr/bin/dbus-launch \"$@\"\n");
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
    ASSERT_TRUE(WaitFor([&] { return log.Contains(kWindowShown) || program.state() == QProcess::NotRunning; }))
        << log.Text().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ExpectEndsByItselfWithin5s(program);

    EXPECT_FALSE(QFile::exists(noted)) << Get(noted).toStdString();
    const QList<qint64> left = ProcessesWithEnvironment("QRT_NO_BUS_MARK=" + mark.toLatin1());
    EXPECT_EQ(left, QList<qint64>{});
    for (const qint64 pid : left) ::kill(static_cast<pid_t>(pid), SIGTERM); // what the fault left behind
}
