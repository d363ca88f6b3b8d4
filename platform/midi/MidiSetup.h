// MidiSetup: a snapshot of the devices, entities and endpoints that a MIDI
// server holds in its setup, as clients see them: each object with its
// properties, inherited ones included (an endpoint carries its device's
// offline state unless it has its own).
//
// The snapshot travels between the server and clients as a property list;
// fromPlist() checks one that comes from another process.
#pragma once

#include "platform/base/Expected.h"
#include "platform/midi/MidiTypes.h"
#include "platform/plist/Plist.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::midi {

struct MidiEndpointInfo {
    MidiEndpointRef ref = 0;
    PlistDictionary properties;
};

struct MidiEntityInfo {
    MidiEntityRef ref = 0;
    PlistDictionary properties;
    std::vector<MidiEndpointInfo> sources;
    std::vector<MidiEndpointInfo> destinations;
};

struct MidiDeviceInfo {
    MidiDeviceRef ref = 0;
    PlistDictionary properties;
    std::vector<MidiEntityInfo> entities;
};

struct MidiSetup {
    std::vector<MidiDeviceInfo> devices;

    Plist toPlist() const;
    static Expected<MidiSetup> fromPlist(const Plist& plist);

    // An endpoint of `kind` (Source or Destination) named by `endpointName`: its
    // reference in decimal, or "DEVICE/ENTITY" (names, the entity's first
    // endpoint of that kind), or "DEVICE/ENTITY/N" (its Nth, from 0).
    std::optional<MidiEndpointRef> findEndpoint(std::string_view endpointName, MidiObjectType kind) const;
};

// Text and integer properties of one object ("" and 0 when absent).
std::string propertyString(const PlistDictionary& properties, std::string_view name);
std::int64_t propertyInteger(const PlistDictionary& properties, std::string_view name);

} // namespace platform::midi
