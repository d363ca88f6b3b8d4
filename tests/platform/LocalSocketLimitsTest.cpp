// The limits that a listener's connections keep against their peers: a peer
// that does not read is not read either and is dropped at the hard cap, one
// busy peer does not hold up another, large frames share one budget, and a
// large frame that stalls is given up. Each drop is logged once.
#include "platform/ipc/LocalSocket.h"

#include "platform/clock/Clock.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/log/Log.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/RunLoopWait.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace platform;
using namespace platform::ipc;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes indexBytes(std::uint32_t i) { return { std::uint8_t(i), std::uint8_t(i >> 8), std::uint8_t(i >> 16), std::uint8_t(i >> 24) }; }

std::uint32_t indexOf(const Bytes& b)
{
    return b.size() < 4 ? ~0u : std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

Bytes header(std::size_t length)
{
    std::uint8_t h[kFrameHeaderBytes];
    encodeFrameHeader(std::uint32_t(length), h);
    return Bytes(h, h + kFrameHeaderBytes);
}

Bytes frameOf(const Bytes& payload)
{
    Bytes out = header(payload.size());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

class LocalSocketLimitsTest : public testing::Test {
protected:
    // One accepted connection: what arrived on it, in order, and its end.
    struct Served {
        std::unique_ptr<LocalConnection> connection;
        std::vector<Bytes> frames;
        int closedWith = -1;
    };

    void SetUp() override
    {
        auto folder = privateRuntimeFolder("limits-test");
        ASSERT_TRUE(folder.ok());
        path = *folder + "/served";
        auto l = LocalListener::listen(path, loop, RunLoopMode::Default, [this](std::unique_ptr<LocalConnection> c) {
            auto s = std::make_unique<Served>();
            Served* d = s.get();
            d->connection = std::move(c);
            d->connection->schedule(loop, RunLoopMode::Default,
                                    { [this, d](Bytes f) {
                                         order.push_back(d);
                                         d->frames.push_back(std::move(f));
                                         if (answer)
                                             answer(*d, d->frames.back());
                                     },
                                      [d](int e) { d->closedWith = e; } });
            served.push_back(std::move(s));
        });
        ASSERT_TRUE(l.ok()) << l.error();
        listener = std::move(*l);
    }

    // A client whose connection the listener has accepted.
    std::unique_ptr<LocalConnection> connectClient()
    {
        auto c = LocalConnection::connect(path);
        EXPECT_TRUE(c.ok());
        std::size_t before = served.size();
        EXPECT_TRUE(pass([&] { return served.size() > before; }));
        return c ? std::move(*c) : nullptr;
    }

    // Writes raw bytes to a client's socket, all of them, serving the loop
    // (the listener's side) while the socket is full.
    void writeRaw(LocalConnection& client, const Bytes& bytes)
    {
        for (std::size_t at = 0; at < bytes.size();) {
            ssize_t n = ::write(client.fd(), bytes.data() + at, bytes.size() - at);
            if (n < 0 && errno == EAGAIN) {
                loop.runOnce();
                continue;
            }
            ASSERT_GT(n, 0) << std::strerror(errno);
            at += std::size_t(n);
        }
    }

    // Runs the loop until `done` (on the manual clock: passes without sleeping).
    bool pass(const std::function<bool()>& done)
    {
        if (!currentClock().isManual())
            return tests::waitFor(loop, done);
        for (int i = 0; i < 1000 && !done(); ++i)
            loop.runOnce();
        return done();
    }

    RunLoop& loop = RunLoop::current();
    std::string path;
    std::unique_ptr<LocalListener> listener;
    std::vector<std::unique_ptr<Served>> served;
    std::vector<Served*> order; // the connection of each frame, in delivery order
    std::function<void(Served&, const Bytes&)> answer;
};

} // namespace

// Requests whose replies are never read: once more than the queue bound waits
// for the peer, the server reads nothing more of it, holding the rest in the
// socket; when the peer reads, every request is answered, in order.
TEST_F(LocalSocketLimitsTest, PeerThatDoesNotReadIsNotReadUntilItTakesItsReplies)
{
    constexpr std::size_t kReplyBytes = 256 << 10;
    constexpr std::uint32_t kRequests = 100;
    answer = [](Served& s, const Bytes& request) {
        Bytes reply(kReplyBytes, 0x5A);
        std::memcpy(reply.data(), request.data(), 4);
        ASSERT_TRUE(s.connection->sendFrame(reply));
    };
    auto client = connectClient();
    for (std::uint32_t i = 0; i < kRequests; ++i)
        writeRaw(*client, frameOf(indexBytes(i)));
    Served& peer = *served[0];
    ASSERT_TRUE(pass([&] { return peer.connection->pendingBytes() > kSendQueueBytes; }));
    const std::size_t answered = peer.frames.size();
    for (int i = 0; i < 50; ++i)
        loop.runInMode(RunLoopMode::Default, 0); // the requests wait in the socket: nothing blocks
    EXPECT_EQ(peer.frames.size(), answered) << "nothing more is read while the peer is backed up";
    EXPECT_LT(answered, kRequests);
    EXPECT_LE(peer.connection->pendingBytes(), kSendQueueBytes + kReplyBytes + 4);
    EXPECT_TRUE(peer.connection->isOpen());

    std::vector<std::uint32_t> replies;
    ASSERT_TRUE(tests::waitFor(loop, [&] {
        Bytes reply;
        while (client->readFrameBefore(reply, 0) == LocalConnection::IoStatus::Ok)
            replies.push_back(indexOf(reply));
        return replies.size() == kRequests;
    }));
    for (std::uint32_t i = 0; i < kRequests; ++i)
        ASSERT_EQ(replies[i], i) << "replies in the order of their requests";
    EXPECT_EQ(peer.closedWith, -1);
}

// Frames pushed at a peer that never reads, ignoring the queue bound: the
// frame that would take the queue past the hard cap is refused and the peer
// dropped, with one log line.
TEST_F(LocalSocketLimitsTest, PeerWhoseQueueWouldPassTheHardCapIsDroppedAndLoggedOnce)
{
    log::ScopedCapture log;
    auto client = connectClient();
    Served& peer = *served[0];
    const Bytes frame(1 << 20, 1);
    std::size_t taken = 0;
    while (taken < 100 && peer.connection->sendFrame(frame))
        ++taken;
    EXPECT_GE(taken, kSendQueueHardCapBytes / frame.size() - 1);
    EXPECT_LT(taken, 100u);
    EXPECT_FALSE(peer.connection->isOpen());
    EXPECT_FALSE(peer.connection->sendFrame(frame));
    ASSERT_TRUE(pass([&] { return peer.closedWith >= 0; }));
    EXPECT_EQ(peer.closedWith, ENOBUFS);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("does not read"), std::string::npos) << log.lines()[0];
}

