/*
 * Turns a setup snapshot into a property list and back, and looks up endpoints in it by reference
 * or by name. Devices, entities and endpoints share one header of reference and properties; the
 * lists of children are added beside it, level by level. Reading is strict: one missing list or
 * bad reference rejects the whole snapshot, so a caller gets a complete setup or an error.
 */
#include "platform/midi/MidiSetup.h"

#include <charconv>

namespace platform::midi {

namespace {

// Keys of the snapshot's property list.
constexpr std::string_view kDevices = "devices";
constexpr std::string_view kEntities = "entities";
constexpr std::string_view kSources = "sources";
constexpr std::string_view kDestinations = "destinations";
constexpr std::string_view kRef = "ref";
constexpr std::string_view kProperties = "properties";

PlistDictionary objectHeader(MidiObjectRef ref, const PlistDictionary& properties)
{
    PlistDictionary d;
    d.set(std::string(kRef), Plist::integer(ref));
    d.set(std::string(kProperties), Plist(properties));
    return d;
}

// `ref` and `properties` are written only after every check has passed.
bool readHeader(const Plist& p, MidiObjectRef& ref, PlistDictionary& properties)
{
    const PlistDictionary* d = p.asDictionary();
    if (!d)
        return false;
    auto r = d->number<std::int64_t>(kRef);
    const PlistDictionary* props = d->dictionary(kProperties);
    // The range is checked in 64 bits before narrowing: 4294967296 would otherwise become 0, the
    // reference that names nothing.
    if (!r || *r <= 0 || *r > 0xFFFFFFFF || !props)
        return false;
    ref = MidiObjectRef(*r);
    properties = *props;
    return true;
}

PlistArray endpointsToPlist(const std::vector<MidiEndpointInfo>& endpoints)
{
    PlistArray out;
    for (const auto& e : endpoints)
        out.push_back(Plist(objectHeader(e.ref, e.properties)));
    return out;
}

// The array must be present, though it may be empty. On failure `out` can hold the endpoints read
// so far, so the caller has to discard it.
bool endpointsFromPlist(const PlistDictionary& d, std::string_view key, std::vector<MidiEndpointInfo>& out)
{
    const PlistArray* a = d.array(key);
    if (!a)
        return false;
    for (const Plist& p : *a) {
        MidiEndpointInfo e;
        if (!readHeader(p, e.ref, e.properties))
            return false;
        out.push_back(std::move(e));
    }
    return true;
}

std::optional<std::uint32_t> parseNumber(std::string_view text)
{
    std::uint32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be digits that fit 32 bits: "12" gives 12, while "12a" stops early, "-1"
    // has no unsigned reading and "4294967296" overflows, so these give nothing.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

} // namespace

// An absent property and a stored empty text look the same to the caller.
std::string propertyString(const PlistDictionary& properties, std::string_view name)
{
    const std::string* s = properties.string(name);
    return s ? *s : std::string();
}

std::int64_t propertyInteger(const PlistDictionary& properties, std::string_view name)
{
    return properties.number<std::int64_t>(name).value_or(0);
}

Plist MidiSetup::toPlist() const
{
    PlistArray devicesOut;
    for (const auto& device : devices) {
        PlistDictionary d = objectHeader(device.ref, device.properties);
        PlistArray entitiesOut;
        for (const auto& entity : device.entities) {
            PlistDictionary e = objectHeader(entity.ref, entity.properties);
            // Both endpoint lists are written even when empty, because fromPlist() refuses an
            // entity that lacks either.
            e.set(std::string(kSources), Plist(endpointsToPlist(entity.sources)));
            e.set(std::string(kDestinations), Plist(endpointsToPlist(entity.destinations)));
            entitiesOut.push_back(Plist(std::move(e)));
        }
        d.set(std::string(kEntities), Plist(std::move(entitiesOut)));
        devicesOut.push_back(Plist(std::move(d)));
    }
    PlistDictionary root;
    root.set(std::string(kDevices), Plist(std::move(devicesOut)));
    return Plist(std::move(root));
}

Expected<MidiSetup> MidiSetup::fromPlist(const Plist& plist)
{
    const Error bad { "malformed MIDI setup" };
    const PlistDictionary* root = plist.asDictionary();
    const PlistArray* devices = root ? root->array(kDevices) : nullptr;
    if (!devices)
        return bad;
    MidiSetup setup;
    for (const Plist& dp : *devices) {
        MidiDeviceInfo device;
        if (!readHeader(dp, device.ref, device.properties))
            return bad;
        // asDictionary() cannot be null here, since readHeader() has just succeeded on the same
        // value. The condition for entities below relies on the same order.
        const PlistArray* entities = dp.asDictionary()->array(kEntities);
        if (!entities)
            return bad;
        for (const Plist& ep : *entities) {
            MidiEntityInfo entity;
            if (!readHeader(ep, entity.ref, entity.properties)
                || !endpointsFromPlist(*ep.asDictionary(), kSources, entity.sources)
                || !endpointsFromPlist(*ep.asDictionary(), kDestinations, entity.destinations))
                return bad;
            device.entities.push_back(std::move(entity));
        }
        setup.devices.push_back(std::move(device));
    }
    return setup;
}

std::optional<MidiEndpointRef> MidiSetup::findEndpoint(std::string_view endpointName, MidiObjectType kind) const
{
    // Any kind but Source selects destinations. The spelled-out reference return type keeps each
    // call from copying the vector.
    auto endpointsOf = [kind](const MidiEntityInfo& e) -> const std::vector<MidiEndpointInfo>& {
        return kind == MidiObjectType::Source ? e.sources : e.destinations;
    };
    // A name that is wholly a number is tried as a reference of the wanted kind and nothing else;
    // a source's number finds nothing when a destination is asked for.
    if (auto ref = parseNumber(endpointName)) {
        for (const auto& d : devices)
            for (const auto& e : d.entities)
                for (const auto& p : endpointsOf(e))
                    if (p.ref == *ref)
                        return p.ref;
        return std::nullopt;
    }
    auto slash = endpointName.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    std::string_view deviceName = endpointName.substr(0, slash);
    std::string_view rest = endpointName.substr(slash + 1);
    std::size_t index = 0;
    // "Box/Port/2" leaves `rest` as "Port" and index 2, while "Box/Port" keeps index 0. Text after
    // the second slash must be a number, so "Box/Port/x" finds nothing.
    if (auto second = rest.find('/'); second != std::string_view::npos) {
        auto n = parseNumber(rest.substr(second + 1));
        if (!n)
            return std::nullopt;
        index = *n;
        rest = rest.substr(0, second);
    }
    for (const auto& d : devices) {
        if (propertyString(d.properties, kMidiPropertyName) != deviceName)
            continue;
        for (const auto& e : d.entities) {
            if (propertyString(e.properties, kMidiPropertyName) != rest)
                continue;
            const auto& endpoints = endpointsOf(e);
            // An index past the end does not stop the search. With two entities of the same name
            // holding 1 and 3 sources, index 2 gives the last source of the second, as counting
            // restarts at 0 in each entity.
            if (index < endpoints.size())
                return endpoints[index].ref;
        }
    }
    return std::nullopt;
}

} // namespace platform::midi
