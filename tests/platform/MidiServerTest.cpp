/*
 * Exercises the MIDI server from both ends: packet lists as raw bytes, then a driver and host
 * clients exchanging them through a MidiServer. BoxDriver stands for the driver: its Start builds
 * or reuses a device, its Send records host output, and the free function received carries input
 * back to connected clients. The free functions take no server argument and answer kMidiNoServer
 * when none exists, so the server tests construct a MidiServer first. Objects are referred to by
 * integer handles, with 0 meaning no object.
 */
#include "platform/midi/MidiServer.h"
#include "platform/midi/MidiServices.h"
#include "platform/runloop/RunLoop.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform::midi;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr const char* kFactory = "0D6C1E52-1111-4B7E-8E0A-6D2F3C4B5A69";

std::vector<Bytes> packetsOf(const MidiPacketList& list)
{
    // The bytes are copied out, so the result compares with == and does not depend on how long the
    // list lives. Time stamps are dropped and have to be checked separately.
    std::vector<Bytes> out;
    for (const MidiPacket& p : list)
        out.emplace_back(p.data.begin(), p.data.end());
    return out;
}

// A driver shaped like the system's: on Start it reuses its device from an
// earlier run or creates one with a private and a public entity.
class BoxDriver : public MidiDriver {
public:
    BoxDriver() : MidiDriver(kFactory) {}
    MidiStatus Start(MidiDeviceList& devices) override
    {
        // Recorded before the branch, so the restart test can tell a first start, which gets an
        // empty list, from one that is handed the earlier device.
        startedWith = devices;
        if (!devices.empty()) {
            device = devices.front();
        } else {
            EXPECT_EQ(deviceCreate(self(), "Box", "Maker", "Box", device), kMidiNoError);
            MidiEntityRef entity;
            EXPECT_EQ(deviceAddEntity(device, "Private", false, 1, 1, entity), kMidiNoError);
            objectSetIntegerProperty(entity, kMidiPropertyPrivate, 1);
            EXPECT_EQ(deviceAddEntity(device, "Port", false, 1, 1, entity), kMidiNoError);
            // The device joins the setup only after both entities exist, so it is complete when it
            // first appears there. The order of the two calls above also fixes the indices used
            // below: Private is entity 0 and Port is entity 1.
            EXPECT_EQ(setupAddDevice(device), kMidiNoError);
        }
        objectSetIntegerProperty(device, kMidiPropertyOffline, 1);
        // The constants are addresses inside this driver object, so they are set on both paths. A
        // reused device would otherwise keep pointers into the driver that was released before.
        endpointSetRefCons(entityGetDestination(deviceGetEntity(device, 1), 0), &publicTag, nullptr);
        endpointSetRefCons(entityGetDestination(deviceGetEntity(device, 0), 0), &privateTag, nullptr);
        return kMidiNoError;
    }
    MidiStatus Stop() override
    {
        ++stops;
        return kMidiNoError;
    }
    MidiStatus Send(const MidiPacketList& packets, void* refCon1, void*) override
    {
        // One entry for each call, not for each packet, pairing the destination's first constant
        // with copies of the packets.
        sent.push_back({ refCon1, packetsOf(packets) });
        return kMidiNoError;
    }

    MidiDeviceRef device = 0;
    MidiDeviceList startedWith;
    // Only the addresses of these two matter: they show which destination a Send was meant for.
    int publicTag = 0, privateTag = 0;
    int stops = 0;
    std::vector<std::pair<void*, std::vector<Bytes>>> sent;
};

} // namespace

TEST(MidiPacketList, BuilderKeepsToItsBudgetAndIteratorWalksEveryPacket)
{
    // The budget is spelled out as 4 bytes for the list header, then 10 bytes of packet header
    // plus data for each packet, 29 in all. After the first packet 12 are left: 10 + 3 does not
    // fit, 10 + 2 fits exactly. A refused add must leave the builder usable for the next one.
    MidiPacketListBuilder builder(4 + 10 + 3 + 10 + 2);
    EXPECT_TRUE(builder.add(7, Bytes { 0x90, 0x3C, 0x7F }));
    EXPECT_FALSE(builder.add(8, Bytes { 1, 2, 3 })) << "one byte over the budget";
    EXPECT_TRUE(builder.add(8, Bytes { 0xC0, 0x05 }));
    EXPECT_EQ(builder.bytesLeft(), 0u);
    const MidiPacketList& list = builder.list();
    ASSERT_EQ(list.numPackets(), 2u);
    EXPECT_EQ(packetsOf(list), (std::vector<Bytes> { { 0x90, 0x3C, 0x7F }, { 0xC0, 0x05 } }));
    EXPECT_EQ(list.begin()->timeStamp, 7u);
    // The budget of 1 MiB is ample here, so the refusal comes from the packet's size: 65536 is one
    // more than a 16-bit length can hold.
    EXPECT_FALSE(MidiPacketListBuilder(1 << 20).add(0, Bytes(0x10000)));

    auto copy = MidiPacketList::fromBytes(list.bytes());
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(packetsOf(*copy), packetsOf(list));
}

