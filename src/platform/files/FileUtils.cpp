#include "FileUtils.h"

#include "OutputTarget.h"
#include "TemporaryFile.h"
#include "platform/rtl/SystemError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace qrt {

namespace {

// The file layer's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(FileUtils)
};

[[noreturn]] void Fail(const QString& what, const QString& path, const QString& reason) {
    throw EFileError(what.arg(path) + QStringLiteral(": ") + reason);
}

// Makes the folder and every missing one above it, each as the system's mkdir does (a link on the way is
// followed): 0 when it is a folder afterwards, else the system's error with the name where the making
// stopped in failedAt. A name that stands for anything but a folder counts as ENOTDIR.
int MakeFolderChain(const QString& path, QString& failedAt) {
    const QByteArray native = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    for (qsizetype slash = native.indexOf('/', 1);; slash = native.indexOf('/', slash + 1)) {
        const QByteArray folder = slash < 0 ? native : native.left(slash);
        struct stat st {};
        int error = 0;
        if (::stat(folder.constData(), &st) == 0)
            error = S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
        else if (errno != ENOENT)
            error = errno;
        else if (::mkdir(folder.constData(), 0777) != 0)
            // Made meanwhile by another process: as good as made here.
            error =
                errno == EEXIST && ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : errno;
        if (error != 0) {
            failedAt = QFile::decodeName(folder);
            return error;
        }
        if (slash < 0) return 0;
    }
}

QString NotRegularText() {
    return TTexts::tr("sie ist keine gewöhnliche Datei");
}

