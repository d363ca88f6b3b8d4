// CSocketDevice against loopback peers made by the tests. Retries run on the
// manual clock; the loop is pumped until the awaited socket event shows,
// with a generous limit.
#include "driver/core/CSocketDevice.h"

#include "tests/driver/core/LoopbackPeer.h"
#include "tests/support/RunLoopWait.h"

#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/net/TcpClient.h"
#include "platform/runloop/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tests::Bytes;
using tests::LoopbackPeer;

// The driver side: the address it hands out and everything the link tells it.
class RecordingDriver : public CSocketDeviceDriver {
public:
    // Tests that need another address set it before they create a device, since the device starts
    // to connect in its constructor.
    std::string address = "127.0.0.1";
    // Port 0 gives no endpoint. The fixture fills in the port of its peer.
    std::uint32_t port = 0;
    // One entry for each report in order of arrival, so repeated or surplus reports show up as
    // well.
    std::vector<bool> states;
    Bytes input;
    // Runs inside the report of the link, which lets a test write from within it.
    std::function<void(bool)> onConnected;

    char* GetAddressAndPort(char* out, std::uint32_t* outPort) override
    {
        // Cuts an address that is too long and still ends it with a zero. The caller's buffer must
        // hold kAddressLength bytes.
        std::snprintf(out, kAddressLength, "%s", address.c_str());
        *outPort = port;
        return out;
    }
    void Connected(bool connected) override
    {
        // Recorded before the callback runs, so that the callback already sees its own report.
        states.push_back(connected);
        if (onConnected)
            onConnected(connected);
    }
    void DoHandleInput(std::uint64_t, std::uint8_t* bytes, unsigned long count) override
    {
        // Appends, because a stream may deliver one message in several pieces.
        input.insert(input.end(), bytes, bytes + count);
    }
};

class CSocketDeviceTest : public ::testing::Test {
protected:
    CSocketDeviceTest()
    {
        // The port is known before the peer listens, so a test can first have a connection refused
        // and then let the same port accept.
        driver.port = peer.port();
        // The observer is shared by all clients and captures this fixture. The destructor has to
        // remove it, or a later test would write into a dead object.
        platform::TcpClient::setConnectObserver([this](platform::Ipv4Endpoint target) { attempts.push_back(target); });
    }
    ~CSocketDeviceTest() override { platform::TcpClient::setConnectObserver(nullptr); }

    // Serves the loop, without moving the manual clock, until `done`.
    bool pumpUntil(const std::function<bool()>& done)
    {
        // With the clock held no retry can fall due during the wait, so an attempt seen here was
        // caused by a socket event.
        return tests::waitFor(loop(), done, tests::kPatience, tests::WaitMode::HoldClock);
    }
    bool connectPeer(CSocketDevice& device)
    {
        // Both ends have to be ready, because either side can learn of the connection first.
        return pumpUntil([&] { return peer.accept() && device.IsConnected(); });
    }
    // `slice` bytes a pass at most: a slow reader makes the link's writes partial.
    bool peerReceives(std::size_t count, std::size_t slice = 65536)
    {
        return pumpUntil([&] {
            peer.drain(slice);
            // Accepts more bytes than asked for, so surplus bytes make the caller's comparison
            // fail instead of going unnoticed.
            return peer.received().size() >= count;
        });
    }
    // Moves the manual clock forward, so long intervals take no real waiting.
    void runFor(double seconds) { loop().runUntil(platform::absoluteTime() + seconds); }
    static platform::RunLoop& loop() { return platform::RunLoop::current(); }

    // Declared first, so it is in place before the other members exist and is removed after them.
    platform::ScopedManualClock clock;
    LoopbackPeer peer;
    // Devices are locals of the tests, so the driver outlives them. It has to, because a device
    // still reports the loss from its destructor.
    RecordingDriver driver;
    std::vector<platform::Ipv4Endpoint> attempts;
};

