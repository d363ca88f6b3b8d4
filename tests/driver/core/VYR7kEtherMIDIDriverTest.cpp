// The driver object inside an in-process MIDI server, with a loopback peer
// as the surface. The reply timer and power messages run on the manual
// clock; socket events are pumped until they show.
#include "driver/core/VYR7kEtherMIDIDriver.h"

#include "tests/driver/core/LoopbackPeer.h"
#include "tests/support/RunLoopWait.h"

#include "driver/core/QNL_IOProcessor.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/Paths.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/midi/MidiPacketList.h"
#include "platform/midi/MidiServer.h"
#include "platform/power/PowerNotifier.h"
#include "platform/plist/PlistIO.h"
#include "platform/prefs/Preferences.h"
#include "platform/runloop/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform::midi;
using tests::Bytes;
using tests::LoopbackPeer;

constexpr const char* kDomain = VYR7kEtherMIDIDriver::kPreferencesDomain;
// The two helpers below step through and cut by this array's length, five bytes, and the tests
// wait for at least that many before they compare.
const Bytes kIdentityRequest = {0xF0, 0x15, 0x25, 0x03, 0xF7};

// The surface is asked for its identity at connect and on every run of the
// I/O processor's work until it answers: what it receives unanswered is one
// or more identity requests and nothing else.
bool onlyIdentityRequests(const Bytes& received)
{
    // Nothing received is a failure too, so a test waits with peerReceives() before it asks. The
    // length check also keeps the comparison below inside the buffer: 7 bytes leave a remainder of
    // 2 and are refused before a second block of five could be read past the end.
    if (received.empty() || received.size() % kIdentityRequest.size() != 0)
        return false;
    for (std::size_t at = 0; at < received.size(); at += kIdentityRequest.size()) {
        if (!std::equal(kIdentityRequest.begin(), kIdentityRequest.end(), received.begin() + std::ptrdiff_t(at)))
            return false;
    }
    return true;
}

// The bytes without the identity requests among them.
Bytes withoutIdentityRequests(Bytes bytes)
{
    // The search goes on from the iterator that erase() returns, because erasing invalidates the
    // old ones. Bytes before the cut are not searched again, so a request that only forms by
    // joining the two sides of a cut stays in.
    for (auto at = std::search(bytes.begin(), bytes.end(), kIdentityRequest.begin(), kIdentityRequest.end());
         at != bytes.end(); at = std::search(at, bytes.end(), kIdentityRequest.begin(), kIdentityRequest.end()))
        at = bytes.erase(at, at + std::ptrdiff_t(kIdentityRequest.size()));
    return bytes;
}

// The port is 64 bits wide so that a test can store values no TCP port can have. The ASSERT leaves
// only this helper: after a failed write the test is marked failed but runs on.
void writeSurfaceAddress(const std::string& address, std::int64_t port)
{
    platform::PlistDictionary values;
    values.set("QNLIPAdr", platform::Plist::string(address));
    values.set("QNLEnetPrt", platform::Plist::integer(port));
    ASSERT_TRUE(platform::Preferences::writeDomain(kDomain, values));
}

// Each element becomes a packet of its own, in order. A packet the builder refuses fails the test,
// and the list is still returned without it.
MidiPacketList packetList(const std::vector<Bytes>& packets)
{
    MidiPacketListBuilder builder(4096);
    for (const Bytes& packet : packets)
        EXPECT_TRUE(builder.add(0, packet));
    return builder.take();
}

// The bytes are copied out, so the result can be kept and compared after the list itself is gone.
std::vector<Bytes> packetsOf(const MidiPacketList& list)
{
    std::vector<Bytes> packets;
    for (const MidiPacket& packet : list)
        packets.emplace_back(packet.data.begin(), packet.data.end());
    return packets;
}

// Asks the current server, so a MidiServer must be alive. An error is recorded against the
// property's name and the test continues.
std::string stringProperty(MidiObjectRef object, std::string_view name)
{
    std::string value;
    EXPECT_EQ(MidiServer::current()->stringProperty(object, name, value), kMidiNoError) << name;
    return value;
}

std::int64_t integerProperty(MidiObjectRef object, std::string_view name)
{
    // Starting at -1 rather than 0 means that a failed read which leaves the value alone does not
    // look like a cleared flag; offline() would then say true.
    std::int64_t value = -1;
    EXPECT_EQ(MidiServer::current()->integerProperty(object, name, value), kMidiNoError) << name;
    return value;
}

