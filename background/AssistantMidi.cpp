/*
 * Opens the MIDI client and holds one connection to the driver. The constructor goes through
 * client, ports, setup, endpoint search and connection in that order, and a step that fails leaves
 * connected_ false.
 */
#include "background/AssistantMidi.h"

#include "platform/midi/MidiClient.h"

namespace {

constexpr std::size_t kNameLimit = 128;
constexpr std::string_view kDriverDeviceName = "VYR7k Ethernet";
constexpr std::string_view kPrivateEntityName = "Private";

std::string_view upToNul(std::string_view s)
{
    return s.substr(0, s.find('\0'));
}

} // namespace

bool NameCmp(std::string_view a, std::string_view b)
{
    a = upToNul(a);
    b = upToNul(b);
    // The limit applies after the cut at the NUL: "Private", a NUL and 200 more bytes count as 7
    // characters.
    return a.size() < kNameLimit && b.size() < kNameLimit && a == b;
}

std::optional<PrivateEndpoints> FindPrivateEndpoints(const platform::midi::MidiSetup& setup)
{
    using platform::midi::kMidiPropertyName;
    using platform::midi::propertyString;
    for (const auto& device : setup.devices) {
        if (!NameCmp(propertyString(device.properties, kMidiPropertyName), kDriverDeviceName))
            continue;
        for (const auto& entity : device.entities) {
            if (!NameCmp(propertyString(entity.properties, kMidiPropertyName), kPrivateEntityName))
                continue;
            // The first entity of that name decides: when it lacks an endpoint, a later one of the
            // same name is not tried. The same holds for the device.
            if (entity.sources.empty() || entity.destinations.empty())
                return std::nullopt;
            return PrivateEndpoints { entity.sources.front().ref, entity.destinations.front().ref };
        }
        return std::nullopt;
    }
    return std::nullopt;
}

AssistantMidi::AssistantMidi(platform::RunLoop& loop)
{
    auto client = platform::midi::MidiClient::create("VYR-7100", loop);
    if (!client)
        return;
    client_ = std::move(client.value());
    input_ = client_->inputPortCreate("Input from hardware", [](const auto&, auto) {});
    output_ = client_->outputPortCreate("Output to hardware");
    auto setup = client_->setup();
    if (!input_ || !output_ || !setup)
        return;
    endpoints_ = FindPrivateEndpoints(*setup);
    // The && keeps endpoints_ from being dereferenced when the search found nothing.
    connected_ = endpoints_ && input_->connectSource(endpoints_->source) == platform::midi::kMidiNoError;
}

// Defined here because the header only forward-declares the client and port classes. The ports are
// declared after the client, so they are destroyed before it.
AssistantMidi::~AssistantMidi() = default;
