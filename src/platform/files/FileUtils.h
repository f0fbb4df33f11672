#pragma once
// File and folder utilities. Paths use "/" as separator.
#include "platform/rtl/FileError.h" // EFileError: a file operation that failed, naming the file and why

#include <QByteArray>
#include <QString>
#include <optional>

namespace qrt {

// True when path names an existing file; a folder of that name does not count.
bool FileExists(const QString& path);

// Creates the folder with every missing folder above it. True when the folder exists afterwards
// (also when it existed before); failure is reported only by the result.
bool ForceDirectories(const QString& path);

// Creates the folder with every missing folder above it (nothing when it is a folder already). Raises
// EFCreateError when one cannot be made, naming the folder, where the making stopped and the system's reason
// ("Permission denied", "No space left on device"; a name taken by anything but a folder: "Not a directory").
void MakeFolderPath(const QString& path);

// Copies a file byte for byte; never overwrites: false when target exists or the copy fails.
bool CopyFileNoOverwrite(const QString& source, const QString& target);

// Deletes a file (never a folder); false when nothing was deleted.
bool DeleteFile(const QString& path);

// The file named name in folder, as files copied from Windows may spell it: folder + "/" + name when that
// exists; else the one file in folder whose name equals name without regard to ASCII letter case; else (none
// or several such files) folder + "/" + name all the same.
QString FileNameIgnoringCase(const QString& folder, const QString& name);

// The text up to and including the last "/" ("/a/b/" for "/a/b/c"); empty without any "/".
QString ExtractFilePath(const QString& path);

// Where a file stands: the same stamp later means nobody wrote the file in between (a writer changes its
// modification time or, replacing it, its inode).
struct TFileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const TFileStamp&) const = default;
};

// The stamp of the file path names (a link: of the file it names); none when there is no such file.
std::optional<TFileStamp> FileStampOf(const QString& path);

// The whole content of a file, and its stamp as read when stamp is given. Anything but a regular file (a
// FIFO, whose open would wait for a writer, a device, a socket) is refused without being opened; a link to
// a regular file is read. Throws EFileError when it cannot be read.
QByteArray ReadWholeFile(const QString& path, TFileStamp* stamp = nullptr);

// Replaces the file's content by data through a temporary file in the same folder, synced and renamed over
// it, so a failure leaves the old file whole. The temporary file has no name until it is complete (where the
// file system allows that); one that a killed save left behind is removed by the next save, or by
// RemoveLeftTemporaries, once no process holds it. The new file keeps the old one's mode, owner and group as
// far as the process may set them (a file that several operator accounts share through a group stays
// shared); a new file gets the usual mode under the umask. When the folder refuses the temporary file but
// the file itself may be written, the file is rewritten in place: from its first changed byte on in one
// write, then its length is set and it is synced. filler is text that means nothing in the file (a line
// break in its encoding): a file shortened in place has its old end overwritten with it in that same
// write, so a stop before the length is set leaves blank lines there instead of old ones. A file without
// write permission for its owner counts as read-only and is not replaced (also for a privileged user),
// nor is anything but a regular file. A symbolic link at path is followed only when it belongs to the
// running account or to root (EUnsafeLinkError otherwise, see OutputTarget.h). Answers the stamp of the file
// written. Throws EFileError on failure.
TFileStamp WriteFileReplacing(const QString& path, const QByteArray& data, QByteArrayView filler = {});

// The SHA-256 (hexadecimal) of the regular file path names (a link: of the file it names), read in blocks;
// empty when there is no such file or it cannot be read.
QByteArray Sha256OfFile(const QString& path);
// Whether the regular file holds size bytes whose SHA-256 is sha256 (hexadecimal): a file that would be
// replaced by the same bytes can be left as it is, its modification time too.
bool FileHoldsBytes(const QString& path, qint64 size, const QByteArray& sha256);

// Removes the temporary files that saves of path were killed in, as far as no process holds them.
void RemoveLeftTemporaries(const QString& path);

} // namespace qrt
