#include "SingleInstance.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qrt {

namespace {
bool IsOwnPrivateFolder(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int FlockRetrying(int fd, int operation) {
    int rc;
    do
        rc = ::flock(fd, operation);
    while (rc != 0 && errno == EINTR);
    return rc;
}
} // namespace

QString TSingleInstanceGuard::LockFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) return QFile::decodeName(runtime);
    return QStringLiteral("/tmp/qrt-%1").arg(::getuid());
}

TSingleInstanceGuard TSingleInstanceGuard::Create(const QString& name) {
    TSingleInstanceGuard guard;
    if (name.isEmpty()) return guard; // an unnamed marker is never shared
    const QByteArray folder = QFile::encodeName(LockFolder());
    ::mkdir(folder.constData(), 0700); // exists already in the usual case
    // A folder that another user prepared could be used to fake or block the marker.
    if (!IsOwnPrivateFolder(folder)) return guard;
    const QByteArray path = folder + '/' + QFile::encodeName(name);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return guard;
    guard.FFd = fd;
    guard.FAlreadyExisted = FlockRetrying(fd, LOCK_EX | LOCK_NB) != 0;
    FlockRetrying(fd, LOCK_SH);
    return guard;
}

TSingleInstanceGuard::TSingleInstanceGuard(TSingleInstanceGuard&& other) noexcept
    : FFd(std::exchange(other.FFd, -1)), FAlreadyExisted(other.FAlreadyExisted) {}

TSingleInstanceGuard& TSingleInstanceGuard::operator=(TSingleInstanceGuard&& other) noexcept {
    if (this != &other) {
        Close();
        FFd = std::exchange(other.FFd, -1);
        FAlreadyExisted = other.FAlreadyExisted;
    }
    return *this;
}

TSingleInstanceGuard::~TSingleInstanceGuard() {
    Close();
}

void TSingleInstanceGuard::Close() {
    if (FFd >= 0) ::close(std::exchange(FFd, -1));
}

} // namespace qrt
