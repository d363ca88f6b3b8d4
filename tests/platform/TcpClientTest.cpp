// TcpClient against loopback listeners made by the tests (port 0). The loop
// runs on the real clock until the awaited event shows, with a generous
// limit; only the connect timeout runs on the manual clock.
#include "platform/net/TcpClient.h"

#include "platform/clock/Clock.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/RunLoopWait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

using platform::Ipv4Endpoint;
using platform::RunLoop;
using platform::RunLoopMode;
using platform::TcpClient;

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;
constexpr double kPatience = 20.0; // seconds; only a broken build waits this long

sockaddr_in loopbackAddress(std::uint16_t port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(kLoopback);
    return address;
}

// Binding to port 0 lets the kernel choose, so the number has to be read back from the socket.
std::uint16_t boundPort(int fd)
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// A TCP socket bound to 127.0.0.1 on a free port; listening unless asked not
// to (then a connect to it is refused).
class LoopbackPort {
public:
    // With No the socket is still bound. That keeps the port from being given to another program,
    // while connects to it are refused.
    enum class Listen { Yes, No };

    explicit LoopbackPort(Listen listen = Listen::Yes, int backlog = 16, int receiveBuffer = 0)
    {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Set before listen(), because accepted sockets take their receive buffer size from the
        // listener.
        if (receiveBuffer > 0)
            setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address = loopbackAddress(0);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (listen == Listen::Yes) {
            EXPECT_EQ(::listen(fd_, backlog), 0);
        }
        port_ = boundPort(fd_);
    }
    ~LoopbackPort() { close(fd_); }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    Ipv4Endpoint endpoint() const { return {kLoopback, port_}; }

    // The next queued connection (made non-blocking), or -1.
    int acceptOne() const
    {
        // Blocks without running the loop. That works because the kernel completes and queues a
        // connection by itself, so no client callback runs during the wait.
        pollfd p {fd_, POLLIN, 0};
        if (poll(&p, 1, int(kPatience * 1000)) != 1)
            return -1;
        return accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// The accepted side of a connection.
class Peer {
public:
    // Takes ownership of the descriptor. A failed accept, -1, is allowed and is not closed.
    explicit Peer(int fd) : fd_(fd) {}
    ~Peer() { closeNow(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    int fd() const { return fd_; }
    void send(const std::string& bytes) const
    {
        // The accepted socket does not block, so a send larger than the free buffer space would be
        // cut short and fail here.
        EXPECT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    void closeNow()
    {
        if (fd_ >= 0)
            close(fd_);
        // Marks the descriptor as closed, so the destructor does not close a number that may since
        // belong to another socket.
        fd_ = -1;
    }
    // Closes with a reset instead of an orderly end.
    void reset()
    {
        // Lingering switched on with a time of zero makes close() drop unsent data and send a
        // reset.
        linger abort {1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        closeNow();
    }

private:
    int fd_;
};

// Gives the same bytes for the same size. The i / 251 term shifts the letters after every 251
// bytes, so the pattern does not simply repeat every 26: byte 251 is (1757 + 1) % 26 = 16, which
// is 'q', where it would otherwise be 'p'. A lost or repeated block therefore shows up in a
// comparison.
std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + i / 251) % 26);
    return bytes;
}

// A view and not a copy, so the text must outlive it. `from` must not exceed the size, or the
// subtraction wraps round.
std::span<const std::uint8_t> bytesOf(const std::string& text, std::size_t from = 0)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()) + from, text.size() - from};
}

class TcpClientTest : public ::testing::Test {
protected:
    TcpClientTest()
    {
        callbacks.onConnected = [this](int error) { connectResults.push_back(error); };
        callbacks.onData = [this](std::span<const std::uint8_t> chunk) {
            // An empty chunk marks the end of the stream, so sizes are kept apart from the bytes,
            // where it would leave no trace.
            chunks.push_back(chunk.size());
            received.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
        };
    }