// Each test gets its own manual clock, server and peer. The peer has its port from the start but
// takes connections only once a test calls listen(), so a test that leaves that out runs without a
// link.
class EtherMIDIDriverTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so the peer's port is known here, and the
    // preferences are in place before a test starts a driver.
    EtherMIDIDriverTest() : server(loop()) { writeSurfaceAddress("127.0.0.1", peer.port()); }
    // The drivers are stopped in the destructor's body, while the peer, the server and the clock
    // still exist; the members go only after it, in reverse order of declaration.
    ~EtherMIDIDriverTest() override { server.stopAllDrivers(); }

    static platform::RunLoop& loop() { return platform::RunLoop::current(); }
    // Serves the loop, without moving the manual clock, until `done`.
    static bool pumpUntil(const std::function<bool()>& done)
    {
        return tests::waitFor(loop(), done, tests::kPatience, tests::WaitMode::HoldClock);
    }

    VYR7kEtherMIDIDriver* startDriver()
    {
        // The server is handed the bare pointer, and the tests do not delete it. They use it only
        // as long as the server has not been told to stop that driver.
        auto* driver = new VYR7kEtherMIDIDriver;
        EXPECT_EQ(server.startDriver(driver), kMidiNoError);
        return driver;
    }
    MidiDeviceRef device() const
    {
        const MidiSetup setup = server.setup();
        // Anything but exactly one device gives 0, so a duplicate device shows up as a missing one
        // instead of being passed over.
        return setup.devices.size() == 1 ? setup.devices[0].ref : 0;
    }
    MidiEntityRef entity(std::size_t index) const { return server.deviceEntity(device(), index); }
    bool offline() const { return integerProperty(device(), kMidiPropertyOffline) != 0; }

    bool peerReceives(std::size_t count)
    {
        // Received bytes add up from the last clearReceived(), so the count covers everything
        // since then. More than the count may have come, which is why callers compare the contents
        // separately.
        return pumpUntil([&] {
            peer.drain();
            return peer.received().size() >= count;
        });
    }
    bool connect()
    {
        // Both ends have to agree: accept() shows the peer's side, the offline property the
        // driver's. The property is read only in a round where accept() has succeeded.
        return pumpUntil([&] { return peer.accept() && !offline(); });
    }

    // Declared first, so manual time is in force before the server is built and until after it is
    // destroyed.
    platform::ScopedManualClock clock;
    MidiServer server;
    LoopbackPeer peer;
};

// A plug-in bundle tree with the driver's identifier and its picture.
std::string makeDriverBundle()
{
    const std::string bundle = platform::paths::dataHome() + "/VYR7kEtherMidiDriver.plugin";
    std::filesystem::create_directories(bundle + "/Contents/Resources");
    platform::PlistDictionary info;
    info.set("CFBundleIdentifier", platform::Plist::string(VYR7kEtherMIDIDriver::kBundleID));
    EXPECT_TRUE(platform::plist::writeFileAtomic(bundle + "/Contents/Info.plist", platform::Plist(info)));
    // The stream is a temporary and closes at the end of this statement, so the picture is
    // completely written before the bundle is opened.
    std::ofstream(bundle + "/Contents/Resources/VYR78k.png") << "picture";
    EXPECT_NE(platform::Bundle::open(bundle), nullptr);
    return bundle + "/Contents/Resources/VYR78k.png";
}

