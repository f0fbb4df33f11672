/*
 * Speaks just enough of the D-Bus protocol over a raw non-blocking unix socket to see whether the
 * other end replies. SessionBusAnswers walks the address list with a TProbe for each unix entry it
 * tries; Connect must succeed before Answers, which talks over the same socket. One deadline,
 * fixed before the first entry, is shared by the probes, so a longer list gets no longer wait.
 */
#include "SessionBusProbe.h"

#include <QByteArrayList>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qrt {

namespace {

using TClock = std::chrono::steady_clock;

// One entry of an address list: "unix:path=/run/user/1000/bus,guid=...".
struct TBusAddress {
    QByteArray transport;
    QByteArray path;
    QByteArray abstract;
};

// A value of an address: "%XX" stands for the byte XX.
QByteArray Unescape(const QByteArray& value) {
    return QByteArray::fromPercentEncoding(value);
}

TBusAddress ParseEntry(const QByteArray& entry) {
    TBusAddress address;
    const qsizetype colon = entry.indexOf(':');
    address.transport = entry.left(colon);
    if (colon < 0) return address;
    // Split before unescaping, so an escaped separator stays inside its value: "path=/tmp/a%2Cb"
    // gives /tmp/a,b. Keys other than the two below, such as guid, are ignored.
    for (const QByteArray& pair : entry.mid(colon + 1).split(',')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0) continue;
        const QByteArray key = pair.left(equals);
        if (key == "path") address.path = Unescape(pair.mid(equals + 1));
        if (key == "abstract") address.abstract = Unescape(pair.mid(equals + 1));
    }
    return address;
}

class TProbe {
public:
    explicit TProbe(TClock::time_point deadline) : deadline_(deadline) {}
    ~TProbe() {
        if (fd_ >= 0) ::close(fd_);
    }
    TProbe(const TProbe&) = delete;
    TProbe& operator=(const TProbe&) = delete;

    bool Connect(const TBusAddress& address) {
        sockaddr_un socketAddress{};
        socketAddress.sun_family = AF_UNIX;
        const QByteArray& name = address.path.isEmpty() ? address.abstract : address.path;
        // An abstract name starts with a zero byte; a path ends with one.
        const size_t offset = address.path.isEmpty() ? 1 : 0;
        // Both forms need one byte besides the name. With Linux's 108-byte sun_path, a path may
        // have 107 bytes and an abstract name 106.
        if (name.isEmpty() || offset + size_t(name.size()) >= sizeof socketAddress.sun_path) return false;
        std::memcpy(socketAddress.sun_path + offset, name.constData(), size_t(name.size()));
        // The kernel takes each byte of an abstract name as part of it, so its length must end
        // with the name; only a path counts its terminator. With sun_path at offset 2, "/run/bus"
        // gives 2+8+1 = 11 and abstract "bus" gives 2+1+3 = 6.
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(name.size()) +
                                      (address.path.isEmpty() ? 0 : 1));
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd_ < 0) return false;
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&socketAddress), length) == 0) return true;
        // A listener whose queue is full: connected once it takes the connection.
        if (errno != EAGAIN && errno != EINPROGRESS) return false;
        if (!Wait(POLLOUT)) return false;
        int error = 0;
        socklen_t size = sizeof error;
        return ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }

    // The bus answers the authentication (EXTERNAL, as the process's user) and, once authenticated, the
    // Hello that every connection sends first.
    bool Answers() {
        // The protocol wants a zero byte before the first command. The user id goes as the hex of
        // its decimal digits: 1000 is sent as 31303030.
        if (!Send(QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(::getuid()).toHex() + "\r\n"))
            return false;
        const std::optional<QByteArray> answer = ReadLine();
        if (!answer) return false;
        if (!answer->startsWith("OK ")) return true; // it refused the mechanism: it runs all the same
        // BEGIN gets no reply and ends the line-based phase, so the binary message can follow in
        // the same send. The 16 bytes are counted, not examined.
        return Send("BEGIN\r\n" + HelloMessage()) && Read(16); // the fixed part of the reply's header
    }

