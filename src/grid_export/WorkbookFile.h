#pragma once
// The file a workbook is built in and its way to the target (see DBGridXlsxExport.h).
//
// The library that packs a workbook needs a seekable file of its own. For a regular file as target it is a
// new temporary file in the target's folder (the replaced file's permissions carried over), synced and
// renamed over the target by Commit; for standard output, a device or a FIFO it is a scratch file in the
// system's temporary folder, copied through by Commit. Neither has a name while it is built (see
// TemporaryFile.h), so not even a process ended hard leaves one behind; without Commit it goes and an older
// file of the target's name stays as it was.
#include "platform/files/OutputTarget.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace qrt {

class TWorkbookFile {
public:
    // Raises what ClassifyOutputTarget raises, and EFCreateError when the temporary file cannot be made. A
    // device or a FIFO is opened here, before anything is read.
    TWorkbookFile(const QString& name, const TOutputRules& rules);
    ~TWorkbookFile();
    TWorkbookFile(const TWorkbookFile&) = delete;
    TWorkbookFile& operator=(const TWorkbookFile&) = delete;

    // The folder of the temporary file: the library's own temporary files go there too.
    const QByteArray& Folder() const { return folder_; }
    // A new descriptor of the temporary file (close-on-exec), which its receiver closes; the name
    // "/proc/self/fd/N" opens the temporary file through it whatever became of the file's name.
    int DuplicateDescriptor() const;
    // The bytes the temporary file holds now.
    int64_t Size() const;
    // The temporary file's own descriptor, to read back what was packed into it.
    int Descriptor() const { return fd_; }
    // A name of the temporary file, for a library that resolves the path it is given (HDF5), where
    // "/proc/self/fd/N" of a file without a name does not resolve: the file gets its temporary name now
    // (the one a rename takes from it; for standard output, a device or a FIFO one in the system's temporary
    // folder, as long as nothing was written). Raises EWriteError when it cannot have one.
    const QByteArray& NamedPath();
    // Removes the temporary file's name now; the file goes when its last descriptor is closed.
    void Discard();
    // Brings the temporary file to the target (EWriteError with the system's reason). goOn is asked between
    // the blocks of a copy; when it answers false the copy ends, Commit answers false and the temporary file
    // is removed.
    bool Commit(const std::function<bool()>& goOn);
    // The bytes the target received.
    int64_t BytesWritten() const { return written_; }
    // A regular file as target by rules that want its checksum: the SHA-256 (hexadecimal) of the bytes
    // renamed over it; else empty.
    const QByteArray& Sha256() const { return sha256_; }
    // The target's name as messages show it.
    const QString& Shown() const { return target_.shown; }
    // Raises EWriteError naming the target and the system's reason for error, or the reason given.
    [[noreturn]] void WriteFailed(int error) const;
    [[noreturn]] void WriteFailed(const QString& reason) const;

private:
    bool ReadBlocks(const std::function<bool()>& goOn,
                    const std::function<void(const char*, size_t)>& consume);
    bool HashPacked(const std::function<bool()>& goOn);
    bool CopyThrough(const std::function<bool()>& goOn);
    void Rename();

    TOutputTarget target_;
    bool checksum_;
    bool keepEqual_;                      // see TOutputRules::keepEqualFile
    std::unique_ptr<TOutputFile> stream_; // standard output, a device or a FIFO
    QByteArray folder_;
    QByteArray temporary_; // once it has its name, until the rename
    int fd_ = -1;
    int64_t written_ = 0;
    QByteArray sha256_;
};

} // namespace qrt
