#pragma once
// File and folder utilities. Paths use "/" as separator.
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace qrt {

// A file operation that failed; the message names the file and the reason.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when path names an existing file; a folder of that name does not count.
bool FileExists(const QString& path);

// Creates the folder with every missing folder above it. True when the folder exists afterwards
// (also when it existed before); failure is reported only by the result.
bool ForceDirectories(const QString& path);

// Copies a file byte for byte; never overwrites: false when target exists or the copy fails.
bool CopyFileNoOverwrite(const QString& source, const QString& target);

// Deletes a file (never a folder); false when nothing was deleted.
bool DeleteFile(const QString& path);

// The text up to and including the last "/" ("/a/b/" for "/a/b/c"); empty without any "/".
QString ExtractFilePath(const QString& path);

// The whole content of a file. Throws EFileError when it cannot be read.
QByteArray ReadWholeFile(const QString& path);

// Replaces the file's content by data through a temporary file in the same folder and a rename, so a
// failure leaves the old file whole. A file without write permission for its owner counts as read-only
// and is not replaced (also for a privileged user). Throws EFileError on failure.
void WriteFileReplacing(const QString& path, const QByteArray& data);

} // namespace qrt