private:
    bool Wait(short events) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - TClock::now());
        // Less than a millisecond left truncates to 0 and counts as expired. A negative value must
        // not reach poll, which would wait without limit.
        if (left.count() <= 0) return false;
        pollfd entry{fd_, events, 0};
        int ready;
        do
            ready = ::poll(&entry, 1, int(left.count()));
        while (ready < 0 && errno == EINTR);
        return ready > 0 && (entry.revents & events) != 0;
    }

    bool Send(const QByteArray& data) {
        for (qsizetype sent = 0; sent < data.size();) {
            if (!Wait(POLLOUT)) return false;
            // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that
            // could end the process. A partial send advances sent, and the loop sends the rest.
            const ssize_t n = ::send(fd_, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
            if (n > 0) sent += n;
        }
        return true;
    }

    // Reads until received holds at least count bytes.
    bool Read(qsizetype count) {
        while (received_.size() < count) {
            if (!Wait(POLLIN)) return false;
            char buffer[256];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n == 0) return false; // closed
            if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
            if (n > 0) received_.append(buffer, n);
        }
        return true;
    }

    std::optional<QByteArray> ReadLine() {
        // Asking for one byte more than is buffered forces another recv when only part of a line
        // is there. Bytes after the CR LF stay in received_ for the next Read.
        while (!received_.contains("\r\n"))
            if (!Read(received_.size() + 1)) return std::nullopt;
        const qsizetype end = received_.indexOf("\r\n");
        QByteArray line = received_.left(end);
        received_.remove(0, end + 2);
        return line;
    }

    // org.freedesktop.DBus.Hello as a little-endian method call without body (serial 1).
    static QByteArray HelloMessage() {
        QByteArray m;
        // Alignment counts from the start of the message, which m holds from its first byte, so
        // its size is the current offset.
        const auto pad = [&m](int alignment) {
            while (m.size() % alignment != 0)
                m.append('\0');
        };
        const auto u32 = [&](uint32_t value) {
            pad(4);
            for (int i = 0; i < 4; ++i)
                m.append(char((value >> (8 * i)) & 0xFF));
        };
        // Appends one header field: its code, a one-character type signature with length and
        // terminator, then the text. The text's length leaves out its final zero byte.
        const auto field = [&](char code, char type, const QByteArray& text) {
            pad(8);
            m.append(code).append('\1').append(type).append('\0');
            u32(uint32_t(text.size()));
            m.append(text).append('\0');
        };
        m.append('l').append('\1').append('\0').append('\1'); // little endian, method call, no flags, version
        u32(0);                                               // body length
        u32(1);                                               // serial
        u32(0);                                               // header fields' length, set below
        field(1, 'o', "/org/freedesktop/DBus");
        field(6, 's', "org.freedesktop.DBus");
        field(2, 's', "org.freedesktop.DBus");
        field(3, 's', "Hello");
        // Taken before the final padding, which the length must not include, while the gaps
        // between fields count. The fields end at offset 126, so the length is 110, and pad(8)
        // brings the message to 128 bytes.
        const uint32_t fieldsLength = uint32_t(m.size() - 16);
        for (int i = 0; i < 4; ++i)
            m[12 + i] = char((fieldsLength >> (8 * i)) & 0xFF);
        pad(8);
        return m;
    }

    TClock::time_point deadline_;
    int fd_ = -1;
    QByteArray received_;
};

} // namespace

bool SessionBusAnswers(const QByteArray& address, std::chrono::milliseconds timeout) {
    const TClock::time_point deadline = TClock::now() + timeout;
    for (const QByteArray& entry : address.split(';')) {
        // A trailing or doubled semicolon yields an empty entry; parsed, it would have a transport
        // other than unix and count as answering.
        if (entry.isEmpty()) continue;
        const TBusAddress parsed = ParseEntry(entry);
        if (parsed.transport != "unix") return true;
        TProbe probe(deadline);
        // A probe that could not connect closes its socket on leaving this scope, before the next
        // entry is tried.
        if (probe.Connect(parsed)) return probe.Answers();
    }
    return false;
}

} // namespace qrt
