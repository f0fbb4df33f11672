#pragma once
// The state file of qrtexport-batch --changed: per order what its last export read (the fingerprint of its
// records) and wrote (each file with its SHA-256, size and modification time), and the options it was
// written with. JSON, versioned:
//   {"format": "qrtexport-state", "version": 1, "orders": [{"orderKey", "testNumber", "fingerprint" (null:
//    none, as after --rebuild-state), "options", "seen": {"fingerprint", "since"}, "gone", "files": [{"path",
//    "sha256", "bytes", "modifiedNs"}]}]}
// A fingerprint without "sumSquareVersion" (written before it was one of the parts) is read as none: each
// such order is exported once more. "seen" is the fingerprint the last run found and since when (the
// database's clock): what --settle asks. Written as a whole through a temporary file, synced and renamed, the
// folder synced (WriteFileReplacing).
#include "platform/rtl/FileError.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qrt {

// A state file that cannot be used (cut, foreign, of another version), or one another run holds: the
// message names it and what to do.
class EStateError : public std::runtime_error {
public:
    explicit EStateError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// What one grouped statement reads of an order: its row in auftraege and the summary of its records. Texts
// as the engine gives them; an order without records has empty record parts.
struct TFingerprint {
    QString testNumber;
    QString orderVersion; // the record version of its row in auftraege
    QString records;
    QString latest; // max(Zeitpunkt)
    QString maxVersion;
    QString sumVersion;
    QString sumSquareVersion; // the sum of the squares of the record versions, modulo a prime
    bool operator==(const TFingerprint&) const = default;
};

struct TStateFile {
    QString path; // absolute
    QByteArray sha256;
    qint64 bytes = 0;
    qint64 modifiedNs = 0;
    bool operator==(const TStateFile&) const = default;
};

struct TOrderState {
    qint64 orderKey = 0;
    QString testNumber;
    std::optional<TFingerprint> fingerprint; // of the records its files hold; none: export it once more
    QByteArray options;                      // the options hash its files were written with
    std::optional<TFingerprint> seen;        // the fingerprint the last run found
    QString seenSince;                       // when that first was found, by the database's clock
    bool gone = false;                       // no longer in the database; its files stay
    std::vector<TStateFile> files;
};

struct TExportState {
    std::map<qint64, TOrderState> orders;
};

// The state file's default: beside the exports, in the output folder (a file's folder with one order) or in
// Export below the working folder.
QString DefaultStateFile(const QString& workingFolder, const QString& output, bool severalOrders);

// The state file; none there: an empty state. Raises EStateError for one that cannot be read or used.
TExportState ReadExportState(const QString& path);
// Replaces the state file as a whole (synced, renamed, the folder synced). Raises EFileError.
void WriteExportState(const QString& path, const TExportState& state);

// A file as it is on disk now, its SHA-256 read; none when it is no regular file.
std::optional<TStateFile> FileOnDisk(const QString& path);
// A file recorded in the state is as it was written: there, of the same size and modification time.
bool FileUnchanged(const TStateFile& file);

// The lock of one state file: an open-file-description lock on the lock file beside it
// ("<state without .json>.lock"), taken without waiting and held while the object lives. The holder writes
// its host, process id, user and start time into it, which a second run prints: the kernel's lock cannot
// name its holder, and a holder that ended leaves no lock (its text stays until the next holder's).
class TStateLock {
public:
    // Raises EStateError when another run holds it, EFileError when it cannot be made.
    explicit TStateLock(const QString& statePath);
    ~TStateLock();
    TStateLock(const TStateLock&) = delete;
    TStateLock& operator=(const TStateLock&) = delete;

    static QString LockFileOf(const QString& statePath);
    // The lock file at its path is still the one locked (same device and inode): a folder removed and made
    // again under a long run takes its lock file with it, and a second run could lock the new one.
    bool AtItsPath() const;

private:
    QString path_;
    int fd_ = -1;
};

} // namespace qrt
