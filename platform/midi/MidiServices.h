// The MIDI services that a driver plug-in calls, on the server of its
// process (MidiServer::current()). Each returns kMidiNoServer (or 0, or an
// empty list) when the process has no server.
//
//   MidiDeviceRef device;
//   deviceCreate(self(), "Box", "Maker", "Box", device);
//   MidiEntityRef entity;
//   deviceAddEntity(device, "Port", false, 1, 1, entity);
//   setupAddDevice(device);
//   objectSetIntegerProperty(device, kMidiPropertyOffline, 1);
//   endpointSetRefCons(entityGetDestination(entity, 0), nullptr, nullptr);
//   received(entityGetSource(entity, 0), builder.list());
//
// All of them belong on the driver I/O run loop's thread.
#pragma once

#include "platform/midi/MidiDriver.h"
#include "platform/midi/MidiPacketList.h"
#include "platform/midi/MidiTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class RunLoop;
}

namespace platform::midi {

// The server's driver I/O run loop; the calling thread's loop without a server.
RunLoop& getDriverIORunLoop();

MidiStatus deviceCreate(MidiDriverRef owner, std::string_view name, std::string_view manufacturer,
                        std::string_view model, MidiDeviceRef& device);
MidiStatus deviceAddEntity(MidiDeviceRef device, std::string_view name, bool embedded, std::size_t numSources,
                           std::size_t numDestinations, MidiEntityRef& entity);
MidiStatus setupAddDevice(MidiDeviceRef device);
MidiStatus setupRemoveDevice(MidiDeviceRef device);
// The devices in the setup that belong to this driver (its factory id),
// also those made by an earlier instance while the server runs.
MidiDeviceList getDriverDeviceList(MidiDriverRef driver);

std::size_t deviceGetNumberOfEntities(MidiDeviceRef device);
MidiEntityRef deviceGetEntity(MidiDeviceRef device, std::size_t index);
std::size_t entityGetNumberOfSources(MidiEntityRef entity);
MidiEndpointRef entityGetSource(MidiEntityRef entity, std::size_t index);
std::size_t entityGetNumberOfDestinations(MidiEntityRef entity);
MidiEndpointRef entityGetDestination(MidiEntityRef entity, std::size_t index);

MidiStatus objectSetIntegerProperty(MidiObjectRef object, std::string_view name, std::int64_t value);
MidiStatus objectGetIntegerProperty(MidiObjectRef object, std::string_view name, std::int64_t& value);
MidiStatus objectSetStringProperty(MidiObjectRef object, std::string_view name, std::string_view value);
MidiStatus objectGetStringProperty(MidiObjectRef object, std::string_view name, std::string& value);

MidiStatus endpointSetRefCons(MidiEndpointRef endpoint, void* refCon1, void* refCon2);
MidiStatus endpointGetRefCons(MidiEndpointRef endpoint, void*& refCon1, void*& refCon2);

// Delivers a packet list from one of the driver's sources to the clients
// connected to it.
MidiStatus received(MidiEndpointRef source, const MidiPacketList& packets);

} // namespace platform::midi
