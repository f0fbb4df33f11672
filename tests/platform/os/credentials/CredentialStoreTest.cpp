// Runs inside with-secret-service.sh: a private session bus (also on $XDG_RUNTIME_DIR/bus) with an unlocked
// gnome-keyring. The FbServer cases run once more under the server fixture.
#include "platform/os/credentials/CredentialStore.h"
#include "platform/os/Undumpable.h"
#include "support/FbServer.h"
#include "support/FbTestDb.h"
#include "support/HeldDatabase.h"
#include "support/ProgramProcess.h"
#include "support/TestApp.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qrt {
namespace {

using test::App;
using test::FbTestServer;
using TStatus = TStoredPassword::TStatus;

class CredentialStoreTest : public ::testing::Test {
protected:
    void SetUp() override { App(); }
};

// What secret-tool, an independent client of the same store, finds under the attributes QtKeychain gives
// an entry.
QString LookUp(const QString& key) {
    QProcess p;
    p.start("secret-tool", {"lookup", "server", "QRTExport", "user", key});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString Stored(const QString& user, const QString& database) {
    const TStoredPassword stored = ReadDatabasePassword(user, database);
    return stored.status == TStatus::Found ? stored.password : QStringLiteral("<none>");
}

TEST_F(CredentialStoreTest, StoresReplacesAndClearsPerUserAndDatabase) {
    const QString db = "/data/bench one/DB_QRTAK.FDB";
    const QString other = "127.0.0.1:/data/other.fdb";
    EXPECT_EQ(ReadDatabasePassword("SYSDBA", db).status, TStatus::NotStored);

    WriteDatabasePassword("SYSDBA", db, "Geheim ä;1");
    WriteDatabasePassword("LESER", db, "lesen");
    WriteDatabasePassword("SYSDBA", other, "masterkey");
    EXPECT_EQ(Stored("SYSDBA", db), "Geheim ä;1");
    EXPECT_EQ(LookUp("SYSDBA@" + db), "Geheim ä;1");
    EXPECT_EQ(LookUp("LESER@" + db), "lesen");

    WriteDatabasePassword("SYSDBA", db, "neu");
    EXPECT_EQ(Stored("SYSDBA", db), "neu");

    EXPECT_TRUE(ClearDatabasePassword("SYSDBA", db));
    EXPECT_EQ(Stored("SYSDBA", db), "<none>");
    EXPECT_FALSE(ClearDatabasePassword("SYSDBA", db)); // nothing left to remove
    EXPECT_EQ(Stored("LESER", db), "lesen");
    EXPECT_EQ(Stored("SYSDBA", other), "masterkey");
}

struct CommandResult {
    int exitCode;
    QString output;
};

CommandResult RunCommand(const QStringList& args, const QByteArray& input,
                         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                         const QString& folder = {}) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    p.start(QRT_PASSWORD_COMMAND, args);
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// The name is taken as the program takes DB_QRTAK (blanks at both ends dropped); the user is --user, else
// DB_User of the settings file in the folder the command runs in, else SYSDBA.
TEST_F(CredentialStoreTest, CommandStoresUnderTheProgramsKey) {
    QTemporaryDir work;
    test::Put(work.filePath("Config/morvanek.ini"), "[Path]\r\nDB_User = leser \r\n");
    QTemporaryDir bare;
    const struct {
        QStringList args;
        QString folder;
        QString key;
    } cases[] = {
        {{" \t/srv/qrt/DB_QRTAK.FDB  "}, bare.path(), "SYSDBA@/srv/qrt/DB_QRTAK.FDB"},
        {{"/srv/qrt/DB_QRTAK.FDB"}, work.path(), "leser@/srv/qrt/DB_QRTAK.FDB"},
        {{"--user", "ANALYSE", "/srv/qrt/DB_QRTAK.FDB"}, work.path(), "ANALYSE@/srv/qrt/DB_QRTAK.FDB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const auto stored =
            RunCommand(c.args, "pw-from-pipe\n", QProcessEnvironment::systemEnvironment(), c.folder);
        EXPECT_EQ(stored.exitCode, 0) << stored.output.toStdString();
        EXPECT_FALSE(stored.output.contains("pw-from-pipe"));
        EXPECT_EQ(LookUp(c.key), "pw-from-pipe");

        auto cleared = RunCommand(QStringList{"--clear"} + c.args, {},
                                  QProcessEnvironment::systemEnvironment(), c.folder);
        EXPECT_EQ(cleared.exitCode, 0) << cleared.output.toStdString();
        EXPECT_EQ(LookUp(c.key), "");
        // Clearing again: nothing is stored, and the command says so.
        cleared = RunCommand(QStringList{"--clear"} + c.args, {}, QProcessEnvironment::systemEnvironment(),
                             c.folder);
        EXPECT_EQ(cleared.exitCode, 1);
        EXPECT_TRUE(cleared.output.contains("Für " + c.key + " ist kein Passwort gespeichert"))
            << cleared.output.toStdString();
    }
}

TEST_F(CredentialStoreTest, CommandRefusesBadCallsAndEmptyPasswords) {
    for (const QStringList& args :
         {QStringList{}, QStringList{"--clear"}, QStringList{"a", "b"}, QStringList{"--wipe", "db"},
          QStringList{""}, QStringList{" \t"}, QStringList{"--user"}, QStringList{"--user", " ", "db"},
          QStringList{"--clear", "--check", "db"}}) {
        EXPECT_EQ(RunCommand(args, "x\n").exitCode, 2) << args.join(' ').toStdString();
    }
    EXPECT_EQ(RunCommand({"/srv/empty.fdb"}, "\n").exitCode, 1);
    EXPECT_EQ(Stored("SYSDBA", "/srv/empty.fdb"), "<none>");
}

// On a terminal the password is asked twice with the echo off: nothing of it comes back on the terminal,
// and two different entries store nothing.
TEST_F(CredentialStoreTest, CommandAsksTwiceOnATerminalWithoutEcho) {
    const struct {
        QByteArray typed;
        int exitCode;
        QString stored;
        QByteArray said;
    } cases[] = {
        {"tty-secret\ntty-secret\n", 0, "tty-secret", "gespeichert"},
        {"tty-secret\ntty-secreT\n", 1, "<none>", "Die beiden Eingaben stimmen nicht"},
    };
    const QString db = "/srv/tty.fdb";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ClearDatabasePassword("SYSDBA", db);
        int master = -1;
        const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            execl(QRT_PASSWORD_COMMAND, QRT_PASSWORD_COMMAND, db.toLocal8Bit().constData(), nullptr);
            _exit(127);
        }
        QByteArray seen;
        auto readFor = [&](int ms, const QByteArray& until) {
            pollfd fd{master, POLLIN, 0};
            char buffer[256];
            while (poll(&fd, 1, ms) > 0) {
                const ssize_t n = read(master, buffer, sizeof buffer);
                if (n <= 0) break;
                seen.append(buffer, n);
                if (!until.isEmpty() && seen.contains(until)) break;
            }
        };
        readFor(10000, "SYSDBA@/srv/tty.fdb: "); // up to the prompt, after which the echo is off
        ASSERT_TRUE(seen.contains("Passwort für SYSDBA@/srv/tty.fdb: ")) << seen.toStdString();
        const QByteArray first = c.typed.left(c.typed.indexOf('\n') + 1);
        ASSERT_EQ(write(master, first.constData(), first.size()), first.size());
        readFor(10000, "wiederholen: ");
        ASSERT_TRUE(seen.contains("Passwort wiederholen: ")) << seen.toStdString();
        const QByteArray second = c.typed.mid(first.size());
        ASSERT_EQ(write(master, second.constData(), second.size()), second.size());
        int status = 0;
        QElapsedTimer t;
        t.start();
        while (waitpid(pid, &status, WNOHANG) == 0 && t.elapsed() < 30000)
            readFor(50, {});
        readFor(50, {});
        close(master);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << seen.toStdString();
        EXPECT_TRUE(seen.contains(c.said)) << seen.toStdString();
        EXPECT_FALSE(seen.contains("tty-secret")) << seen.toStdString();
        EXPECT_EQ(Stored("SYSDBA", db), c.stored);
    }
}

// This executable run again with env, only the test named; answers its exit code and output.
CommandResult RunSelf(const QString& test, const QProcessEnvironment& env) {
    QProcess self;
    self.setProcessEnvironment(env);
    self.setProcessChannelMode(QProcess::MergedChannels);
    self.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CredentialStoreTest." + test});
    EXPECT_TRUE(self.waitForFinished(60000));
    return {self.exitCode(), QString::fromUtf8(self.readAll())};
}

// A desktop session whose bus address is not in the environment: the store is found through the standard
// socket $XDG_RUNTIME_DIR/bus.
TEST_F(CredentialStoreTest, FoundThroughTheStandardBusSocket) {
    if (qEnvironmentVariableIsSet("QRT_EXPECT_PASSWORD")) {
        EXPECT_EQ(Stored("SYSDBA", "/srv/socket.fdb"), qEnvironmentVariable("QRT_EXPECT_PASSWORD"));
        return;
    }
    WriteDatabasePassword("SYSDBA", "/srv/socket.fdb", "über-den-socket");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.insert("QRT_EXPECT_PASSWORD", "über-den-socket");
    const CommandResult child = RunSelf("FoundThroughTheStandardBusSocket", env);
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    ClearDatabasePassword("SYSDBA", "/srv/socket.fdb");
}

// A process that has read a stored password writes no core dump and cannot be read by a debugger of its
// account; one that found none stays as it was. Checked in a fresh process: this one may have read a
// password already.
TEST_F(CredentialStoreTest, ReadingAPasswordMakesTheProcessUndumpable) {
    if (qEnvironmentVariableIsSet("QRT_CHECK_UNDUMPABLE")) {
        EXPECT_FALSE(ProcessIsUndumpable());
        EXPECT_EQ(Stored("SYSDBA", "/srv/none.fdb"), "<none>");
        EXPECT_FALSE(ProcessIsUndumpable());
        EXPECT_EQ(Stored("SYSDBA", "/srv/dump.fdb"), "nicht-im-core");
        EXPECT_TRUE(ProcessIsUndumpable());
        return;
    }
    WriteDatabasePassword("SYSDBA", "/srv/dump.fdb", "nicht-im-core");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QRT_CHECK_UNDUMPABLE", "1");
    const CommandResult child = RunSelf("ReadingAPasswordMakesTheProcessUndumpable", env);
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    ClearDatabasePassword("SYSDBA", "/srv/dump.fdb");
}

// The password command holds a password for its whole life: it is undumpable from its start. The kernel
// shows that as the files in /proc/PID belonging to root instead of the process's own account, so the command
// runs as another account here (root only).
TEST_F(CredentialStoreTest, CommandIsUndumpableWhileItAsks) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the command as another account";
    QTemporaryDir work;
    ASSERT_EQ(chmod(work.path().toLocal8Bit().constData(), 0755), 0);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(work.path().toLocal8Bit().constData()) != 0) _exit(126);
        execlp("setpriv", "setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
               QRT_PASSWORD_COMMAND, "/srv/undumpable.fdb", nullptr);
        _exit(127);
    }
    QByteArray seen;
    pollfd fd{master, POLLIN, 0};
    char buffer[256];
    while (!seen.contains("undumpable.fdb: ") && poll(&fd, 1, 10000) > 0) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, n);
    }
    ASSERT_TRUE(seen.contains("Passwort für")) << seen.toStdString();
    struct stat proc {};
    ASSERT_EQ(stat(QStringLiteral("/proc/%1/status").arg(pid).toLocal8Bit().constData(), &proc), 0);
    EXPECT_EQ(proc.st_uid, 0u) << "the command's /proc entry belongs to its own account: it may dump core";
    ::kill(pid, SIGTERM);
    int status = 0;
    QElapsedTimer t;
    t.start();
    while (waitpid(pid, &status, WNOHANG) == 0 && t.elapsed() < 10000)
        QThread::msleep(20);
    close(master);
}

