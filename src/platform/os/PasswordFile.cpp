/*
 * Opens the file once and checks its type and permissions on that descriptor, so the file judged
 * is the one read even if the path is replaced meanwhile. Reading starts only after both checks
 * have passed, and an empty first line is refused like an unreadable file.
 */
#include "PasswordFile.h"

#include "Undumpable.h"
#include "platform/rtl/Secret.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qrt {

namespace {

[[noreturn]] void Refuse(const QString& path, const QString& why) {
    throw EPasswordFileError(QStringLiteral("Die Passwortdatei %1 %2").arg(path, why));
}

// The file's bytes up to its first line end; the buffer is wiped as the text leaves it.
std::string FirstLine(int fd, const QString& path) {
    std::string bytes;
    char block[512];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            WipeBytes(bytes);
            explicit_bzero(block, sizeof block);
            Refuse(path,
                   QStringLiteral("ist nicht lesbar (%1).").arg(QString::fromLocal8Bit(strerror(errno))));
        }
        bytes.append(block, size_t(n));
        // The size test bounds a file without line breaks. It follows the append, so with full
        // blocks the loop goes on at 65536 bytes and stops at 66048.
        if (n == 0 || bytes.find('\n') != std::string::npos || bytes.size() > 64 * 1024) break;
    }
    explicit_bzero(block, sizeof block);
    const size_t end = bytes.find('\n');
    if (end != std::string::npos) {
        // Overwritten before resize, which moves the end but leaves the old content in memory. For
        // "pw\r\nnote" end is 3: five bytes are cleared, "pw\r" remains and the CR goes next.
        explicit_bzero(bytes.data() + end, bytes.size() - end);
        bytes.resize(end);
    }
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    return bytes;
}

} // namespace

QString ReadPasswordFile(const QString& path) {
    // O_NONBLOCK: a FIFO named here must not hold the command at its open.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        Refuse(path, QStringLiteral("ist nicht lesbar (%1).").arg(QString::fromLocal8Bit(strerror(errno))));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        Refuse(path, QStringLiteral("ist keine gewöhnliche Datei."));
    }
    // One group or other bit is enough, write and execute included: 0640 and 0601 are refused,
    // 0600 and 0400 pass.
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        ::close(fd);
        Refuse(path, QStringLiteral(
                         "darf nur für ihren Eigentümer lesbar sein (Rechte %1). Setzen Sie: chmod 600 %2")
                         .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'))
                         .arg(path));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    MakeProcessUndumpable(); // before the password is in memory
    std::string line = FirstLine(fd, path);
    ::close(fd);
    if (line.empty()) Refuse(path, QStringLiteral("ist leer: ihre erste Zeile ist das Passwort."));
    QString password = QString::fromUtf8(line.data(), qsizetype(line.size()));
    WipeBytes(line);
    return password;
}

} // namespace qrt
