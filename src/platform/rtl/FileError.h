#pragma once
// Failures of file operations. The message names the file and the reason, in words a user understands.
#include <QString>
#include <stdexcept>

namespace qrt {

class EFileError : public std::runtime_error {
public:
    explicit EFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The file could not be created (missing or read-only folder, empty name, a folder of that name).
class EFCreateError : public EFileError {
public:
    using EFileError::EFileError;
};

// Writing, finishing or replacing the file failed (full disk, file size limit, lost folder).
class EWriteError : public EFileError {
public:
    using EFileError::EFileError;
};

// The reader of a pipe went away (`| head`): nobody is left to tell, so a command ends quietly.
class EReaderGone : public EWriteError {
public:
    using EWriteError::EWriteError;
};

} // namespace qrt
