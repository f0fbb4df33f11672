#include "FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The old file's mode, owner and group on the new one. Giving a file away needs privileges: without them
// the owner stays the writer's, and the group is still set where the writer belongs to it.
void TakeOverAttributes(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither: the new file belongs to the writer and their group.
    }
    ::fchmod(fd, old.st_mode & 07777); // after the owner: a change of owner clears the set-id bits
}

// The whole data over the file as it is: for a folder that refuses new files.
void RewriteInPlace(const QString& path, const QByteArray& native, const QByteArray& data,
                    const QString& what) {
    const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) Fail(what, path, ErrnoText(errno));
    if (!WriteAll(fd, data) || ::ftruncate(fd, static_cast<off_t>(data.size())) != 0 || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        Fail(what, path, ErrnoText(error));
    }
    if (::close(fd) != 0) Fail(what, path, ErrnoText(errno));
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
    const QByteArray native = QFile::encodeName(path);
    struct stat old {};
    const bool exists = ::stat(native.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        Fail(what, path, QStringLiteral("ein Ordner dieses Namens existiert"));
    if (exists && (!(old.st_mode & S_IWUSR) || ::access(native.constData(), W_OK) != 0))
        Fail(what, path, QStringLiteral("die Datei ist schreibgeschützt"));

    const qsizetype slash = native.lastIndexOf('/');
    QByteArray temporary = (slash < 0 ? QByteArray() : native.left(slash + 1)) + '.' + native.mid(slash + 1) +
                           QByteArrayLiteral(".XXXXXX");
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) return RewriteInPlace(path, native, data, what);
        Fail(what, path, ErrnoText(error));
    }
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        Fail(what, path, ErrnoText(error));
    };
    if (exists)
        TakeOverAttributes(fd, old);
    else
        ::fchmod(fd, NewFileMode());
    if (!WriteAll(fd, data) || ::fsync(fd) != 0) fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        Fail(what, path, ErrnoText(error));
    }
    if (::rename(temporary.constData(), native.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        Fail(what, path, ErrnoText(error));
    }
}

} // namespace qrt
