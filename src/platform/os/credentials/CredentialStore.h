#pragma once
// The database password in the desktop's protected credential store (Secret Service on Linux, Credential
// Manager on Windows), under the service "QRTExport" and the key user + "@" + database name.
//
// Contracts:
// - Needs a QCoreApplication (the store answers through Qt's event loop); the calls wait for the answer.
// - The store is asked only over a session bus that already runs (see SessionBusAvailable): nothing here
//   ever starts a bus or a keyring daemon.
// - No message raised here ever holds the password.
#include <QString>
#include <stdexcept>

namespace qrt {

// A failure to write to or clear the credential store; what() is the message a user sees.
class ECredentialStoreError : public std::runtime_error {
public:
    explicit ECredentialStoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// user + "@" + database: the key of the password.
inline QString DatabasePasswordKey(const QString& user, const QString& database) {
    return user + u'@' + database;
}

// What the store answered for a key.
struct TStoredPassword {
    enum class TStatus {
        Found,      // password holds it
        NotStored,  // the store runs and holds nothing under the key
        Unavailable, // no store reachable, or it refused (a keyring left locked): problem says why
        FromFile     // not the store: password is the first line of the password file that problem names
    };
    TStatus status = TStatus::NotStored;
    QString password;
    QString problem;
};

// The stored password. Never raises: without one the program connects without a password and the database
// answers for itself.
TStoredPassword ReadDatabasePassword(const QString& user, const QString& database);

// Stores (or replaces) the password; raises ECredentialStoreError when the store refuses or none is
// reachable.
void WriteDatabasePassword(const QString& user, const QString& database, const QString& password);

// Removes the password: true when one was stored, false when there was none. Raises ECredentialStoreError
// when the store refuses or none is reachable.
bool ClearDatabasePassword(const QString& user, const QString& database);

// Whether a session bus runs that the store can be asked over without starting one: the address in
// DBUS_SESSION_BUS_ADDRESS, else the standard socket $XDG_RUNTIME_DIR/bus, which then becomes the process's
// DBUS_SESSION_BUS_ADDRESS (so every D-Bus library in it uses that bus). The bus must answer a short probe
// (SessionBusProbe.h): one that does not counts as none. Without either, a D-Bus library
// would "autolaunch" a bus of its own (dbus-launch) and a keyring daemon on it, both outliving the process:
// the store then counts as not reachable and is not asked, and DBUS_SESSION_BUS_ADDRESS is set to an address
// that leads nowhere, so no library of the process autolaunches one either. Decided once per process: a
// program calls it before anything may use D-Bus (before QApplication).
bool SessionBusAvailable();

} // namespace qrt