TEST_F(EtherMIDIDriverTest, StartPublishesTheDeviceWithItsEntitiesOffline)
{
    // The bundle tree must exist before the driver starts, since the published device is expected
    // to carry the path of this picture.
    const std::string picture = makeDriverBundle();
    startDriver();
    const MidiDeviceRef published = device();
    ASSERT_NE(published, 0u);
    EXPECT_EQ(stringProperty(published, kMidiPropertyName), "VYR7k Ethernet");
    EXPECT_EQ(stringProperty(published, kMidiPropertyModel), "VYR7k Ethernet");
    EXPECT_EQ(stringProperty(published, kMidiPropertyManufacturer), "Quarnell");
    ASSERT_EQ(server.deviceNumberOfEntities(published), 2u);
    // index, name, private
    const std::tuple<std::size_t, const char*, std::int64_t> kEntities[] = {{0, "Private", 1}, {1, "VYR7k", 0}};
    for (const auto& [index, name, hidden] : kEntities) {
        const MidiEntityRef e = entity(index);
        EXPECT_EQ(stringProperty(e, kMidiPropertyName), name);
        // The read's result is ignored and the value starts at 0, so an entity that lacks the
        // property counts as not private, just like one that has it set to 0.
        std::int64_t value = 0;
        (void)server.integerProperty(e, kMidiPropertyPrivate, value);
        EXPECT_EQ(value, hidden) << name;
        EXPECT_EQ(server.entityNumberOfSources(e), 1u) << name;
        EXPECT_EQ(server.entityNumberOfDestinations(e), 1u) << name;
    }
    EXPECT_TRUE(offline()) << "no link yet";
    EXPECT_EQ(stringProperty(published, kMidiPropertyImage), picture) << "the device shows the bundle's picture";
}

TEST_F(EtherMIDIDriverTest, ResetSocketMovesTheLinkToTheNewAddressAtOnce)
{
    peer.listen();
    VYR7kEtherMIDIDriver* driver = startDriver();
    ASSERT_TRUE(connect());

    LoopbackPeer other;
    other.listen();
    driver->ResetSocket("127.0.0.1", other.port());
    // The loop has not run since the reset, so the old link must be closed inside ResetSocket()
    // itself and not by a later event.
    EXPECT_TRUE(offline()) << "the old link is closed";
    ASSERT_TRUE(pumpUntil([&] {
        other.drain();
        return other.accept() && other.received().size() >= kIdentityRequest.size();
    }));
    EXPECT_TRUE(onlyIdentityRequests(other.received()));
    EXPECT_FALSE(offline());

    // ResetSocket() cuts a long address to its first 127 characters, which leaves room for the
    // terminator. An overlong address in the preferences is treated differently: there the whole
    // pair is passed over, as the address test below shows.
    const std::string longAddress(200, '7');
    driver->ResetSocket(longAddress.c_str(), 23);
    char address[CSocketDeviceDriver::kAddressLength];
    std::uint32_t port = 0;
    driver->GetAddressAndPort(address, &port);
    EXPECT_EQ(std::string(address), longAddress.substr(0, 127));
    EXPECT_TRUE(offline()) << "an address that does not parse connects nowhere";
}

TEST_F(EtherMIDIDriverTest, APortThatWrapsAt32BitsIsRefusedAndSaidOnce)
{
    // The capture has to exist before the driver starts, or a refusal logged during the start
    // would be missed.
    platform::log::ScopedCapture log;
    peer.listen();
    // The low 32 bits of this value are exactly the port the peer listens on. If the value were
    // narrowed without a range check, the driver would reach the peer and accept() would succeed.
    const std::int64_t wrapping = (std::int64_t(1) << 32) + peer.port();
    writeSurfaceAddress("127.0.0.1", wrapping);
    startDriver();
    loop().runOnce();
    EXPECT_FALSE(peer.accept()) << "no attempt at the port the value would wrap to";
    EXPECT_TRUE(offline());
    const std::string refusal = "port " + std::to_string(wrapping) + " in the preferences is out of range";
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [&](const std::string& line) { return line.find(refusal) != std::string::npos; }),
              1)
        << "said once";
}

TEST_F(EtherMIDIDriverTest, OnlineFollowsTheLinkAndEachConnectStartsWithTheIdentityRequest)
{
    peer.listen();
    startDriver();
    ASSERT_TRUE(connect());
    ASSERT_TRUE(peerReceives(kIdentityRequest.size()));
    EXPECT_TRUE(onlyIdentityRequests(peer.received()));

    peer.closeConnection();
    // Clearing here makes the next count start at zero, so the request checked below can only come
    // from the new connection.
    peer.clearReceived();
    // The loss has to be seen first. connect() looks for a device that is not offline, and until
    // the driver notices the close, the property still describes the old link.
    ASSERT_TRUE(pumpUntil([&] { return offline(); }));
    ASSERT_TRUE(connect()) << "the lost link connects again by itself";
    ASSERT_TRUE(peerReceives(kIdentityRequest.size()));
    EXPECT_TRUE(onlyIdentityRequests(peer.received()));
}

