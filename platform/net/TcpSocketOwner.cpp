#include "platform/net/TcpSocketOwner.h"

#include <arpa/inet.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kLocalField = 1;
constexpr std::size_t kRemoteField = 2;
constexpr std::size_t kUidField = 7;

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
        table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
        const auto fields = fieldsOf(line);
        if (fields.size() <= kUidField)
            continue;
        if (endpointOf(fields[kLocalField]) != socketLocal || endpointOf(fields[kRemoteField]) != socketRemote)
            continue;
        if (auto uid = number<uid_t>(fields[kUidField], 10))
            return uid;
    }
    return std::nullopt;
}

std::optional<uid_t> tcpPeerOwner(Ipv4Endpoint local, Ipv4Endpoint peer)
{
    std::ifstream file("/proc/net/tcp");
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return findTcpSocketOwner(text.str(), peer, local);
}

} // namespace platform