TEST(CSocketDeviceAddress, OnlyStrictDottedDecimalAndPortsOneToMaxGiveAnEndpoint)
{
    // The first octet is the highest byte of the endpoint. Leading zeros do not mean octal: 010
    // gives 10, hence 0x0A. Short, hexadecimal and single-number forms are refused, though some
    // system parsers take them.
    struct Case {
        const char* address;
        std::uint32_t port;
        std::optional<platform::Ipv4Endpoint> expected;
    };
    // address text, port, endpoint (none: no connection attempt)
    const Case cases[] = {
        {"127.0.0.1", 23, platform::Ipv4Endpoint {0x7F000001, 23}},
        {"192.168.001.250", 23, platform::Ipv4Endpoint {0xC0A801FA, 23}},
        {"192.168.001.010", 65535, platform::Ipv4Endpoint {0xC0A8010A, 65535}},
        {"0.0.0.0", 1, platform::Ipv4Endpoint {0, 1}},
        {"255.255.255.255", 80, platform::Ipv4Endpoint {0xFFFFFFFF, 80}},
        {"127.0.0.1", 0, std::nullopt},
        {"127.0.0.1", 65536, std::nullopt},
        {"127.0.0.1", 0xFFFFFFFF, std::nullopt},
        {"256.0.0.1", 23, std::nullopt},
        {"127.0.0", 23, std::nullopt},
        {"127.0.0.1.5", 23, std::nullopt},
        {"127..0.1", 23, std::nullopt},
        {"0x7f.0.0.1", 23, std::nullopt},
        {"2130706433", 23, std::nullopt},
        {" 127.0.0.1", 23, std::nullopt},
        {"127.0.0.1 ", 23, std::nullopt},
        {"-1.0.0.1", 23, std::nullopt},
        {"", 23, std::nullopt},
        {"surface.local", 23, std::nullopt},
    };
    // The port is checked at full width. Cut to 16 bits, 65536 would become 0 and 0xFFFFFFFF would
    // pass as 65535.
    for (const Case& c : cases)
        EXPECT_EQ(CSocketDevice::AddressAndPortToSockadr(c.address, c.port), c.expected) << c.address << " port " << c.port;
    EXPECT_EQ(CSocketDevice::AddressAndPortToSockadr(nullptr, 23), std::nullopt);
}

TEST_F(CSocketDeviceTest, UnusableAddressMakesNoAttemptAndIsLoggedOnce)
{
    // Has to start before the devices do, since the line is logged when an address is first tried.
    platform::log::ScopedCapture log;
    // The last octet is above 255, so the text does not parse.
    driver.address = "192.168.1.300";
    {
        CSocketDevice first(&driver);
        CSocketDevice second(&driver);
        // Gives the second device another reason to try, on top of the retry intervals run below.
        second.Reset();
        runFor(3 * CSocketDevice::kRetryInterval);
        EXPECT_EQ(first.Write(reinterpret_cast<const std::uint8_t*>("x"), 1), -1);
    }
    EXPECT_TRUE(attempts.empty()) << "no connect may start for an address that does not parse";
    // Two devices, a reset and three intervals share one line, so what was already logged is not
    // remembered for each device alone.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("192.168.1.300 port")) << (log.lines().empty() ? "" : log.lines()[0]);
}

TEST_F(CSocketDeviceTest, RefusedConnectIsRetriedQuietlyEveryIntervalUntilItSucceeds)
{
    platform::log::ScopedCapture log;
    // The constructor makes the first attempt itself. The peer is not listening yet, so the
    // attempt is refused.
    CSocketDevice device(&driver);
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0], (platform::Ipv4Endpoint {0x7F000001, peer.port()}));

    // The refusal arrives on the next pass; the retry comes one interval later.
    loop().runOnce();
    // 0.9 of an interval and then 0.2 more bring the clock to 1.1, so the retry due at 1.0 falls
    // between the two checks.
    runFor(CSocketDevice::kRetryInterval * 0.9);
    EXPECT_EQ(attempts.size(), 1u) << "a retry must wait for the interval after the failure";
    runFor(CSocketDevice::kRetryInterval * 0.2);
    EXPECT_EQ(attempts.size(), 2u);
    // Lets the second refusal arrive, because the next interval counts from the failure. One full
    // interval then has room for just one more attempt.
    loop().runOnce();
    runFor(CSocketDevice::kRetryInterval);
    EXPECT_EQ(attempts.size(), 3u);
    EXPECT_TRUE(driver.states.empty()) << "failed attempts report nothing";
    const std::string target = "connecting to 127.0.0.1 port " + std::to_string(peer.port());
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [&](const std::string& line) { return line.find(target) != std::string::npos; }),
              1)
        << "the target is logged once, not at every retry";
    EXPECT_EQ(device.Write(reinterpret_cast<const std::uint8_t*>("x"), 1), -1);

    // A reset connects at once, without waiting for the retry.
    peer.listen();
    device.Reset();
    EXPECT_EQ(attempts.size(), 4u);
    ASSERT_TRUE(connectPeer(device));
    // The first entry is false although the link was never up: a reset reports the link down in
    // any case.
    EXPECT_EQ(driver.states, (std::vector<bool> {false, true})) << "the reset reports the link down, the connect up";

    // Connected: the pending retry is gone.
    runFor(3 * CSocketDevice::kRetryInterval);
    EXPECT_EQ(attempts.size(), 4u);
}

