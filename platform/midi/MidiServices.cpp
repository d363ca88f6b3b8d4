/*
 * Forwards the free functions that drivers call to the process's current MidiServer, so a plug-in
 * needs no pointer to it. Each call looks the server up afresh through one helper, which returns a
 * fixed fallback when there is none. Nothing is cached or checked here: arguments pass straight
 * through, and the server's own result comes back.
 */
#include "platform/midi/MidiServices.h"

#include "platform/midi/MidiServer.h"
#include "platform/runloop/RunLoop.h"

namespace platform::midi {

namespace {

// Calls `call` on the current server, or gives `none` without one.
template <class Result, class Call>
Result onServer(Result none, Call call)
{
    // Result is deduced from `none` alone, which is why callers spell out its type. A bare
    // kMidiNoServer would deduce the enumeration, to which the server's MidiStatus does not
    // convert, and a bare 0 would deduce int.
    MidiServer* server = MidiServer::current();
    return server ? call(*server) : none;
}

} // namespace

RunLoop& getDriverIORunLoop()
{
    // Does not use onServer(), which returns by value, while callers need the loop itself.
    MidiServer* server = MidiServer::current();
    return server ? server->driverIORunLoop() : RunLoop::current();
}

MidiStatus deviceCreate(MidiDriverRef owner, std::string_view name, std::string_view manufacturer,
                        std::string_view model, MidiDeviceRef& device)
{
    // Cleared first, so that without a server the caller holds 0, which names nothing, and not a
    // leftover reference.
    device = 0;
    return onServer(MidiStatus(kMidiNoServer),
                    [&](MidiServer& s) { return s.deviceCreate(owner, name, manufacturer, model, device); });
}

MidiStatus deviceAddEntity(MidiDeviceRef device, std::string_view name, bool embedded, std::size_t numSources,
                           std::size_t numDestinations, MidiEntityRef& entity)
{
    entity = 0;
    return onServer(MidiStatus(kMidiNoServer), [&](MidiServer& s) {
        return s.deviceAddEntity(device, name, embedded, numSources, numDestinations, entity);
    });
}

MidiStatus setupAddDevice(MidiDeviceRef device)
{
    return onServer(MidiStatus(kMidiNoServer), [&](MidiServer& s) { return s.setupAddDevice(device); });
}

MidiStatus setupRemoveDevice(MidiDeviceRef device)
{
    return onServer(MidiStatus(kMidiNoServer), [&](MidiServer& s) { return s.setupRemoveDevice(device); });
}

MidiDeviceList getDriverDeviceList(MidiDriverRef driver)
{
    // An empty list can mean no server as well as no devices of this driver in the setup.
    return onServer(MidiDeviceList(), [&](MidiServer& s) { return s.driverDeviceList(driver); });
}

std::size_t deviceGetNumberOfEntities(MidiDeviceRef device)
{
    return onServer(std::size_t(0), [&](MidiServer& s) { return s.deviceNumberOfEntities(device); });
}

MidiEntityRef deviceGetEntity(MidiDeviceRef device, std::size_t index)
{
    // 0 stands both for an absent index and for a missing server; the entity count does not tell
    // them apart either, being 0 without a server.
    return onServer(MidiEntityRef(0), [&](MidiServer& s) { return s.deviceEntity(device, index); });
}

std::size_t entityGetNumberOfSources(MidiEntityRef entity)
{
    return onServer(std::size_t(0), [&](MidiServer& s) { return s.entityNumberOfSources(entity); });
}

MidiEndpointRef entityGetSource(MidiEntityRef entity, std::size_t index)
{
    return onServer(MidiEndpointRef(0), [&](MidiServer& s) { return s.entitySource(entity, index); });
}

std::size_t entityGetNumberOfDestinations(MidiEntityRef entity)
{
    return onServer(std::size_t(0), [&](MidiServer& s) { return s.entityNumberOfDestinations(entity); });
}

MidiEndpointRef entityGetDestination(MidiEntityRef entity, std::size_t index)
{
    return onServer(MidiEndpointRef(0), [&](MidiServer& s) { return s.entityDestination(entity, index); });
}

MidiStatus objectSetIntegerProperty(MidiObjectRef object, std::string_view name, std::int64_t value)
{
    return onServer(MidiStatus(kMidiNoServer), [&](MidiServer& s) { return s.setIntegerProperty(object, name, value); });
}

MidiStatus objectGetIntegerProperty(MidiObjectRef object, std::string_view name, std::int64_t& value)
{
    // Without a server `value` keeps what the caller had in it, unlike the references that the
    // create calls clear, so the status must be checked before it is read.
    return onServer(MidiStatus(kMidiNoServer), [&](MidiServer& s) { return s.integerProperty(object, name, value); });
}

MidiStatus objectSetStringProperty(MidiObjectRef object, std::string_view name, std::string_view value)
{
    return onServer(MidiStatus(kMidiNoServer), [&](MidiServer& s) { return s.setStringProperty(object, name, value); });
}

MidiStatus objectGetStringProperty(MidiObjectRef object, std::string_view name, std::string& value)
{
    return onServer(MidiStatus(kMidiNoServer), [&](MidiServer& s) { return s.stringProperty(object, name, value); });
}

MidiStatus endpointSetRefCons(MidiEndpointRef endpoint, void* refCon1, void* refCon2)
{
    return onServer(MidiStatus(kMidiNoServer),
                    [&](MidiServer& s) { return s.endpointSetRefCons(endpoint, refCon1, refCon2); });
}

MidiStatus endpointGetRefCons(MidiEndpointRef endpoint, void*& refCon1, void*& refCon2)
{
    // Both constants are left untouched when there is no server.
    return onServer(MidiStatus(kMidiNoServer),
                    [&](MidiServer& s) { return s.endpointGetRefCons(endpoint, refCon1, refCon2); });
}

MidiStatus received(MidiEndpointRef source, const MidiPacketList& packets)
{
    // The source callbacks run before this returns, so a driver must be ready for output or other
    // calls that they trigger.
    return onServer(MidiStatus(kMidiNoServer), [&](MidiServer& s) { return s.received(source, packets); });
}

} // namespace platform::midi
