// The main unit's side of the surface link: its link commands (identity
// request and reply, host mode, shuttle request and reply, the HUI ping).
// The decoding of the main unit's input is its codec,
// driver/model/VYR7100Codec.h.
//
// The parsers take the bytes of one message and treat them as hostile: a
// message of another length or start is simply not theirs. All functions
// are pure.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// Link commands, byte for byte. In the two replies the bytes marked below
// carry values; the parsers compare only the fixed bytes in front of them.

// Driver to surface: on connection, every 25 ms until identified, every 2 s
// as keep-alive.
inline constexpr std::array<std::uint8_t, 5> VYR_7100_IDReq_Command = {0xF0, 0x15, 0x25, 0x03, 0xF7};
// Surface to driver: F0 15 25 03 aa bb cc dd ee ff F7; firmware aa + bb / 100.
inline constexpr std::array<std::uint8_t, 11> VYR_7100_IDReply = {0xF0, 0x15, 0x25, 0x03, 0, 0, 0, 0, 0, 0, 0xF7};
// Driver to surface: host mode, once after the first identity reply.
inline constexpr std::array<std::uint8_t, 9> VYR_7100_SpecialMode1_Command = {0xF0, 0x15, 0x25, 0x02, 0x01,
                                                                              0x01, 0x00, 0x00, 0xF7};
// Driver to surface: the connection check.
inline constexpr std::array<std::uint8_t, 5> VYR_7100_ShuttleReq_Command = {0xF0, 0x15, 0x25, 0x08, 0xF7};
// Surface to driver: F0 15 25 0F v F7, v the shuttle position (7-bit signed).
inline constexpr std::array<std::uint8_t, 6> VYR_7100_ShuttleReply = {0xF0, 0x15, 0x25, 0x0F, 0, 0xF7};
// Driver to surface when HUI mode starts.
inline constexpr std::array<std::uint8_t, 3> kHUIActiveSensingCommand = {0x90, 0x00, 0x00};
// The start of every system-exclusive message to or from the main unit.
inline constexpr std::array<std::uint8_t, 3> kVYR7kSysexHeader = {0xF0, 0x15, 0x25};

// True when the message is exactly the 5-byte identity request.
[[nodiscard]] bool MessageIsVYR7100IDRequest(std::span<const std::uint8_t> msg);

struct VYR7100IdentityReply {
    float version = 0; // aa + bb / 100
    std::uint8_t cc = 0;
    std::uint8_t dd = 0;
    std::uint8_t ee = 0;
    std::uint8_t ff = 0;
};

// An identity reply: 11 bytes starting F0 15 25 03 (only those are compared).
[[nodiscard]] std::optional<VYR7100IdentityReply> MessageIsVYR7100IDReply(std::span<const std::uint8_t> msg);

// A shuttle reply: 6 bytes starting F0 15 25 0F; the shuttle position as a
// 7-bit signed value.
[[nodiscard]] std::optional<std::int32_t> MessageIsVYR7100ShuttleReply(std::span<const std::uint8_t> msg);