    // Runs the loop until `done` holds or the patience runs out.
    bool runUntil(const std::function<bool()>& done) { return tests::waitFor(loop, done, kPatience); }

    bool endOfStreamSeen() const { return !chunks.empty() && chunks.back() == 0; }

    // Connects `client` to `port` and returns the accepted side.
    std::unique_ptr<Peer> connected(TcpClient& client, const LoopbackPort& port)
    {
        // Zero means that the attempt has started; the outcome arrives later in onConnected.
        EXPECT_EQ(client.connect(port.endpoint()), 0);
        EXPECT_TRUE(runUntil([&] { return !connectResults.empty(); })) << "no connect result";
        // Exactly one result is expected, so a test can use this helper once and only before any
        // other connect.
        EXPECT_EQ(connectResults, (std::vector<int> {0}));
        return std::make_unique<Peer>(port.acceptOne());
    }

    RunLoop loop;
    TcpClient::Callbacks callbacks;
    std::vector<int> connectResults;
    std::vector<std::size_t> chunks;
    std::string received;
};

TEST_F(TcpClientTest, ConnectsReceivesInBoundedChunksAndSeesTheEndOfTheStream)
{
    LoopbackPort port;
    std::vector<Ipv4Endpoint> observed;
    TcpClient::setConnectObserver([&](Ipv4Endpoint target) { observed.push_back(target); });
    TcpClient client(loop, callbacks);
    auto peer = connected(client, port);
    // The observer belongs to the class and not to one client, and it refers to a local vector. It
    // is removed as soon as the connection stands.
    TcpClient::setConnectObserver(nullptr);

    EXPECT_EQ(observed, (std::vector<Ipv4Endpoint> {port.endpoint()})) << "the observer sees every target";
    EXPECT_TRUE(client.isConnected());
    sockaddr_in peerView {};
    socklen_t length = sizeof peerView;
    ASSERT_EQ(getpeername(peer->fd(), reinterpret_cast<sockaddr*>(&peerView), &length), 0);
    // What the client calls its local address must be what the accepted side sees as its peer. The
    // port is turned back to host order for this.
    EXPECT_EQ(client.localAddress(), (Ipv4Endpoint {kLoopback, ntohs(peerView.sin_port)}));
    EXPECT_GT(client.sendBufferSize(), 0);

    const std::string sent = pattern(100 * 1024);
    peer->send(sent);
    // The close follows before the loop runs again, so the client must hand over all waiting bytes
    // before it reports the end.
    peer->closeNow();
    ASSERT_TRUE(runUntil([&] { return endOfStreamSeen(); }));
    EXPECT_EQ(received, sent) << "every byte arrives, in order";
    // Leaves out the last entry, the empty chunk of the end. Writing i + 1 on the left avoids
    // subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < chunks.size(); ++i) {
        EXPECT_GT(chunks[i], 0u);
        EXPECT_LE(chunks[i], TcpClient::kMaxChunk);
    }
    EXPECT_EQ(client.readError(), 0) << "an orderly close is no read error";
    // Runs a little longer so that a second end marker would have time to show.
    loop.runInMode(RunLoopMode::Default, 0.05);
    EXPECT_EQ(std::count(chunks.begin(), chunks.end(), 0u), 1) << "the end of the stream is told once";
}

TEST_F(TcpClientTest, ClientBytesReachThePeer)
{
    LoopbackPort port;
    TcpClient client(loop, callbacks);
    auto peer = connected(client, port);
    const std::string hello = "hello";
    EXPECT_EQ(client.write(bytesOf(hello)), long(hello.size()));
    // Writing nothing returns 0 and is not an error.
    EXPECT_EQ(client.write({}), 0);
    // The accepted socket does not block, so the test waits for the bytes before reading.
    pollfd p {peer->fd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, int(kPatience * 1000)), 1);
    // The zeros end the text: five bytes arrive in a buffer of sixteen, so it can be read as a C
    // string.
    char buffer[16] = {};
    EXPECT_EQ(recv(peer->fd(), buffer, sizeof buffer, 0), ssize_t(hello.size()));
    EXPECT_EQ(std::string(buffer), hello);
}

