// Runs inside with-secret-service.sh: a private session bus with an unlocked gnome-keyring.
#include "platform/os/credentials/CredentialStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qrt {
namespace {

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "test_credentials";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

class CredentialStoreTest : public ::testing::Test {
protected:
    void SetUp() override { App(); }
};

// What secret-tool, an independent client of the same store, finds under the service and key.
QString LookUp(const QString& key) {
    QProcess p;
    p.start("secret-tool", {"lookup", "server", "QRTExport", "user", key});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(CredentialStoreTest, StoresReplacesAndClearsPerDatabase) {
    const QString db = "/data/bench one/DB_QRTAK.FDB";
    const QString other = "127.0.0.1:/data/other.fdb";
    EXPECT_EQ(ReadDatabasePassword(db), std::nullopt);

    WriteDatabasePassword(db, "Geheim ä;1");
    WriteDatabasePassword(other, "masterkey");
    EXPECT_EQ(ReadDatabasePassword(db), QString("Geheim ä;1"));
    EXPECT_EQ(LookUp("SYSDBA@" + db), QString("Geheim ä;1"));

    WriteDatabasePassword(db, "neu");
    EXPECT_EQ(ReadDatabasePassword(db), QString("neu"));

    ClearDatabasePassword(db);
    EXPECT_EQ(ReadDatabasePassword(db), std::nullopt);
    EXPECT_NO_THROW(ClearDatabasePassword(db));
    EXPECT_EQ(ReadDatabasePassword(other), QString("masterkey"));
}

struct CommandResult {
    int exitCode;
    QString output;
};

CommandResult RunCommand(const QStringList& args, const QByteArray& input,
                         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QRT_PASSWORD_COMMAND, args);
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

TEST_F(CredentialStoreTest, CommandStoresFromStdinAndClears) {
    const QString db = "/srv/qrt/DB_QRTAK.FDB";
    auto stored = RunCommand({db}, "pw-from-pipe\n");
    EXPECT_EQ(stored.exitCode, 0) << stored.output.toStdString();
    EXPECT_FALSE(stored.output.contains("pw-from-pipe"));
    EXPECT_EQ(ReadDatabasePassword(db), QString("pw-from-pipe"));

    auto cleared = RunCommand({"--clear", db}, {});
    EXPECT_EQ(cleared.exitCode, 0) << cleared.output.toStdString();
    EXPECT_EQ(ReadDatabasePassword(db), std::nullopt);
}

TEST_F(CredentialStoreTest, CommandRefusesBadCallsAndEmptyPasswords) {
    for (const QStringList& args : {QStringList{}, QStringList{"--clear"}, QStringList{"a", "b"},
                                    QStringList{"--wipe", "db"}, QStringList{""}}) {
        EXPECT_EQ(RunCommand(args, "x\n").exitCode, 2) << args.join(' ').toStdString();
    }
    EXPECT_EQ(RunCommand({"/srv/empty.fdb"}, "\n").exitCode, 1);
    EXPECT_EQ(ReadDatabasePassword("/srv/empty.fdb"), std::nullopt);
}

// On a terminal the password is read with the echo off: nothing of it comes back on the terminal.
TEST_F(CredentialStoreTest, CommandReadsFromTerminalWithoutEcho) {
    const QString db = "/srv/tty.fdb";
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(QRT_PASSWORD_COMMAND, QRT_PASSWORD_COMMAND, db.toLocal8Bit().constData(), nullptr);
        _exit(127);
    }
    QByteArray seen;
    auto readFor = [&](int ms) {
        pollfd fd{master, POLLIN, 0};
        char buffer[256];
        while (poll(&fd, 1, ms) > 0) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, n);
            if (seen.contains(": ")) break;
        }
    };
    readFor(10000); // up to the prompt, after which the echo is off
    ASSERT_TRUE(seen.contains("Passwort für SYSDBA@/srv/tty.fdb: ")) << seen.toStdString();
    const QByteArray typed = "tty-secret\n";
    ASSERT_EQ(write(master, typed.constData(), typed.size()), typed.size());
    int status = 0;
    QElapsedTimer t;
    t.start();
    while (waitpid(pid, &status, WNOHANG) == 0 && t.elapsed() < 30000)
        readFor(50);
    readFor(50);
    close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen.toStdString();
    EXPECT_FALSE(seen.contains("tty-secret")) << seen.toStdString();
    EXPECT_EQ(ReadDatabasePassword(db), QString("tty-secret"));
}

// Without a Secret Service on the bus: reading answers "no password" quietly and at once, storing fails
// with a clear message. Runs this executable again with the bus address pointing nowhere.
TEST_F(CredentialStoreTest, NoStoreRunning) {
    if (qEnvironmentVariableIsSet("QRT_NO_SECRET_SERVICE")) {
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(ReadDatabasePassword("/srv/none.fdb"), std::nullopt);
        EXPECT_LT(t.elapsed(), 10000);
        EXPECT_THROW(WriteDatabasePassword("/srv/none.fdb", "nope"), ECredentialStoreError);
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QRT_NO_SECRET_SERVICE", "1");
    env.insert("DBUS_SESSION_BUS_ADDRESS",
               "unix:path=" + QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + "/no-bus-here");
    QProcess self;
    self.setProcessEnvironment(env);
    self.setProcessChannelMode(QProcess::MergedChannels);
    self.start(QCoreApplication::applicationFilePath(),
               {"--gtest_filter=CredentialStoreTest.NoStoreRunning"});
    ASSERT_TRUE(self.waitForFinished(60000));
    EXPECT_EQ(self.exitCode(), 0) << self.readAll().toStdString();

    auto command = RunCommand({"/srv/none.fdb"}, "pw-nowhere\n", env);
    EXPECT_EQ(command.exitCode, 1);
    EXPECT_TRUE(command.output.contains("SYSDBA@/srv/none.fdb")) << command.output.toStdString();
    EXPECT_FALSE(command.output.contains("pw-nowhere"));
}

} // namespace
} // namespace qrt