// Writes all of data at offset; false with errno set on failure. A regular file takes it in one call, so a
// kill can cut the write only where the kernel checks for one (between pages).
bool WriteAllAt(int fd, QByteArrayView data, off_t offset) {
    const char* p = data.data();
    size_t left = static_cast<size_t>(data.size());
    while (left > 0) {
        const ssize_t written = ::pwrite(fd, p, left, offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += written;
        offset += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// The whole content from the descriptor's start; false with errno set on failure.
bool ReadAll(int fd, QByteArray& data) {
    data.clear();
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        data.append(buffer, got);
        offset += got;
    }
}

TFileStamp StampOf(const struct stat& info) {
    return {static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino),
            static_cast<qint64>(info.st_size),
            static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// The old file's mode, owner, group and access ACL on the new one. Giving a file away needs privileges:
// without them the owner stays the writer's, and the group is still set where the writer belongs to it.
void TakeOverAttributes(int fd, const struct stat& old, const QByteArray& oldPath) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not allowed to give it away: keep at least the group, which the writer may set where it belongs.
        [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    ::fchmod(fd, old.st_mode & 07777); // after the owner: a change of owner clears the set-id bits
    // A file shared with further users or groups through an ACL stays shared with them. The file's owner may
    // set it; without an ACL (or its support) there is nothing to copy.
    const char* acl = "system.posix_acl_access";
    const ssize_t size = ::getxattr(oldPath.constData(), acl, nullptr, 0);
    if (size <= 0) return;
    QByteArray value(size, Qt::Uninitialized);
    if (::getxattr(oldPath.constData(), acl, value.data(), value.size()) == size)
        ::fsetxattr(fd, acl, value.constData(), value.size(), 0);
}

// What an in-place rewrite writes, starting at from: the data from its first byte that differs from the old
// content (for an unchanged length, up to its last differing byte), and where the file shrinks, filler over
// the old end, so a stop before the length is set leaves no old text after the new end.
struct TChangedRange {
    off_t from = 0;
    QByteArray bytes;
};

TChangedRange ChangedRange(const QByteArray& old, const QByteArray& data, QByteArrayView filler) {
    qsizetype from = 0;
    const qsizetype common = std::min(old.size(), data.size());
    while (from < common && old[from] == data[from])
        ++from;
    qsizetype to = data.size();
    if (old.size() == data.size())
        while (to > from && old[to - 1] == data[to - 1])
            --to;
    TChangedRange range{static_cast<off_t>(from), data.sliced(from, to - from)};
    if (!filler.isEmpty() && old.size() > data.size())
        while (range.from + range.bytes.size() < old.size())
            range.bytes.append(filler.first(
                std::min(filler.size(), qsizetype(old.size() - range.from - range.bytes.size()))));
    return range;
}

// The data over the file as it is: for a folder that refuses new files or the rename over another's file.
// Only what changed is written, in one call, so a kill can spoil no more than the changed part. The space
// is taken first, so a full disk fails before a byte of the old text is overwritten.
TFileStamp RewriteInPlace(const QString& path, const QByteArray& native, const QByteArray& data,
                          QByteArrayView filler, const QString& what) {
    // Not blocking: should a FIFO have taken the file's place meanwhile, the open fails instead of waiting.
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(native.constData(), O_RDWR | flags);
    const bool readable = fd >= 0;
    if (!readable) fd = ::open(native.constData(), O_WRONLY | flags);
    if (fd < 0) Fail(what, path, SystemErrorText(errno));
    const auto fail = [&](int error) {
        ::close(fd);
        Fail(what, path, SystemErrorText(error));
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) fail(errno);
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        Fail(what, path, NotRegularText());
    }
    QByteArray old;
    if (readable && !ReadAll(fd, old)) fail(errno);
    const TChangedRange range = ChangedRange(old, data, readable ? filler : QByteArrayView());
    if (data.size() > old.size()) {
        const int reserved = ::posix_fallocate(fd, 0, static_cast<off_t>(data.size()));
        // A file system without the call (EOPNOTSUPP, EINVAL) is written as it is.
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) fail(reserved);
    }
    if (!WriteAllAt(fd, range.bytes, range.from)) fail(errno);
    if ((!readable || old.size() != data.size()) && ::ftruncate(fd, static_cast<off_t>(data.size())) != 0)
        fail(errno);
    if (::fsync(fd) != 0 || ::fstat(fd, &info) != 0) fail(errno);
    if (::close(fd) != 0) Fail(what, path, SystemErrorText(errno));
    return StampOf(info);
}

// The rename is part of the folder: synced too, so it survives a power failure.
void SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

struct TTarget {
    QByteArray native; // a link resolved: the file it names
    QByteArray folder; // with its closing "/"; empty for the working folder
    QByteArray base;
};

// A link stays a link: the file it names is the one replaced, in its own folder. Only the running account's
// or root's links are followed (EUnsafeLinkError otherwise): in a folder that others may write, another
// account's link could lead a save to any file the program may write.
TTarget TargetOf(const QString& path) {
    TTarget target{FollowKeptFileLinks(path, TTexts::tr("Die Datei %1 kann nicht geschrieben werden"),
                                       TTexts::tr("entfernen Sie ihn")),
                   {},
                   {}};
    const qsizetype slash = target.native.lastIndexOf('/');
    target.folder = slash < 0 ? QByteArray() : target.native.left(slash + 1);
    target.base = target.native.mid(slash + 1);
    return target;
}
} // namespace

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool ForceDirectories(const QString& path) {
    QString failedAt;
    return !path.isEmpty() && MakeFolderChain(path, failedAt) == 0;
}

void MakeFolderPath(const QString& path) {
    QString failedAt;
    const int error = path.isEmpty() ? ENOENT : MakeFolderChain(path, failedAt);
    if (error == 0) return;
    const QString shown = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString reason = SystemErrorText(error);
    if (!failedAt.isEmpty() && failedAt != shown) reason = QStringLiteral("\"%1\": %2").arg(failedAt, reason);
    throw EFCreateError(TTexts::tr("Der Ordner \"%1\" kann nicht angelegt werden. %2").arg(shown, reason));
}

bool CopyFileNoOverwrite(const QString& source, const QString& target) {
    if (!FileExists(source) || QFileInfo(target).exists()) return false;
    return QFile::copy(source, target);
}

bool DeleteFile(const QString& path) {
    return FileExists(path) && QFile::remove(path);
}

QString FileNameIgnoringCase(const QString& folder, const QString& name) {
    const QString exact = folder + u'/' + name;
    if (FileExists(exact)) return exact;
    const auto asciiLower = [](const QString& text) {
        QString lower = text;
        for (QChar& c : lower)
            if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
        return lower;
    };
    const QString wanted = asciiLower(name);
    QString found;
    for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (asciiLower(entry) != wanted) continue;
        if (!found.isEmpty()) return exact; // several spellings: none of them is the one
        found = folder + u'/' + entry;
    }
    return found.isEmpty() ? exact : found;
}

