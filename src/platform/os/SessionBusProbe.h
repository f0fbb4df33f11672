#pragma once
// A short look at a D-Bus session bus before any D-Bus library of the process touches it. A bus socket
// that accepts and never answers (a stuck bus daemon, a stale socket taken over by something else) holds
// every D-Bus user for good: the credential store's read, Qt's accessibility bridge.
#include <QByteArray>
#include <chrono>

namespace qrt {

inline constexpr std::chrono::milliseconds kBusProbeTimeout{500};

// Whether the bus at address (a D-Bus address list, as DBUS_SESSION_BUS_ADDRESS holds it) answers within
// timeout. Its entries are taken in order, as a D-Bus library takes them: the first unix socket (path= or
// abstract=) that accepts the connection must answer the authentication and a Hello; one that accepts no
// connection passes on to the next entry. An entry of another transport (tcp, autolaunch, ...) is not
// probed and counts as answering, as before. False when no entry is left or the connected one stays silent.
bool SessionBusAnswers(const QByteArray& address, std::chrono::milliseconds timeout = kBusProbeTimeout);

} // namespace qrt