TEST_F(CSocketDeviceTest, AnUnansweredConnectFailsAtTheTimeoutAndIsRetriedOneIntervalLater)
{
    // With its queue full the peer neither accepts nor refuses, so the attempt stays pending and
    // only the timeout can end it.
    peer.listenWithFullQueue();
    // Read before the device exists. The manual clock stands still in between, so the timeout
    // counts from this very value.
    const double start = platform::absoluteTime();
    const double failed = start + CSocketDevice::kConnectTimeout;
    CSocketDevice device(&driver);
    ASSERT_EQ(attempts.size(), 1u);
    // The retry is due at the timeout plus one interval. The checks lie 0.1 before and after that
    // moment, so an early retry fails the first and a late one the second.
    loop().runUntil(failed + CSocketDevice::kRetryInterval - 0.1);
    EXPECT_EQ(attempts.size(), 1u) << "no retry while the attempt is pending, nor within the interval after it failed";
    loop().runUntil(failed + CSocketDevice::kRetryInterval + 0.1);
    EXPECT_EQ(attempts.size(), 2u);
    EXPECT_TRUE(driver.states.empty()) << "failed attempts report nothing";
}

TEST_F(CSocketDeviceTest, ConnectedLinkCarriesBytesBothWaysInOrder)
{
    peer.listen();
    // The driver writes its first request from inside the connect report.
    CSocketDevice* link = nullptr;
    const Bytes request = {0xF0, 0x15, 0x25, 0x03, 0xF7};
    driver.onConnected = [&](bool up) {
        if (up) {
            // 0 means that the bytes were accepted. The link must already count as up while it is
            // still reporting the connect.
            EXPECT_EQ(link->Write(request.data(), long(request.size())), 0);
        }
    };
    CSocketDevice device(&driver);
    link = &device;
    ASSERT_TRUE(connectPeer(device));

    const Bytes more = {0x90, 0x10, 0x7F};
    EXPECT_EQ(device.Write(more.data(), long(more.size())), 0);
    // An empty write returns -1 even with the link up, so the result alone does not prove a lost
    // connection.
    EXPECT_EQ(device.Write(more.data(), 0), -1) << "an empty write is no write";
    ASSERT_TRUE(peerReceives(request.size() + more.size()));
    Bytes expected = request;
    expected.insert(expected.end(), more.begin(), more.end());
    // The five bytes written inside the connect report come before the three written after it.
    EXPECT_EQ(peer.received(), expected);

    const Bytes reply = {0xF0, 0x15, 0x25, 0x03, 1, 2, 3, 4, 5, 6, 0xF7};
    peer.send(reply);
    // Waits for the full length, as the eleven bytes may come in more than one piece.
    ASSERT_TRUE(pumpUntil([&] { return driver.input.size() >= reply.size(); }));
    EXPECT_EQ(driver.input, reply);
}

TEST_F(CSocketDeviceTest, EndOfStreamReportsTheLossAndConnectsAgainAtOnce)
{
    peer.listen();
    CSocketDevice device(&driver);
    ASSERT_TRUE(connectPeer(device));
    peer.closeConnection();
    // The first entry is the connect, so a second one means that the loss was reported.
    ASSERT_TRUE(pumpUntil([&] { return driver.states.size() >= 2; }));
    EXPECT_EQ(driver.states[1], false);
    // The clock was held during the wait, so the second attempt cannot come from the retry timer.
    EXPECT_EQ(attempts.size(), 2u) << "the end of the stream connects again at once";
    ASSERT_TRUE(connectPeer(device));
    EXPECT_EQ(driver.states, (std::vector<bool> {true, false, true}));
}