TEST_F(TcpClientTest, RefusedConnectIsReportedThroughTheCallback)
{
    LoopbackPort closed(LoopbackPort::Listen::No);
    TcpClient client(loop, callbacks);
    EXPECT_EQ(client.connect(closed.endpoint()), 0);
    EXPECT_TRUE(connectResults.empty()) << "the result comes from the loop, not from inside connect()";
    ASSERT_TRUE(runUntil([&] { return !connectResults.empty(); }));
    EXPECT_EQ(connectResults, (std::vector<int> {ECONNREFUSED}));
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(client.fd(), -1);
    // write() returns the number of bytes taken or a negative error number, here because there is
    // no connection.
    EXPECT_EQ(client.write(bytesOf("x")), -ENOTCONN);
}

TEST_F(TcpClientTest, ConnectThatGetsNoAnswerTimesOutOnTheLoopsClock)
{
    // A listener whose accept queue is full drops further connection requests,
    // so the attempt below stays pending.
    LoopbackPort port(LoopbackPort::Listen::Yes, 0);
    // With a backlog of 0 Linux still queues one connection. This one is never accepted, so it
    // keeps the queue full until the end of the test.
    int filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopbackAddress(port.endpoint().port);
    ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    // Made before the client connects, so the timeout is set and measured on the manual clock.
    platform::ScopedManualClock clock;
    const double t0 = platform::absoluteTime();
    TcpClient client(loop, callbacks);
    ASSERT_EQ(client.connect(port.endpoint(), 2.0), 0);
    // The two runs end just before and just after the 2.0 s timeout, so neither an early nor a
    // late result would pass.
    loop.runUntil(t0 + 1.9);
    EXPECT_TRUE(connectResults.empty()) << "no result before the timeout";
    loop.runUntil(t0 + 2.1);
    EXPECT_EQ(connectResults, (std::vector<int> {ETIMEDOUT}));
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(client.fd(), -1);
    close(filler);
}

TEST_F(TcpClientTest, PartialWriteIsResumedByTheWritableCallback)
{
    LoopbackPort port(LoopbackPort::Listen::Yes, 16, 4096);
    // Declared before it is made, because the callbacks refer to it and the constructor needs the
    // callbacks.
    std::unique_ptr<TcpClient> client;
    const std::string payload = pattern(1024 * 1024);
    std::size_t offset = 0;
    int writableCalls = 0;
    auto writeSome = [&] {
        long n = 0;
        // Writes until the payload is used up or the socket takes no more; n then holds the reason
        // for stopping.
        while (offset < payload.size() && (n = client->write(bytesOf(payload, offset))) > 0)
            offset += std::size_t(n);
        if (offset < payload.size()) {
            EXPECT_EQ(n, -EAGAIN) << "a full send buffer is not an error";
            // Asked again whenever something is left, and not once the payload is out, so the
            // callbacks come to an end.
            client->requestWritable();
        }
    };
    callbacks.onWritable = [&] {
        ++writableCalls;
        writeSome();
    };
    client = std::make_unique<TcpClient>(loop, callbacks);
    auto peer = connected(*client, port);
    // Together with the listener's small receive buffer this leaves room for only a fraction of
    // the 1 MiB payload.
    EXPECT_EQ(client->setSendBufferSize(4096), 0);

    writeSome();
    ASSERT_LT(offset, payload.size()) << "the peer does not read, so the socket takes only part";
    // The loop has not run since the request, so a call by now would have come from inside write()
    // or requestWritable().
    EXPECT_EQ(writableCalls, 0);

    std::string atPeer;
    // Both ends are served by one loop. Reading here frees space, which makes the client writable
    // again, and so the two callbacks take turns.
    auto reader = loop.watchFd(peer->fd(), [&] {
        char buffer[65536];
        ssize_t n = recv(peer->fd(), buffer, sizeof buffer, 0);
        if (n > 0)
            atPeer.append(buffer, std::size_t(n));
    }, nullptr);
    ASSERT_TRUE(runUntil([&] { return atPeer.size() == payload.size(); }));
    EXPECT_GT(writableCalls, 0);
    // Compared as a condition, so a mismatch does not print two strings of a megabyte each.
    EXPECT_TRUE(atPeer == payload) << "the rest follows in order";
}

