/*
 * Keeps what earlier runs exported in a JSON file and guards that file with a lock beside it.
 * Reading turns the document into a TExportState and refuses it as a whole if any part fails its
 * checks; writing replaces the whole document. FileOnDisk records a file's size, time and hash,
 * and FileUnchanged later compares the size and time with the disk. TStateLock is independent of
 * the reading and writing functions, which do not check it: the caller has to hold one around
 * them.
 */
#include "ExportState.h"

#include "TerminalText.h"
#include "platform/files/FileUtils.h"
#include "platform/files/OutputTarget.h"
#include "platform/rtl/SystemError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qrt {

namespace {

// The file's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    // The name is the context under which the catalogue looks up these texts; changing it here
    // alone would lose their translations.
    Q_DECLARE_TR_FUNCTIONS(ExportState)
};

const QString kStateFormat = QStringLiteral("qrtexport-state");
constexpr int kStateVersion = 1;

QString Fix() {
    return TTexts::tr("Bauen Sie sie mit --rebuild-state aus den vorhandenen Dateien neu auf, oder löschen "
                      "Sie sie (dann wird jeder Auftrag einmal exportiert).");
}

// Does not return, so callers go on below the call as if their check had passed. All three texts
// go into one arg call, so a "%2" inside a path is not taken for a placeholder.
[[noreturn]] void Unusable(const QString& path, const QString& why) {
    throw EStateError(TTexts::tr("Die Statusdatei %1 kann nicht verwendet werden: %2. %3")
                          .arg(TerminalText(path), why, Fix()));
}

// No fingerprint becomes an explicit JSON null, which FingerprintOf reads back as none. A field
// added here has to be read there too.
QJsonValue FingerprintJson(const std::optional<TFingerprint>& fingerprint) {
    if (!fingerprint) return QJsonValue();
    return QJsonObject{{QStringLiteral("testNumber"), fingerprint->testNumber},
                       {QStringLiteral("orderVersion"), fingerprint->orderVersion},
                       {QStringLiteral("records"), fingerprint->records},
                       {QStringLiteral("latest"), fingerprint->latest},
                       {QStringLiteral("maxVersion"), fingerprint->maxVersion},
                       {QStringLiteral("sumVersion"), fingerprint->sumVersion},
                       {QStringLiteral("sumSquareVersion"), fingerprint->sumSquareVersion}};
}

// Every part must be a text: a state that another program wrote or that was edited is not guessed at.
std::optional<TFingerprint> FingerprintOf(const QJsonValue& value, bool& bad) {
    // Only an explicit null means "no fingerprint". A missing value is undefined, not null: it
    // gives an empty object below, whose parts are no texts, and so sets bad.
    if (value.isNull()) return std::nullopt;
    const QJsonObject object = value.toObject();
    TFingerprint fingerprint;
    const std::pair<const char*, QString*> parts[] = {
        {"testNumber", &fingerprint.testNumber}, {"orderVersion", &fingerprint.orderVersion},
        {"records", &fingerprint.records},       {"latest", &fingerprint.latest},
        {"maxVersion", &fingerprint.maxVersion}, {"sumVersion", &fingerprint.sumVersion}};
    for (const auto& [name, part] : parts) {
        const QJsonValue text = object.value(QLatin1String(name));
        if (!text.isString()) bad = true;
        *part = text.toString();
    }
    const QJsonValue sumSquareVersion = object.value(QStringLiteral("sumSquareVersion"));
    // A fingerprint without this part is accepted but counts as none, so the order no longer
    // compares as up to date and is exported again instead of the whole state being refused.
    // Faults in the parts above still stand in bad.
    if (sumSquareVersion.isUndefined()) return std::nullopt;
    if (!sumSquareVersion.isString()) bad = true;
    fingerprint.sumSquareVersion = sumSquareVersion.toString();
    return fingerprint;
}

// The key and modifiedNs are written as text because a JSON number read as a double is exact only
// up to 2^53, about 9.0e15. A time in 2024 counted in nanoseconds since 1970 is about 1.7e18 and
// would come back rounded, so FileUnchanged would see a change that never happened.
QJsonObject OrderJson(const TOrderState& order) {
    QJsonArray files;
    for (const TStateFile& file : order.files)
        files.append(QJsonObject{{QStringLiteral("path"), file.path},
                                 {QStringLiteral("sha256"), QString::fromLatin1(file.sha256)},
                                 {QStringLiteral("bytes"), file.bytes},
                                 {QStringLiteral("modifiedNs"), QString::number(file.modifiedNs)}});
    return QJsonObject{
        {QStringLiteral("orderKey"), QString::number(order.orderKey)},
        {QStringLiteral("testNumber"), order.testNumber},
        {QStringLiteral("fingerprint"), FingerprintJson(order.fingerprint)},
        {QStringLiteral("options"), QString::fromLatin1(order.options)},
        {QStringLiteral("seen"), QJsonObject{{QStringLiteral("fingerprint"), FingerprintJson(order.seen)},
                                             {QStringLiteral("since"), order.seenSince}}},
        {QStringLiteral("gone"), order.gone},
        {QStringLiteral("files"), files}};
}

