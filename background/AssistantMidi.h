// AssistantMidi: the background assistant's MIDI client "VYR-7100". It
// connects its input port to the first source of the driver's private
// entity ("VYR7k Ethernet" / "Private") and only holds that connection
// open: nothing is sent or received through it.
#pragma once

#include "platform/midi/MidiSetup.h"

#include <memory>
#include <optional>
#include <string_view>

namespace platform {
class RunLoop;
}
namespace platform::midi {
class MidiClient;
class MidiInputPort;
class MidiOutputPort;
}

// Device and entity names compare equal within their first 128 characters;
// a name that reaches 128 characters does not match at all.
bool NameCmp(std::string_view a, std::string_view b);

struct PrivateEndpoints {
    platform::midi::MidiEndpointRef source = 0;
    platform::midi::MidiEndpointRef destination = 0;
};

// The first source and destination of the driver's private entity; nothing
// unless the device, the entity and both endpoints exist.
std::optional<PrivateEndpoints> FindPrivateEndpoints(const platform::midi::MidiSetup& setup);

class AssistantMidi {
public:
    // Signs in to the MIDI server; without a server there is no client, and
    // without the driver's device the client stays unconnected.
    explicit AssistantMidi(platform::RunLoop& loop);
    ~AssistantMidi();
    AssistantMidi(const AssistantMidi&) = delete;
    AssistantMidi& operator=(const AssistantMidi&) = delete;

    bool isConnected() const { return connected_; }

private:
    std::unique_ptr<platform::midi::MidiClient> client_;
    std::unique_ptr<platform::midi::MidiInputPort> input_;
    std::unique_ptr<platform::midi::MidiOutputPort> output_;
    std::optional<PrivateEndpoints> endpoints_;
    bool connected_ = false;
};
