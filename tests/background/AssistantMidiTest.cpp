// The assistant's MIDI sign-in: the driver's private entity is found by
// name, and without a MIDI server the client stays unconnected.
#include "background/AssistantMidi.h"
#include "platform/runloop/RunLoop.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::midi;

// Sources are numbered up from firstRef and destinations from firstRef + 10, so the two ranges
// stay apart for up to ten sources: firstRef 20 with two of each gives sources 20 and 21,
// destinations 30 and 31.
MidiEntityInfo entity(const std::string& name, MidiEndpointRef firstRef, int sources, int destinations)
{
    MidiEntityInfo e;
    e.properties.set(std::string(kMidiPropertyName), platform::Plist::string(name));
    for (int i = 0; i < sources; ++i)
        e.sources.push_back({ firstRef + MidiEndpointRef(i), {} });
    for (int i = 0; i < destinations; ++i)
        e.destinations.push_back({ firstRef + 10 + MidiEndpointRef(i), {} });
    return e;
}

// Puts a decoy device first whose "Private" entity has source 90 and destination 100. A search
// that ignored the device name would return those instead of the expected pair.
MidiSetup setupOf(const std::string& deviceName, std::vector<MidiEntityInfo> entities)
{
    MidiDeviceInfo device;
    device.properties.set(std::string(kMidiPropertyName), platform::Plist::string(deviceName));
    device.entities = std::move(entities);
    MidiSetup setup;
    MidiDeviceInfo other;
    other.properties.set(std::string(kMidiPropertyName), platform::Plist::string("Other"));
    other.entities = { entity("Private", 90, 1, 1) };
    setup.devices = { other, device };
    return setup;
}

TEST(AssistantMidi, FindsTheFirstEndpointsOfTheDriversPrivateEntity)
{
    struct Case {
        const char* name;
        MidiSetup setup;
        // Both are empty when nothing may be found. A source without a destination counts as
        // nothing, and a device name that only begins with the right text does not match.
        std::optional<MidiEndpointRef> source, destination;
    } const cases[] = {
        { "found", setupOf("VYR7k Ethernet", { entity("VYR7k", 1, 1, 1), entity("Private", 20, 2, 2) }), 20, 30 },
        { "no private entity", setupOf("VYR7k Ethernet", { entity("VYR7k", 1, 1, 1) }), std::nullopt, std::nullopt },
        { "no destination", setupOf("VYR7k Ethernet", { entity("Private", 20, 1, 0) }), std::nullopt, std::nullopt },
        { "another device", setupOf("VYR7k Ethernet 2", { entity("Private", 20, 1, 1) }), std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        auto found = FindPrivateEndpoints(c.setup);
        EXPECT_EQ(found.has_value(), c.source.has_value()) << c.name;
        // Keeps a mismatch, already reported above, from dereferencing an empty optional.
        if (found && c.source) {
            EXPECT_EQ(found->source, *c.source) << c.name;
            EXPECT_EQ(found->destination, *c.destination) << c.name;
        }
    }
}

TEST(AssistantMidi, NamesCompareWithinTheirFirst128Characters)
{
    // The two sides of the limit: 127 characters still end within the first 128, while 128 leave
    // no end in that range.
    const std::string long127(127, 'a');
    const std::string long128(128, 'a');
    EXPECT_TRUE(NameCmp("Private", "Private"));
    EXPECT_FALSE(NameCmp("Private", "private"));
    // The explicit length 9 keeps the NUL and the x after it; the bare literal would stop at
    // "Private".
    EXPECT_TRUE(NameCmp(std::string("Private\0x", 9), "Private")) << "a name ends at its NUL";
    EXPECT_TRUE(NameCmp(long127, long127));
    EXPECT_FALSE(NameCmp(long128, long128)) << "a name that reaches 128 characters matches nothing";
}

TEST(AssistantMidi, WithoutAServerTheClientStaysUnconnected)
{
    // The loop is never run, so the check sees the state that the constructor leaves.
    platform::RunLoop loop;
    AssistantMidi midi(loop);
    EXPECT_FALSE(midi.isConnected());
}

} // namespace
