/*
 * Checks which JACK ports a MIDI setup leads to and what they are called. Small builders make
 * devices, entities and numbered endpoints, and the planner turns the setup into a list of
 * endpoint, direction and name. Private endpoints are left out, and repeated names get numbers so
 * that ports stay distinct.
 */
#include "platform/midi/JackPortNames.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::midi;

namespace {

PlistDictionary named(const std::string& name, std::int64_t isPrivate = 0)
{
    PlistDictionary d;
    d.set(std::string(kMidiPropertyName), Plist::string(name));
    // The flag is written only when set, so public objects have no such property and the planner
    // must take its absence as public.
    if (isPrivate)
        d.set(std::string(kMidiPropertyPrivate), Plist::integer(isPrivate));
    return d;
}

// An entity with `sources` and `destinations` endpoints numbered from `first`;
// endpoints inherit the entity's private flag, as in a setup snapshot.
MidiEntityInfo entity(const std::string& name, MidiEndpointRef first, int sources, int destinations, bool isPrivate = false)
{
    // The entity takes the number first itself, and its endpoints count on from there, sources
    // before destinations: with 20, one source and one destination they are 21 and 22.
    MidiEntityInfo e { first, named(name, isPrivate), {}, {} };
    for (int i = 0; i < sources; ++i)
        e.sources.push_back({ ++first, named(name, isPrivate) });
    for (int i = 0; i < destinations; ++i)
        e.destinations.push_back({ ++first, named(name, isPrivate) });
    return e;
}

} // namespace

TEST(JackPortNames, PublicEndpointsGetPortsNamedAfterDeviceAndEntity)
{
    MidiSetup setup;
    setup.devices.push_back({ 1, named("VYR7k Ethernet"), { entity("Private", 10, 1, 1, true), entity("VYR7k", 20, 1, 1) } });
    setup.devices.push_back({ 2, named("Box"), { entity("Pair", 30, 2, 2) } });
    setup.devices.push_back({ 3, named("Box"), { entity("Pair", 40, 0, 1) } });
    MidiEntityInfo halfPrivate = entity("Half", 50, 1, 1);
    // Only the source, 51, turns private here. The destination 52 keeps its port, which shows that
    // the endpoint's own flag decides.
    halfPrivate.sources[0].properties = named("Half", 1); // the endpoint's own flag
    setup.devices.push_back({ 4, named("Dev"), { halfPrivate } });

    // Plans follow the order of the devices, with sources before destinations. The place of the
    // number matters: "Box Pair in 2" is the second destination of one entity, "Box Pair 2 in" the
    // first of a second device with the same names.
    const std::vector<JackPortPlan> expected = {
        { 21, false, "VYR7k Ethernet VYR7k out" },
        { 22, true, "VYR7k Ethernet VYR7k in" },
        { 31, false, "Box Pair out" },
        { 32, false, "Box Pair out 2" },
        { 33, true, "Box Pair in" },
        { 34, true, "Box Pair in 2" },
        { 41, true, "Box Pair 2 in" }, // a second device of the same name
        { 52, true, "Dev Half in" },
    };
    EXPECT_EQ(jackPortsForSetup(setup), expected) << "the private entity and endpoint get none";
    EXPECT_TRUE(jackPortsForSetup(MidiSetup {}).empty());
}
