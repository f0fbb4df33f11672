#pragma once
// The measurement database as the settings name it, for the window and the batch command alike.
#include "platform/data/firebird/FireDAC.h"
#include "platform/os/credentials/CredentialStore.h"

#include <QString>
#include <functional>

namespace qrt {

// The database keys of section Path, read through the settings store (missing keys are written back).
struct TDatabaseSettings {
    QString database;      // DB_QRTAK: a file (embedded engine) or "host:path" (a server), passed unchanged
    QString clientLibrary; // Firebird_DLL_64: the client library to load
    QString user;          // DB_User: the Firebird user (default and when empty "SYSDBA")
    // No key: the caller's bound in seconds on reaching a server (0: the client's own, 180 s by default).
    int connectTimeout = 0;
};
TDatabaseSettings ReadDatabaseSettings();

// The user when DB_User names none.
inline const QString kDefaultDatabaseUser = QStringLiteral("SYSDBA");

// Where the password of the settings' user comes from, and what that source held.
using TPasswordSource = std::function<TStoredPassword(const TDatabaseSettings&)>;

// The desktop's credential store as the source (in the programs, which link the store).
inline TStoredPassword PasswordFromStore(const TDatabaseSettings& settings) {
    return ReadDatabasePassword(settings.user, settings.database);
}
// A password file as the source (see PasswordFile.h): read when the connection needs it. Raises
// EPasswordFileError.
TPasswordSource PasswordFromFile(const QString& path);
// The source a program is given: the password file where one is named (qrtexport-batch --password-file),
// else the credential store (so, like PasswordFromStore, only in the programs).
inline TPasswordSource PasswordSource(const QString& passwordFile = {}) {
    return passwordFile.isEmpty() ? TPasswordSource(PasswordFromStore) : PasswordFromFile(passwordFile);
}

// The connection over its driver link, as every program connects: no login prompt, and a connection that
// the server or the network took away attached again at its next use.
void PrepareConnection(TFDConnection& connection, TFDPhysFBDriverLink& driverLink);

// A program's connection to the measurement database with the driver link it loads the client through,
// prepared (PrepareConnection); opened by OpenDatabase.
struct TDatabaseLink {
    TDatabaseLink() { PrepareConnection(connection, driverLink); }
    TDatabaseLink(const TDatabaseLink&) = delete;
    TDatabaseLink& operator=(const TDatabaseLink&) = delete;

    TFDPhysFBDriverLink driverLink;
    TFDConnection connection;
};

// The one way the window, the batch command and the password command connect: the password from its
// source (none: connect without one; the embedded engine needs none, a server answers for itself), then
// the connection as the settings say, then a look that the tables auftraege and Messdaten are there. A
// failure raises EDatabaseError with ConnectionFailureMessage and Firebird's error codes; a missing table, a
// German sentence naming it (code kFbTableUnknown) and the engine's text, the connection closed again.
// Answers what the source held.
TStoredPassword::TStatus OpenDatabase(TFDConnection& connection, TFDPhysFBDriverLink& driverLink,
                                      const TDatabaseSettings& settings, const TPasswordSource& password);
inline TStoredPassword::TStatus OpenDatabase(TDatabaseLink& link, const TDatabaseSettings& settings,
                                             const TPasswordSource& password) {
    return OpenDatabase(link.connection, link.driverLink, settings, password);
}

// True when the database names a file for the embedded engine: a plain path, no "host:" before it.
bool IsLocalDatabaseFile(const QString& database);

// The database file on this machine as the settings name it, without a connection: a plain path (absolute,
// from the working folder), or the absolute path of a server name ("host:", "host/3050:",
// "inet://host:3050/"), whatever the host is called: a server on this machine may be named by any of its
// names; empty for a name only the server can resolve (an alias). Outputs are kept off it before the
// connection tells the engine's own name.
QString ConfiguredDatabaseFile(const TDatabaseSettings& settings);

// The database file that the connection has open, as the engine names it (so an alias or a relative name
// counts too), else as the settings name it. An output must never replace it; for a database on another
// machine the name leads to no file here, or to one that merely shares its path.
QString DatabaseFileOnThisMachine(TFDConnection& connection, const TDatabaseSettings& settings);

// The message of a failed connection, for the window's box, the batch command and the password command
// alike: a German lead sentence that names the database and, when the server refused the login, says what
// the credential store held and how to store the password; then Firebird's own message. The failure is told
// by Firebird's error code, not by its text. Never holds the password.
QString ConnectionFailureMessage(const TDatabaseSettings& settings, const TStoredPassword& stored,
                                 const EDatabaseError& error);

// The command line that stores the password of the settings' user for their database.
QString PasswordCommandLine(const TDatabaseSettings& settings);

} // namespace qrt