TEST(MidiPacketList, DamagedBytesAreRefused)
{
    MidiPacketListBuilder builder(64);
    ASSERT_TRUE(builder.add(1, Bytes { 0xF8 }));
    const Bytes good = builder.list().bytes();
    // The good list is 15 bytes long: a 4-byte count, an 8-byte time stamp, a 2-byte length at
    // offset 12 and one data byte. Setting byte 12 to 0xFF therefore claims 255 data bytes where a
    // single one follows.
    struct Case {
        const char* what;
        Bytes bytes;
    } const cases[] = {
        { "shorter than the header", { 1, 0 } },
        { "count past the data", { 2, 0, 0, 0 } },
        { "cut packet", Bytes(good.begin(), good.end() - 1) },
        { "trailing byte", [&] { Bytes b = good; b.push_back(0); return b; }() },
        { "length past the end", [&] { Bytes b = good; b[12] = 0xFF; return b; }() },
    };
    for (const auto& c : cases)
        EXPECT_FALSE(MidiPacketList::fromBytes(c.bytes).ok()) << c.what;
}

TEST(MidiServer, DriverDevicesEndpointsPropertiesAndBothDirections)
{
    MidiServer server;
    // The test never deletes the driver; stopping it through the server releases it. The raw
    // pointer stays usable here because the driver is not stopped before the checks end.
    auto* driver = new BoxDriver;
    ASSERT_EQ(server.startDriver(driver), kMidiNoError);
    MidiSetup setup = server.setup();
    ASSERT_EQ(setup.devices.size(), 1u);
    const MidiDeviceInfo& device = setup.devices[0];
    EXPECT_EQ(propertyString(device.properties, kMidiPropertyName), "Box");
    EXPECT_EQ(propertyString(device.properties, kMidiPropertyManufacturer), "Maker");
    ASSERT_EQ(device.entities.size(), 2u);
    EXPECT_EQ(propertyInteger(device.entities[0].properties, kMidiPropertyPrivate), 1);
    EXPECT_EQ(propertyInteger(device.entities[1].sources[0].properties, kMidiPropertyOffline), 1)
        << "endpoints inherit the device's offline state";

    // A path names device and entity, with an optional endpoint index after them; without one the
    // first endpoint is found. A decimal handle works as well, but only when the object is of the
    // requested type.
    auto source = setup.findEndpoint("Box/Port", MidiObjectType::Source);
    auto destination = setup.findEndpoint("Box/Port", MidiObjectType::Destination);
    auto privateDestination = setup.findEndpoint("Box/Private/0", MidiObjectType::Destination);
    ASSERT_TRUE(source && destination && privateDestination);
    EXPECT_EQ(setup.findEndpoint(std::to_string(*source), MidiObjectType::Source), source);
    EXPECT_FALSE(setup.findEndpoint(std::to_string(*source), MidiObjectType::Destination));
    // Port was created with a single source, so index 0 is the only one that resolves.
    EXPECT_FALSE(setup.findEndpoint("Box/Port/1", MidiObjectType::Source));

    // Host output reaches Send with the destination's reference constants.
    MidiPacketListBuilder out(1024);
    ASSERT_TRUE(out.add(0, Bytes { 0xB0, 0x07, 0x40 }));
    EXPECT_EQ(server.sendToDestination(*destination, out.list()), kMidiNoError);
    EXPECT_EQ(server.sendToDestination(*privateDestination, out.list()), kMidiNoError);
    EXPECT_EQ(server.sendToDestination(*source, out.list()), kMidiWrongObjectType);
    // The call aimed at a source was rejected before reaching the driver, so only the two valid
    // calls are recorded, in order.
    ASSERT_EQ(driver->sent.size(), 2u);
    EXPECT_EQ(driver->sent[0].first, &driver->publicTag);
    EXPECT_EQ(driver->sent[1].first, &driver->privateTag);
    EXPECT_EQ(driver->sent[0].second, (std::vector<Bytes> { { 0xB0, 0x07, 0x40 } }));

    // What the driver marks received reaches the connected clients only.
    std::vector<Bytes> heard;
    // The connection lasts as long as the returned object, and the callback refers to locals of
    // this test, so tap must not outlive them.
    auto tap = server.connectSource(*source, [&](MidiEndpointRef from, const MidiPacketList& list) {
        EXPECT_EQ(from, *source);
        for (auto& p : packetsOf(list))
            heard.push_back(p);
    });
    ASSERT_TRUE(tap);
    // The type of the endpoint decides here; the result is null and the empty callback is never
    // needed.
    EXPECT_FALSE(server.connectSource(*destination, {}));
    MidiPacketListBuilder in(1024);
    ASSERT_TRUE(in.add(0, Bytes { 0x90, 0x40, 0x7F }));
    ASSERT_TRUE(in.add(0, Bytes { 0x80, 0x40, 0x00 }));
    EXPECT_EQ(received(*source, in.list()), kMidiNoError);
    EXPECT_EQ(received(*destination, in.list()), kMidiWrongObjectType);
    // Dropping the connection ends delivery. The next received still succeeds, as a source without
    // listeners is no error, and heard keeps just the two earlier packets.
    tap.reset();
    EXPECT_EQ(received(*source, in.list()), kMidiNoError);
    EXPECT_EQ(heard, (std::vector<Bytes> { { 0x90, 0x40, 0x7F }, { 0x80, 0x40, 0x00 } }));
}

