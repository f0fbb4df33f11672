/*
 * Keeps a workbook under construction behind one descriptor and, on Commit, takes one of two ways
 * to the target. For a regular file the bytes are hashed if a checksum is wanted, compared with
 * the old file if equal files are kept, and otherwise renamed over it; for other targets they are
 * copied block by block into the output stream opened at construction. Hashing and copying share
 * one read loop, which is also the only place a caller can stop a Commit. An empty temporary_
 * means there is no name to remove, and cleanup relies on that throughout.
 */
#include "WorkbookFile.h"

#include "platform/files/FileUtils.h"
#include "platform/files/TemporaryFile.h"
#include "platform/rtl/SystemError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(WorkbookFile)
};

// "/tmp/a.xlsx" gives "/tmp"; "/a.xlsx" has its slash at 0 and gives "/", where cutting at the
// slash would leave an empty folder.
QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

TWorkbookFile::TWorkbookFile(const QString& name, const TOutputRules& rules)
    : target_(ClassifyOutputTarget(name, rules)), checksum_(rules.checksum),
      keepEqual_(rules.checksum && rules.keepEqualFile) {
    const auto cannotCreate = [&](int error) {
        throw EFCreateError(TTexts::tr("Die Datei \"%1\" kann nicht angelegt werden. %2")
                                .arg(target_.shown, SystemErrorText(error)));
    };
    if (target_.kind == TOutputKind::File) {
        folder_ = FolderOf(target_.path);
        const QByteArray base = target_.path.mid(target_.path.lastIndexOf('/') + 1);
        RemoveUnheldTemporaries(folder_ + '/', base);
        TTemporary temporary;
        if (const int error = OpenTemporary(folder_ + '/', base, temporary, 0666, true); error != 0)
            cannotCreate(error);
        fd_ = temporary.fd;
        temporary_ = temporary.name;
        // Done through the descriptor, since the file may have no name yet; unlike the 0666 given
        // at creation, this mode is not narrowed by the umask.
        if (target_.exists) ::fchmod(fd_, target_.oldMode);
    } else {
        stream_ = std::make_unique<TOutputFile>(name, rules);
        folder_ = QFile::encodeName(QDir::tempPath());
        fd_ = OpenScratchFile(folder_ + '/', ".qrtexport-workbook.");
        if (fd_ < 0) cannotCreate(errno);
    }
}

TWorkbookFile::~TWorkbookFile() {
    Discard();
    if (fd_ >= 0) ::close(fd_);
}

// The duplicate shares its file offset with fd_, so the library's writing moves both; ReadBlocks
// is unaffected because it reads with pread at offsets of its own.
int TWorkbookFile::DuplicateDescriptor() const {
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) WriteFailed(errno);
    return fd;
}

int64_t TWorkbookFile::Size() const {
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? st.st_size : 0;
}

// The reference is to the member itself, so Discard and a successful Rename empty what the caller
// holds.
const QByteArray& TWorkbookFile::NamedPath() {
    if (!temporary_.isEmpty()) return temporary_;
    TTemporary temporary{fd_, {}};
    int error = 0;
    if (target_.kind == TOutputKind::File) {
        error = NameTemporary(folder_ + '/', target_.path.mid(target_.path.lastIndexOf('/') + 1), temporary);
    } else {
        // A scratch file can never have a name: an empty one that can takes its place.
        const QByteArray base("qrtexport-workbook");
        error = OpenTemporary(folder_ + '/', base, temporary, 0600, true);
        if (error == 0 && temporary.name.isEmpty()) error = NameTemporary(folder_ + '/', base, temporary);
        // From here fd_ is a different, empty file: descriptors duplicated earlier still lead to
        // the old one, so the name has to be asked for before any are handed out.
        if (error == 0) {
            ::close(fd_);
            fd_ = temporary.fd;
        } else if (temporary.fd >= 0 && temporary.fd != fd_) {
            ::close(temporary.fd);
        }
    }
    if (error != 0) WriteFailed(error);
    temporary_ = temporary.name;
    return temporary_;
}

void TWorkbookFile::Discard() {
    if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
    temporary_.clear();
}

void TWorkbookFile::WriteFailed(int error) const {
    RaiseWriteFailure(target_, error);
}

void TWorkbookFile::WriteFailed(const QString& reason) const {
    RaiseWriteError(target_, reason);
}

bool TWorkbookFile::Commit(const std::function<bool()>& goOn) {
    if (target_.kind != TOutputKind::File) {
        const bool copied = CopyThrough(goOn);
        Discard();
        return copied;
    }
    // The hash must come first, as the comparison below needs sha256_. Without a checksum nothing
    // is read here and goOn is not asked at all.
    if (checksum_ && !HashPacked(goOn)) {
        Discard();
        return false;
    }
    if (keepEqual_ && target_.exists && FileHoldsBytes(QFile::decodeName(target_.path), Size(), sha256_)) {
        Discard(); // the file holds these bytes already
        written_ = Size();
        return true;
    }
    Rename();
    return true;
}

// Hands the packed workbook to consume block by block, asking goOn before each; false when it answered no.
bool TWorkbookFile::ReadBlocks(const std::function<bool()>& goOn,
                               const std::function<void(const char*, size_t)>& consume) {
    std::vector<char> block(1 << 20);
    // The offset advances by what pread really returned, so a short read loses nothing, and an
    // interrupted one is repeated at the same place after asking goOn again.
    for (off_t at = 0;;) {
        if (goOn && !goOn()) return false;
        const ssize_t got = ::pread(fd_, block.data(), block.size(), at);
        if (got < 0) {
            if (errno == EINTR) continue;
            WriteFailed(errno);
        }
        if (got == 0) return true;
        consume(block.data(), static_cast<size_t>(got));
        at += got;
    }
}

// The library wrote the packed workbook through a descriptor of its own: its bytes are read from the file
// that no name leads to yet, so they are the ones this export wrote.
bool TWorkbookFile::HashPacked(const std::function<bool()>& goOn) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!ReadBlocks(goOn, [&](const char* data, size_t size) {
            hash.addData(QByteArrayView(data, qsizetype(size)));
        }))
        return false;
    sha256_ = hash.result().toHex();
    return true;
}

void TWorkbookFile::Rename() {
    TTemporary temporary{fd_, temporary_};
    const QByteArray base = target_.path.mid(target_.path.lastIndexOf('/') + 1);
    if (const int error = ReplaceByTemporary(folder_ + '/', base, temporary); error != 0) {
        temporary_ = temporary.name; // named, not renamed: removed with the file
        WriteFailed(error);
    }
    // The name now belongs to no file of ours; left in place, the destructor would try to unlink
    // it.
    temporary_.clear();
    written_ = Size();
}

bool TWorkbookFile::CopyThrough(const std::function<bool()>& goOn) {
    // Blocks written before goOn answers false have already been handed to the stream; its Commit
    // is then skipped and written_ stays 0.
    if (!ReadBlocks(goOn, [&](const char* data, size_t size) { stream_->Write(data, size); })) return false;
    stream_->Commit();
    written_ = stream_->BytesWritten();
    return true;
}

} // namespace qrt
