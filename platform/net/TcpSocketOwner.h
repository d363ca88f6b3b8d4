// TcpSocketOwner: which user owns the socket at the other end of a local
// TCP connection, so that a server on the loopback address, which every
// local user can reach, serves only its own user.
//
// The kernel is asked for the socket whose local address is the
// connection's peer and whose remote address is the connection's local end:
// through its socket diagnostics, else in its socket table (/proc/net/tcp).
#pragma once

#include "platform/net/TcpClient.h"

#include <optional>
#include <string_view>
#include <sys/types.h>

namespace platform {

// The owner of the peer's socket of the connection from `peer` to `local`;
// nothing when the table cannot be read or holds no such socket.
std::optional<uid_t> tcpPeerOwner(Ipv4Endpoint local, Ipv4Endpoint peer);

// The uid of the socket in `table` (the text of /proc/net/tcp) whose local
// address is `socketLocal` and whose remote address is `socketRemote`.
// Lines that do not read as a socket entry are skipped.
std::optional<uid_t> findTcpSocketOwner(std::string_view table, Ipv4Endpoint socketLocal, Ipv4Endpoint socketRemote);

} // namespace platform