// Without a session bus (none in the environment, no standard socket): reading answers "unavailable" at
// once, the command says in German that no keyring is reachable, and nothing was started for the store: a
// D-Bus library would otherwise autolaunch a bus through dbus-launch (found on PATH; here one that notes
// the call and then runs the real one, given a display to register with) and a keyring daemon that outlive
// the process. Afterwards no process carries the environment the test gave its children.
TEST_F(CredentialStoreTest, NoSessionBusNoStoreAndNothingStarted) {
    if (qEnvironmentVariableIsSet("QRT_NO_SESSION_BUS")) {
        QElapsedTimer t;
        t.start();
        const TStoredPassword stored = ReadDatabasePassword("SYSDBA", "/srv/none.fdb");
        EXPECT_EQ(stored.status, TStatus::Unavailable);
        EXPECT_TRUE(stored.problem.contains("kein Schlüsselbund erreichbar")) << stored.problem.toStdString();
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_THROW(WriteDatabasePassword("SYSDBA", "/srv/none.fdb", "nope"), ECredentialStoreError);
        return;
    }
    QTemporaryDir scratch;
    const QString runtime = scratch.filePath("run"); // exists, without a bus socket
    QDir().mkpath(runtime);
    const QString bin = scratch.filePath("bin");
    const QString noted = scratch.filePath("dbus-launch-called");
    test::Put(bin + "/dbus-launch", "#!/bin/sh\necho \"$@\" >> '" + noted.toUtf8() + "'\nexec " +
                                        QByteArray("/usr/bin/dbus-launch") + " \"$@\"\n");
    QFile::setPermissions(bin + "/dbus-launch", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString markValue = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray mark = "QRT_NO_BUS_MARK=" + markValue.toLatin1(); // as it shows in /proc/PID/environ

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("DISPLAY", ":93");
    env.insert("PATH", bin + ":" + env.value("PATH"));
    env.insert("QRT_NO_SESSION_BUS", "1");
    env.insert("QRT_NO_BUS_MARK", markValue);

    const CommandResult child = RunSelf("NoSessionBusNoStoreAndNothingStarted", env);
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    const CommandResult command = RunCommand({"/srv/none.fdb"}, "pw-nowhere\n", env);
    EXPECT_EQ(command.exitCode, 1);
    EXPECT_TRUE(command.output.contains("Das Passwort für SYSDBA@/srv/none.fdb konnte nicht gespeichert "
                                        "werden: kein Schlüsselbund erreichbar"))
        << command.output.toStdString();
    EXPECT_FALSE(command.output.contains("pw-nowhere"));
    EXPECT_EQ(RunCommand({"--clear", "/srv/none.fdb"}, {}, env).exitCode, 1);

    EXPECT_FALSE(QFile::exists(noted)) << test::Get(noted).toStdString();
    EXPECT_EQ(test::ProcessesWithEnvironment(mark), QList<qint64>{});
}

// --check on a database file that another program holds open: the same explanation as the window's.
TEST_F(CredentialStoreTest, CheckExplainsADatabaseHeldByAnotherProgram) {
    QTemporaryDir work;
    const QString database = work.filePath("held.fdb");
    TFDConnection::CreateDatabase(database, "SYSDBA", {});
    const test::HeldDatabase held(database, work.filePath("other-lock"));
    test::Put(work.filePath("Config/MORVANEK.INI"), "[PATH]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    const CommandResult check =
        RunCommand({"--check", database}, {}, QProcessEnvironment::systemEnvironment(), work.path());
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.output.contains("„" + database +
                                      "“ kann nicht geöffnet werden: ein anderes Programm hat die "
                                      "Datenbankdatei geöffnet"))
        << check.output.toStdString();
}

// --check connects as the program does (settings file of the working folder) and says whether the server
// takes the stored password; a name with blanks around it is stored under the program's key.
TEST_F(CredentialStoreTest, FbServerCheckSaysWhetherTheServerTakesThePassword) {
    const FbTestServer& server = FbTestServer::Get();
    if (!server.Running()) GTEST_SKIP() << "no server state (run through ctest's server fixture)";
    const QString database = server.Database("password-check.fdb");
    test::TempDatabase db(database, "SYSDBA", server.password);
    QTemporaryDir work;
    test::Put(work.filePath("Config/MORVANEK.INI"), "[PATH]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    const auto env = QProcessEnvironment::systemEnvironment();
    const struct {
        QByteArray stored; // empty: nothing stored
        int exitCode;
        QString said;
    } cases[] = {
        {server.password.toUtf8(), 0, "nimmt die Anmeldung als SYSDBA mit dem gespeicherten Passwort an"},
        {"falsch", 1, "das gespeicherte Passwort (SYSDBA@" + database + ") stimmt nicht"},
        {{}, 1, "unter SYSDBA@" + database + " ist kein Passwort gespeichert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        if (c.stored.isEmpty())
            RunCommand({"--clear", database}, {}, env, work.path());
        else
            ASSERT_EQ(RunCommand({"  " + database + " "}, c.stored + "\n", env, work.path()).exitCode, 0);
        const CommandResult check = RunCommand({"--check", database}, {}, env, work.path());
        EXPECT_EQ(check.exitCode, c.exitCode) << check.output.toStdString();
        EXPECT_TRUE(check.output.contains(c.said)) << check.output.toStdString();
        EXPECT_FALSE(check.output.contains(server.password));
    }

    // Outside a working folder: told where to call it, and nothing made there.
    QTemporaryDir elsewhere;
    const CommandResult outside = RunCommand({"--check", database}, {}, env, elsewhere.path());
    EXPECT_EQ(outside.exitCode, 1);
    EXPECT_TRUE(outside.output.contains("keine Einstellungsdatei Config/MORVANEK.INI"))
        << outside.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("Config")));
}

} // namespace
} // namespace qrt
