/*
 * Finds the user behind the far end of a local TCP connection by looking up the peer's own socket.
 * tcpPeerOwner() swaps the two endpoints, asks the kernel over netlink and, when that yields no
 * uid, reads the socket table as text and passes it to findTcpSocketOwner(). That parser depends
 * only on its arguments, so it works on any text in the table's format. An empty result means the
 * owner is unknown, which callers must keep apart from uid 0.
 */
#include "platform/net/TcpSocketOwner.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform {

namespace {

// Positions after splitting a table line at blanks, counted from 0; the entry number with its
// colon is field 0.
constexpr std::size_t kLocalField = 1;
constexpr std::size_t kRemoteField = 2;
constexpr std::size_t kUidField = 7;

// Runs of blanks count as one separator, so column padding yields no empty fields. The views point
// into `line` and share its lifetime.
std::vector<std::string_view> fieldsOf(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        std::size_t end = line.find_first_of(" \t", start);
        if (end == std::string_view::npos)
            end = line.size();
        fields.push_back(line.substr(start, end - start));
        at = end;
    }
    return fields;
}

// Accepts the text only if all of it is a number that fits T; trailing characters, overflow and
// empty text give nothing.
template <class T>
std::optional<T> number(std::string_view text, int base)
{
    T value {};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// "0100007F:1F90": the address as the kernel holds it (network order read
// as a native number) and the port in host order, both in hexadecimal.
std::optional<Ipv4Endpoint> endpointOf(std::string_view text)
{
    const std::size_t colon = text.find(':');
    // Eight digits, the colon and four digits make 13 characters. A missing colon fails here too,
    // as npos is not 8.
    if (colon != 8 || text.size() != 13)
        return std::nullopt;
    auto address = number<std::uint32_t>(text.substr(0, colon), 16);
    auto port = number<std::uint16_t>(text.substr(colon + 1), 16);
    if (!address || !port)
        return std::nullopt;
    return Ipv4Endpoint { ntohl(*address), *port };
}

} // namespace

std::optional<uid_t> findTcpSocketOwner(std::string_view table, Ipv4Endpoint socketLocal, Ipv4Endpoint socketRemote)
{
    while (!table.empty()) {
        const std::size_t end = table.find('\n');
        const std::string_view line = table.substr(0, end);
        // A last line without a newline is still handled, and the emptied table then ends the
        // loop.
        table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
        const auto fields = fieldsOf(line);
        if (fields.size() <= kUidField)
            continue;
        // An endpoint that does not parse is an empty optional, which differs from every address,
        // so the heading line is skipped here.
        if (endpointOf(fields[kLocalField]) != socketLocal || endpointOf(fields[kRemoteField]) != socketRemote)
            continue;
        if (auto uid = number<uid_t>(fields[kUidField], 10))
            return uid;
    }
    return std::nullopt;
}

namespace {

// Asks the kernel's socket diagnostics for the one socket from `socketLocal`
// to `socketRemote`.
std::optional<uid_t> askSocketDiagnostics(Ipv4Endpoint socketLocal, Ipv4Endpoint socketRemote)
{
    const int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return std::nullopt;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message {};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    // Without the dump flag this is a lookup of the socket named by the id, not a listing of the
    // table.
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0u;
    // The id is written from the side of the socket being sought, its own address as source, with
    // ports and addresses in network byte order.
    message.request.id.idiag_sport = htons(socketLocal.port);
    message.request.id.idiag_dport = htons(socketRemote.port);
    message.request.id.idiag_src[0] = htonl(socketLocal.address);
    message.request.id.idiag_dst[0] = htonl(socketRemote.address);
    message.request.id.idiag_if = 0;
    // No cookie is known beforehand; this value tells the kernel not to compare one.
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    std::optional<uid_t> owner;
    if (sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel)
        == static_cast<ssize_t>(sizeof message)) {
        alignas(nlmsghdr) char reply[8192];
        const ssize_t n = recv(fd, reply, sizeof reply, 0);
        const auto* header = reinterpret_cast<const nlmsghdr*>(reply);
        // The size is tested before the header is used. An error reply, such as for a socket that
        // does not exist, has another message type and leaves `owner` empty.
        if (n >= static_cast<ssize_t>(sizeof(nlmsghdr)) && NLMSG_OK(header, static_cast<unsigned>(n))
            && header->nlmsg_type == SOCK_DIAG_BY_FAMILY
            && header->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
            const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
            owner = found->idiag_uid;
        }
    }
    close(fd);
    return owner;
}

} // namespace

std::optional<uid_t> tcpPeerOwner(Ipv4Endpoint local, Ipv4Endpoint peer)
{
    // The peer's local end is our remote end, hence the swap. With a server on port 8080 and a
    // client on 50000, the client's socket runs from 50000 to 8080; unswapped, the lookup would
    // describe the server's own socket.
    if (auto owner = askSocketDiagnostics(peer, local))
        return owner;
    std::ifstream file("/proc/net/tcp");
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    // The temporary string lives until the call returns, and the result is a plain number, so no
    // view into it remains.
    return findTcpSocketOwner(text.str(), peer, local);
}

} // namespace platform
