// The link to the surface as the console's I/O processor keeps it: the
// driver inside an in-process MIDI server, a loopback peer as the surface,
// the master timer on the manual clock. Every message the peer receives is
// stamped with the manual time at which it arrived.
#include "driver/core/VYR7kEtherMIDIDriver.h"
#include "driver/core/VYR7kIOProcessor.h"

#include "tests/driver/core/LoopbackPeer.h"

#include "ipc/MessagePortProtocol.h"
#include "ipc/SServerSpec.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/midi/MidiServer.h"
#include "platform/prefs/Preferences.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/RunLoopWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using tests::Bytes;
using tests::LoopbackPeer;

const Bytes kIdentityRequest = {0xF0, 0x15, 0x25, 0x03, 0xF7};
const Bytes kIdentityReply = {0xF0, 0x15, 0x25, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7};
const Bytes kHostMode = {0xF0, 0x15, 0x25, 0x02, 0x01, 0x01, 0x00, 0x00, 0xF7};
constexpr double kTick = 1.0 / 120;

struct Arrival {
    double time;
    Bytes message;
};

class LinkTest : public ::testing::Test {
protected:
    LinkTest() : server(loop())
    {
        platform::PlistDictionary values;
        values.set("QNLIPAdr", platform::Plist::string("127.0.0.1"));
        values.set("QNLEnetPrt", platform::Plist::integer(peer.port()));
        EXPECT_TRUE(platform::Preferences::writeDomain(VYR7kEtherMIDIDriver::kPreferencesDomain, values));
        peer.listen();
        driver = new VYR7kEtherMIDIDriver;
        EXPECT_EQ(server.startDriver(driver), platform::midi::kMidiNoError);
    }
    ~LinkTest() override { server.stopAllDrivers(); }

    static platform::RunLoop& loop() { return platform::RunLoop::current(); }
    VYR7kIOProcessor& processor() { return *dynamic_cast<VYR7kIOProcessor*>(driver->IOProcessor()); }

    // Runs the loop on the manual clock for `seconds`, a tick at a time,
    // collecting what the peer receives; `onMessage` may answer.
    void run(double seconds, const std::function<void(const Arrival&)>& onMessage = {})
    {
        const double end = platform::absoluteTime() + seconds;
        while (platform::absoluteTime() < end) {
            loop().runUntil(platform::absoluteTime() + kTick);
            collect(onMessage);
        }
    }
    // Takes the complete messages the peer has received so far.
    void collect(const std::function<void(const Arrival&)>& onMessage = {})
    {
        peer.drain();
        Bytes& in = pending;
        const Bytes& fresh = peer.received();
        in.insert(in.end(), fresh.begin(), fresh.end());
        peer.clearReceived();
        for (;;) {
            std::size_t length = 0;
            if (!in.empty() && in[0] == 0xF0) {
                const auto end = std::find(in.begin(), in.end(), 0xF7);
                if (end == in.end())
                    break;
                length = std::size_t(end - in.begin()) + 1;
            } else if (in.size() >= 3) {
                length = 3;
            } else {
                break;
            }
            arrivals.push_back({platform::absoluteTime(), Bytes(in.begin(), in.begin() + std::ptrdiff_t(length))});
            in.erase(in.begin(), in.begin() + std::ptrdiff_t(length));
            if (onMessage)
                onMessage(arrivals.back());
        }
    }
    // Serves the loop without moving the clock until `done`.
    static bool pumpUntil(const std::function<bool()>& done)
    {
        return tests::waitFor(loop(), done, tests::kPatience, tests::WaitMode::HoldClock);
    }
    bool connectPeer()
    {
        return pumpUntil([&] { return peer.accept(); });
    }
    std::vector<double> timesOf(const Bytes& message, std::size_t from = 0) const
    {
        std::vector<double> times;
        for (std::size_t i = from; i < arrivals.size(); ++i) {
            if (arrivals[i].message == message)
                times.push_back(arrivals[i].time);
        }
        return times;
    }
    void answerIdentity(const Arrival& a)
    {
        if (a.message == kIdentityRequest)
            peer.send(kIdentityReply);
    }

    platform::ScopedManualClock clock;
    platform::midi::MidiServer server;
    LoopbackPeer peer;
    VYR7kEtherMIDIDriver* driver = nullptr;
    std::vector<Arrival> arrivals;
    Bytes pending;
};

