#pragma once
// A password kept in a file for runs without a person at the screen (a cron job, a bench PC without an
// unlocked keyring): the file's first line, without its LF or CR LF. Like an ssh key, the file must be
// readable by its owner alone.
#include <QString>
#include <stdexcept>

namespace qrt {

// A password file that is missing, unreadable, empty or readable by group or others; what() names the file
// and what to do.
class EPasswordFileError : public std::runtime_error {
public:
    explicit EPasswordFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The password of the file; the process is undumpable from then on. Raises EPasswordFileError.
QString ReadPasswordFile(const QString& path);

} // namespace qrt
