#include "SingleInstance.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace qrt {

namespace {
bool IsOwnPrivateFolder(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Sets a lock of the given type over the whole file without waiting; F_OFD_SETLK never blocks. A lock of the
// other type that this open file already holds is replaced atomically. On failure errno tells why.
bool TryLock(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET; // l_start 0 and l_len 0: the whole file, also as it grows
    int rc;
    do
        rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// The last TryLock failed because another open file holds a conflicting lock.
bool HeldElsewhere() {
    return errno == EAGAIN || errno == EACCES;
}

// A start that finds the marker write-locked tries its read lock this often, with a short pause between:
// another start holds the write lock only for the moment between two system calls.
constexpr int kReadLockAttempts = 100;
constexpr std::chrono::microseconds kReadLockPause{500};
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
    if (TryLock(fd, F_WRLCK)) {
        // No other instance holds the marker. Should the change to the read lock fail, the write lock
        // stays: the marker is held all the same, and later starts find it taken.
        TryLock(fd, F_RDLCK);
        return guard;
    }
    if (!HeldElsewhere()) { // the file system offers no such locks: a start without marker
        guard.Close();
        return guard;
    }
    guard.FAlreadyExisted = true;
    for (int attempt = 0; attempt < kReadLockAttempts; ++attempt) {
        if (TryLock(fd, F_RDLCK)) return guard;
        if (!HeldElsewhere()) break;
        std::this_thread::sleep_for(kReadLockPause);
    }
    guard.Close(); // the other instance still counts; this one just does not help to keep the marker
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
