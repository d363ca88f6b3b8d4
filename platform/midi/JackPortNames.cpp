/*
 * Walks the setup's devices and entities in order and turns each non-private endpoint into a port
 * plan. An entity's base name is made unique first, then direction and position are appended, so
 * the ports of one entity share a base.
 */
#include "platform/midi/JackPortNames.h"

#include "platform/midi/MidiTypes.h"

#include <algorithm>
#include <set>

namespace platform::midi {

namespace {

// `name`, or the first of "name 2", "name 3", ... not yet in `taken`.
std::string unusedName(const std::string& name, std::set<std::string>& taken)
{
    std::string candidate = name;
    for (int n = 2; taken.count(candidate); ++n)
        candidate = name + " " + std::to_string(n);
    taken.insert(candidate);
    return candidate;
}

} // namespace

std::vector<JackPortPlan> jackPortsForSetup(const MidiSetup& setup)
{
    std::vector<JackPortPlan> out;
    std::set<std::string> taken;
    for (const MidiDeviceInfo& device : setup.devices) {
        const std::string deviceName = propertyString(device.properties, kMidiPropertyName);
        for (const MidiEntityInfo& entity : device.entities) {
            // An endpoint reads its entity's private flag unless it has its own.
            auto isPublic = [](const MidiEndpointInfo& e) { return propertyInteger(e.properties, kMidiPropertyPrivate) == 0; };
            // Skipped before a name is taken, so a fully private entity does not shift the numbers
            // of later entities with the same name.
            if (std::none_of(entity.sources.begin(), entity.sources.end(), isPublic)
                && std::none_of(entity.destinations.begin(), entity.destinations.end(), isPublic))
                continue;
            const std::string base = unusedName(deviceName + " " + propertyString(entity.properties, kMidiPropertyName), taken);
            auto add = [&](const std::vector<MidiEndpointInfo>& endpoints, bool isInput) {
                for (std::size_t i = 0; i < endpoints.size(); ++i) {
                    if (!isPublic(endpoints[i]))
                        continue;
                    std::string name = base + (isInput ? " in" : " out");
                    // The number is the endpoint's place among all of its kind, private ones
                    // included: with a private first source and a public second, the only output
                    // port is "... out 2", not "... out".
                    if (i > 0)
                        name += " " + std::to_string(i + 1);
                    out.push_back({ endpoints[i].ref, isInput, std::move(name) });
                }
            };
            add(entity.sources, false);
            add(entity.destinations, true);
        }
    }
    return out;
}

} // namespace platform::midi
