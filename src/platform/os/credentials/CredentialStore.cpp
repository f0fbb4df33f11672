#include "CredentialStore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace qrt {

namespace {

const QString kService = QStringLiteral("QRTExport");

// Runs a keychain job to its end; the job reports through the event loop.
void RunJob(QKeychain::Job& job, const QString& database) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false); // never a plain-text file in place of the protected store
    job.setKey(DatabasePasswordKey(database));
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

[[noreturn]] void Fail(const QString& action, const QKeychain::Job& job, const QString& database) {
    throw ECredentialStoreError(QStringLiteral("Das Passwort für %1 konnte nicht %2 werden: %3")
                                    .arg(DatabasePasswordKey(database), action, job.errorString()));
}

} // namespace

QString DatabasePasswordKey(const QString& database) {
    return QStringLiteral("SYSDBA@") + database;
}

std::optional<QString> ReadDatabasePassword(const QString& database) {
    QKeychain::ReadPasswordJob job(kService);
    RunJob(job, database);
    // Nothing stored, no store running, access refused: all mean "connect without a password".
    if (job.error() != QKeychain::NoError) return std::nullopt;
    return job.textData();
}

void WriteDatabasePassword(const QString& database, const QString& password) {
    QKeychain::WritePasswordJob job(kService);
    job.setTextData(password);
    RunJob(job, database);
    if (job.error() != QKeychain::NoError) Fail(QStringLiteral("gespeichert"), job, database);
}

void ClearDatabasePassword(const QString& database) {
    QKeychain::DeletePasswordJob job(kService);
    RunJob(job, database);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        Fail(QStringLiteral("gelöscht"), job, database);
}

} // namespace qrt
