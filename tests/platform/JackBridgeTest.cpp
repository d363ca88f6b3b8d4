// The JACK bridge in-process, with a JACK server of the test's own and a
// host application written against libjack. Waits run the bridge's loop
// until what the test looks for has happened, with generous deadlines.
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/midi/JackBridge.h"
#include "platform/midi/MidiServer.h"
#include "platform/midi/MidiServices.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/JackServer.h"
#include "tests/support/JackTestClient.h"
#include "tests/support/RunLoopWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <unistd.h>

using namespace platform::midi;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The limit shared by the waits of this file; a wait ends as soon as its condition holds, so a
// large value costs time only in a failing run.
constexpr double kPatience = 20.0;
constexpr const char* kFactory = "6A0E2B7C-3D41-4F58-9E1A-0B2C3D4E5F60";
// A destination of the driver shows as an "in" port and a source as an "out" port. portsBecome()
// compares whole vectors, so the order counts and an extra port fails the match.
const std::vector<std::string> kBoxPorts = { "VYR7k:Box Port in", "VYR7k:Box Port out" };

// Shaped like the system's driver: a device "Box" with a private entity and
// a public one, "Port". What reaches the public destination is kept and
// marked received on the public source.
class EchoBoxDriver : public MidiDriver {
public:
    EchoBoxDriver() : MidiDriver(kFactory) {}
    // Takes over the device handed in when there is one and builds it otherwise. Creating it again
    // after a restart would put a second "Box" into the setup, and the bridge's ports would no
    // longer be the same.
    MidiStatus Start(MidiDeviceList& devices) override
    {
        if (!devices.empty()) {
            device = devices.front();
        } else {
            deviceCreate(self(), "Box", "Maker", "Box", device);
            MidiEntityRef entity;
            deviceAddEntity(device, "Private", false, 1, 1, entity);
            // The private flag is set before the device joins the setup, so the entity is never
            // seen there as public.
            objectSetIntegerProperty(entity, kMidiPropertyPrivate, 1);
            deviceAddEntity(device, "Port", false, 1, 1, entity);
            setupAddDevice(device);
        }
        // Index 1 is "Port", since "Private" was added first and has index 0. This holds for a
        // device that was found as well as for a new one.
        source = entityGetSource(deviceGetEntity(device, 1), 0);
        objectSetIntegerProperty(device, kMidiPropertyOffline, 0);
        return kMidiNoError;
    }
    MidiStatus Stop() override { return kMidiNoError; }
    MidiStatus Send(const MidiPacketList& packets, void*, void*) override
    {
        // The bytes are copied, so the tests can look at them after the packet list is gone.
        for (const MidiPacket& p : packets)
            sent.push_back({ p.timeStamp, Bytes(p.data.begin(), p.data.end()) });
        // The echo hands back the same packets, time stamps included, through the box's source,
        // whichever destination they were sent to. A test with a second device therefore gets that
        // device's copies back from the box too.
        if (echo)
            received(source, packets);
        return kMidiNoError;
    }

    bool echo = true;
    MidiDeviceRef device = 0;
    MidiEndpointRef source = 0;
    std::vector<std::pair<std::uint64_t, Bytes>> sent;
};

class JackBridgeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A machine without JACK skips the test, while a JACK that is installed but does not start
        // fails it.
        if (!tests::JackServer::installed())
            GTEST_SKIP() << tests::JackServer::skipReason();
        ASSERT_TRUE(jack.started()) << tests::JackServer::skipReason();
        driver = new EchoBoxDriver;
        ASSERT_EQ(server.startDriver(driver), kMidiNoError);
    }

    // A host on the test's server wired to the box's two ports.
    std::unique_ptr<tests::JackTestClient> connectedHost(std::size_t eventsPerCycle = 64)
    {
        auto host = std::make_unique<tests::JackTestClient>(jack.name(), "host", eventsPerCycle);
        // These are EXPECT checks because googletest's ASSERT macros return without a value and so
        // can't be used in a function that returns the host.
        EXPECT_TRUE(host->opened()) << "status " << host->openStatus();
        // The ports have to exist before they can be connected, and the bridge makes them from the
        // loop, which this wait keeps running.
        EXPECT_TRUE(portsBecome(*host, kBoxPorts));
        EXPECT_TRUE(host->connect(host->port("out"), "VYR7k:Box Port in"));
        EXPECT_TRUE(host->connect("VYR7k:Box Port out", host->port("in")));
        return host;
    }

    bool portsBecome(tests::JackTestClient& host, const std::vector<std::string>& ports)
    {
        return tests::waitFor(loop, [&] { return host.ports("^VYR7k:") == ports; }, kPatience);
    }

    bool waitFor(const std::function<bool()>& done) { return tests::waitFor(loop, done, kPatience); }

    platform::RunLoop& loop = platform::RunLoop::current();
    // The server is built with the loop, so it must come after it. Members go in reverse order:
    // the JACK server ends before the MIDI server, and a test's local bridge is gone before both.
    MidiServer server { loop };
    tests::JackServer jack;
    EchoBoxDriver* driver = nullptr;
};

} // namespace