TEST_F(EtherMIDIDriverTest, ARestartedPlugInFindsItsDeviceAndAddsNoOther)
{
    VYR7kEtherMIDIDriver* first = startDriver();
    const MidiDeviceRef published = device();
    QNL_IOProcessor* processor = first->IOProcessor();
    MidiDeviceList devices;
    // This Start is called directly, with an empty device list, on a driver the server has already
    // started; it must succeed and change nothing.
    EXPECT_EQ(first->Start(devices), kMidiNoError);
    EXPECT_EQ(first->IOProcessor(), processor) << "a second Start keeps the I/O processor";
    server.stopDriver(first);
    EXPECT_EQ(QNLMIDIDriverBase::Driver(), nullptr);

    // The device stays in the server's setup after the first driver has stopped. The second driver
    // must take over that same reference and leave its two entities as they are.
    VYR7kEtherMIDIDriver* second = startDriver();
    EXPECT_EQ(server.setup().devices.size(), 1u);
    EXPECT_EQ(second->Device(), published);
    EXPECT_EQ(server.deviceNumberOfEntities(published), 2u) << "no second set of entities";
    EXPECT_NE(second->IOProcessor(), nullptr);
}

TEST_F(EtherMIDIDriverTest, HostBytesReachTheSurfaceExceptWhileAsleep)
{
    using platform::power::PowerMessage;
    peer.listen();
    startDriver();
    ASSERT_TRUE(connect());
    ASSERT_TRUE(peerReceives(kIdentityRequest.size()));
    peer.clearReceived();
    // Entity 1 is the public one, the one host applications send to.
    const MidiEndpointRef destination = server.entityDestination(entity(1), 0);

    const Bytes controlChange = {0xB0, 0x10, 0x05};
    const Bytes sysex = {0xF0, 0x15, 0x25, 0x08, 0xF7};
    // Two packets in one list reach the surface as one run of bytes, with the three of the
    // controller message ahead of the five of the system-exclusive one.
    EXPECT_EQ(server.sendToDestination(destination, packetList({controlChange, sysex})), kMidiNoError);
    Bytes both = controlChange;
    both.insert(both.end(), sysex.begin(), sysex.end());
    ASSERT_TRUE(pumpUntil([&] {
        peer.drain();
        return withoutIdentityRequests(peer.received()).size() >= both.size();
    }));
    EXPECT_EQ(withoutIdentityRequests(peer.received()), both);
    peer.clearReceived();

    // Injecting only queues the message and returns a handle. The answer can be read once the loop
    // has run and the driver has dealt with it.
    const std::intptr_t canSleep = platform::power::injectPowerMessage(PowerMessage::CanSystemSleep);
    const std::intptr_t willSleep = platform::power::injectPowerMessage(PowerMessage::SystemWillSleep);
    loop().runOnce();
    EXPECT_EQ(platform::power::powerAnswer(canSleep), platform::power::PowerAnswer::Allowed);
    EXPECT_EQ(platform::power::powerAnswer(willSleep), platform::power::PowerAnswer::Allowed);
    // Sleep and stop differ in the result: a write while asleep is dropped and returns 0, a write
    // after Stop returns -1.
    EXPECT_EQ(QNLMIDIDriverBase::MIDIToHardware(controlChange.data(), 3), 0) << "asleep: dropped, not an error";
    (void)server.sendToDestination(destination, packetList({controlChange}));

    (void)platform::power::injectPowerMessage(PowerMessage::SystemHasPoweredOn);
    // The wake message takes effect on this run of the loop; without it the next send would still
    // be dropped as if asleep.
    loop().runOnce();
    (void)server.sendToDestination(destination, packetList({sysex}));
    ASSERT_TRUE(pumpUntil([&] {
        peer.drain();
        return withoutIdentityRequests(peer.received()).size() >= sysex.size();
    }));
    // A controller message held back during sleep and written on waking would arrive ahead of
    // these five bytes and break the comparison.
    EXPECT_EQ(withoutIdentityRequests(peer.received()), sysex) << "nothing written while asleep";
}