// A peer with a thousand frames waiting gets a bounded share of each pass:
// another peer's one frame goes through long before the thousand are done.
TEST_F(LocalSocketLimitsTest, BusyPeerDoesNotHoldUpAnother)
{
    auto busy = connectClient();
    auto quiet = connectClient();
    Bytes flood;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        Bytes f = frameOf(indexBytes(i));
        flood.insert(flood.end(), f.begin(), f.end());
    }
    writeRaw(*busy, flood);
    writeRaw(*quiet, frameOf(indexBytes(7)));
    ASSERT_TRUE(pass([&] { return order.size() == 1001; }));
    auto at = std::find(order.begin(), order.end(), served[1].get()) - order.begin();
    EXPECT_LE(at, std::ptrdiff_t(2 * kFramesPerPass)) << "the quiet peer's frame came at " << at;
    for (std::uint32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(indexOf(served[0]->frames[i]), i);
}

// Large frames under way share one budget: the peer whose frame would pass
// it is dropped, and what a closed peer held is given back.
TEST_F(LocalSocketLimitsTest, LargeFramesShareOneBudget)
{
    static_assert(kLargeFrameBudgetBytes / kMaxFrameBytes == 2, "two largest frames fit the budget");
    log::ScopedCapture log;
    std::vector<std::unique_ptr<LocalConnection>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(connectClient());
        writeRaw(*clients.back(), header(kMaxFrameBytes));
        writeRaw(*clients.back(), Bytes(1000, 2));
        ASSERT_TRUE(pass([&] { return FrameBudget::served().held() >= std::min(i + 1, 2) * kMaxFrameBytes; }));
    }
    ASSERT_TRUE(pass([&] { return served[2]->closedWith >= 0; }));
    EXPECT_EQ(served[2]->closedWith, ENOBUFS);
    EXPECT_EQ(served[0]->closedWith, -1);
    EXPECT_EQ(served[1]->closedWith, -1);
    EXPECT_EQ(FrameBudget::served().held(), kLargeFrameBudgetBytes);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("large frames"), std::string::npos) << log.lines()[0];

    clients[0].reset();
    ASSERT_TRUE(pass([&] { return served[0]->closedWith == 0; }));
    EXPECT_EQ(FrameBudget::served().held(), kMaxFrameBytes);
    auto next = connectClient();
    writeRaw(*next, header(kMaxFrameBytes));
    ASSERT_TRUE(pass([&] { return FrameBudget::served().held() == kLargeFrameBudgetBytes; }));
    EXPECT_EQ(served[3]->closedWith, -1);
}

// On the manual clock: a large frame that stops half-way is given up after
// the stall timeout; one that completes in time is delivered.
TEST_F(LocalSocketLimitsTest, StalledLargeFrameIsGivenUpAfterItsTimeout)
{
    ScopedManualClock clock;
    const std::size_t length = 2 * kLargeFrameBytes;
    const struct Case {
        const char* what;
        bool completes;
        int closedWith;
    } cases[] = { { "stops half-way", false, ETIMEDOUT }, { "completes in time", true, -1 } };
    for (const auto& c : cases) {
        log::ScopedCapture log;
        auto client = connectClient();
        Served& peer = *served.back();
        writeRaw(*client, header(length));
        writeRaw(*client, Bytes(length / 2, 3));
        ASSERT_TRUE(pass([&] { return FrameBudget::served().held() == length; })) << c.what;
        loop.runUntil(absoluteTime() + kStalledFrameSeconds / 2);
        EXPECT_EQ(peer.closedWith, -1) << c.what;
        if (c.completes)
            writeRaw(*client, Bytes(length - length / 2, 3));
        ASSERT_TRUE(pass([&] { return c.completes == (peer.frames.size() == 1); })) << c.what;
        loop.runUntil(absoluteTime() + kStalledFrameSeconds);
        EXPECT_EQ(peer.closedWith, c.closedWith) << c.what;
        EXPECT_EQ(log.lines().size(), c.completes ? 0u : 1u) << c.what;
        client.reset();
        ASSERT_TRUE(pass([&] { return FrameBudget::served().held() == 0 && peer.closedWith >= 0; })) << c.what;
    }
}