TEST_F(JackBridgeTest, PortsFollowTheSetupKeepTheirNamesAndNeverShowAPrivateEntity)
{
    JackBridge bridge(server, loop, { jack.name() });
    // The driver was started in SetUp(), so the bridge finds a filled setup, and it attaches in
    // its constructor without a turn of the loop.
    ASSERT_TRUE(bridge.isAttached());
    tests::JackTestClient host(jack.name(), "host");
    ASSERT_TRUE(host.opened());
    EXPECT_TRUE(portsBecome(host, kBoxPorts)) << "one port each way for the public entity only";

    // A device added while the bridge runs, and taken out again.
    MidiDeviceRef second;
    ASSERT_EQ(deviceCreate(driver->self(), "Knob", "Maker", "Knob", second), kMidiNoError);
    MidiEntityRef entity;
    // One source and no destination, so a single "out" port is expected for the knob.
    ASSERT_EQ(deviceAddEntity(second, "Row", false, 1, 0, entity), kMidiNoError);
    ASSERT_EQ(setupAddDevice(second), kMidiNoError);
    EXPECT_TRUE(portsBecome(host, { "VYR7k:Box Port in", "VYR7k:Box Port out", "VYR7k:Knob Row out" }));
    ASSERT_EQ(setupRemoveDevice(second), kMidiNoError);
    EXPECT_TRUE(portsBecome(host, kBoxPorts));

    // A restarted plug-in finds its device: the same ports, and they work.
    ASSERT_TRUE(host.connect(host.port("out"), "VYR7k:Box Port in"));
    server.stopDriver(driver);
    driver = new EchoBoxDriver;
    ASSERT_EQ(server.startDriver(driver), kMidiNoError);
    ASSERT_TRUE(portsBecome(host, kBoxPorts));
    // The new driver's endpoint comes online in its own time, and nothing
    // passes while it is offline: the host sends until one note arrives.
    EXPECT_TRUE(waitFor([&] {
        // Each check sends one more note while none has arrived. The result is ignored, because a
        // failed or lost send is made good by the next one.
        if (driver->sent.empty())
            (void)host.send(Bytes { 0x90, 0x3C, 0x7F });
        return !driver->sent.empty();
    })) << "the host's connection still holds";
}