TEST_F(EtherMIDIDriverTest, AfterStopTheDeviceIsOfflineAndWritesFail)
{
    peer.listen();
    VYR7kEtherMIDIDriver* driver = startDriver();
    ASSERT_TRUE(connect());
    ASSERT_TRUE(peerReceives(kIdentityRequest.size()));
    EXPECT_EQ(driver->Stop(), kMidiNoError);
    EXPECT_TRUE(offline());
    const Bytes noteOn = {0x90, 0x3C, 0x7F};
    // After Stop both ways out report failure, the static call as well as Send(), so a caller can
    // tell that the bytes went nowhere.
    EXPECT_EQ(QNLMIDIDriverBase::MIDIToHardware(noteOn.data(), 3), -1);
    EXPECT_EQ(driver->Send(packetList({noteOn}), nullptr, nullptr), -1);
    EXPECT_EQ(driver->Send(packetList({}), nullptr, nullptr), -1) << "no surface bytes, no write";
    peer.drain();
    EXPECT_TRUE(onlyIdentityRequests(peer.received())) << "nothing reached the network after Stop";

    LoopbackPeer other;
    other.listen();
    // The other peer is listening, so a reset that still took effect would show twice: in the
    // stored port and in an accepted connection.
    driver->ResetSocket("127.0.0.1", other.port());
    char address[CSocketDeviceDriver::kAddressLength];
    std::uint32_t port = 0;
    driver->GetAddressAndPort(address, &port);
    EXPECT_EQ(port, peer.port()) << "a reset after Stop keeps the surface's address and port";
    loop().runOnce();
    EXPECT_FALSE(other.accept()) << "a reset after Stop connects nowhere";
}

TEST(EtherMIDIDriverFilter, LampMessagesOfSwitchesWithoutALampAreLeftOut)
{
    // BF 12 d lights the lamp of other switch d, BF 13 d puts it out; F1
    // (d 0x00) has a lamp, W1 (d 0x08) has none.
    struct Case {
        const char* rule;
        Bytes in, out;
    } const cases[] = {
        {"a switch with a lamp keeps both messages", {0xBF, 0x12, 0x00, 0xBF, 0x13, 0x00},
         {0xBF, 0x12, 0x00, 0xBF, 0x13, 0x00}},
        {"a switch without a lamp loses both", {0xBF, 0x12, 0x08, 0xBF, 0x13, 0x08}, {}},
        {"other messages pass around them", {0xBF, 0x00, 0x20, 0xBF, 0x13, 0x08, 0xF0, 0x15, 0x25, 0x08, 0xF7},
         {0xBF, 0x00, 0x20, 0xF0, 0x15, 0x25, 0x08, 0xF7}},
        {"a message cut short passes as it is", {0xBF, 0x13}, {0xBF, 0x13}},
    };
    // The filter needs neither a server nor a started driver; it works only on the buffers it is
    // given.
    VYR7kEtherMIDIDriver driver;
    for (const Case& c : cases) {
        // The output never needs more room than the input, and the four extra bytes show any write
        // beyond that.
        Bytes out(c.in.size() + 4, 0xEE);
        const std::uint32_t n = driver.FilterSwitchMessages(c.in.data(), std::uint32_t(c.in.size()), out.data());
        // Bytes past the returned count must be untouched as well. In the second case six bytes go
        // in and none come out, so all ten bytes of the buffer must still be 0xEE. In the third,
        // eleven go in, the three of BF 13 08 are left out and eight remain.
        EXPECT_TRUE(std::all_of(out.begin() + n, out.end(), [](auto b) { return b == 0xEE; })) << c.rule;
        out.resize(n);
        EXPECT_EQ(out, c.out) << c.rule;
    }
}

// The reply path to host applications, through the public source.
class ReplyPathTest : public EtherMIDIDriverTest {
protected:
    // The peer does not listen here, so these tests run without a surface link. The source can be
    // tapped only after the start, because the driver publishes the entity it belongs to.
    void SetUp() override
    {
        startDriver();
        tap = server.connectSource(server.entitySource(entity(1), 0),
                                   [this](MidiEndpointRef, const MidiPacketList& list) { lists.push_back(packetsOf(list)); });
        ASSERT_TRUE(tap);
        loop().runOnce(); // the reply timer's first, empty fire
    }

    // The connection lasts as long as this object, which goes with the derived part of the
    // fixture, before the base destructor stops the drivers.
    std::unique_ptr<MidiServer::SourceConnection> tap;
    // One entry for each list delivered, and in it one entry for each packet, so a test can tell a
    // single list of two packets from two lists of one.
    std::vector<std::vector<Bytes>> lists;
};

