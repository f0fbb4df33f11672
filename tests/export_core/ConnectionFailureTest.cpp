// The message of a failed connection: real failures (a login the test server refuses, a database file that
// is not there, a loopback port nobody listens on) and what the credential store held, each led by its German
// sentence and followed by Firebird's own message.
#include "export_core/Database.h"
#include "settings/MyLib_Ini.h"
#include "support/FbServer.h"
#include "support/HeldDatabase.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qrt::test {
namespace {

using TStatus = TStoredPassword::TStatus;

// The first words of the lead for a database file that another program holds open.
const QString kHeldLead =
    QStringLiteral("Die Datenbank „%1“ kann nicht geöffnet werden: ein anderes Programm hat "
                   "die Datenbankdatei geöffnet");

// A loopback port that was free a moment ago: bound, read and closed again.
int ClosedLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

class ConnectionFailure : public ::testing::TestWithParam<const char*> {};

TEST_P(ConnectionFailure, LeadSentenceNamesTheDatabaseAndWhatToDo) {
    const FbTestServer& server = FbTestServer::Get();
    if (!server.Running()) GTEST_SKIP() << "no server state (run through ctest's server fixture)";
    // The test server's security database knows SYSDBA only; its databases need not exist for a refusal.
    const QString onServer = server.Database(QStringLiteral("refused.fdb"));
    const QString awkward = server.Database(QStringLiteral("Prüfstand 2's.fdb"));
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("fehlt/DB_QRTAK.FDB"));
    const QString garbage = dir.filePath(QStringLiteral("kein.fdb"));
    Put(garbage, QByteArray(8192, 'x')); // a file that is no database
    const QString unreachable = QStringLiteral("inet://127.0.0.1:%1/data/x.fdb").arg(ClosedLoopbackPort());
    const QString command = QStringLiteral("qrtexport-password ");
    const auto refused = [](const QString& database, const QString& user) -> QString {
        return "Die Datenbank „" + database + "“ hat die Anmeldung als " + user + " abgelehnt: ";
    };
    const QString quoted = "'" + QString(awkward).replace("'", "'\\''") + "'";
    const struct {
        const char* name;
        QString database, user;
        TStoredPassword stored;
        QString lead; // the whole first line
        intptr_t code;
    } cases[] = {
        {"wrong stored password",
         onServer,
         "SYSDBA",
         {TStatus::Found, "falsch", {}},
         refused(onServer, "SYSDBA") + "das gespeicherte Passwort (SYSDBA@" + onServer +
             ") stimmt nicht. Speichern Sie das richtige mit: " + command + onServer,
         kFbLoginRefused},
        {"none stored",
         onServer,
         "SYSDBA",
         {TStatus::NotStored, {}, {}},
         refused(onServer, "SYSDBA") + "unter SYSDBA@" + onServer +
             " ist kein Passwort gespeichert. Speichern Sie es mit: " + command + onServer,
         kFbLoginRefused},
        {"another user, a name to quote",
         awkward,
         "leser",
         {TStatus::NotStored, {}, {}},
         refused(awkward, "leser") + "unter leser@" + awkward +
             " ist kein Passwort gespeichert. Speichern Sie es mit: " + command + "--user leser " + quoted,
         kFbLoginRefused},
        {"no store",
         onServer,
         "SYSDBA",
         {TStatus::Unavailable, {}, "kein Schlüsselbund erreichbar (x)"},
         refused(onServer, "SYSDBA") +
             "das Passwort war nicht zu lesen, kein Schlüsselbund erreichbar (x); angemeldet wurde ohne "
             "Passwort. Entsperren Sie den Schlüsselbund, oder speichern Sie das Passwort in der "
             "Desktop-Sitzung mit: " +
             command + onServer +
             " (ohne Desktop-Sitzung, etwa aus cron, liest qrtexport-batch es mit --password-file DATEI)",
         kFbLoginRefused},
        {"missing file",
         missing,
         "SYSDBA",
         {TStatus::NotStored, {}, {}},
         "Die Datenbank „" + missing +
             "“ gibt es nicht. Legen Sie die Datenbankdatei dort ab, oder nennen Sie ihren Pfad (oder "
             "Rechner:Pfad auf einem Firebird-Server) mit DB_QRTAK im Abschnitt [PATH] von " +
             IniFileName + " (siehe README, Abschnitt „Install“).",
         kFbIoError},
        {"no database",
         garbage,
         "SYSDBA",
         {TStatus::NotStored, {}, {}},
         "Die Datenbank „" + garbage +
             "“ ist keine Firebird-Datenbank: die Datei ist leer, zu kurz oder von einem anderen Programm; "
             "nennen Sie die Datenbank der Messdaten mit DB_QRTAK im Abschnitt [PATH] von " +
             IniFileName + ".",
         0},
        {"closed port",
         unreachable,
         "SYSDBA",
         {TStatus::Found, server.password, {}},
         "Der Datenbankserver der Datenbank „" + unreachable +
             "“ ist nicht erreichbar. Prüfen Sie Rechner und Port in DB_QRTAK und ob der Firebird-Server "
             "läuft.",
         kFbNetworkError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TDatabaseSettings settings{c.database, QStringLiteral("libfbclient.so.2"), c.user};
        TFDPhysFBDriverLink driverLink;
        TFDConnection connection;
        connection.DriverLink = &driverLink;
        try {
            OpenDatabase(connection, driverLink, settings,
                         [&](const TDatabaseSettings&) { return c.stored; });
            ADD_FAILURE() << "connected";
        } catch (const EDatabaseError& error) {
            // The lead, then Firebird's own message; its codes are kept.
            if (c.code != 0) {
                EXPECT_TRUE(error.HasErrorCode(c.code)) << error.what();
            }
            const QString message = QString::fromUtf8(error.what());
            EXPECT_TRUE(message.startsWith(c.lead + u'\n')) << error.what();
            EXPECT_GT(message.size(), c.lead.size() + 1);
            if (!c.stored.password.isEmpty()) {
                EXPECT_FALSE(message.contains(c.stored.password));
            }
        }
    }
}

// A client library that cannot be loaded is named as the cause, not the database.
TEST(ConnectionFailureMessage, AClientLibraryThatCannotBeLoaded) {
    for (const QString& library :
         {QStringLiteral("/nonexistent/libfbclient.so"), QStringLiteral("libc.so.6")}) {
        SCOPED_TRACE(library.toStdString());
        const TDatabaseSettings settings{QStringLiteral("/srv/qrt/DB_QRTAK.FDB"), library,
                                         kDefaultDatabaseUser};
        TFDPhysFBDriverLink driverLink;
        TFDConnection connection;
        connection.DriverLink = &driverLink;
        try {
            OpenDatabase(connection, driverLink, settings, [](const TDatabaseSettings&) {
                return TStoredPassword{TStatus::NotStored, {}, {}};
            });
            ADD_FAILURE() << "connected";
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what())
                            .startsWith("Die Firebird-Client-Bibliothek „" + library +
                                        "“ (Firebird_DLL_64) kann nicht geladen werden; die Datenbank "
                                        "„/srv/qrt/DB_QRTAK.FDB“ wurde nicht geöffnet.\n"))
                << error.what();
        }
    }
}

