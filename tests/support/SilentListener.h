#pragma once
// A listener that accepts connections and never answers them: a database server or a session bus that has
// hung. On 127.0.0.1 (a port the kernel picks) or on a unix socket (a path, or an abstract name).
#include <QByteArray>
#include <QString>
#include <QThread>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qrt::test {

class SilentListener {
public:
    static SilentListener Tcp() {
        SilentListener listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        listener.Listen(reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        ::getsockname(listener.fd_, reinterpret_cast<sockaddr*>(&address), &size);
        listener.port_ = ntohs(address.sin_port);
        return listener;
    }
    // abstract: name is an abstract socket name (no file); else a path.
    static SilentListener Unix(const QByteArray& name, bool abstract = false) {
        SilentListener listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, name.constData(), size_t(name.size()));
        listener.Listen(reinterpret_cast<sockaddr*>(&address),
                        socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(name.size())));
        return listener;
    }
    SilentListener(SilentListener&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), port_(other.port_), listening_(other.listening_),
          clients_(std::move(other.clients_)) {}
    SilentListener& operator=(SilentListener&&) = delete;
    ~SilentListener() {
        for (const int client : clients_)
            ::close(client);
        if (fd_ >= 0) ::close(fd_);
    }

    bool Listening() const { return listening_; }
    int Port() const { return port_; }

    // Takes the connections that have come (and keeps them open, unanswered); true once one has come,
    // waiting for it at most milliseconds.
    bool WaitForClient(int milliseconds) {
        for (int waited = 0; clients_.empty() && waited <= milliseconds; waited += 20) {
            pollfd entry{fd_, POLLIN, 0};
            if (::poll(&entry, 1, 20) > 0) clients_.push_back(::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
        }
        return !clients_.empty();
    }

private:
    explicit SilentListener(int fd) : fd_(fd) {}
    void Listen(const sockaddr* address, socklen_t size) {
        listening_ = fd_ >= 0 && ::bind(fd_, address, size) == 0 && ::listen(fd_, 16) == 0;
    }

    int fd_ = -1;
    int port_ = 0;
    bool listening_ = false;
    std::vector<int> clients_;
};

} // namespace qrt::test