// Sets bad and never clears it, so one flag can gather the faults of all orders. Key, files and
// both fingerprints must be there; a missing test number, options text or gone flag reads as empty
// or false. Empty options match no hash, which only leads to another export.
TOrderState OrderOf(const QJsonObject& object, bool& bad) {
    TOrderState order;
    bool number = false;
    order.orderKey = object.value(QStringLiteral("orderKey")).toString().toLongLong(&number);
    bad = bad || !number || !object.value(QStringLiteral("files")).isArray();
    order.testNumber = object.value(QStringLiteral("testNumber")).toString();
    order.fingerprint = FingerprintOf(object.value(QStringLiteral("fingerprint")), bad);
    order.options = object.value(QStringLiteral("options")).toString().toLatin1();
    const QJsonObject seen = object.value(QStringLiteral("seen")).toObject();
    order.seen = FingerprintOf(seen.value(QStringLiteral("fingerprint")), bad);
    order.seenSince = seen.value(QStringLiteral("since")).toString();
    order.gone = object.value(QStringLiteral("gone")).toBool();
    for (const QJsonValue& value : object.value(QStringLiteral("files")).toArray()) {
        const QJsonObject file = value.toObject();
        // A missing or non-numeric size becomes -1 and is caught below. The variable number is
        // used again here for the time, its result for the key being already in bad.
        TStateFile entry{file.value(QStringLiteral("path")).toString(),
                         file.value(QStringLiteral("sha256")).toString().toLatin1(),
                         qint64(file.value(QStringLiteral("bytes")).toDouble(-1)),
                         file.value(QStringLiteral("modifiedNs")).toString().toLongLong(&number)};
        // Paths must be absolute: a relative one would mean another file whenever the working
        // folder differs, and recorded paths are also used to delete outdated files.
        bad = bad || !number || entry.bytes < 0 || !QDir::isAbsolutePath(entry.path);
        order.files.push_back(entry);
    }
    return order;
}

// The effective user, by name or, where the system has no entry for it, by number. It serves only
// the holder text in the lock file.
QString UserName() {
    if (const passwd* entry = ::getpwuid(::geteuid())) return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(::geteuid());
}

} // namespace

// The state lies in the folder the exports go to. With working folder /w and output out/a, several
// orders give /w/out/a/.qrtexport-state.json, since the output is then a folder; a single order
// gives /w/out/.qrtexport-state.json, since it is then a file. An empty output gives /w/Export.
// TBatchCommand::OutputRoot chooses the folder by the same cases.
QString DefaultStateFile(const QString& workingFolder, const QString& output, bool severalOrders) {
    const QString name = QStringLiteral("/.qrtexport-state.json");
    if (output.isEmpty()) return QDir::cleanPath(workingFolder + QStringLiteral("/Export")) + name;
    const QString absolute = QDir(workingFolder).absoluteFilePath(output);
    return QDir::cleanPath(severalOrders ? absolute : QFileInfo(absolute).absolutePath()) + name;
}

// A missing file is no fault but an empty state, under which every order counts as new. Anything
// that exists and cannot be read in full raises EStateError.
TExportState ReadExportState(const QString& path) {
    TExportState state;
    if (!QFileInfo::exists(path)) return state;
    QByteArray text;
    try {
        text = ReadWholeFile(path);
    } catch (const EFileError& error) {
        Unusable(path, QString::fromUtf8(error.what()));
    }
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject())
        Unusable(path, TTexts::tr("sie ist kein vollständiges JSON-Dokument"));
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != kStateFormat)
        Unusable(path, TTexts::tr("sie ist keine Statusdatei von qrtexport-batch"));
    // A missing version reads as 0 and is refused here as well. The check comes before the orders
    // are read, so a different layout is reported as a version and not as damaged content.
    if (root.value(QStringLiteral("version")).toInt() != kStateVersion)
        Unusable(path, TTexts::tr("sie hat die Version %1, dieses Programm liest Version %2")
                           .arg(root.value(QStringLiteral("version")).toVariant().toString())
                           .arg(kStateVersion));
    bool bad = !root.value(QStringLiteral("orders")).isArray();
    for (const QJsonValue& value : root.value(QStringLiteral("orders")).toArray()) {
        const TOrderState order = OrderOf(value.toObject(), bad);
        state.orders[order.orderKey] = order;
    }
    // Checked once after the loop: the orders gathered so far are dropped with the exception, so
    // no caller sees half a state.
    if (bad) Unusable(path, TTexts::tr("ihr Inhalt ist unvollständig oder fremd"));
    return state;
}

