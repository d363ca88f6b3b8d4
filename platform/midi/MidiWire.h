// The messages between MIDI clients and vyr7k-midiserver on its client
// socket, one per frame (LocalSocket.h), least significant byte first.
// Internal to the MIDI services; both ends check every message they read.
//
//   client -> server
//     kSetupRequest      u32 request id
//     kConnectSource     u32 request id, u32 port id, u32 source
//     kDisconnectSource  u32 request id, u32 port id, u32 source
//     kSend              u32 destination, packet list (MidiPacketList bytes)
//   server -> client
//     kReply             u32 request id, i32 status, payload (setup: XML)
//     kPackets           u32 port id, u32 source, packet list
#pragma once

#include "platform/base/Expected.h"
#include "platform/midi/MidiTypes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::midi::wire {

enum Kind : std::uint8_t {
    kSetupRequest = 1,
    kConnectSource = 2,
    kDisconnectSource = 3,
    kSend = 4,
    kReply = 0x80,
    kPackets = 0x81,
};

// Where the server listens: `chosen` when given, else the runtime folder's
// "midiserver" socket.
Expected<std::string> serverSocketPath(const std::string& chosen = {});

// Builds a message: the kind, then 32-bit fields, then `tail` bytes.
std::vector<std::uint8_t> message(Kind kind, std::initializer_list<std::uint32_t> fields,
                                  std::span<const std::uint8_t> tail = {});

// A message read back: its kind, its 32-bit fields and the rest; nothing
// for an unknown kind or a frame too short for its fields.
struct Parsed {
    Kind kind;
    std::vector<std::uint32_t> fields;
    std::span<const std::uint8_t> tail;
};
std::optional<Parsed> parse(std::span<const std::uint8_t> frame);

} // namespace platform::midi::wire