QString ExtractFilePath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

std::optional<TFileStamp> FileStampOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return StampOf(info);
}

QByteArray ReadWholeFile(const QString& path, TFileStamp* stamp) {
    const QString what = TTexts::tr("Die Datei %1 kann nicht gelesen werden");
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) Fail(what, path, SystemErrorText(errno));
    if (!S_ISREG(info.st_mode)) Fail(what, path, NotRegularText());
    // Not blocking and checked once more: a FIFO put in its place meanwhile must not hold the read up.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) Fail(what, path, SystemErrorText(errno));
    QByteArray data;
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const bool read = regular && ReadAll(fd, data);
    const int error = errno;
    ::close(fd);
    if (!regular) Fail(what, path, NotRegularText());
    if (!read) Fail(what, path, SystemErrorText(error));
    if (stamp) *stamp = StampOf(info);
    return data;
}

void RemoveLeftTemporaries(const QString& path) {
    try {
        const TTarget target = TargetOf(path);
        RemoveUnheldTemporaries(target.folder, target.base);
    } catch (const EFileError&) {
        // A link that no save follows (another account's, or one that cannot be read): no save of this
        // file left anything where it leads.
    }
}

QByteArray Sha256OfFile(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return {};
    return hash.result().toHex();
}

bool FileHoldsBytes(const QString& path, qint64 size, const QByteArray& sha256) {
    const QFileInfo info(path);
    return info.isFile() && info.size() == size && !sha256.isEmpty() && Sha256OfFile(path) == sha256;
}

TFileStamp WriteFileReplacing(const QString& path, const QByteArray& data, QByteArrayView filler) {
    const QString what = TTexts::tr("Die Datei %1 kann nicht geschrieben werden");
    const TTarget target = TargetOf(path);
    const QByteArray& native = target.native;
    struct stat old {};
    const bool exists = ::stat(native.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) Fail(what, path, TTexts::tr("ein Ordner dieses Namens existiert"));
    if (exists && !S_ISREG(old.st_mode)) Fail(what, path, NotRegularText());
    if (exists && (!(old.st_mode & S_IWUSR) || ::access(native.constData(), W_OK) != 0))
        Fail(what, path, TTexts::tr("die Datei ist schreibgeschützt"));

    RemoveUnheldTemporaries(target.folder, target.base);
    TTemporary temporary;
    if (const int error = OpenTemporary(target.folder, target.base, temporary, 0600); error != 0) {
        if (exists && (error == EACCES || error == EPERM))
            return RewriteInPlace(path, native, data, filler, what);
        Fail(what, path, SystemErrorText(error));
    }
    // Closing the descriptor releases the lock: only after the rename, or with the name removed.
    const auto discard = [&](int error) {
        if (!temporary.name.isEmpty()) ::unlink(temporary.name.constData());
        ::close(temporary.fd);
        Fail(what, path, SystemErrorText(error));
    };
    if (exists)
        TakeOverAttributes(temporary.fd, old, native);
    else
        ::fchmod(temporary.fd, 0666 & ~ProcessUmask());
    if (!WriteAllAt(temporary.fd, data, 0) || ::fsync(temporary.fd) != 0) discard(errno);
    if (temporary.name.isEmpty())
        if (const int error = NameTemporary(target.folder, target.base, temporary); error != 0)
            discard(error);
    struct stat written {};
    if (::fstat(temporary.fd, &written) != 0) discard(errno);
    if (const int error = RenameOver(temporary.name, native); error != 0) {
        ::unlink(temporary.name.constData());
        ::close(temporary.fd);
        // A folder with the sticky bit refuses the rename over another user's file, which may be written.
        if (exists && (error == EACCES || error == EPERM))
            return RewriteInPlace(path, native, data, filler, what);
        Fail(what, path, SystemErrorText(error));
    }
    ::close(temporary.fd); // synced before: nothing left to lose
    SyncFolder(target.folder);
    return StampOf(written);
}

} // namespace qrt
