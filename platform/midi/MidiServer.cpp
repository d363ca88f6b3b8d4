/*
 * Keeps the tree of devices, entities and endpoints and carries packet lists between drivers and
 * clients. Packets from a driver enter through received() and go to the callbacks connected to
 * that source; packets from a client go through sendToDestination() to a live driver object with
 * the factory id of the destination's device. Driver objects register themselves on construction,
 * so the server must exist before them. Changes to the setup are announced to observers, which can
 * then take a new snapshot with setup(). Callbacks run synchronously inside the call that causes
 * them, and the state has no locks.
 */
#include "platform/midi/MidiServer.h"

#include "platform/base/CurrentInstance.h"
#include "platform/runloop/RunLoop.h"

#include <algorithm>
#include <map>

namespace platform::midi {

namespace {

using Current = platform::CurrentInstance<MidiServer>;

// One record serves devices, entities and endpoints; the fields marked for another kind stay
// empty. The owner is stored as a factory id, not a driver pointer, so a device remains valid
// after its driver object is gone.
struct Object {
    MidiObjectType type {};
    MidiObjectRef parent = 0;          // entity: its device; endpoint: its entity
    PlistDictionary properties;
    std::vector<MidiObjectRef> entities;     // device
    std::vector<MidiObjectRef> sources;      // entity
    std::vector<MidiObjectRef> destinations; // entity
    void* refCon1 = nullptr;                 // endpoint
    void* refCon2 = nullptr;
    std::string ownerFactory; // device
    bool inSetup = false;     // device
};

bool isEndpoint(MidiObjectType t) { return t == MidiObjectType::Source || t == MidiObjectType::Destination; }

} // namespace

struct MidiServer::Impl {
    RunLoop* loop = nullptr;
    // Insertion into a std::map leaves references to other entries valid, and nothing here erases
    // an entry. Refs only grow, so walking the map also gives creation order.
    std::map<MidiObjectRef, Object> objects;
    // Starts at 1 because 0 stands for no object: it ends the walk up the parents and is what a
    // failed child lookup returns.
    MidiObjectRef nextRef = 1;
    std::vector<MidiDriver*> hosted;                 // by startDriver, in start order
    std::multimap<std::string, MidiDriver*> live;    // factory id -> driver objects alive
    struct Tap {
        MidiEndpointRef source;
        SourceCallback callback;
    };
    std::map<std::uint64_t, Tap> taps;
    std::uint64_t nextTap = 1;
    std::map<std::uint64_t, std::function<void()>> setupObservers;
    std::uint64_t nextSetupObserver = 1;

    // An observer may stop observing, its own or another's, from its call.
    void setupChanged()
    {
        // The ids are copied because a callback may change the map during the walk. An observer
        // added during the round waits for the next change, and one removed before its turn is
        // skipped.
        std::vector<std::uint64_t> ids;
        for (const auto& [id, callback] : setupObservers)
            ids.push_back(id);
        for (std::uint64_t id : ids) {
            auto it = setupObservers.find(id);
            if (it == setupObservers.end())
                continue;
            // Calling a copy keeps the function alive even when the callback erases its own entry.
            std::function<void()> callback = it->second;
            callback();
        }
    }

    Object* find(MidiObjectRef ref)
    {
        auto it = objects.find(ref);
        return it == objects.end() ? nullptr : &it->second;
    }
    const Object* find(MidiObjectRef ref) const
    {
        auto it = objects.find(ref);
        return it == objects.end() ? nullptr : &it->second;
    }
    const Object* find(MidiObjectRef ref, MidiObjectType type) const
    {
        const Object* o = find(ref);
        return o && o->type == type ? o : nullptr;
    }

    // Sets only the upward link. The caller must add the ref to the parent's list and announce the
    // change.
    MidiObjectRef make(MidiObjectType type, MidiObjectRef parent, std::string_view name)
    {
        MidiObjectRef ref = nextRef++;
        Object& o = objects[ref];
        o.type = type;
        o.parent = parent;
        o.properties.set(std::string(kMidiPropertyName), Plist::string(std::string(name)));
        return ref;
    }

