#pragma once
// The measurement database as the settings name it, for the window and the batch command alike.
#include "platform/data/firebird/FireDAC.h"
#include "platform/os/credentials/CredentialStore.h"

#include <QString>

namespace qrt {

// The database keys of section Path, read through the settings store (missing keys are written back).
struct TDatabaseSettings {
    QString database;      // DB_QRTAK: a file (embedded engine) or "host:path" (a server), passed unchanged
    QString clientLibrary; // Firebird_DLL_64: the client library to load
    QString user;          // DB_User: the Firebird user (default and when empty "SYSDBA")
};
TDatabaseSettings ReadDatabaseSettings();

// The user when DB_User names none.
inline const QString kDefaultDatabaseUser = QStringLiteral("SYSDBA");

// Points the driver link at the client library and connects as the settings say, with the password given
// (empty: none). Raises EDatabaseError with Firebird's message.
void ConnectDatabase(TFDConnection& connection, TFDPhysFBDriverLink& driverLink,
                     const TDatabaseSettings& settings, const QString& password);

// True when the database names a file for the embedded engine: a plain path, no "host:" before it.
bool IsLocalDatabaseFile(const QString& database);

// The database file on this machine that the connection has open, as the engine names it (so an alias or a
// relative name counts too); empty for a database on another machine. An output must never replace it.
QString DatabaseFileOnThisMachine(TFDConnection& connection, const TDatabaseSettings& settings);

// The message of a failed connection, for the window's box, the batch command and the password command
// alike: a German lead sentence that names the database and, when the server refused the login, says what
// the credential store held and how to store the password; then Firebird's own message. The failure is told
// by Firebird's error code, not by its text. Never holds the password.
QString ConnectionFailureMessage(const TDatabaseSettings& settings, const TStoredPassword& stored,
                                 const EDatabaseError& error);

// The command line that stores the password of the settings' user for their database.
QString PasswordCommandLine(const TDatabaseSettings& settings);

// The orders' statement of the upper grid and the measurement statement of the lower one.
QString OrdersStatement();
QStringList MeasurementStatement();

} // namespace qrt