TEST_F(ReplyPathTest, DeferredRepliesWaitForSendNowAndLeaveInOneListInOrder)
{
    // A record is a flag byte followed by message bytes. The flag sets how many follow and is not
    // delivered: in these tests 09, 0B and 04 carry three bytes, 0C and 06 two, and 00 none.
    const Bytes first = {0x09, 0x90, 0x00, 0x7F};
    const Bytes second = {0x0B, 0xB0, 0x10, 0x41};
    QNLMIDIDriverBase::DeferResponse(first.data(), first.size(), false);
    loop().runUntil(platform::absoluteTime() + 10);
    EXPECT_TRUE(lists.empty()) << "a reply without send-now waits";

    // One send-now reply releases everything that waits, so the earlier reply leaves with it and
    // ahead of it.
    QNLMIDIDriverBase::DeferResponse(second.data(), second.size(), true);
    EXPECT_TRUE(lists.empty()) << "delivered from the timer, not from inside the call";
    loop().runOnce();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], (std::vector<Bytes> {{0x90, 0x00, 0x7F}, {0xB0, 0x10, 0x41}}));
}

TEST_F(ReplyPathTest, RecordStreamsEndAtAnEmptyFlagOrARecordCutShort)
{
    struct Case {
        const char* name;
        Bytes records;
        std::vector<Bytes> expected;
    };
    // name, flagged records, packets delivered
    const Case cases[] = {
        {"second flag has no bytes", {0x09, 0x90, 0x40, 0x7F, 0x00, 0x09, 0x80, 0x40, 0x00}, {{0x90, 0x40, 0x7F}}},
        {"last record runs past the end", {0x0C, 0xC0, 0x05, 0x09, 0x90, 0x40}, {{0xC0, 0x05}}},
        {"sysex in records", {0x04, 0xF0, 0x15, 0x25, 0x06, 0x03, 0xF7}, {{0xF0, 0x15, 0x25}, {0x03, 0xF7}}},
    };
    // MIDIToHost() delivers before it returns, unlike DeferResponse(), so no run of the loop is
    // needed. In the first case the flag 00 ends the stream although a complete record follows it;
    // in the second, 09 asks for three bytes, only two are left, and the record is dropped.
    for (const Case& c : cases) {
        lists.clear();
        QNLMIDIDriverBase::MIDIToHost(c.records.data(), c.records.size());
        ASSERT_EQ(lists.size(), 1u) << c.name;
        EXPECT_EQ(lists[0], c.expected) << c.name;
    }
    lists.clear();
    // The stream ends at its very first flag. No list at all may go out then, not even an empty
    // one.
    const Bytes nothing = {0x00, 0x09, 0x90};
    QNLMIDIDriverBase::MIDIToHost(nothing.data(), nothing.size());
    EXPECT_TRUE(lists.empty()) << "no complete record, nothing sent";
}

TEST_F(ReplyPathTest, RecordsPastOneListGoOutInFurtherLists)
{
    Bytes records;
    // 200 records of four bytes each. The second message byte is the index kept to seven bits, as
    // MIDI data requires, so record 128 carries 0 again.
    for (int i = 0; i < 200; ++i)
        records.insert(records.end(), {0x09, 0x90, std::uint8_t(i & 0x7F), 0x7F});
    QNLMIDIDriverBase::MIDIToHost(records.data(), records.size());
    ASSERT_GE(lists.size(), 2u);
    // The count runs on across the lists, so the check covers the order from the end of one list
    // to the start of the next as well as within each.
    std::size_t total = 0;
    for (const auto& list : lists) {
        // The size is worked out again from the packet count: the list header, plus a packet
        // header and three message bytes for each record.
        EXPECT_LE(MidiPacketList::kHeaderBytes + list.size() * (MidiPacketList::kPacketHeaderBytes + 3),
                  QNLMIDIDriverBase::kHostPacketListBytes);
        for (const Bytes& packet : list)
            EXPECT_EQ(packet[1], std::uint8_t((total++) & 0x7F)) << "in order, none lost";
    }
    EXPECT_EQ(total, 200u);
}