TEST(MidiServer, PropertiesReadWithTheirTypeAndInheritance)
{
    MidiServer server;
    MidiDeviceRef device;
    ASSERT_EQ(deviceCreate(nullptr, "Dev", "M", "Mod", device), kMidiNoError);
    MidiEntityRef entity;
    // The counts are sources first, then destinations: one source and none of the other, which is
    // why the destination lookup below gives 0.
    ASSERT_EQ(deviceAddEntity(device, "E", false, 1, 0, entity), kMidiNoError);
    MidiEndpointRef source = entityGetSource(entity, 0);
    ASSERT_NE(source, 0u);
    EXPECT_EQ(entityGetSource(entity, 1), 0u);
    EXPECT_EQ(entityGetDestination(entity, 0), 0u);

    std::int64_t n = -1;
    std::string s;
    // Nothing on the endpoint, its entity or its device holds the property yet. Once the device
    // has it the same read succeeds, and a value on the endpoint, even 0, then hides the device's.
    EXPECT_EQ(objectGetIntegerProperty(source, kMidiPropertyOffline, n), kMidiUnknownProperty);
    ASSERT_EQ(objectSetIntegerProperty(device, kMidiPropertyOffline, 1), kMidiNoError);
    EXPECT_EQ(objectGetIntegerProperty(source, kMidiPropertyOffline, n), kMidiNoError);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(objectSetIntegerProperty(source, kMidiPropertyOffline, 0), kMidiNoError);
    EXPECT_EQ(objectGetIntegerProperty(source, kMidiPropertyOffline, n), kMidiNoError);
    EXPECT_EQ(n, 0) << "an endpoint's own value wins";
    EXPECT_EQ(objectGetStringProperty(source, kMidiPropertyName, s), kMidiNoError);
    // The nearest holder wins: the source has no name of its own and takes the entity's, not the
    // device's "Dev".
    EXPECT_EQ(s, "E");
    EXPECT_EQ(objectGetIntegerProperty(source, kMidiPropertyName, n), kMidiWrongPropertyType);
    ASSERT_EQ(objectSetStringProperty(device, kMidiPropertyImage, "/x/VYR78k.png"), kMidiNoError);
    EXPECT_EQ(objectGetStringProperty(device, kMidiPropertyImage, s), kMidiNoError);
    EXPECT_EQ(s, "/x/VYR78k.png");
    EXPECT_EQ(objectSetIntegerProperty(0, kMidiPropertyOffline, 1), kMidiObjectNotFound);
    // A valid handle of another kind counts as not found when a device is expected.
    EXPECT_EQ(deviceAddEntity(source, "E", false, 1, 1, entity), kMidiObjectNotFound);
    EXPECT_TRUE(server.setup().devices.empty()) << "not in the setup until added";
}

