// MidiClient: a host application's connection to vyr7k-midiserver.
//
//   auto client = MidiClient::create("monitor");        // connects to the server
//   auto setup = client.value()->setup();               // devices, entities, endpoints
//   auto input = client.value()->inputPortCreate("in",
//       [](const MidiPacketList& packets, MidiEndpointRef source) { ... });
//   input->connectSource(*setup->findEndpoint("VYR7k Ethernet/VYR7k", MidiObjectType::Source));
//   auto output = client.value()->outputPortCreate("out");
//   output->send(destination, builder.list());
//
// Packet lists arrive on the run loop given to create(), with the packet
// boundaries the driver gave them, in the order the driver marked them
// received. setup(), connectSource() and disconnectSource() wait for the
// server's answer (on the client's own socket, running no other callback,
// up to kRequestTimeout); send() and sendSysex() return once the list is
// handed to the socket.
//
// Lifetime: ports must not outlive their client. When the server goes away
// every call fails with kMidiSendFailed and the server-lost callback runs.
#pragma once

#include "platform/base/Expected.h"
#include "platform/midi/MidiPacketList.h"
#include "platform/midi/MidiSetup.h"
#include "platform/midi/MidiTypes.h"

#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace platform {
class RunLoop;
}

namespace platform::midi {

class MidiClient;

class MidiInputPort {
public:
    ~MidiInputPort();
    MidiInputPort(const MidiInputPort&) = delete;
    MidiInputPort& operator=(const MidiInputPort&) = delete;

    // kMidiObjectNotFound when `source` is not a source of the setup.
    MidiStatus connectSource(MidiEndpointRef source);
    MidiStatus disconnectSource(MidiEndpointRef source);

private:
    friend class MidiClient;
    MidiInputPort(MidiClient& client, std::uint32_t id) : client_(client), id_(id) {}
    MidiClient& client_;
    std::uint32_t id_;
};

class MidiOutputPort {
public:
    MidiOutputPort(const MidiOutputPort&) = delete;
    MidiOutputPort& operator=(const MidiOutputPort&) = delete;

    MidiStatus send(MidiEndpointRef destination, const MidiPacketList& packets);
    // A system-exclusive message (or any byte string) to a destination, in
    // packets of at most MidiPacketList::kMaxPacketBytes.
    MidiStatus sendSysex(MidiEndpointRef destination, std::span<const std::uint8_t> bytes);

private:
    friend class MidiClient;
    explicit MidiOutputPort(MidiClient& client) : client_(client) {}
    MidiClient& client_;
};

class MidiClient {
public:
    static constexpr double kRequestTimeout = 5.0;
    using ReadCallback = std::function<void(const MidiPacketList& packets, MidiEndpointRef source)>;

    // Connects to the server's socket (the runtime folder's, or `socketPath`).
    static Expected<std::unique_ptr<MidiClient>> create(std::string_view name, RunLoop& loop,
                                                        const std::string& socketPath = {});
    static Expected<std::unique_ptr<MidiClient>> create(std::string_view name);

    ~MidiClient();
    MidiClient(const MidiClient&) = delete;
    MidiClient& operator=(const MidiClient&) = delete;

    Expected<MidiSetup> setup();
    std::unique_ptr<MidiInputPort> inputPortCreate(std::string_view name, ReadCallback onPackets);
    std::unique_ptr<MidiOutputPort> outputPortCreate(std::string_view name);
    void setServerLostCallback(std::function<void()> onLost);
    bool isConnected() const;

    struct Impl;

private:
    friend class MidiInputPort;
    friend class MidiOutputPort;
    explicit MidiClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::midi
