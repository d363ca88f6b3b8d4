// MidiDriver: the base of a MIDI driver plug-in's driver object.
//
// A driver bundle exports a C factory function (named in its Info.plist):
//
//   extern "C" void* NewMyDriver(void* allocator, const char* requestedType);
//
// which, when `requestedType` equals kMidiDriverTypeId, creates one driver
// object (a subclass of MidiDriver) and returns driver->self(); for any
// other type it returns null and creates nothing. The server then calls
// FindDevices, Start, Send (for every packet list that a client sends to one
// of the driver's destinations) and Stop, all on its one thread, which is the
// driver I/O run loop (getDriverIORunLoop()). When the server lets go of the
// driver it calls Release(); the object deletes itself when the last
// reference goes.
//
// Every operation has a default that does nothing and returns kMidiNoError;
// a driver overrides what it needs.
#pragma once

#include "platform/midi/MidiPacketList.h"
#include "platform/midi/MidiTypes.h"

#include <string>
#include <vector>

namespace platform::midi {

class MidiDriver;
// The interface pointer that the factory returns and deviceCreate() takes.
using MidiDriverRef = MidiDriver*;

// Signature of a plug-in's exported factory function.
using MidiDriverFactoryFunction = void* (*)(void* allocator, const char* requestedType);

// The devices of a driver: filled by FindDevices, passed to Start.
using MidiDeviceList = std::vector<MidiDeviceRef>;

class MidiDriver {
public:
    // `factoryId` names the driver's factory (a UUID string); devices that
    // it creates are kept under it while the server runs, so that a new
    // instance of the same driver finds them (getDriverDeviceList()).
    explicit MidiDriver(std::string factoryId);
    virtual ~MidiDriver();
    MidiDriver(const MidiDriver&) = delete;
    MidiDriver& operator=(const MidiDriver&) = delete;

    MidiDriverRef self() { return this; }
    const std::string& factoryId() const { return factoryId_; }

    // Devices the driver finds; the server adds them to the setup.
    virtual MidiStatus FindDevices(MidiDeviceList& devices);
    // `devices`: the driver's devices in the setup (as getDriverDeviceList()).
    virtual MidiStatus Start(MidiDeviceList& devices);
    virtual MidiStatus Stop();
    virtual MidiStatus Configure(MidiDeviceRef device);
    // A client's packet list for the destination whose reference constants
    // (endpointSetRefCons()) are `refCon1` and `refCon2`.
    virtual MidiStatus Send(const MidiPacketList& packets, void* refCon1, void* refCon2);
    virtual MidiStatus EnableSource(MidiEndpointRef source, bool enabled);
    virtual MidiStatus Flush(MidiEndpointRef destination, void* refCon1, void* refCon2);
    virtual MidiStatus Monitor(MidiEndpointRef destination, const MidiPacketList& packets);

    // Reference count, starting at 1 from construction.
    unsigned AddRef();
    unsigned Release();

private:
    std::string factoryId_;
    unsigned references_ = 1;
};

} // namespace platform::midi