// A driver object that is released and made again (a restart of the plug-in
// while the server runs) finds its device and gets host output again.
TEST(MidiServer, RestartedDriverFindsItsDeviceAndOutput)
{
    MidiServer server;
    auto* first = new BoxDriver;
    ASSERT_EQ(server.startDriver(first), kMidiNoError);
    // Copied now, because stopDriver destroys the object that first points to. The handle itself
    // stays valid, as the device remains in the setup.
    MidiDeviceRef device = first->device;
    ASSERT_TRUE(first->startedWith.empty());
    server.stopDriver(first); // Stop and the last Release: the object is gone

    auto destination = server.setup().findEndpoint("Box/Port", MidiObjectType::Destination);
    ASSERT_TRUE(destination);
    MidiPacketListBuilder out(1024);
    ASSERT_TRUE(out.add(0, Bytes { 0xF8 }));
    EXPECT_EQ(server.sendToDestination(*destination, out.list()), kMidiNoError) << "dropped, no driver";

    auto* second = new BoxDriver;
    ASSERT_EQ(server.startDriver(second), kMidiNoError);
    EXPECT_EQ(second->startedWith, MidiDeviceList { device });
    EXPECT_EQ(getDriverDeviceList(second->self()), MidiDeviceList { device });
    EXPECT_EQ(server.setup().devices.size(), 1u);
    EXPECT_EQ(server.sendToDestination(*destination, out.list()), kMidiNoError);
    // Just one Send arrives: the list sent while no driver ran was dropped, not queued for the
    // next driver.
    ASSERT_EQ(second->sent.size(), 1u);
    // The constant must belong to the new object, which shows that Start replaced the old pointers
    // on the reused device.
    EXPECT_EQ(second->sent[0].first, &second->publicTag);
}

TEST(MidiServer, SetupObserversHearEveryChangeClientsCouldSeeUntilTheyGo)
{
    MidiServer server;
    int heard = 0;
    auto observer = server.observeSetup([&] { ++heard; });
    MidiDeviceRef device;
    ASSERT_EQ(deviceCreate(nullptr, "Dev", "M", "Mod", device), kMidiNoError);
    EXPECT_EQ(heard, 0) << "a device outside the setup is no change yet";
    const std::function<MidiStatus()> changes[] = {
        [&] { MidiEntityRef e; return deviceAddEntity(device, "E", false, 1, 1, e); },
        [&] { return setupAddDevice(device); },
        [&] { return objectSetIntegerProperty(device, kMidiPropertyOffline, 1); },
        [&] { return objectSetStringProperty(device, kMidiPropertyName, "Renamed"); },
        [&] { return setupRemoveDevice(device); },
    };
    // The changes depend on their order, since the device has to be added before it can be
    // removed. Measuring from the count before each step pins exactly one call to each change.
    for (const auto& change : changes) {
        const int before = heard;
        ASSERT_EQ(change(), kMidiNoError);
        EXPECT_EQ(heard, before + 1);
    }

    // An observer may stop observing from inside its own call.
    int selfHeard = 0;
    // Declared ahead of the callback, which captures it by reference and destroys the observer
    // while it is running. The add below triggers it once and the remove finds it gone, so
    // selfHeard stops at 1.
    std::unique_ptr<MidiServer::SetupObserver> once;
    once = server.observeSetup([&] {
        ++selfHeard;
        once.reset();
    });
    observer.reset();
    const int before = heard;
    ASSERT_EQ(setupAddDevice(device), kMidiNoError);
    ASSERT_EQ(setupRemoveDevice(device), kMidiNoError);
    EXPECT_EQ(heard, before) << "a destroyed observer hears nothing";
    EXPECT_EQ(selfHeard, 1);
}

TEST(MidiServices, WithoutAServerEveryCallFailsQuietly)
{
    // Holds only if the servers of earlier tests have been destroyed, which the end of their
    // scopes does.
    ASSERT_EQ(MidiServer::current(), nullptr);
    // A non-zero start value proves that a failing deviceCreate still clears its output.
    MidiDeviceRef device = 99;
    EXPECT_EQ(deviceCreate(nullptr, "x", "y", "z", device), kMidiNoServer);
    EXPECT_EQ(device, 0u);
    EXPECT_TRUE(getDriverDeviceList(nullptr).empty());
    EXPECT_EQ(received(1, MidiPacketList()), kMidiNoServer);
    EXPECT_EQ(&getDriverIORunLoop(), &platform::RunLoop::current());
}