TEST_F(CSocketDeviceTest, AWriteErrorReportsTheLossAndTheLinkComesBack)
{
    peer.listen();
    CSocketDevice device(&driver);
    ASSERT_TRUE(connectPeer(device));
    // The loop is not pumped after this, so the write below is what discovers the loss.
    peer.resetConnection();

    // The reset is known to the socket before the loop has run.
    const Bytes note = {0x90, 0x3C, 0x7F};
    EXPECT_EQ(device.Write(note.data(), long(note.size())), -1);
    EXPECT_FALSE(device.IsConnected());
    // The loss is reported from inside the failed write, before it returns.
    EXPECT_EQ(driver.states, (std::vector<bool> {true, false}));
    EXPECT_EQ(device.Write(note.data(), long(note.size())), -1) << "no writes while the link is down";

    // pumpUntil holds the clock, so the interval has to be run here for the retry to fall due.
    runFor(CSocketDevice::kRetryInterval);
    ASSERT_TRUE(connectPeer(device)) << "the link is made again without a reset from outside";
    EXPECT_EQ(driver.states.back(), true);
    EXPECT_EQ(device.Write(note.data(), long(note.size())), 0);
    ASSERT_TRUE(peerReceives(note.size()));
    // A single note arrives: the two writes that failed were not kept and sent later.
    EXPECT_EQ(peer.received(), note);
}

TEST_F(CSocketDeviceTest, BytesTheSocketCannotTakeStayQueuedAndGoOutInOrder)
{
    peer.listen(4096);
    CSocketDevice device(&driver);
    ASSERT_TRUE(connectPeer(device));

    // The peer reads nothing until the socket is full and the ring holds
    // more than the socket takes at once, so the flush is partial.
    Bytes sent;
    std::uint8_t value = 0;
    // Ends once 20000 bytes are waiting, or after 200 rounds (800000 bytes) if the socket keeps
    // taking everything.
    for (int round = 0; round < 200 && device.QueuedBytes() < 20000; ++round) {
        Bytes chunk(4000);
        for (auto& byte : chunk)
            byte = value++;
        // A chunk also counts as accepted when the result is not 0 but bytes are queued. Such a
        // result alone does not mean that the chunk was dropped.
        if (device.Write(chunk.data(), long(chunk.size())) == 0 || device.QueuedBytes() > 0)
            sent.insert(sent.end(), chunk.begin(), chunk.end());
    }
    ASSERT_GT(device.QueuedBytes(), 0u) << "the socket never filled up";

    // Reading 1500 bytes a pass frees little room at a time, so the queue has to drain over many
    // partial writes.
    ASSERT_TRUE(peerReceives(sent.size(), 1500));
    EXPECT_EQ(peer.received(), sent) << "every accepted byte arrives once, in order";
    EXPECT_EQ(device.QueuedBytes(), 0u);
}

TEST_F(CSocketDeviceTest, ResetDropsTheTailOfTheOldConnection)
{
    peer.listen();
    CSocketDevice device(&driver);
    ASSERT_TRUE(connectPeer(device));
    // The marker sent later contains no 0xAA, so any byte left over from the old connection would
    // stand out.
    Bytes chunk(4000, 0xAA);
    for (int round = 0; round < 200 && device.QueuedBytes() == 0; ++round)
        (void)device.Write(chunk.data(), long(chunk.size()));
    ASSERT_GT(device.QueuedBytes(), 0u);

    device.Reset();
    // The queue has to be empty right after the reset, or its rest would go out at the start of
    // the new connection.
    EXPECT_EQ(device.QueuedBytes(), 0u);
    // The peer lets go of the old connection so that the next one it takes is the one made by the
    // reset.
    peer.closeConnection();
    ASSERT_TRUE(connectPeer(device));
    const Bytes marker = {0xF0, 0x15, 0x25, 0x03, 0xF7};
    EXPECT_EQ(device.Write(marker.data(), long(marker.size())), 0);
    ASSERT_TRUE(peerReceives(marker.size()));
    EXPECT_EQ(peer.received(), marker) << "a new connection starts with new bytes only";
}

TEST_F(CSocketDeviceTest, DestroyedDeviceReportsTheLossAndHearsNothingMore)
{
    peer.listen();
    {
        // The inner scope destroys the device while the link is up and the driver is still there
        // to hear of it.
        CSocketDevice device(&driver);
        ASSERT_TRUE(connectPeer(device));
    }
    EXPECT_EQ(driver.states, (std::vector<bool> {true, false}));
    // Sent after the device is gone, so none of it may reach the driver.
    peer.send({0x90, 1, 2});
    // Time for a forgotten retry timer to fire. The passes below do the same for socket events.
    runFor(3 * CSocketDevice::kRetryInterval);
    for (int pass = 0; pass < 100; ++pass)
        loop().runOnce();
    EXPECT_TRUE(driver.input.empty());
    EXPECT_EQ(attempts.size(), 1u) << "no retry outlives the device";
}

} // namespace
