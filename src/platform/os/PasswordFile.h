#pragma once
// A password kept in a file for runs without a person at the screen (a cron job, a bench PC without an
// unlocked keyring): the file's first line, without its LF or CR LF. Like an ssh key, the file must be
// readable by its owner alone.
#include <QString>
#include <stdexcept>
#include <string>

namespace qrt {

// A password file that is missing, unreadable, empty or readable by group or others; what() names the file
// and what to do.
class EPasswordFileError : public std::runtime_error {
public:
    explicit EPasswordFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The password of the file; the process is undumpable from then on. Raises EPasswordFileError, also for a
// first line longer than kMaxPasswordLine.
QString ReadPasswordFile(const QString& path);

// The longest line a password is read from (a file, a pipe): bytes, without the line end.
inline constexpr size_t kMaxPasswordLine = 64 * 1024;

enum class TPasswordLineRead {
    Read,    // line holds the bytes before the first LF or CR LF (or before the end)
    TooLong, // the line is longer than kMaxPasswordLine; line is empty
    Failed,  // a read failed; errno tells why, line is empty
};

// Reads fd up to the first line end, never more than just past kMaxPasswordLine bytes (a pipe may deliver
// without end). Every byte read that line does not take is wiped.
TPasswordLineRead ReadPasswordLine(int fd, std::string& line);

} // namespace qrt
