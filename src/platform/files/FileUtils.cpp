#include "FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace qrt {

namespace {
[[noreturn]] void Fail(const QString& what, const QString& path, const QString& reason) {
    throw EFileError(what.arg(path) + QStringLiteral(": ") + reason);
}

QString ErrnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes all of data at the descriptor's position; false with errno set on failure.
bool WriteAll(int fd, const QByteArray& data) {
    const char* p = data.constData();
    size_t left = static_cast<size_t>(data.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, p, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// The process's umask as the kernel reports it; umask() itself would change it for every thread a moment.
mode_t ProcessUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                return static_cast<mode_t>(line.mid(6).trimmed().toUInt(nullptr, 8));
    return 022;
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

// The whole data over the file as it is: for a folder that refuses new files or the rename over another's
// file. The space is taken first, so a full disk fails before a byte of the old text is overwritten.
void RewriteInPlace(const QString& path, const QByteArray& native, const QByteArray& data,
                    const QString& what) {
    const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) Fail(what, path, ErrnoText(errno));
    const auto fail = [&](int error) {
        ::close(fd);
        Fail(what, path, ErrnoText(error));
    };
    if (!data.isEmpty()) {
        const int reserved = ::posix_fallocate(fd, 0, static_cast<off_t>(data.size()));
        // A file system without the call (EOPNOTSUPP, EINVAL) is written as it is.
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) fail(reserved);
    }
    if (!WriteAll(fd, data) || ::ftruncate(fd, static_cast<off_t>(data.size())) != 0 || ::fsync(fd) != 0)
        fail(errno);
    if (::close(fd) != 0) Fail(what, path, ErrnoText(errno));
}

// The rename is part of the folder: synced too, so it survives a power failure.
void SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool ForceDirectories(const QString& path) {
    if (path.isEmpty()) return false;
    if (QFileInfo(path).isDir()) return true;
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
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

QByteArray ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Die Datei %1 kann nicht gelesen werden"), path, file.errorString());
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        Fail(QStringLiteral("Die Datei %1 kann nicht gelesen werden"), path, file.errorString());
    return data;
}

void WriteFileReplacing(const QString& path, const QByteArray& data) {
    const QString what = QStringLiteral("Die Datei %1 kann nicht geschrieben werden");
    // A link stays a link: the file it names is the one replaced, in its own folder.
    QByteArray native = QFile::encodeName(path);
    if (const QFileInfo link(path); link.isSymLink() && !link.canonicalFilePath().isEmpty())
        native = QFile::encodeName(link.canonicalFilePath());
    struct stat old {};
    const bool exists = ::stat(native.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        Fail(what, path, QStringLiteral("ein Ordner dieses Namens existiert"));
    if (exists && (!(old.st_mode & S_IWUSR) || ::access(native.constData(), W_OK) != 0))
        Fail(what, path, QStringLiteral("die Datei ist schreibgeschützt"));

    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : native.left(slash + 1);
    QByteArray temporary = folder + '.' + native.mid(slash + 1) + QByteArrayLiteral(".XXXXXX");
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) return RewriteInPlace(path, native, data, what);
        Fail(what, path, ErrnoText(error));
    }
    const auto discard = [&](int error) {
        ::unlink(temporary.constData());
        Fail(what, path, ErrnoText(error));
    };
    if (exists)
        TakeOverAttributes(fd, old, native);
    else
        ::fchmod(fd, 0666 & ~ProcessUmask());
    if (!WriteAll(fd, data) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        discard(error);
    }
    if (::close(fd) != 0) discard(errno);
    if (::rename(temporary.constData(), native.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        // A folder with the sticky bit refuses the rename over another user's file, which may be written.
        if (exists && (error == EACCES || error == EPERM)) return RewriteInPlace(path, native, data, what);
        Fail(what, path, ErrnoText(error));
    }
    SyncFolder(folder);
}

} // namespace qrt
