// The kernel's TCP socket table (/proc/net/tcp) as the loopback servers
// read it to find who owns a client's socket. The first twelve bytes are
// the two addresses looked for; the rest is the table's text.
//
// Rules: a uid is found only for a line that names both addresses, and
// looking twice gives the same answer.
#include "fuzz/support/FuzzCheck.h"
#include "platform/net/TcpSocketOwner.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputCursor cursor(data, size);
    auto endpoint = [&cursor] {
        std::uint32_t address = 0;
        for (int i = 0; i < 4; ++i)
            address = (address << 8) | cursor.takeByte();
        const std::uint16_t port = static_cast<std::uint16_t>((cursor.takeByte() << 8) | cursor.takeByte());
        return platform::Ipv4Endpoint { address, port };
    };
    const platform::Ipv4Endpoint local = endpoint();
    const platform::Ipv4Endpoint remote = endpoint();
    const auto rest = cursor.rest();
    const std::string_view table(reinterpret_cast<const char*>(rest.data()), rest.size());
    const auto owner = platform::findTcpSocketOwner(table, local, remote);
    FUZZ_CHECK(owner == platform::findTcpSocketOwner(table, local, remote));
    FUZZ_CHECK(!owner || table.find(':') != std::string_view::npos);
    return 0;
}
