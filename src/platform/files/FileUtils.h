#pragma once
// File and folder utilities. Paths use "/" as separator.
#include "platform/rtl/FileError.h" // EFileError: a file operation that failed, naming the file and why

#include <QByteArray>
#include <QString>

namespace qrt {

// True when path names an existing file; a folder of that name does not count.
bool FileExists(const QString& path);

// Creates the folder with every missing folder above it. True when the folder exists afterwards
// (also when it existed before); failure is reported only by the result.
bool ForceDirectories(const QString& path);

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

// The whole content of a file. Throws EFileError when it cannot be read.
QByteArray ReadWholeFile(const QString& path);

// Replaces the file's content by data through a temporary file in the same folder, synced and renamed over
// it, so a failure leaves the old file whole. The new file keeps the old one's mode, owner and group as far
// as the process may set them (a file that several operator accounts share through a group stays shared);
// a new file gets the usual mode under the umask. When the folder refuses the temporary file but the file
// itself may be written, the file is rewritten in place: the whole data, then its length, then synced.
// A file without write permission for its owner counts as read-only and is not replaced (also for a
// privileged user). Throws EFileError on failure.
void WriteFileReplacing(const QString& path, const QByteArray& data);

} // namespace qrt
