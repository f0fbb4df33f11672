/*
 * Makes temporary files beside a target, renames them over it and clears away those left behind by
 * ended processes. OpenTemporary hands out a locked descriptor, without a name where possible;
 * once the caller has written through it, ReplaceByTemporary syncs the bytes, gives the file a
 * name if it has none and renames it. The flock on the descriptor marks a file as in use, and
 * RemoveUnheldTemporaries deletes a matching name only when it can take that lock. Folders are
 * joined to names as they are, so a folder must be empty or end in a slash.
 */
#include "TemporaryFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qrt {

namespace {

// Six letters or digits, as mkostemp makes them.
constexpr int kRandomPart = 6;

// Must agree with Stem and RandomName: for base "out.csv" (7 characters) an entry has 7 + 2 + 6 =
// 15, as in ".out.csv.a1B2c3". The length is checked first, so the index after the base is in
// range.
bool IsTemporaryOf(const QByteArray& entry, const QByteArray& base) {
    if (entry.size() != base.size() + 2 + kRandomPart || !entry.startsWith('.') ||
        entry.mid(1, base.size()) != base || entry[base.size() + 1] != '.')
        return false;
    for (const char c : entry.last(kRandomPart))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

QByteArray RandomName(const QByteArray& stem) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = stem;
    // The array's closing zero byte is left out of the range: bounded gives 0 to 61 for the 62
    // characters.
    for (int i = 0; i < kRandomPart; ++i)
        name += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
    return name;
}

QByteArray Stem(const QByteArray& folder, const QByteArray& base) {
    return folder + '.' + base + '.';
}

const char* FolderName(const QByteArray& folder) {
    return folder.isEmpty() ? "." : folder.constData();
}

// The file system has no nameless files (or the folder takes none).
bool NoNamelessFiles(int error) {
    // EISDIR comes from kernels that do not know O_TMPFILE: they see a folder being opened for
    // writing.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// A named temporary file for file systems without nameless ones. A cleaner of another process may take and
// remove it before the lock is held: then the name no longer leads to it and another one is made.
int OpenNamedTemporary(const QByteArray& folder, const QByteArray& base, TTemporary& temporary, int access,
                       mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = RandomName(Stem(folder, base));
        // New and exclusive, so nothing planted under its name is written.
        const int fd = ::open(name.constData(), access | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        struct stat opened {};
        struct stat named {};
        // Comparing the inodes after locking shows whether the name still leads to this file; from
        // then on a cleaner finds the lock taken.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            ::stat(name.constData(), &named) == 0 && opened.st_ino == named.st_ino) {
            temporary = {fd, name};
            return 0;
        }
        ::close(fd);
    }
    return EEXIST;
}

} // namespace

mode_t ProcessUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                return static_cast<mode_t>(line.mid(6).trimmed().toUInt(nullptr, 8));
    return 022;
}

int OpenTemporary(const QByteArray& folder, const QByteArray& base, TTemporary& temporary, mode_t mode,
                  bool readToo) {
    const int access = readToo ? O_RDWR : O_WRONLY;
    // No O_EXCL here: with O_TMPFILE it would forbid the linkat by which NameTemporary names the
    // file later.
    const int fd = ::open(FolderName(folder), O_TMPFILE | access | O_CLOEXEC, mode);
    if (fd >= 0) {
        ::flock(fd, LOCK_EX); // nobody else can reach a file without a name: granted at once
        temporary = {fd, {}};
        return 0;
    }
    const int error = errno;
    if (!NoNamelessFiles(error)) return error;
    return OpenNamedTemporary(folder, base, temporary, access, mode);
}

int NameTemporary(const QByteArray& folder, const QByteArray& base, TTemporary& temporary) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(temporary.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = RandomName(Stem(folder, base));
        // linkat never replaces an existing file, so a taken name gives EEXIST and another is
        // tried. The lock belongs to the open file, so the new name is already held when it
        // appears.
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            temporary.name = name;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// A busy target is tried up to ten times with nine pauses of 200 ms, so about 1.8 seconds pass
// before the error is returned. Other errors return at once.
int RenameOver(const QByteArray& from, const QByteArray& to) {
    for (int attempt = 1;; ++attempt) {
        if (::rename(from.constData(), to.constData()) == 0) return 0;
        const int error = errno;
        if ((error != EBUSY && error != ETXTBSY) || attempt == 10) return error;
        ::usleep(200 * 1000);
    }
}

int ReplaceByTemporary(const QByteArray& folder, const QByteArray& base, TTemporary& temporary) {
    // The bytes must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    if (::fsync(temporary.fd) != 0) return errno;
    if (temporary.name.isEmpty())
        if (const int error = NameTemporary(folder, base, temporary); error != 0) return error;
    if (const int error = RenameOver(temporary.name, folder + base); error != 0) return error;
    // The name is gone after the rename. When the rename fails it stays set, so the caller can
    // still remove the file.
    temporary.name.clear();
    const int synced =
        ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Syncing the folder makes the rename itself last through a crash. A failure here is not
    // reported, since the target is already replaced.
    if (synced >= 0) {
        ::fsync(synced);
        ::close(synced);
    }
    return 0;
}

void RemoveUnheldTemporaries(const QByteArray& folder, const QByteArray& base) {
    DIR* dir = ::opendir(FolderName(folder));
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryOf(QByteArray(entry->d_name), base)) continue;
        // O_NONBLOCK keeps a FIFO with a matching name from blocking the open, and O_NOFOLLOW
        // refuses a link.
        const int fd =
            ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Returns the descriptor, or -1 with errno set, unlike the functions above that return the error.
// O_EXCL with O_TMPFILE means the file can never be given a name; in the fallback the name is
// removed at once, and the data lasts until the descriptor is closed.
int OpenScratchFile(const QByteArray& folder, const QByteArray& stem) {
    const int fd = ::open(FolderName(folder), O_TMPFILE | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || !NoNamelessFiles(errno)) return fd;
    // Named for the moment of its making only.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = RandomName(folder + stem);
        const int named = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (named >= 0) {
            ::unlink(name.constData());
            return named;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

} // namespace qrt
