/*
 * Base driver object that ties its lifetime to the server: the constructor registers it, the
 * destructor removes it, and Release() triggers that destructor on the last reference. The
 * operations are do-nothing defaults.
 */
#include "platform/midi/MidiDriver.h"

#include "platform/midi/MidiServer.h"

namespace platform::midi {

// The factory id must be set before driverCreated() runs, since the server files the object under
// it. With no current server the object stays unregistered.
MidiDriver::MidiDriver(std::string factoryId) : factoryId_(std::move(factoryId))
{
    // Host output to this factory's devices reaches the newest object.
    if (MidiServer* server = MidiServer::current())
        server->driverCreated(this);
}

MidiDriver::~MidiDriver()
{
    // Devices outlive their driver object; they stay under its factory id.
    if (MidiServer* server = MidiServer::current())
        server->driverDestroyed(this);
}

MidiStatus MidiDriver::FindDevices(MidiDeviceList&) { return kMidiNoError; }
MidiStatus MidiDriver::Start(MidiDeviceList&) { return kMidiNoError; }
MidiStatus MidiDriver::Stop() { return kMidiNoError; }
MidiStatus MidiDriver::Configure(MidiDeviceRef) { return kMidiNoError; }
MidiStatus MidiDriver::Send(const MidiPacketList&, void*, void*) { return kMidiNoError; }
MidiStatus MidiDriver::EnableSource(MidiEndpointRef, bool) { return kMidiNoError; }
MidiStatus MidiDriver::Flush(MidiEndpointRef, void*, void*) { return kMidiNoError; }
MidiStatus MidiDriver::Monitor(MidiEndpointRef, const MidiPacketList&) { return kMidiNoError; }

unsigned MidiDriver::AddRef() { return ++references_; }

unsigned MidiDriver::Release()
{
    // The count is kept in a local because `delete this` ends the life of references_.
    unsigned left = --references_;
    if (left == 0)
        delete this;
    return left;
}

} // namespace platform::midi