TEST_F(JackBridgeTest, MessagesPassBothWaysWholeInOrderWithTheirTimeAndNotWhileOffline)
{
    JackBridge bridge(server, loop, { jack.name() });
    auto host = connectedHost();

    // Five events give five messages, though not one each: the lone data byte completes nothing
    // and the last event holds two messages.
    const std::vector<Bytes> events = {
        { 0x90, 0x3C, 0x7F },
        { 0x3D, 0x7F },                       // running status
        { 0x7F },                             // a data byte on its own
        { 0xF0, 0x7D, 0x01, 0x02, 0x03, 0xF7 },
        { 0xB0, 0x07, 0x40, 0xC0, 0x05 },     // two messages in one event
    };
    const std::vector<Bytes> whole = {
        { 0x90, 0x3C, 0x7F }, { 0x90, 0x3D, 0x7F }, { 0xF0, 0x7D, 0x01, 0x02, 0x03, 0xF7 }, { 0xB0, 0x07, 0x40 }, { 0xC0, 0x05 },
    };
    const std::uint64_t before = platform::hostTimeNs();
    for (const Bytes& e : events)
        ASSERT_TRUE(host->send(e));
    // Waiting for at least the expected number, not exactly that, lets surplus messages show up in
    // the comparison below instead of as a timeout.
    ASSERT_TRUE(waitFor([&] { return driver->sent.size() >= whole.size() && host->received().size() >= whole.size(); }));
    std::vector<Bytes> sent;
    for (const auto& [time, bytes] : driver->sent) {
        sent.push_back(bytes);
        // The lower bound leaves one second of slack for the conversion between the two clocks; a
        // time left in JACK's microseconds would normally fall far below it.
        EXPECT_GT(time, before - 1'000'000'000) << "JACK time became host time";
        EXPECT_LT(time, platform::hostTimeNs());
    }
    EXPECT_EQ(sent, whole) << "the driver sees whole messages, running status expanded";
    EXPECT_EQ(host->receivedMessages(), whole) << "and the host gets them back one event each";

    // Offline: nothing passes either way. A second device, online, hears
    // the same host port, so that its copy shows when the box's was handled.
    ASSERT_EQ(objectSetIntegerProperty(driver->device, kMidiPropertyOffline, 1), kMidiNoError);
    MidiDeviceRef knob;
    ASSERT_EQ(deviceCreate(driver->self(), "Knob", "Maker", "Knob", knob), kMidiNoError);
    MidiEntityRef row;
    ASSERT_EQ(deviceAddEntity(knob, "Row", false, 0, 1, row), kMidiNoError);
    ASSERT_EQ(setupAddDevice(knob), kMidiNoError);
    ASSERT_TRUE(portsBecome(*host, { "VYR7k:Box Port in", "VYR7k:Box Port out", "VYR7k:Knob Row in" }));
    // The same host port now feeds the box and the knob, so the knob's copy tells when the box's
    // would have been handled. Without it the test could only wait a while and hope.
    ASSERT_TRUE(host->connect(host->port("out"), "VYR7k:Knob Row in"));
    // From here on sent counts only the offline part: the knob's copy makes one, and the note
    // after coming online adds two.
    driver->sent.clear();
    ASSERT_TRUE(host->send(Bytes { 0x80, 0x3C, 0x00 }));
    MidiPacketListBuilder fromDriver(64);
    // This packet goes out through the offline source, so the host must not get it, neither now
    // nor later.
    ASSERT_TRUE(fromDriver.add(0, Bytes { 0xFE }));
    ASSERT_EQ(received(driver->source, fromDriver.list()), kMidiNoError);
    ASSERT_TRUE(waitFor([&] { return driver->sent.size() == 1; })) << "the knob's copy";

    // Online again: traffic flows, and none of what was sent meanwhile.
    ASSERT_EQ(objectSetIntegerProperty(driver->device, kMidiPropertyOffline, 0), kMidiNoError);
    ASSERT_TRUE(host->send(Bytes { 0x80, 0x3D, 0x00 }));
    // The note reaches the box and the knob, and the driver echoes both through the box's source:
    // the five messages from before plus two make seven.
    ASSERT_TRUE(waitFor([&] { return host->received().size() == whole.size() + 2; })) << "both copies come back";
    EXPECT_EQ(driver->sent.size(), 3u) << "the box's note from while it was offline never arrived";
    const std::vector<Bytes> back = host->receivedMessages();
    // Skipping the first five leaves what came after going offline. Neither the earlier note nor
    // its echo, nor the 0xFE, may be among them.
    EXPECT_EQ(std::vector<Bytes>(back.begin() + long(whole.size()), back.end()),
              (std::vector<Bytes> { { 0x80, 0x3D, 0x00 }, { 0x80, 0x3D, 0x00 } }))
        << "nor did what the driver sent while offline";
}

TEST_F(JackBridgeTest, AFloodDropsWholeMessagesOnlyAndTheCountIsLoggedOnce)
{
    platform::log::ScopedCapture log;
    JackBridge bridge(server, loop, { jack.name() });
    auto host = connectedHost(2000);
    // Without the echo nothing flows towards the host, so the report has to name zero drops in
    // that direction.
    driver->echo = false;

    // The loop stands still while the host writes far more than the ring holds.
    constexpr int kMessages = 16000; // numbered in 14 bits; far more than the ring's 256 KiB hold
    // The message number is split over the two data bytes. Message 300 becomes 2 and 44, and 2 *
    // 128 + 44 gives 300 again; 16000 fits below the 16384 values of 14 bits.
    for (int i = 0; i < kMessages; ++i)
        ASSERT_TRUE(host->send(Bytes { 0xA0, std::uint8_t(i >> 7 & 0x7F), std::uint8_t(i & 0x7F) }));
    // This wait is not given the loop, unlike the others. Running the loop here would let the
    // bridge empty the ring, and perhaps nothing would be dropped.
    ASSERT_TRUE(tests::waitUntil([&] { return host->sentFrames().size() == kMessages; }, kPatience));

    const std::regex report(R"(JACK: dropped (\d+) MIDI messages to drivers and 0 to host applications.*)");
    std::smatch match;
    auto reported = [&] {
        for (const std::string& line : log.lines())
            if (std::regex_match(line, match, report))
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor(reported));
    // The match refers to text inside a captured line, so the number is read at once, before the
    // loop runs again and the log can grow.
    const std::size_t dropped = std::stoul(match[1]);
    EXPECT_GT(dropped, 0u);
    // The report can come before the ring is emptied, so the sum is waited for: messages delivered
    // plus messages dropped must be exactly those sent.
    ASSERT_TRUE(waitFor([&] { return driver->sent.size() + dropped == kMessages; })) << "every message either arrives or is counted";
    int last = -1;
    for (const auto& [time, bytes] : driver->sent) {
        ASSERT_EQ(bytes.size(), 3u);
        ASSERT_EQ(bytes[0], 0xA0);
        const int n = bytes[1] << 7 | bytes[2];
        // Gaps in the numbers are dropped messages and are allowed; a repeated or earlier number
        // is not. A message torn apart would already fail the size and status checks above.
        ASSERT_GT(n, last) << "in order";
        last = n;
    }
    // The loop runs on for a while, so that a second report would have the time to appear before
    // the lines are counted.
    loop.runInMode(platform::RunLoopMode::Default, 1.5);
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(), [&](const std::string& l) { return l.find("dropped") != std::string::npos; }), 1)
        << "the count is logged once, not per message";
}