TEST_F(TcpClientTest, PeerResetIsAReadErrorAndWritesFailWithoutSigpipe)
{
    // SIGPIPE keeps its default action here: raising it would end the test run.
    LoopbackPort port;
    TcpClient client(loop, callbacks);
    auto peer = connected(client, port);
    peer->reset();
    // A reset also arrives as an empty chunk, so readError() is what tells it from an orderly
    // close.
    ASSERT_TRUE(runUntil([&] { return endOfStreamSeen(); }));
    EXPECT_EQ(client.readError(), ECONNRESET);

    const std::string block(1024, 'x');
    long result = 0;
    // Stops at the first error and gives up after 100 tries, so a client that kept accepting bytes
    // would fail the test instead of hanging it.
    for (int i = 0; i < 100 && result >= 0; ++i)
        result = client.write(bytesOf(block));
    // Either error is accepted, since the kernel may report the reset itself or a pipe that is
    // already broken.
    EXPECT_TRUE(result == -EPIPE || result == -ECONNRESET) << "write returned " << result;
}

TEST_F(TcpClientTest, NothingFiresAfterInvalidationInsideAnOwnCallback)
{
    enum class Where { OnConnected, OnData };
    enum class How { Invalidate, Destroy };
    struct Case {
        const char* name;
        Where where;
        How how;
    };
    const Case cases[] = {
        // name, callback that acts, what it does to its client
        {"invalidate in onData", Where::OnData, How::Invalidate},
        {"destroy in onData", Where::OnData, How::Destroy},
        {"invalidate in onConnected", Where::OnConnected, How::Invalidate},
        {"destroy in onConnected", Where::OnConnected, How::Destroy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackPort port;
        std::unique_ptr<TcpClient> client;
        int calls = 0;
        // Counts before acting, because destroying the client may take the running callback and
        // its captures with it.
        auto act = [&] {
            ++calls;
            if (c.how == How::Invalidate)
                client->invalidate();
            else
                client.reset();
        };
        TcpClient::Callbacks acting;
        acting.onConnected = [&](int) {
            if (c.where == Where::OnConnected)
                act();
            else
                ++calls;
        };
        acting.onData = [&](std::span<const std::uint8_t>) {
            if (c.where == Where::OnData)
                act();
            else
                ++calls;
        };
        client = std::make_unique<TcpClient>(loop, acting);
        ASSERT_EQ(client->connect(port.endpoint()), 0);
        // Accepting does not run the loop. Both messages and the close are therefore waiting
        // before the first callback, so there is plenty left that could wrongly be delivered.
        Peer peer(port.acceptOne());
        peer.send("first");
        peer.send("second");
        peer.closeNow();
        // Acting in onConnected allows one call. Acting in onData allows two, the connect result
        // and the first chunk.
        const int expected = c.where == Where::OnConnected ? 1 : 2;
        ASSERT_TRUE(runUntil([&] { return calls >= expected; }));
        // Gives late callbacks about a tenth of a second to show.
        for (int i = 0; i < 5; ++i)
            loop.runInMode(RunLoopMode::Default, 0.02);
        EXPECT_EQ(calls, expected) << "no callback after the client acted on itself";
        // Null in the rows that destroy the client, so there is nothing to ask.
        if (client) {
            EXPECT_FALSE(client->isConnected());
            EXPECT_EQ(client->fd(), -1);
            EXPECT_NE(client->connect(port.endpoint()), 0) << "an invalidated client stays unusable";
        }
    }
}

} // namespace