TEST_F(LinkTest, IdentifiesOnceKeepsAliveAndResetsAnUnansweredLink)
{
    platform::log::ScopedCapture log;
    ASSERT_TRUE(connectPeer());

    // Unanswered: an identity request on every run of the 25 ms work.
    run(0.5);
    const std::vector<double> unanswered = timesOf(kIdentityRequest);
    ASSERT_GE(unanswered.size(), 15u);
    for (std::size_t i = 1; i < unanswered.size(); ++i) {
        const double gap = unanswered[i] - unanswered[i - 1];
        EXPECT_TRUE(gap <= 4 * kTick + 1e-6) << "request " << i << " came " << gap << " s after the one before";
    }

    // Answered: host mode on the next run, once; then a keep-alive every 2 s.
    const std::size_t answeredFrom = arrivals.size();
    peer.send(kIdentityReply);
    run(7.0, [&](const Arrival& a) { answerIdentity(a); });
    ASSERT_EQ(timesOf(kHostMode, answeredFrom).size(), 1u);
    EXPECT_EQ(arrivals[answeredFrom].message, kHostMode) << "host mode follows the first answer at once";
    EXPECT_LE(arrivals[answeredFrom].time - unanswered.back(), 5 * kTick);
    const std::vector<double> keepAlives = timesOf(kIdentityRequest, answeredFrom);
    ASSERT_GE(keepAlives.size(), 3u);
    for (std::size_t i = 1; i < keepAlives.size(); ++i) {
        const double gap = keepAlives[i] - keepAlives[i - 1];
        EXPECT_TRUE(gap >= 2.0 && gap <= 2.0 + 4 * kTick) << "keep-alive " << i << " came after " << gap << " s";
    }

    // Silent: 2 s after the first unanswered keep-alive the link is reset and
    // the new connection starts with an identity request at once.
    std::vector<double> silent;
    for (double waited = 0; waited < 5.0 && !log.contains("no reply for 2 seconds - resetting"); waited += kTick) {
        run(kTick, [&](const Arrival& a) {
            if (a.message == kIdentityRequest)
                silent.push_back(a.time);
        });
    }
    ASSERT_EQ(silent.size(), 1u) << "one keep-alive goes unanswered";
    ASSERT_TRUE(log.contains("no reply for 2 seconds - resetting"));
    peer.closeConnection();
    arrivals.clear();
    pending.clear();
    ASSERT_TRUE(connectPeer()) << "the driver connects again by itself";
    ASSERT_TRUE(pumpUntil([&] {
        collect();
        return !arrivals.empty();
    }));
    EXPECT_EQ(arrivals[0].message, kIdentityRequest) << "the first message of the new connection, before any run";
    EXPECT_GE(arrivals[0].time - silent.front(), 2.0);
    EXPECT_LE(arrivals[0].time - silent.front(), 2.0 + 4 * kTick);

    // Identified again: no second host mode.
    run(3.0, [&](const Arrival& a) { answerIdentity(a); });
    EXPECT_TRUE(timesOf(kHostMode).empty()) << "host mode is sent only at the first identification";
    EXPECT_TRUE(processor().Identified());
}

TEST_F(LinkTest, ServerDataAndTheHUIPingReachTheSurfaceWhole)
{
    ASSERT_TRUE(connectPeer());
    peer.send(kIdentityReply);
    run(0.2);
    arrivals.clear();

    // target 'ABCD', 6 bytes: a note and a controller message, in one write.
    processor().HandleExternalMessage(std::uint32_t(MessageID::QDat),
                                      Bytes {0x44, 0x43, 0x42, 0x41, 6, 0, 0, 0, 0x90, 0x3C, 0x40, 0xB0, 0x10, 0x05});
    peer.drain();
    EXPECT_EQ(peer.received(), (Bytes {0x90, 0x3C, 0x40, 0xB0, 0x10, 0x05}));
    peer.clearReceived();
    processor().HandleExternalMessage(std::uint32_t(MessageID::QDat),
                                      Bytes {0x44, 0x43, 0x42, 0x41, 5, 0, 0, 0, 0x90, 0x3C, 0x40, 0xB0, 0x10, 0});
    peer.drain();
    EXPECT_EQ(peer.received(), (Bytes {0x90, 0x3C, 0x40})) << "a message cut short stays behind";
    peer.clearReceived();

    processor().SetHUIMode(true);
    processor().SetHUIMode(false);
    peer.drain();
    Bytes both = {0x90, 0x00, 0x00};
    both.insert(both.end(), kHostMode.begin(), kHostMode.end());
    EXPECT_EQ(peer.received(), both) << "HUI on pings, off puts the surface back into host mode";
}

} // namespace
