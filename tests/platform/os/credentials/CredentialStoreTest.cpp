// Runs inside with-secret-service.sh: a private session bus (also on $XDG_RUNTIME_DIR/bus) with an unlocked
// gnome-keyring. The password command's own tests are in tests/password.
#include "platform/os/credentials/CredentialStore.h"
#include "platform/os/Undumpable.h"
#include "support/Keyring.h"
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
#include <unistd.h>

namespace qrt {
namespace {

using test::App;
using test::CommandResult;
using test::LookUp;
using test::RunCommand;
using test::Stored;
using TStatus = TStoredPassword::TStatus;

class CredentialStoreTest : public ::testing::Test {
protected:
    void SetUp() override { App(); }
};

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

} // namespace
} // namespace qrt