// A database file that another process's engine holds open (through another lock folder): the lead says
// that only one program can open a file at a time and points to a server.
TEST(ConnectionFailureMessage, ADatabaseHeldOpenByAnotherProcess) {
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("held.fdb"));
    TFDConnection::CreateDatabase(database, kDefaultDatabaseUser, {});
    const HeldDatabase held(database, dir.filePath(QStringLiteral("other-lock")));
    const TDatabaseSettings settings{database, QStringLiteral("libfbclient.so.2"), kDefaultDatabaseUser};
    TFDPhysFBDriverLink driverLink;
    TFDConnection connection;
    connection.DriverLink = &driverLink;
    try {
        OpenDatabase(connection, driverLink, settings, [](const TDatabaseSettings&) {
            return TStoredPassword{TStatus::Unavailable, {}, "x"};
        });
        ADD_FAILURE() << "connected";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.HasErrorCode(kFbAlreadyOpened)) << error.what();
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(kHeldLead.arg(database))) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ConnectionFailure, ::testing::Values("Server"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return info.param; });

} // namespace
} // namespace qrt::test

// The database file on this machine as DB_QRTAK names it, known before any connection: a plain path from
// the working folder, the absolute path of a server name on the loopback; nothing for another machine or
// a name only the server resolves.
TEST(ConfiguredDatabaseFile, KnownWithoutAConnection) {
    const QString here = QDir::currentPath();
    const struct {
        QString database;
        QString file;
    } cases[] = {
        {"/srv/qrt/DB.FDB", "/srv/qrt/DB.FDB"},
        {"Data/DB.FDB", here + "/Data/DB.FDB"},
        {"localhost:/srv/qrt/DB.FDB", "/srv/qrt/DB.FDB"},
        {"inet://127.0.0.1:3050//srv/qrt/DB.FDB", "/srv/qrt/DB.FDB"},
        {"127.0.0.1/3050:/srv/qrt/DB.FDB", "/srv/qrt/DB.FDB"}, // the form an update script can hold
        // This machine by another of its names, or a server elsewhere whose path a file here may share.
        {"benchpc:/srv/qrt/DB.FDB", "/srv/qrt/DB.FDB"},
        {"benchpc/3050:/srv/qrt/DB.FDB", "/srv/qrt/DB.FDB"},
        {"inet://benchpc:3050//srv/qrt/DB.FDB", "/srv/qrt/DB.FDB"},
        {"[127.0.0.1]/3050:/srv/qrt/DB.FDB", "/srv/qrt/DB.FDB"},
        {"[::1]:/srv/qrt/DB.FDB", "/srv/qrt/DB.FDB"},
        {"inet6://[::1]:3050//srv/qrt/DB.FDB", "/srv/qrt/DB.FDB"},
        {"/srv/qrt:a/DB.FDB", "/srv/qrt:a/DB.FDB"},
        {"inet://localhost/srv/qrt/DB.FDB", ""}, // an alias or a path the server reads from its own folder
        {"localhost:qrt", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        qrt::TDatabaseSettings settings;
        settings.database = c.database;
        EXPECT_EQ(qrt::ConfiguredDatabaseFile(settings), c.file);
    }
}