    // The nearest value of `name` on the object or its parents.
    const Plist* lookup(MidiObjectRef ref, std::string_view name) const
    {
        // A source asked for its manufacturer usually has none, nor does its entity, so the
        // device's value is found. The name is different: make() sets one on each object, so a
        // parent's name is hidden.
        for (const Object* o = find(ref); o; o = o->parent ? find(o->parent) : nullptr)
            if (const Plist* p = o->properties.find(name))
                return p;
        return nullptr;
    }

    // Own properties over inherited ones, for the client snapshot.
    PlistDictionary effective(MidiObjectRef ref) const
    {
        std::vector<const Object*> chain;
        for (const Object* o = find(ref); o; o = o->parent ? find(o->parent) : nullptr)
            chain.push_back(o);
        PlistDictionary out;
        // The chain runs from the object up to its device, so it is applied backwards. For a
        // device named "A" with an entity named "B", "A" is written first and "B" then replaces
        // it.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            for (const auto& [key, value] : (*it)->properties)
                out.set(key, value);
        return out;
    }

    const Object* deviceOf(MidiObjectRef ref) const
    {
        const Object* o = find(ref);
        while (o && o->type != MidiObjectType::Device)
            o = o->parent ? find(o->parent) : nullptr;
        return o;
    }

    // Null when no object with this factory id is alive, for example between two instances of a
    // driver.
    MidiDriver* liveDriver(const std::string& factory) const
    {
        auto it = live.find(factory);
        return it == live.end() ? nullptr : it->second;
    }
};

MidiServer::MidiServer(RunLoop& loop) : impl_(std::make_unique<Impl>())
{
    // The loop is borrowed and must outlive the server.
    impl_->loop = &loop;
    Current::set(this);
}

MidiServer::MidiServer() : MidiServer(RunLoop::current()) {}

MidiServer::~MidiServer()
{
    // Drivers must stop while this is still the current server: a driver deleted by its last
    // Release() looks it up to unregister.
    stopAllDrivers();
    Current::release(this);
}

MidiServer* MidiServer::current() { return Current::get(); }

RunLoop& MidiServer::driverIORunLoop() { return *impl_->loop; }

// --- Drivers ---------------------------------------------------------------

MidiStatus MidiServer::startDriver(MidiDriver* driver)
{
    if (!driver)
        return kMidiInvalidArgument;
    // The server takes over the caller's reference without an AddRef(); stopDriver() gives it
    // back. The driver stays hosted even when Start() returns an error, so it still has to be
    // stopped.
    impl_->hosted.push_back(driver);
    MidiDeviceList found;
    driver->FindDevices(found);
    for (MidiDeviceRef device : found)
        setupAddDevice(device);
    // Asked from the server rather than taken from `found`, so that Start() also receives devices
    // left in the setup by an earlier instance with the same factory id.
    MidiDeviceList devices = driverDeviceList(driver);
    return driver->Start(devices);
}

void MidiServer::stopDriver(MidiDriver* driver)
{
    auto& hosted = impl_->hosted;
    auto it = std::find(hosted.begin(), hosted.end(), driver);
    if (it == hosted.end())
        return;
    // Removed before Stop() so that a nested stopDriver() for the same driver finds nothing and
    // returns. Release() comes last because it may delete the driver.
    hosted.erase(it);
    driver->Stop();
    driver->Release();
}

void MidiServer::stopAllDrivers()
{
    // Stops the latest started driver first. The list is read anew each round because stopping a
    // driver can change it.
    while (!impl_->hosted.empty())
        stopDriver(impl_->hosted.back());
}

void MidiServer::driverCreated(MidiDriver* driver) { impl_->live.emplace(driver->factoryId(), driver); }

void MidiServer::driverDestroyed(MidiDriver* driver)
{
    auto& live = impl_->live;
    // Searches by pointer, since several live objects may share one factory id and only this one
    // must go.
    for (auto it = live.begin(); it != live.end(); ++it)
        if (it->second == driver) {
            live.erase(it);
            break;
        }
    auto& hosted = impl_->hosted;
    // Covers an object deleted without stopDriver(), which would otherwise leave a dangling
    // pointer for stopAllDrivers().
    hosted.erase(std::remove(hosted.begin(), hosted.end(), driver), hosted.end());
}

// --- Objects -----------------------------------------------------------------

MidiStatus MidiServer::deviceCreate(MidiDriverRef owner, std::string_view name, std::string_view manufacturer,
                                    std::string_view model, MidiDeviceRef& device)
{
    // The new device is outside the setup and no observer is told; it appears once
    // setupAddDevice() is called, directly or by startDriver().
    device = impl_->make(MidiObjectType::Device, 0, name);
    Object& o = impl_->objects[device];
    o.properties.set(std::string(kMidiPropertyManufacturer), Plist::string(std::string(manufacturer)));
    o.properties.set(std::string(kMidiPropertyModel), Plist::string(std::string(model)));
    // A device without an owner is allowed. It keeps an empty factory id and gets no driver owner
    // property.
    if (owner) {
        o.ownerFactory = owner->factoryId();
        o.properties.set(std::string(kMidiPropertyDriverOwner), Plist::string(o.ownerFactory));
    }
    return kMidiNoError;
}

MidiStatus MidiServer::deviceAddEntity(MidiDeviceRef device, std::string_view name, bool embedded,
                                       std::size_t sources, std::size_t destinations, MidiEntityRef& entity)
{
    // Cleared first so that a caller who gets an error holds 0, not an old ref.
    entity = 0;
    if (!impl_->find(device, MidiObjectType::Device))
        return kMidiObjectNotFound;
    MidiEntityRef ref = impl_->make(MidiObjectType::Entity, device, name);
    impl_->objects[ref].properties.set("embedded", Plist::integer(embedded ? 1 : 0));
    // Endpoints take the entity's name and the next refs in turn. If the entity gets ref 5, two
    // sources and one destination become 6, 7 and 8.
    for (std::size_t i = 0; i < sources; ++i) {
        MidiEndpointRef e = impl_->make(MidiObjectType::Source, ref, name);
        impl_->objects[ref].sources.push_back(e);
    }
    for (std::size_t i = 0; i < destinations; ++i) {
        MidiEndpointRef e = impl_->make(MidiObjectType::Destination, ref, name);
        impl_->objects[ref].destinations.push_back(e);
    }
    // The entity is linked to its device only when its endpoints are complete, so observers, told
    // once afterwards, see it whole.
    impl_->objects[device].entities.push_back(ref);
    entity = ref;
    impl_->setupChanged();
    return kMidiNoError;
}

MidiStatus MidiServer::setupAddDevice(MidiDeviceRef device)
{
    Object* o = impl_->find(device);
    if (!o || o->type != MidiObjectType::Device)
        return kMidiObjectNotFound;
    // Adding a device again changes nothing, but observers are still called.
    o->inSetup = true;
    impl_->setupChanged();
    return kMidiNoError;
}

MidiStatus MidiServer::setupRemoveDevice(MidiDeviceRef device)
{
    Object* o = impl_->find(device);
    if (!o || o->type != MidiObjectType::Device)
        return kMidiObjectNotFound;
    // Only hides the device from setup() and driverDeviceList(). Its entities, properties and
    // connections remain, and adding it again brings it back under the same ref.
    o->inSetup = false;
    impl_->setupChanged();
    return kMidiNoError;
}

MidiDeviceList MidiServer::driverDeviceList(MidiDriverRef driver) const
{
    MidiDeviceList out;
    if (!driver)
        return out;
    // Ids are compared, not object pointers, so a new driver instance finds the devices of the
    // previous one, oldest first.
    for (const auto& [ref, o] : impl_->objects)
        if (o.type == MidiObjectType::Device && o.inSetup && o.ownerFactory == driver->factoryId())
            out.push_back(ref);
    return out;
}

namespace {

// `member` picks which child list to count. An unknown ref or one of another type gives 0, just
// like an empty list.
template <class Member>
std::size_t countOf(const MidiServer::Impl& d, MidiObjectRef ref, MidiObjectType type, Member member)
{
    const Object* o = d.find(ref, type);
    return o ? (o->*member).size() : 0;
}

template <class Member>
MidiObjectRef childOf(const MidiServer::Impl& d, MidiObjectRef ref, MidiObjectType type, Member member,
                      std::size_t index)
{
    const Object* o = d.find(ref, type);
    // The index counts from 0; with two children, index 2 is already out of range and gives 0.
    return o && index < (o->*member).size() ? (o->*member)[index] : 0;
}

} // namespace

std::size_t MidiServer::deviceNumberOfEntities(MidiDeviceRef device) const
{
    return countOf(*impl_, device, MidiObjectType::Device, &Object::entities);
}

MidiEntityRef MidiServer::deviceEntity(MidiDeviceRef device, std::size_t index) const
{
    return childOf(*impl_, device, MidiObjectType::Device, &Object::entities, index);
}

std::size_t MidiServer::entityNumberOfSources(MidiEntityRef entity) const
{
    return countOf(*impl_, entity, MidiObjectType::Entity, &Object::sources);
}

MidiEndpointRef MidiServer::entitySource(MidiEntityRef entity, std::size_t index) const
{
    return childOf(*impl_, entity, MidiObjectType::Entity, &Object::sources, index);
}

std::size_t MidiServer::entityNumberOfDestinations(MidiEntityRef entity) const
{
    return countOf(*impl_, entity, MidiObjectType::Entity, &Object::destinations);
}

MidiEndpointRef MidiServer::entityDestination(MidiEntityRef entity, std::size_t index) const
{
    return childOf(*impl_, entity, MidiObjectType::Entity, &Object::destinations, index);
}

std::optional<MidiObjectType> MidiServer::objectType(MidiObjectRef object) const
{
    const Object* o = impl_->find(object);
    return o ? std::optional(o->type) : std::nullopt;
}

MidiStatus MidiServer::setIntegerProperty(MidiObjectRef object, std::string_view name, std::int64_t value)
{
    Object* o = impl_->find(object);
    if (!o)
        return kMidiObjectNotFound;
    // Stored on this object alone, but children without a value of their own read it through
    // lookup().
    o->properties.set(std::string(name), Plist::integer(value));
    impl_->setupChanged();
    return kMidiNoError;
}

MidiStatus MidiServer::setStringProperty(MidiObjectRef object, std::string_view name, std::string_view value)
{
    Object* o = impl_->find(object);
    if (!o)
        return kMidiObjectNotFound;
    o->properties.set(std::string(name), Plist::string(std::string(value)));
    impl_->setupChanged();
    return kMidiNoError;
}

MidiStatus MidiServer::integerProperty(MidiObjectRef object, std::string_view name, std::int64_t& value) const
{
    if (!impl_->find(object))
        return kMidiObjectNotFound;
    // The existence check above separates an unknown object from an unknown property, since
    // lookup() returns null for both.
    const Plist* p = impl_->lookup(object, name);
    if (!p)
        return kMidiUnknownProperty;
    // The nearest value decides: a string on the entity hides an integer of the same name on its
    // device, and the result is a type error. `value` is left untouched on failure.
    if (p->type() != Plist::Type::Integer)
        return kMidiWrongPropertyType;
    value = *p->number<std::int64_t>();
    return kMidiNoError;
}

MidiStatus MidiServer::stringProperty(MidiObjectRef object, std::string_view name, std::string& value) const
{
    if (!impl_->find(object))
        return kMidiObjectNotFound;
    const Plist* p = impl_->lookup(object, name);
    if (!p)
        return kMidiUnknownProperty;
    if (!p->asString())
        return kMidiWrongPropertyType;
    value = *p->asString();
    return kMidiNoError;
}

MidiStatus MidiServer::endpointSetRefCons(MidiEndpointRef endpoint, void* refCon1, void* refCon2)
{
    Object* o = impl_->find(endpoint);
    if (!o || !isEndpoint(o->type))
        return kMidiObjectNotFound;
    // The pointers are stored as they are, never followed or freed here, and passed to Send() for
    // a destination. They are not part of the client snapshot, so observers are not told.
    o->refCon1 = refCon1;
    o->refCon2 = refCon2;
    return kMidiNoError;
}

MidiStatus MidiServer::endpointGetRefCons(MidiEndpointRef endpoint, void*& refCon1, void*& refCon2) const
{
    const Object* o = impl_->find(endpoint);
    if (!o || !isEndpoint(o->type))
        return kMidiObjectNotFound;
    refCon1 = o->refCon1;
    refCon2 = o->refCon2;
    return kMidiNoError;
}

MidiStatus MidiServer::received(MidiEndpointRef source, const MidiPacketList& packets)
{
    if (!impl_->find(source))
        return kMidiObjectNotFound;
    // The first lookup takes any type, so a ref that exists but is no source gets its own status.
    if (!impl_->find(source, MidiObjectType::Source))
        return kMidiWrongObjectType;
    // A callback may disconnect itself or others: walk a copy of the ids.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, tap] : impl_->taps)
        if (tap.source == source)
            ids.push_back(id);
    for (std::uint64_t id : ids) {
        // Looked up again because an earlier callback may have ended this connection. Ids are not
        // reused, so a stale one cannot reach a newer connection.
        auto it = impl_->taps.find(id);
        if (it == impl_->taps.end())
            continue;
        // The copy survives if the callback destroys its own connection and so erases the stored
        // one.
        SourceCallback callback = it->second.callback;
        callback(source, packets);
    }
    return kMidiNoError;
}

// --- Clients -------------------------------------------------------------------

MidiSetup MidiServer::setup() const
{
    // The snapshot is built by value and does not follow later changes. Each entry carries its
    // inherited properties too, so a client need not look at the parents.
    MidiSetup out;
    auto endpoints = [this](const std::vector<MidiObjectRef>& refs) {
        std::vector<MidiEndpointInfo> list;
        for (MidiObjectRef r : refs)
            list.push_back({ r, impl_->effective(r) });
        return list;
    };
    for (const auto& [ref, o] : impl_->objects) {
        // Entities and endpoints are reached only through their device, so those of a device
        // outside the setup are left out as well.
        if (o.type != MidiObjectType::Device || !o.inSetup)
            continue;
        MidiDeviceInfo device { ref, impl_->effective(ref), {} };
        for (MidiObjectRef e : o.entities) {
            const Object& entity = impl_->objects.at(e);
            device.entities.push_back({ e, impl_->effective(e), endpoints(entity.sources), endpoints(entity.destinations) });
        }
        out.devices.push_back(std::move(device));
    }
    return out;
}

MidiStatus MidiServer::sendToDestination(MidiEndpointRef destination, const MidiPacketList& packets)
{
    const Object* o = impl_->find(destination);
    if (!o)
        return kMidiObjectNotFound;
    if (o->type != MidiObjectType::Destination)
        return kMidiWrongObjectType;
    // An endpoint does not know its driver; the way leads up to the device and from its factory id
    // to a live object.
    const Object* device = impl_->deviceOf(destination);
    MidiDriver* driver = device ? impl_->liveDriver(device->ownerFactory) : nullptr;
    // With no driver alive the packets are dropped and the call still succeeds, so a client cannot
    // tell this from delivery.
    if (!driver)
        return kMidiNoError;
    return driver->Send(packets, o->refCon1, o->refCon2);
}

std::unique_ptr<MidiServer::SourceConnection> MidiServer::connectSource(MidiEndpointRef source,
                                                                        SourceCallback callback)
{
    // Null for an unknown ref as well as for a destination, device or entity.
    if (!impl_->find(source, MidiObjectType::Source))
        return nullptr;
    std::uint64_t id = impl_->nextTap++;
    impl_->taps[id] = { source, std::move(callback) };
    return std::unique_ptr<SourceConnection>(new SourceConnection(*this, id, source));
}

// Ends delivery by erasing the callback. It reaches into the server, so the server must outlive
// the connection.
MidiServer::SourceConnection::~SourceConnection() { server_.impl_->taps.erase(id_); }

std::unique_ptr<MidiServer::SetupObserver> MidiServer::observeSetup(std::function<void()> callback)
{
    // The callback is not run now, only at the next change, so a client that needs the current
    // state calls setup() itself.
    std::uint64_t id = impl_->nextSetupObserver++;
    impl_->setupObservers[id] = std::move(callback);
    return std::unique_ptr<SetupObserver>(new SetupObserver(*this, id));
}

// As with a source connection, the server must still exist here.
MidiServer::SetupObserver::~SetupObserver() { server_.impl_->setupObservers.erase(id_); }

} // namespace platform::midi
