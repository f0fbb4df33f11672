#include "StandardStreams.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qrt {

namespace {
std::array<bool, 3> gClosedAtStart{};
} // namespace

void OpenClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        gClosedAtStart[static_cast<size_t>(fd)] = true;
        // The lowest free number is this one: the lower ones are open by now.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

bool StandardStreamWasClosed(int fd) {
    return fd >= STDIN_FILENO && fd <= STDERR_FILENO && gClosedAtStart[static_cast<size_t>(fd)];
}

} // namespace qrt