void WriteExportState(const QString& path, const TExportState& state) {
    QJsonArray orders;
    for (const auto& [key, order] : state.orders)
        orders.append(OrderJson(order));
    const QJsonObject root{{QStringLiteral("format"), kStateFormat},
                           {QStringLiteral("version"), kStateVersion},
                           {QStringLiteral("orders"), orders}};
    WriteFileReplacing(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
}

// The stamp is taken before the hash. If the file is changed while it is being hashed, the
// recorded stamp is the older one and FileUnchanged can notice the difference later.
std::optional<TStateFile> FileOnDisk(const QString& path) {
    const std::optional<TFileStamp> stamp = FileStampOf(path);
    if (!stamp || !QFileInfo(path).isFile()) return std::nullopt;
    return TStateFile{path, Sha256OfFile(path), stamp->size, stamp->modifiedNs};
}

// Compares size and time without reading the content, which keeps the check cheap for every
// recorded file in each round. A missing file counts as changed.
bool FileUnchanged(const TStateFile& file) {
    const std::optional<TFileStamp> stamp = FileStampOf(file.path);
    return stamp && stamp->size == file.bytes && stamp->modifiedNs == file.modifiedNs;
}

// For example /w/Export/.qrtexport-state.json gives /w/Export/.qrtexport-state.lock. The lock
// needs a file of its own because the state file is replaced at each write, and a lock on it would
// stay with the replaced one.
QString TStateLock::LockFileOf(const QString& statePath) {
    QString base = statePath;
    if (base.endsWith(QStringLiteral(".json"))) base.chop(5);
    return base + QStringLiteral(".lock");
}

TStateLock::TStateLock(const QString& statePath) : path_(LockFileOf(statePath)) {
    const QString& lockPath = path_;
    MakeFolderPath(QFileInfo(lockPath).absolutePath());
    const QByteArray native = QFile::encodeName(lockPath);
    // Opened without O_TRUNC, because the text inside may belong to a run that holds the lock.
    // O_CLOEXEC keeps the descriptor from programs started later, which could otherwise hold the
    // lock beyond this run; O_NOFOLLOW refuses a symbolic link as the lock file.
    fd_ = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0)
        throw EFileError(TTexts::tr("Die Sperrdatei %1 kann nicht angelegt werden. %2")
                             .arg(TerminalText(lockPath), SystemErrorText(errno)));
    // Start and length stay 0, which covers the whole file, and l_pid must be 0 for F_OFD_SETLK.
    // Such a lock belongs to this open file, not to the process, so a second TStateLock in the
    // same process is refused too. The call does not wait.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd_, F_OFD_SETLK, &whole) != 0) {
        // Saved at once, since opening and closing files below may overwrite errno.
        const int error = errno;
        QFile file(lockPath);
        const QString holder =
            file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
        ::close(std::exchange(fd_, -1));
        // These two codes mean that another holder has the lock; all others are faults of the file
        // or its file system. The holder text can be empty if the other run has locked but not yet
        // written it.
        if (error != EAGAIN && error != EACCES)
            throw EFileError(TTexts::tr("Die Sperrdatei %1 kann nicht gesperrt werden. %2")
                                 .arg(TerminalText(lockPath), SystemErrorText(error)));
        throw EStateError(TTexts::tr("Die Statusdatei %1 wird gerade von einem anderen Lauf benutzt (%2); "
                                     "dieser Lauf endet ohne Export.")
                              .arg(TerminalText(statePath),
                                   holder.isEmpty()
                                       ? TTexts::tr("Halter unbekannt")
                                       : TerminalText(holder.split(u'\n').join(QStringLiteral(", ")))));
    }
    const QByteArray holder = QStringLiteral("Rechner %1\nProzess %2\nBenutzer %3\nseit %4\n")
                                  .arg(QSysInfo::machineHostName())
                                  .arg(::getpid())
                                  .arg(UserName(), QDateTime::currentDateTime().toString(Qt::ISODate))
                                  .toUtf8();
    // Emptied first, so that a shorter text leaves no tail of the previous holder's.
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, holder.constData(), size_t(holder.size()), 0) < 0) {
        // The lock holds all the same; only the second run's message would lack the holder.
    }
}

// Compares device and inode of the open file with those of whatever the path names now. If the
// folder was removed and made again, the path names nothing or another file, and other runs would
// lock that one while this lock still holds the old file. KeepLock then takes a new lock.
bool TStateLock::AtItsPath() const {
    struct stat locked {
    }, named{};
    if (::fstat(fd_, &locked) != 0 || ::lstat(QFile::encodeName(path_).constData(), &named) != 0)
        return false;
    return locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

TStateLock::~TStateLock() {
    // Closing releases the lock. The lock file itself stays, so later runs lock the same file.
    if (fd_ >= 0) ::close(fd_);
}

} // namespace qrt
