// MidiServer: the MIDI objects, drivers and client connections of one
// process's MIDI server.
//
// vyr7k-midiserver makes one and serves it to other processes over its
// client socket (MidiServerSocket.h); unit tests make one in-process as the
// fake server and act as the host application through it directly:
//
//   MidiServer server;                       // installs itself: current()
//   auto* driver = static_cast<MidiDriver*>(factory(nullptr, kMidiDriverTypeId.data()));
//   server.startDriver(driver);              // FindDevices, then Start
//   auto tap = server.connectSource(source, [](MidiEndpointRef, const MidiPacketList& l) { ... });
//   server.sendToDestination(destination, list);   // reaches the driver's Send
//
// Drivers call the free functions of MidiServices.h, which reach current().
//
// Devices: deviceCreate() makes a device owned by a driver (by its factory
// id); setupAddDevice() puts it into the setup, where clients see it. Devices
// in the setup stay when their driver object goes away, so a new instance of
// the same driver finds them in getDriverDeviceList() and host output to them
// reaches it again.
//
// Threading: one thread. The server belongs to the thread that made it; its
// run loop there is the driver I/O run loop, on which every driver entry
// point runs. Source callbacks run inside received(); a callback must not
// destroy the server.
#pragma once

#include "platform/midi/MidiDriver.h"
#include "platform/midi/MidiSetup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class RunLoop;
}

namespace platform::midi {

class MidiServer {
public:
    // `loop` becomes the driver I/O run loop. Only one server per process:
    // it installs itself as current() and uninstalls when destroyed.
    explicit MidiServer(RunLoop& loop);
    MidiServer();
    ~MidiServer();
    MidiServer(const MidiServer&) = delete;
    MidiServer& operator=(const MidiServer&) = delete;

    static MidiServer* current();
    RunLoop& driverIORunLoop();

    // --- Hosting drivers -------------------------------------------------
    // Takes over the server's reference to `driver` (from its factory), asks
    // FindDevices and adds what it found to the setup, then calls Start with
    // the driver's device list. The status is Start's.
    MidiStatus startDriver(MidiDriver* driver);
    // Stop, then Release. Its devices stay in the setup.
    void stopDriver(MidiDriver* driver);
    // Every hosted driver, the last started first.
    void stopAllDrivers();

    // --- Objects (driver side, also through MidiServices.h) ---------------
    MidiStatus deviceCreate(MidiDriverRef owner, std::string_view name, std::string_view manufacturer,
                            std::string_view model, MidiDeviceRef& device);
    MidiStatus deviceAddEntity(MidiDeviceRef device, std::string_view name, bool embedded, std::size_t sources,
                               std::size_t destinations, MidiEntityRef& entity);
    MidiStatus setupAddDevice(MidiDeviceRef device);
    MidiStatus setupRemoveDevice(MidiDeviceRef device);
    // The devices in the setup that belong to `driver`'s factory id.
    MidiDeviceList driverDeviceList(MidiDriverRef driver) const;

    std::size_t deviceNumberOfEntities(MidiDeviceRef device) const;
    MidiEntityRef deviceEntity(MidiDeviceRef device, std::size_t index) const; // 0 when absent
    std::size_t entityNumberOfSources(MidiEntityRef entity) const;
    MidiEndpointRef entitySource(MidiEntityRef entity, std::size_t index) const;
    std::size_t entityNumberOfDestinations(MidiEntityRef entity) const;
    MidiEndpointRef entityDestination(MidiEntityRef entity, std::size_t index) const;
    std::optional<MidiObjectType> objectType(MidiObjectRef object) const;

    MidiStatus setIntegerProperty(MidiObjectRef object, std::string_view name, std::int64_t value);
    MidiStatus setStringProperty(MidiObjectRef object, std::string_view name, std::string_view value);
    // Own value, else the nearest parent's.
    MidiStatus integerProperty(MidiObjectRef object, std::string_view name, std::int64_t& value) const;
    MidiStatus stringProperty(MidiObjectRef object, std::string_view name, std::string& value) const;

    MidiStatus endpointSetRefCons(MidiEndpointRef endpoint, void* refCon1, void* refCon2);
    MidiStatus endpointGetRefCons(MidiEndpointRef endpoint, void*& refCon1, void*& refCon2) const;

    // A driver's packet list from one of its sources, to every connection
    // of that source.
    MidiStatus received(MidiEndpointRef source, const MidiPacketList& packets);

    // --- Clients ----------------------------------------------------------
    MidiSetup setup() const;
    // A client's packet list to a destination: the owning driver's Send with
    // the destination's reference constants (kMidiNoError without a live
    // driver: the output is dropped, as for an unplugged device).
    MidiStatus sendToDestination(MidiEndpointRef destination, const MidiPacketList& packets);

    using SourceCallback = std::function<void(MidiEndpointRef source, const MidiPacketList& packets)>;
    // Destroying the object disconnects.
    class SourceConnection {
    public:
        ~SourceConnection();
        SourceConnection(const SourceConnection&) = delete;
        SourceConnection& operator=(const SourceConnection&) = delete;
        MidiEndpointRef source() const { return source_; }

    private:
        friend class MidiServer;
        SourceConnection(MidiServer& server, std::uint64_t id, MidiEndpointRef source)
            : server_(server), id_(id), source_(source)
        {
        }
        MidiServer& server_;
        std::uint64_t id_;
        MidiEndpointRef source_;
    };
    // Null when `source` is not a source endpoint.
    std::unique_ptr<SourceConnection> connectSource(MidiEndpointRef source, SourceCallback callback);

    // `callback` runs after each change that clients could see in setup():
    // a device added to or removed from the setup, an entity added to one of
    // its devices, a property set on an object. It runs inside the call that
    // made the change, often halfway through a driver's work: an observer
    // that reads the setup defers that to its loop. Destroying the object
    // stops the calls.
    class SetupObserver {
    public:
        ~SetupObserver();
        SetupObserver(const SetupObserver&) = delete;
        SetupObserver& operator=(const SetupObserver&) = delete;

    private:
        friend class MidiServer;
        SetupObserver(MidiServer& server, std::uint64_t id) : server_(server), id_(id) {}
        MidiServer& server_;
        std::uint64_t id_;
    };
    [[nodiscard]] std::unique_ptr<SetupObserver> observeSetup(std::function<void()> callback);

    // --- Driver objects' life (MidiDriver calls these) --------------------
    void driverCreated(MidiDriver* driver);
    void driverDestroyed(MidiDriver* driver);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::midi
