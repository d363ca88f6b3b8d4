// TcpListener and TcpClient::adopt against plain loopback client sockets
// made by the tests; the loop runs on the real clock until the awaited
// event shows, with a generous limit.
#include "platform/net/TcpListener.h"
#include "platform/net/TcpSocketOwner.h"

#include "platform/runloop/RunLoop.h"
#include "tests/support/RunLoopWait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

using platform::Ipv4Endpoint;
using platform::TcpClient;
using platform::TcpListener;

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;

// A blocking client socket connected to `server`.
int connectTo(Ipv4Endpoint server)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.port);
    address.sin_addr.s_addr = htonl(server.address);
    // The kernel completes a loopback connect from the listen backlog, so this returns before the
    // loop has accepted anything. A failure is recorded without ending the test, and the
    // descriptor is returned either way for the caller to close.
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

class TcpListenerTest : public ::testing::Test {
protected:
    platform::RunLoop loop;
    // Descriptors in this list belong to the fixture. A test that closes one or hands it on has to
    // take it out of the list, or the destructor closes the same number a second time.
    std::vector<int> accepted;
    // Declared after the loop and the list because its callback writes to the list; members are
    // destroyed in reverse order, so the listener goes first.
    TcpListener listener { loop, [this](int fd) { accepted.push_back(fd); } };
    ~TcpListenerTest() override
    {
        for (int fd : accepted)
            close(fd);
    }
};

} // namespace

TEST_F(TcpListenerTest, AcceptedConnectionIsAdoptedAndCarriesDataBothWays)
{
    // Port 0 lets the system pick a free port, so parallel test runs do not collide; localAddress
    // then tells which port it became.
    ASSERT_EQ(listener.listen({ kLoopback, 0 }), 0);
    const Ipv4Endpoint bound = listener.localAddress();
    EXPECT_EQ(bound.address, kLoopback);
    ASSERT_NE(bound.port, 0);
    const int peer = connectTo(bound);
    ASSERT_TRUE(tests::waitFor(loop, [&] { return accepted.size() == 1; }));

    std::string received;
    bool ended = false;
    TcpClient client(loop, { {}, [&](std::span<const std::uint8_t> chunk) {
                                if (chunk.empty())
                                    ended = true;
                                received.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
                            },
                             {} });
    ASSERT_EQ(client.adopt(accepted.back()), 0);
    accepted.clear(); // the client owns it now
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(client.localAddress(), bound);
    EXPECT_EQ(client.peerAddress().address, kLoopback);

    EXPECT_EQ(send(peer, "abc", 3, 0), 3);
    // TCP may split three bytes over several chunks, so the wait is for the joined text and not
    // for a first chunk.
    ASSERT_TRUE(tests::waitFor(loop, [&] { return received == "abc"; }));
    const std::uint8_t reply[] = { 'x', 'y' };
    EXPECT_EQ(client.write(reply), 2);
    char buffer[2] = {};
    // The loop does not turn during this blocking call, so both bytes must already have been sent
    // by write itself.
    EXPECT_EQ(recv(peer, buffer, 2, MSG_WAITALL), 2);
    EXPECT_EQ(std::string(buffer, 2), "xy");

    EXPECT_EQ(platform::tcpPeerOwner(client.localAddress(), client.peerAddress()), getuid())
        << "the peer's socket is this process's";
    close(peer);
    ASSERT_TRUE(tests::waitFor(loop, [&] { return ended; })) << "end of stream arrives as an empty chunk";
}

TEST_F(TcpListenerTest, APortIsBoundAgainAtOnceAfterItsListenerClosedWithAConnection)
{
    ASSERT_EQ(listener.listen({ kLoopback, 0 }), 0);
    const Ipv4Endpoint bound = listener.localAddress();
    const int peer = connectTo(bound);
    ASSERT_TRUE(tests::waitFor(loop, [&] { return accepted.size() == 1; }));
    close(accepted.back()); // the server side closes first and keeps TIME_WAIT
    accepted.clear();
    close(peer);
    TcpListener second(loop, [](int fd) { close(fd); });
    // Asking for port 0 again moves the listener to another port, which leaves the old one to the
    // connection's remains alone.
    ASSERT_EQ(listener.listen({ kLoopback, 0 }), 0); // drops the first socket
    // On Linux a plain bind to a port with a connection in TIME_WAIT fails with EADDRINUSE, so
    // success here depends on address reuse being set before the bind.
    EXPECT_EQ(second.listen(bound), 0);
    TcpListener third(loop, [](int fd) { close(fd); });
    EXPECT_EQ(third.listen(bound), EADDRINUSE) << "a port that listens is not taken twice";
}

TEST_F(TcpListenerTest, AdoptRefusesWhatIsNoSocket)
{
    TcpClient client(loop, {});
    EXPECT_EQ(client.adopt(-1), EBADF);
    EXPECT_FALSE(client.isConnected());
}

TEST(TcpSocketOwner, FindsTheUidOfTheSocketByItsTwoAddresses)
{
    const char* table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 1 1\n"
        "   1: 0100007F:C350 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1001        0 2 1\n"
        "   2: 0100007F:1F90 0100007F:C350 01 00000000:00000000 00:00000000 00000000  1000        0 3 1\n"
        "   3: 0100007F:C351 0100007F:1F9 01 0 0 0 42\n"
        "   4: 0100007F:C352 0100007F:1F90 01 0 0 0 uid\n";
    struct Case {
        std::uint16_t localPort;
        std::uint16_t remotePort;
        // Direction matters: local C350 with remote 1F90 is row 1 and gives 1001, while the
        // swapped pair is row 2 and gives 1000. Row 0 shares the local port 1F90 but has remote
        // port 0, so it must not answer for the swapped pair.
        std::optional<uid_t> expected;
    } const cases[] = {
        { 0xC350, 0x1F90, 1001 },
        { 0x1F90, 0xC350, 1000 },
        { 0xC351, 0x1F90, std::nullopt }, // a short address field
        { 0xC352, 0x1F90, std::nullopt }, // a uid that is no number
        { 0xC353, 0x1F90, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::findTcpSocketOwner(table, { kLoopback, c.localPort }, { kLoopback, c.remotePort }), c.expected)
            << std::hex << c.localPort;
}
