// The password command, the real qrtexport-password. Runs inside with-secret-service.sh: a private session
// bus with an unlocked gnome-keyring. The FbServer cases run once more against the test server.
#include "support/FbServer.h"
#include "support/FbTestDb.h"
#include "support/HeldDatabase.h"
#include "support/Keyring.h"
#include "support/MeasurementDb.h"
#include "support/SilentListener.h"
#include "support/TestApp.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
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
using test::CommandResult;
using test::FbTestServer;
using test::LookUp;
using test::RunCommand;
using test::SilentListener;
using test::Stored;

// A working folder inside a temporary one: the command makes the shared folders beside its working folder
// (Gemeinsame Dateien), which stay inside the test's temporary folder so.
struct TestFolder {
    explicit TestFolder(const QTemporaryDir& root) : folder(root.filePath("w")) { QDir().mkpath(folder); }
    QString path() const { return folder; }
    QString filePath(const QString& name) const { return folder + u'/' + name; }
    QString folder;
};

class PasswordCommandTest : public ::testing::Test {
protected:
    void SetUp() override { App(); }
};

// The name is taken as the program takes DB_QRTAK (blanks at both ends dropped); the user is --user, else
// DB_User of the settings file in the folder the command runs in, else SYSDBA.
TEST_F(PasswordCommandTest, CommandStoresUnderTheProgramsKey) {
    QTemporaryDir workRoot;
    const TestFolder work(workRoot);
    test::Put(work.filePath("Config/morvanek.ini"), "[Path]\r\nDB_User = leser \r\n");
    QTemporaryDir bareRoot;
    const TestFolder bare(bareRoot);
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

TEST_F(PasswordCommandTest, CommandRefusesBadCallsAndEmptyPasswords) {
    for (const QStringList& args :
         {QStringList{}, QStringList{"--clear"}, QStringList{"a", "b"}, QStringList{"--wipe", "db"},
          QStringList{""}, QStringList{" \t"}, QStringList{"--user"}, QStringList{"--user", " ", "db"},
          QStringList{"--clear", "--check", "db"}}) {
        EXPECT_EQ(RunCommand(args, "x\n").exitCode, 2) << args.join(' ').toStdString();
    }
    EXPECT_EQ(RunCommand({"/srv/empty.fdb"}, "\n").exitCode, 1);
    EXPECT_EQ(Stored("SYSDBA", "/srv/empty.fdb"), "<none>");
}

// A line from a pipe is bounded as a password file's first line is (64 KB): a longer one, or a pipe fed
// without end, is refused in words, and nothing is stored.
TEST_F(PasswordCommandTest, CommandRefusesALineLongerThan64KB) {
    const QString db = "/srv/long.fdb";
    for (const QByteArray& input :
         {QByteArray(QByteArray(64 * 1024 + 1, 'p') + "\n"), QByteArray(4 << 20, 'p')}) {
        SCOPED_TRACE(input.size());
        const CommandResult stored = RunCommand({db}, input);
        EXPECT_EQ(stored.exitCode, 1) << stored.output.left(200).toStdString();
        EXPECT_TRUE(stored.output.contains("Die Eingabe ist länger als 64 KB; ein Passwort ist kürzer. "
                                           "Nichts gespeichert."))
            << stored.output.left(200).toStdString();
        EXPECT_TRUE(Stored("SYSDBA", db) == "<none>") << "a password was stored";
        ClearDatabasePassword("SYSDBA", db);
    }
}

// On a terminal the password is asked twice with the echo off: nothing of it comes back on the terminal,
// and two different entries store nothing.
TEST_F(PasswordCommandTest, CommandAsksTwiceOnATerminalWithoutEcho) {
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

// The password command holds a password for its whole life: it is undumpable from its start. The kernel
// shows that as the files in /proc/PID belonging to root instead of the process's own account, so the command
// runs as another account here (root only).
TEST_F(PasswordCommandTest, CommandIsUndumpableWhileItAsks) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the command as another account";
    QTemporaryDir workRoot;
    const TestFolder work(workRoot);
    for (const QString& folder : {workRoot.path(), work.path()})
        ASSERT_EQ(chmod(folder.toLocal8Bit().constData(), 0755), 0);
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

// After storing, the command checks the password where a database can tell, and says what it found: an
// embedded file takes any password, a server that cannot be reached or never answers leaves it unchecked.
// The password stays stored and the command ends with 0, within the bound also when the server never
// answers (the client alone would wait 180 s).
TEST_F(PasswordCommandTest, StoreSaysWhenItCouldNotCheck) {
    QTemporaryDir workRoot;
    const TestFolder work(workRoot);
    SilentListener silent = SilentListener::Tcp();
    ASSERT_TRUE(silent.Listening());
    const int closedPort = SilentListener::Tcp().Port(); // closed again at once: nothing listens there
    const QString unchecked = "Das Passwort ist gespeichert, aber nicht geprüft.";
    const struct {
        QString database;
        QString said;
    } cases[] = {
        {work.filePath("local.fdb"), "Nicht geprüft: „" + work.filePath("local.fdb") +
                                         "“ ist eine Datenbankdatei der eingebetteten Firebird-Engine, und "
                                         "die nimmt jedes Passwort an."},
        {QStringLiteral("inet://127.0.0.1:%1/closed.fdb").arg(closedPort), "ist nicht erreichbar"},
        {QStringLiteral("inet://127.0.0.1:%1/silent.fdb").arg(silent.Port()),
         "hat nicht innerhalb von 10 s geantwortet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        test::Put(work.filePath("Config/MORVANEK.INI"), "[PATH]\r\nDB_QRTAK=" + c.database.toUtf8() + "\r\n");
        QElapsedTimer t;
        t.start();
        const CommandResult stored =
            RunCommand({c.database}, "pw-unchecked\n", QProcessEnvironment::systemEnvironment(), work.path());
        EXPECT_LT(t.elapsed(), 15000);
        EXPECT_EQ(stored.exitCode, 0) << stored.output.toStdString();
        EXPECT_TRUE(stored.output.contains("Passwort für SYSDBA@" + c.database + " gespeichert."))
            << stored.output.toStdString();
        EXPECT_TRUE(stored.output.contains(c.said)) << stored.output.toStdString();
        if (!c.database.startsWith(work.path())) {
            EXPECT_TRUE(stored.output.contains(unchecked)) << stored.output.toStdString();
        }
        EXPECT_FALSE(stored.output.contains("pw-unchecked"));
        EXPECT_EQ(Stored("SYSDBA", c.database), "pw-unchecked");
        ClearDatabasePassword("SYSDBA", c.database);
    }
    EXPECT_TRUE(silent.WaitForClient(0)) << "the silent server was never asked";
    EXPECT_FALSE(QFileInfo::exists(work.filePath("local.fdb")));
}

// --check on a database file: the embedded engine takes any password, so only the file's opening is
// checked; one that another program holds open gets the same explanation as the window's.
TEST_F(PasswordCommandTest, CheckOnADatabaseFileChecksOnlyThatItOpens) {
    QTemporaryDir workRoot;
    const TestFolder work(workRoot);
    const QString database = work.filePath("held.fdb");
    test::MakeDatabase(database, test::StandardSchema());
    test::Put(work.filePath("Config/MORVANEK.INI"), "[PATH]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    const CommandResult opened =
        RunCommand({"--check", database}, {}, QProcessEnvironment::systemEnvironment(), work.path());
    EXPECT_EQ(opened.exitCode, 0) << opened.output.toStdString();
    EXPECT_TRUE(opened.output.contains("Die Datenbankdatei „" + database +
                                       "“ lässt sich öffnen. Das Passwort ist nicht geprüft: die "
                                       "eingebettete Firebird-Engine nimmt jedes an."))
        << opened.output.toStdString();

    const test::HeldDatabase held(database, work.filePath("other-lock"));
    const CommandResult check =
        RunCommand({"--check", database}, {}, QProcessEnvironment::systemEnvironment(), work.path());
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.output.contains("„" + database +
                                      "“ kann nicht geöffnet werden: ein anderes Programm hat die "
                                      "Datenbankdatei geöffnet"))
        << check.output.toStdString();
}

// The messages are German unless --lang or, for --check, the settings' [PROGRAMM] Sprache say otherwise;
// --lang wins over the setting, and "auto" follows the system's language.
TEST_F(PasswordCommandTest, MessagesFollowLangAndTheSettingsLanguage) {
    QTemporaryDir workRoot;
    const TestFolder work(workRoot);
    const QString database = work.filePath("sprache.fdb");
    test::MakeDatabase(database, test::StandardSchema());
    const QString key = "SYSDBA@/srv/nothing-stored.fdb";
    const QString germanClear = "Für " + key + " ist kein Passwort gespeichert; nichts entfernt.";
    const QString englishClear = "No password is stored for " + key + "; nothing removed.";
    const QString germanCheck = "Die Datenbankdatei „" + database + "“ lässt sich öffnen.";
    const QString englishCheck = "The database file “" + database + "” opens.";
    const struct {
        QStringList args;
        QByteArray setting; // [PROGRAMM] Sprache, none when empty
        QByteArray systemLanguage;
        int exitCode;
        QString said;
    } cases[] = {
        {{"--clear", "/srv/nothing-stored.fdb"}, {}, "en_US.UTF-8", 1, germanClear},
        {{"--lang", "en", "--clear", "/srv/nothing-stored.fdb"}, {}, "de_DE.UTF-8", 1, englishClear},
        {{"--clear", "/srv/nothing-stored.fdb", "--lang=de"}, {}, "en_US.UTF-8", 1, germanClear},
        {{"--lang", "en", "--help"}, {}, "de_DE.UTF-8", 0, "Usage: qrtexport-password [--user NAME]"},
        {{"--check", database}, {}, "en_US.UTF-8", 0, germanCheck},
        {{"--check", database}, "en", "de_DE.UTF-8", 0, englishCheck},
        {{"--lang", "de", "--check", database}, "en", "en_US.UTF-8", 0, germanCheck},
        {{"--check", database}, "auto", "de_DE.UTF-8", 0, germanCheck},
        {{"--check", database}, "auto", "C", 0, englishCheck},
        {{"--lang", "fr", "--check", database}, {}, "C", 2, "Aufruf: qrtexport-password"},
        // --lang is read by the table's rules: "--" ends the options, and an option's value is its own.
        {{"--lang", "en", "--", "--lang", "de"}, {}, "C", 2, "Usage: qrtexport-password"},
        {{"--clear", "--user", "--lang", "en", "/srv/nothing-stored.fdb"}, {}, "C", 2,
         "Aufruf: qrtexport-password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QString(c.args.join(' ') + " Sprache=" + c.setting + " LANG=" + c.systemLanguage).toStdString());
        QByteArray settings = "[PATH]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n";
        if (!c.setting.isEmpty()) settings += "[PROGRAMM]\r\nSprache=" + c.setting + "\r\n";
        test::Put(work.filePath("Config/MORVANEK.INI"), settings);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            env.insert(name, QString::fromLatin1(c.systemLanguage));
        const CommandResult run = RunCommand(c.args, {}, env, work.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(c.said)) << run.output.toStdString();
    }
}

// The keyring's refusals read in the chosen language: with no session bus, storing and removing each say
// why, in German unless --lang en asks for English.
TEST_F(PasswordCommandTest, KeyringFailuresReadInTheChosenLanguage) {
    QTemporaryDir workRoot;
    const TestFolder work(workRoot);
    QProcessEnvironment noBus = QProcessEnvironment::systemEnvironment();
    noBus.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + workRoot.filePath("no-session-bus"));
    noBus.remove("XDG_RUNTIME_DIR");
    const QString key = "SYSDBA@/srv/kein-bus.fdb";
    const struct {
        QStringList args;
        QString said;
    } cases[] = {
        {{"/srv/kein-bus.fdb"},
         "Das Passwort für " + key +
             " konnte nicht gespeichert werden: kein Schlüsselbund erreichbar (diese "
             "Sitzung hat keinen D-Bus, der antwortet"},
        {{"--lang", "en", "/srv/kein-bus.fdb"},
         "The password for " + key +
             " could not be stored: no keyring reachable (this session has no D-Bus "
             "that answers"},
        {{"--clear", "/srv/kein-bus.fdb"},
         "Das Passwort für " + key + " konnte nicht gelöscht werden: kein Schlüsselbund erreichbar"},
        {{"--lang", "en", "--clear", "/srv/kein-bus.fdb"},
         "The password for " + key + " could not be deleted: no keyring reachable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CommandResult run = RunCommand(c.args, "pw\n", noBus, work.path());
        EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(c.said)) << run.output.toStdString();
    }
}

// --check on a database without the program's tables: it connects, and says which tables are missing.
TEST_F(PasswordCommandTest, CheckNamesTheTablesADatabaseLacks) {
    QTemporaryDir workRoot;
    const TestFolder work(workRoot);
    const QString database = work.filePath("leer.fdb");
    TFDConnection::CreateDatabase(database, "SYSDBA", {});
    test::Put(work.filePath("Config/MORVANEK.INI"), "[PATH]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");
    const CommandResult check =
        RunCommand({"--check", database}, {}, QProcessEnvironment::systemEnvironment(), work.path());
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.output.startsWith("Die Datenbank „" + database +
                                        "“ ist keine Datenbank von QRT Daten Export: ihr fehlen die "
                                        "Tabellen auftraege und Messdaten;"))
        << check.output.toStdString();
}

// Storing and --check connect as the program does (settings file of the working folder) and say whether
// the server takes the stored password; a refused one stays stored. A name with blanks around it is stored
// under the program's key.
TEST_F(PasswordCommandTest, FbServerStoreAndCheckSayWhetherTheServerTakesThePassword) {
    const FbTestServer& server = FbTestServer::Get();
    if (!server.Running()) GTEST_SKIP() << "no server state (run through ctest's server fixture)";
    const QString database = server.Database("password-check.fdb");
    test::TempDatabase db(database, "SYSDBA", server.password);
    for (const QString& statement : test::StandardSchema())
        db.Exec(statement);
    QTemporaryDir workRoot;
    const TestFolder work(workRoot);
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
        if (c.stored.isEmpty()) {
            RunCommand({"--clear", database}, {}, env, work.path());
        } else {
            const CommandResult store =
                RunCommand({"  " + database + " "}, c.stored + "\n", env, work.path());
            EXPECT_EQ(store.exitCode, c.exitCode) << store.output.toStdString();
            EXPECT_TRUE(store.output.contains(c.said)) << store.output.toStdString();
            EXPECT_EQ(Stored("SYSDBA", database), QString::fromUtf8(c.stored));
        }
        const CommandResult check = RunCommand({"--check", database}, {}, env, work.path());
        EXPECT_EQ(check.exitCode, c.exitCode) << check.output.toStdString();
        EXPECT_TRUE(check.output.contains(c.said)) << check.output.toStdString();
        EXPECT_FALSE(check.output.contains(server.password));
    }

    // A server database without the program's tables takes the login: storing says the password is right
    // (exit 0), --check says what the database lacks (exit 1).
    const QString bare = server.Database("password-bare.fdb");
    test::TempDatabase bareDb(bare, "SYSDBA", server.password);
    test::Put(work.filePath("Config/MORVANEK.INI"), "[PATH]\r\nDB_QRTAK=" + bare.toUtf8() + "\r\n");
    const CommandResult storedBare = RunCommand({bare}, server.password.toUtf8() + "\n", env, work.path());
    EXPECT_EQ(storedBare.exitCode, 0) << storedBare.output.toStdString();
    EXPECT_TRUE(storedBare.output.contains("ihr fehlen die Tabellen auftraege und Messdaten"))
        << storedBare.output.toStdString();
    EXPECT_TRUE(storedBare.output.contains("Das Passwort stimmt: die Anmeldung gelingt."))
        << storedBare.output.toStdString();
    EXPECT_EQ(RunCommand({"--check", bare}, {}, env, work.path()).exitCode, 1);
    ClearDatabasePassword("SYSDBA", bare);
    test::Put(work.filePath("Config/MORVANEK.INI"), "[PATH]\r\nDB_QRTAK=" + database.toUtf8() + "\r\n");

    // Outside a working folder: told where to call it, and nothing made there.
    QTemporaryDir elsewhereRoot;
    const TestFolder elsewhere(elsewhereRoot);
    const CommandResult outside = RunCommand({"--check", database}, {}, env, elsewhere.path());
    EXPECT_EQ(outside.exitCode, 1);
    EXPECT_TRUE(outside.output.contains("keine Einstellungsdatei Config/MORVANEK.INI"))
        << outside.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("Config")));
}

} // namespace
} // namespace qrt
