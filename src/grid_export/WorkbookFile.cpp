/*
 * Builds a workbook in a temporary file and delivers it on Commit, by rename when the target is a
 * regular file, otherwise by copying block by block into a stream opened in the constructor. The
 * descriptor stays open for the object's whole life, so size and content can be read even after
 * the name is gone. A non-empty temporary_ means there is still a name to unlink; Discard and a
 * successful rename both clear it.
 */
#include "WorkbookFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qrt {

namespace {

// "/tmp/a.xlsx" gives "/tmp". A slash at index 0 is the root itself, which left(0) would turn into
// an empty string.
QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

TWorkbookFile::TWorkbookFile(const QString& name, const TOutputRules& rules)
    : target_(ClassifyOutputTarget(name, rules)) {
    if (target_.kind == TOutputKind::File) {
        folder_ = FolderOf(target_.path);
        const qsizetype slash = target_.path.lastIndexOf('/');
        // In the target's own folder, because rename cannot cross file systems. "/tmp/a.xlsx"
        // gives names like "/tmp/.a.xlsx." with six random characters added.
        MakeTemporary(folder_ + "/." + target_.path.mid(slash + 1) + '.');
        // fchmod ignores the umask, so the old permissions arrive unchanged.
        if (target_.exists) ::fchmod(fd_, target_.oldMode);
    } else {
        stream_ = std::make_unique<TOutputFile>(name, rules);
        folder_ = QFile::encodeName(QDir::tempPath());
        MakeTemporary(folder_ + "/.qrtexport-workbook.");
    }
}

TWorkbookFile::~TWorkbookFile() {
    Discard();
    if (fd_ >= 0) ::close(fd_);
}

void TWorkbookFile::MakeTemporary(const QByteArray& stem) {
    // New and exclusive, so nothing planted under its name is written; a new file gets the usual mode
    // under the umask.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Only a name already taken is tried again, with fresh letters, up to 101 attempts in all; any
    // other error raises at once.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        QByteArray name = stem;
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ >= 0) {
            temporary_ = name;
        } else if (errno != EEXIST || attempt == 100) {
            throw EFCreateError(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden. %2")
                                    .arg(target_.shown, SystemErrorText(errno)));
        }
    }
}

int TWorkbookFile::DuplicateDescriptor() const {
    // The copy shares the file offset with fd_, which is why CopyThrough reads with pread from
    // explicit positions.
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) WriteFailed(errno);
    return fd;
}

int64_t TWorkbookFile::Size() const {
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? st.st_size : 0;
}

void TWorkbookFile::Discard() {
    if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
    temporary_.clear();
}

void TWorkbookFile::WriteFailed(int error) const {
    WriteFailed(SystemErrorText(error));
}

void TWorkbookFile::WriteFailed(const QString& reason) const {
    RaiseWriteError(target_, reason);
}

bool TWorkbookFile::Commit(const std::function<bool()>& goOn) {
    if (target_.kind != TOutputKind::File) {
        // If the copy throws, the destructor removes the temporary file instead.
        const bool copied = CopyThrough(goOn);
        Discard();
        return copied;
    }
    Rename();
    return true;
}

void TWorkbookFile::Rename() {
    // Synced before the rename: after a power failure the name holds the old file or the whole new one.
    if (::fsync(fd_) != 0) WriteFailed(errno);
    if (::rename(temporary_.constData(), target_.path.constData()) != 0) WriteFailed(errno);
    // Without this the destructor would try to unlink a name that is no longer this object's.
    temporary_.clear();
    written_ = Size();
    // The rename is part of the folder: synced too.
    const int folder = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

bool TWorkbookFile::CopyThrough(const std::function<bool()>& goOn) {
    std::vector<char> block(1 << 20);
    for (off_t at = 0;;) {
        // Asked before the first block too, and again after an interrupted read. Blocks already
        // written are not taken back; the stream is merely left uncommitted.
        if (goOn && !goOn()) return false;
        const ssize_t got = ::pread(fd_, block.data(), block.size(), at);
        if (got < 0) {
            if (errno == EINTR) continue;
            WriteFailed(errno);
        }
        if (got == 0) break;
        stream_->Write(block.data(), static_cast<size_t>(got));
        at += got;
    }
    stream_->Commit();
    written_ = stream_->BytesWritten();
    return true;
}

} // namespace qrt
