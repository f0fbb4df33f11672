#pragma once
// The database password in the desktop's protected credential store (Secret Service on Linux, Credential
// Manager on Windows), under the service "QRTExport" and the key "SYSDBA@" + database name.
//
// Contracts:
// - Needs a QCoreApplication (the store answers through Qt's event loop); the calls wait for the answer.
// - No message raised here ever holds the password.
#include <QString>
#include <optional>
#include <stdexcept>

namespace qrt {

// A failure to write to or clear the credential store; what() is the message a user sees.
class ECredentialStoreError : public std::runtime_error {
public:
    explicit ECredentialStoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// "SYSDBA@" + database: the key of the database's password.
QString DatabasePasswordKey(const QString& database);

// The stored password; none when nothing is stored or no store is running. Never raises: without a
// password the program connects without one and the database answers for itself.
std::optional<QString> ReadDatabasePassword(const QString& database);

// Stores (or replaces) the password; raises ECredentialStoreError when the store refuses or is not running.
void WriteDatabasePassword(const QString& database, const QString& password);

// Removes the password; nothing stored is no failure. Raises ECredentialStoreError otherwise.
void ClearDatabasePassword(const QString& database);

} // namespace qrt
