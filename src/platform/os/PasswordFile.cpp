#include "PasswordFile.h"

#include "Undumpable.h"
#include "platform/rtl/Secret.h"
#include "platform/rtl/SystemError.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qrt {

namespace {

// The password file's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(PasswordFile)
};

[[noreturn]] void RefuseUnreadable(const QString& path, int error) {
    throw EPasswordFileError(
        TTexts::tr("Die Passwortdatei %1 ist nicht lesbar (%2).").arg(path, SystemErrorText(error)));
}

} // namespace

QString ReadPasswordFile(const QString& path) {
    // O_NONBLOCK: a FIFO named here must not hold the command at its open.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) RefuseUnreadable(path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw EPasswordFileError(TTexts::tr("Die Passwortdatei %1 ist keine gewöhnliche Datei.").arg(path));
    }
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        ::close(fd);
        throw EPasswordFileError(
            TTexts::tr("Die Passwortdatei %1 darf nur für ihren Eigentümer lesbar sein (Rechte %2). "
                       "Setzen Sie: chmod 600 %1")
                .arg(path, QString::number(info.st_mode & 07777, 8).rightJustified(4, u'0')));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    MakeProcessUndumpable(); // before the password is in memory
    std::string line;
    const TPasswordLineRead read = ReadPasswordLine(fd, line);
    const int error = errno;
    ::close(fd);
    if (read == TPasswordLineRead::Failed) RefuseUnreadable(path, error);
    if (read == TPasswordLineRead::TooLong)
        throw EPasswordFileError(
            TTexts::tr("Die Passwortdatei %1 hat eine erste Zeile von mehr als 64 KB; ihre erste Zeile ist "
                       "das Passwort.")
                .arg(path));
    if (line.empty())
        throw EPasswordFileError(
            TTexts::tr("Die Passwortdatei %1 ist leer: ihre erste Zeile ist das Passwort.").arg(path));
    QString password = QString::fromUtf8(line.data(), qsizetype(line.size()));
    WipeBytes(line);
    return password;
}

TPasswordLineRead ReadPasswordLine(int fd, std::string& line) {
    line.clear();
    char block[512];
    // Room for all that is ever read, so no copy of the password is left behind in freed memory.
    line.reserve(kMaxPasswordLine + 2 + sizeof block);
    const auto wipeAll = [&] {
        WipeBytes(line);
        line.clear();
        explicit_bzero(block, sizeof block);
    };
    // One byte past the limit may be the CR of a CR LF.
    for (bool ended = false; !ended && line.size() <= kMaxPasswordLine + 1;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            wipeAll();
            errno = error;
            return TPasswordLineRead::Failed;
        }
        if (n == 0) break;
        line.append(block, size_t(n));
        ended = std::memchr(block, '\n', size_t(n)) != nullptr;
    }
    explicit_bzero(block, sizeof block);
    const size_t end = line.find('\n');
    if (end != std::string::npos) {
        explicit_bzero(line.data() + end, line.size() - end);
        line.resize(end);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxPasswordLine) {
        wipeAll();
        return TPasswordLineRead::TooLong;
    }
    return TPasswordLineRead::Read;
}

} // namespace qrt
