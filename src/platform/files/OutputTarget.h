#pragma once
// Where an export's output goes, as the name given for it says, and the file that writes it there.
//
// A name is a regular file (new or existing), which is replaced in one rename from a temporary file beside
// it; or "-" where the caller allows it: standard output; or an existing character device or FIFO, which is
// written straight through and stays what it is (as a shell redirection would). Anything else is refused
// before anything is written: a folder, a socket, a block device, the file the caller keeps off (the open
// database, compared by device and inode), a file without its owner's write bit.
//
// Symbolic links at the name are followed only when they belong to the running account or to root (the
// kernel's rule for shared folders): a job run as root never writes through a link that another account
// planted. A followed link's target is replaced in its own folder; the link stays.
#include "platform/rtl/FileError.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace qrt {

// A symbolic link that another account planted where the program was to write.
class EUnsafeLinkError : public EFCreateError {
public:
    using EFCreateError::EFCreateError;
};

enum class TOutputKind {
    File,           // a regular file, new or replaced
    StandardOutput, // "-" where the rules allow it
    Stream,         // an existing character device or FIFO
};

struct TOutputRules {
    bool dashIsStandardOutput = false; // "-" names standard output (the batch command)
    QString keepOff;                   // never an output, under any name (the open database); empty: none
    // Files the program reads and must keep (the settings file, the password file), with what each holds
    // ("die Einstellungen"): never an output either.
    std::vector<std::pair<QString, QString>> inputs{};
    // Per descriptor 0, 1, 2: the standard stream was closed when the program started (it leads to /dev/null
    // now); it takes no output, not as "-" nor under another name (/dev/stdout).
    std::array<bool, 3> closedAtStart{};
    bool checksum = false; // a file's SHA-256 is wanted (see TOutputFile::Sha256)
    // With checksum: a file whose new bytes equal those it holds is left as it is (its modification time
    // too), the new bytes dropped: a run that writes the same again changes nothing on disk.
    bool keepEqualFile = false;
    // Asked while a FIFO or a pipe takes no bytes (no reader yet, or one that stopped reading): true gives
    // up the output (EWriteError), so a stop is not held up by the reader. Empty: wait as long as it takes.
    std::function<bool()> stopAsked{};
};

struct TOutputTarget {
    TOutputKind kind = TOutputKind::File;
    QString shown;        // the name as messages show it: absolute
    QByteArray path;      // what is written: the name, or where its links lead
    bool exists = false;  // a file is there that the output replaces (File)
    unsigned oldMode = 0; // its permission bits, which the new file keeps
    // path is the kernel's link to an open pipe or socket (/dev/stdout of "| reader"): opened through it
    bool throughDescriptor = false;
};

// What the name leads to. Raises EUnsafeLinkError for a link another account planted and EFCreateError
// for an empty name and every kind that is no output; both in German, naming the name. Standard output
// that was closed when the program started raises EWriteError (what is written there would be lost);
// standard output redirected into the file kept off raises EFCreateError.
TOutputTarget ClassifyOutputTarget(const QString& name, const TOutputRules& rules = {});

// Whether two names lead to one file: the same device and inode when either exists (links followed), else
// the same absolute path with the links of its folder resolved. An empty name leads nowhere.
bool NamesSameFile(const QString& a, const QString& b);

// Raises EWriteError for the target: standard output or the file by its name, with reason (German).
[[noreturn]] void RaiseWriteError(const TOutputTarget& target, const QString& reason);

// For a name that other names are derived from (the files per component): raises EFCreateError when it
// leads to standard output, a character device or a FIFO, which have no folder of their own.
void CheckNameForDerivedFiles(const QString& name, const TOutputRules& rules = {});

// A folder the program makes or writes into (an order's folder): when its name or a folder on the way to it
// is a symbolic link, the link must belong to the running account or to root (EUnsafeLinkError otherwise).
void CheckFolderLink(const QString& folder);

// For a file that the program keeps itself (its settings file, the update script): where name leads, its
// links followed under the link rule above. Raises EUnsafeLinkError for a link another account planted: lead
// (with %1 the name), that link and its account, then fix; EFCreateError when a link cannot be read.
QByteArray FollowKeptFileLinks(const QString& name, const QString& lead, const QString& fix);

// Raises EWriteError for the target with the system's reason for error; EReaderGone for EPIPE.
[[noreturn]] void RaiseWriteFailure(const TOutputTarget& target, int error);

// Flushes and closes standard output, which holds a command's result: raises EWriteError (German, with the
// system's reason where it is known) when anything written there was lost; EReaderGone when its reader went
// away.
void CloseStandardOutput();

// One output on its way to a target of ClassifyOutputTarget. A file gets a temporary file in the folder of
// the file it replaces (see TemporaryFile.h: without a name while it is written, so a process ended hard
// leaves nothing), renamed over it by Commit; without Commit the temporary file goes and the old file
// stays. A device or a FIFO is opened and written as it is (a FIFO waits for its reader);
// standard output is written as it stands (closing it is its owner's job).
class TOutputFile {
public:
    // Raises what ClassifyOutputTarget raises, and EFCreateError when the file cannot be opened.
    TOutputFile(const QString& name, const TOutputRules& rules);
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    TOutputKind Kind() const { return target_.kind; }
    // Raises EWriteError with the system's reason (a full disk, a size limit).
    void Write(const char* data, size_t size);
    // A file: synced and renamed over the target; a device or a FIFO: closed. Raises EWriteError.
    void Commit();
    int64_t BytesWritten() const { return written_; }
    // A file by rules that want its checksum: the SHA-256 (hexadecimal) of the bytes written, as they were
    // handed to the system, whatever becomes of the file later; else (and for standard output, a device or
    // a FIFO) empty.
    QByteArray Sha256() const;

private:
    void OpenTemporary();
    void OpenStream();
    void OpenFifoWhenRead();
    int NoFollow() const;
    void WaitUntilWritable();
    [[noreturn]] void WriteFailed(int error);
    [[noreturn]] void GiveUpAtStop();

    TOutputTarget target_;
    bool checksum_;
    bool keepEqual_;
    QByteArray temporary_; // the temporary file's name, once it has one and while it is not renamed
    int fd_ = -1;
    std::function<bool()> stopAsked_;
    bool pipe_ = false; // a FIFO or a pipe: written in steps that never wait, so a stop is heard
    int64_t written_ = 0;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
};

} // namespace qrt
