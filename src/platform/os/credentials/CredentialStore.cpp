#include "CredentialStore.h"
#include "platform/os/SessionBusProbe.h"

#include "platform/os/Undumpable.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cctype>
#include <qt6keychain/keychain.h>
#include <sys/stat.h>

namespace qrt {

namespace {

// The keyring's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(CredentialStore)
};

const QString kService = QStringLiteral("QRTExport");

// Why the store is not asked when no session bus runs.
QString NoSessionBus() {
    return TTexts::tr("kein Schlüsselbund erreichbar (diese Sitzung hat keinen D-Bus, der antwortet: weder "
                      "unter DBUS_SESSION_BUS_ADDRESS noch, wenn das nicht gesetzt ist, unter "
                      "$XDG_RUNTIME_DIR/bus)");
}

// A D-Bus address value: bytes outside [-0-9A-Za-z_/.\*] are written as %XX.
QString EscapeBusAddressValue(const QString& value) {
    QString escaped;
    for (const unsigned char byte : value.toUtf8()) {
        if (std::isalnum(byte) || QByteArrayView("-_/.\\*").contains(char(byte)))
            escaped += QChar(byte);
        else
            escaped += QStringLiteral("%%1").arg(byte, 2, 16, QChar(u'0'));
    }
    return escaped;
}

bool IsSocket(const QString& path) {
    struct stat info {};
    return stat(path.toLocal8Bit().constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Runs a keychain job to its end; the job reports through the event loop.
void RunJob(QKeychain::Job& job, const QString& key) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false); // never a plain-text file in place of the protected store
    job.setKey(key);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

// What went wrong in German, with the store's own text (often English) in brackets.
QString StoreProblem(const QKeychain::Job& job) {
    QString problem;
    switch (job.error()) {
    case QKeychain::NoBackendAvailable:
        problem = TTexts::tr("kein Schlüsselbund erreichbar");
        break;
    case QKeychain::AccessDeniedByUser:
        problem = TTexts::tr("das Entsperren des Schlüsselbunds wurde abgebrochen");
        break;
    case QKeychain::AccessDenied:
        problem = TTexts::tr("der Schlüsselbund verweigert den Zugriff");
        break;
    default:
        problem = TTexts::tr("der Schlüsselbund meldet einen Fehler");
        break;
    }
    return QStringLiteral("%1 (%2)").arg(problem, job.errorString());
}

enum class TAction { Store, Clear };

[[noreturn]] void Fail(TAction action, const QString& key, const QString& problem) {
    const QString text = action == TAction::Store
                             ? TTexts::tr("Das Passwort für %1 konnte nicht gespeichert werden: %2")
                             : TTexts::tr("Das Passwort für %1 konnte nicht gelöscht werden: %2");
    throw ECredentialStoreError(text.arg(key, problem));
}

struct TReadAnswer {
    QKeychain::Error error;
    QString password;
    QString problem;
};

TReadAnswer Read(const QString& key) {
    QKeychain::ReadPasswordJob job(kService);
    RunJob(job, key);
    TReadAnswer answer{job.error(), job.textData(), StoreProblem(job)};
    // From the moment the password is in memory until the process ends (the connection keeps it to attach
    // again), no core dump may carry it.
    if (!answer.password.isEmpty()) MakeProcessUndumpable();
    return answer;
}

// The address a D-Bus library of the process would use: the environment's, else the standard socket.
QByteArray SessionBusAddress() {
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty()) return address;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = runtimeDir + QStringLiteral("/bus");
    if (runtimeDir.isEmpty() || !IsSocket(socket)) return {};
    return (QStringLiteral("unix:path=") + EscapeBusAddressValue(socket)).toUtf8();
}

bool FindSessionBus() {
    const QByteArray address = SessionBusAddress();
    // A bus that accepts and never answers would hold the store's calls and Qt's accessibility bridge for
    // good: it counts as none.
    if (!address.isEmpty() && SessionBusAnswers(address)) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        return true;
    }
    // An address that leads nowhere: every D-Bus user of the process (Qt's own desktop integration too)
    // fails to connect at once instead of autolaunching a bus that would outlive the process.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus");
    return false;
}

} // namespace

bool SessionBusAvailable() {
    static const bool available = FindSessionBus(); // the session does not change while the process runs
    return available;
}

TStoredPassword ReadDatabasePassword(const QString& user, const QString& database) {
    using TStatus = TStoredPassword::TStatus;
    if (!SessionBusAvailable()) return {TStatus::Unavailable, {}, NoSessionBus()};
    TReadAnswer answer = Read(DatabasePasswordKey(user, database));
    if (answer.error == QKeychain::NoError) return {TStatus::Found, std::move(answer.password), {}};
    if (answer.error == QKeychain::EntryNotFound) return {TStatus::NotStored, {}, {}};
    // No store on the bus, a keyring left locked, access refused.
    return {TStatus::Unavailable, {}, answer.problem};
}

void WriteDatabasePassword(const QString& user, const QString& database, const QString& password) {
    const QString key = DatabasePasswordKey(user, database);
    if (!SessionBusAvailable()) Fail(TAction::Store, key, NoSessionBus());
    QKeychain::WritePasswordJob job(kService);
    job.setTextData(password);
    RunJob(job, key);
    if (job.error() != QKeychain::NoError) Fail(TAction::Store, key, StoreProblem(job));
}

bool ClearDatabasePassword(const QString& user, const QString& database) {
    const QString key = DatabasePasswordKey(user, database);
    if (!SessionBusAvailable()) Fail(TAction::Clear, key, NoSessionBus());
    // The store answers a delete of nothing as a success: whether there was an entry is asked first.
    const TReadAnswer before = Read(key);
    if (before.error == QKeychain::EntryNotFound) return false;
    if (before.error != QKeychain::NoError) Fail(TAction::Clear, key, before.problem);
    QKeychain::DeletePasswordJob job(kService);
    RunJob(job, key);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        Fail(TAction::Clear, key, StoreProblem(job));
    return true;
}

} // namespace qrt