TEST(EtherMIDIDriverAddress, AddressAndPortComeAsAPairFromOnePlace)
{
    struct Case {
        const char* name;
        // An absent value leaves its key out of the preferences altogether, which is a different
        // case from a value of the wrong kind.
        std::optional<platform::Plist> topAddress, topPort, modelAddress, modelPort;
        std::string address;
        std::uint32_t port;
    };
    using platform::Plist;
    // One character more than the 127 that fit beside the terminator, so the shortest address that
    // is too long.
    const std::string longAddress(128, '1');
    // name, top-level address and port, model address and port, expected pair
    const Case cases[] = {
        {"top level", Plist::string("10.0.0.2"), Plist::integer(2300), Plist::string("10.0.0.3"), Plist::integer(24),
         "10.0.0.2", 2300},
        {"port only at top", std::nullopt, Plist::integer(2300), Plist::string("10.0.0.3"), Plist::integer(24),
         "10.0.0.3", 24},
        {"model lacks its port", std::nullopt, Plist::integer(2300), Plist::string("10.0.0.3"), std::nullopt,
         "192.168.001.250", 23},
        {"nothing anywhere", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "192.168.001.250", 23},
        {"address of the wrong kind", Plist::integer(7), Plist::integer(2300), Plist::string("10.0.0.3"),
         Plist::integer(24), "10.0.0.3", 24},
        {"port of the wrong kind", Plist::string("10.0.0.2"), Plist::string("23"), std::nullopt, std::nullopt,
         "192.168.001.250", 23},
        {"address too long", Plist::string(longAddress), Plist::integer(23), std::nullopt, std::nullopt,
         "192.168.001.250", 23},
        {"real port", Plist::string("10.0.0.2"), Plist::real(2301.9), std::nullopt, std::nullopt, "10.0.0.2", 2301},
        // A port that is no TCP port is refused as 0, to which the link makes no attempt.
        {"port past 32 bits does not wrap", Plist::string("10.0.0.2"), Plist::integer((std::int64_t(1) << 32) + 23),
         Plist::string("10.0.0.3"), Plist::integer(24), "10.0.0.2", 0},
        {"negative port", Plist::string("10.0.0.2"), Plist::integer(-1), std::nullopt, std::nullopt, "10.0.0.2", 0},
        {"port past 16 bits", Plist::string("10.0.0.2"), Plist::integer(65536), std::nullopt, std::nullopt, "10.0.0.2",
         0},
    };
    for (const Case& c : cases) {
        platform::PlistDictionary values, model;
        if (c.topAddress)
            values.set("QNLIPAdr", *c.topAddress);
        if (c.topPort)
            values.set("QNLEnetPrt", *c.topPort);
        if (c.modelAddress)
            model.set("QNLIPAdr", *c.modelAddress);
        if (c.modelPort)
            model.set("QNLEnetPrt", *c.modelPort);
        // The model dictionary is written in every case, so the cases without model values test an
        // empty dictionary and not a missing one.
        values.set("QNLModelData", platform::Plist(model));
        ASSERT_TRUE(platform::Preferences::writeDomain(kDomain, values));

        // A new driver for each case, built after the preferences are written, so nothing read for
        // an earlier case can carry over. The pair is available without a Start.
        VYR7kEtherMIDIDriver driver;
        char address[CSocketDeviceDriver::kAddressLength];
        std::uint32_t port = 0;
        driver.GetAddressAndPort(address, &port);
        EXPECT_EQ(std::string(address), c.address) << c.name;
        EXPECT_EQ(port, c.port) << c.name;
    }
}

} // namespace

namespace {

TEST(EtherMIDIDriverLanguage, TheLanguageIsEnglishAndStaysInsideTheCallersBuffer)
{
    VYR7kEtherMIDIDriver driver;
    // buffer length, text expected
    const std::pair<std::uint32_t, std::string> cases[] = {{16, "en"}, {3, "en"}, {2, "e"}, {1, ""}};
    for (const auto& [length, expected] : cases) {
        // One byte more than the longest length in the table, so that buffer[length] is a valid
        // guard byte in each case.
        char buffer[17];
        // The fill makes a stray write visible. With length 2 the call may write 'e' and the
        // terminator, and buffer[2] must still be 'x'; with length 1 there is room for the
        // terminator alone.
        std::memset(buffer, 'x', sizeof buffer);
        QNLMIDIDriverBase::GetCurrentLanguage(buffer, length);
        EXPECT_EQ(std::string(buffer), expected) << "length " << length;
        EXPECT_EQ(buffer[length], 'x') << "nothing past the buffer, length " << length;
    }
}

} // namespace