TEST(JackBridgeWithoutServer, LogsOneLineHoweverManyAttemptsAndTheServerWorksOn)
{
    // A manual clock lets ten seconds of retries pass without real waiting. The test uses no JACK
    // server and not the fixture, so it also runs where the others are skipped.
    platform::ScopedManualClock clock;
    platform::RunLoop loop;
    MidiServer server(loop);
    auto* driver = new EchoBoxDriver;
    ASSERT_EQ(server.startDriver(driver), kMidiNoError);
    // The capture starts after the driver and before the bridge, because the whole log is compared
    // with a single line below.
    platform::log::ScopedCapture log;
    const std::string name = "vyr7k-never-" + std::to_string(getpid()); // no server ever has it
    JackBridge bridge(server, loop, { name });
    loop.runUntil(clock->now() + 10); // ten more attempts
    EXPECT_FALSE(bridge.isAttached());
    EXPECT_EQ(log.lines(), std::vector<std::string> { "JACK: no server \"" + name + "\" to attach to; trying again every second" });

    auto destination = server.setup().findEndpoint("Box/Port", MidiObjectType::Destination);
    ASSERT_TRUE(destination);
    MidiPacketListBuilder out(64);
    // The server delivers straight to the driver: the count is checked right after the send,
    // without a turn of the loop.
    ASSERT_TRUE(out.add(0, Bytes { 0xF8 }));
    EXPECT_EQ(server.sendToDestination(*destination, out.list()), kMidiNoError);
    EXPECT_EQ(driver->sent.size(), 1u);
}

TEST_F(JackBridgeTest, AServerThatAppearsLaterOrReturnsIsAttachedWithTheSamePorts)
{
    const std::string name = jack.name();
    // Stopping the fixture's server frees its name, so the bridge starts unattached and the
    // servers below can take the same name.
    jack.stop();
    JackBridge bridge(server, loop, { name });
    EXPECT_FALSE(bridge.isAttached());

    // The first round is a server that appears late, the second one that returns after a stop. The
    // round number is the note's last byte, so a note left over from the first round can't pass
    // for the second's.
    for (int round = 0; round < 2; ++round) {
        tests::JackServer again(name);
        ASSERT_TRUE(again.started());
        ASSERT_TRUE(waitFor([&] { return bridge.isAttached(); })) << "round " << round;
        auto host = connectedHost();
        ASSERT_TRUE(host->send(Bytes { 0x90, 0x3C, std::uint8_t(round) }));
        ASSERT_TRUE(waitFor([&] { return host->received().size() == 1; })) << "round " << round;
        EXPECT_EQ(host->received()[0].bytes, (Bytes { 0x90, 0x3C, std::uint8_t(round) }));
        // The client is closed before its server is stopped.
        host.reset();
        again.stop();
        // The bridge must have noticed the stop before the next round; otherwise that round's wait
        // for isAttached() could succeed on the old attachment.
        EXPECT_TRUE(waitFor([&] { return !bridge.isAttached(); })) << "the bridge sees its server stop";
    }
}
