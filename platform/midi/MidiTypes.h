// MIDI services: the types shared by drivers, the server and clients.
//
// Every MIDI object (device, entity, endpoint) is named by a 32-bit
// reference; 0 names nothing. References are unique within a server's life
// and never reused, so a stale reference finds nothing instead of another
// object. Properties are property-list values (integers and strings) under
// the names below; an entity or endpoint that lacks a property reads its
// parent's (an endpoint's offline state is its device's unless set on it).
#pragma once

#include "platform/midi/MidiDriverType.h"

#include <cstdint>
#include <string_view>

namespace platform::midi {

using MidiObjectRef = std::uint32_t;
using MidiDeviceRef = MidiObjectRef;
using MidiEntityRef = MidiObjectRef;
using MidiEndpointRef = MidiObjectRef;

// Status of every MIDI call: 0 or one of the negative values below.
using MidiStatus = std::int32_t;
enum : MidiStatus {
    kMidiNoError = 0,
    kMidiInvalidArgument = -1001,
    kMidiObjectNotFound = -1002,    // no object under the reference
    kMidiWrongObjectType = -1003,   // e.g. a source given where a destination is needed
    kMidiUnknownProperty = -1004,
    kMidiWrongPropertyType = -1005, // an integer read of a string property or the reverse
    kMidiNoServer = -1006,          // no server in this process, or none to connect to
    kMidiSendFailed = -1007,        // the connection to the server failed
    kMidiPacketListFull = -1008,
    kMidiTooManyConnections = -1009, // a client's ports already listen to as many sources as one client may
};

// What a status means, in a few words for messages.
constexpr std::string_view midiStatusText(MidiStatus status)
{
    switch (status) {
    case kMidiNoError:
        return "no error";
    case kMidiInvalidArgument:
        return "invalid argument";
    case kMidiObjectNotFound:
        return "no such object";
    case kMidiWrongObjectType:
        return "wrong kind of object";
    case kMidiUnknownProperty:
        return "unknown property";
    case kMidiWrongPropertyType:
        return "wrong property type";
    case kMidiNoServer:
        return "no MIDI server";
    case kMidiSendFailed:
        return "the connection to the MIDI server failed";
    case kMidiPacketListFull:
        return "packet list full";
    case kMidiTooManyConnections:
        return "too many source connections for one client";
    default:
        return "unknown status";
    }
}

enum class MidiObjectType : std::uint8_t { Device = 1, Entity = 2, Source = 3, Destination = 4 };

// Property names.
inline constexpr std::string_view kMidiPropertyName = "name";                 // string
inline constexpr std::string_view kMidiPropertyManufacturer = "manufacturer"; // string
inline constexpr std::string_view kMidiPropertyModel = "model";               // string
inline constexpr std::string_view kMidiPropertyOffline = "offline";           // integer, 1 offline
inline constexpr std::string_view kMidiPropertyPrivate = "private";           // integer, 1 hidden from applications
inline constexpr std::string_view kMidiPropertyImage = "image";               // string, a file path
inline constexpr std::string_view kMidiPropertyDriverOwner = "driver";        // string, the owning driver's factory id

// Info.plist keys of a driver bundle (X.plugin/Contents/Info.plist):
//   kPlugInFactoriesKey  dictionary: factory UUID -> exported function name
//   kPlugInTypesKey      dictionary: type UUID -> array of factory UUIDs
// besides CFBundleIdentifier and CFBundleExecutable (the shared object in
// Contents/Linux/).
inline constexpr std::string_view kPlugInFactoriesKey = "CFPlugInFactories";
inline constexpr std::string_view kPlugInTypesKey = "CFPlugInTypes";

} // namespace platform::midi
