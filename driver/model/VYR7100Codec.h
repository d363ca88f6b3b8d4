// Codec of the main unit (VYR7100): the decoding of every message the main
// unit sends when it is touched, and which of its switches follow host MIDI.
//
// Main-unit input is controller messages on channel 16 (status 0xBF). The
// decoders take the bytes of one message and treat them as hostile: a
// message of another length or status is simply not theirs. The link
// commands (identity, host mode, shuttle) are in driver/core/VYR7100Protocol.h.
//
// All functions are pure.
#pragma once

#include "driver/core/SurfaceFraming.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// The start of the press message of the main unit's other switches.
inline constexpr std::array<std::uint8_t, 2> kMiscSwitchCtlrMsgHeader = {0xBF, 0x12};

// Status byte of main-unit input: controller messages on channel 16.
inline constexpr std::uint8_t kVYR7100InputStatus = 0xBF;
// Other switches are numbered 0 to kMiscSwitchCount - 1.
inline constexpr std::uint8_t kMiscSwitchCount = 62;

// Decodes a main-unit input message (exactly three bytes, status 0xBF) into
// group, control and value; the axis is 0. Nothing for any other message.
[[nodiscard]] std::optional<SurfaceEvent> VYR7100MsgToGroupControlAndValue(std::span<const std::uint8_t> msg);

// Channel-strip switch d (0-127): 32 strips in four banks of eight, each with
// mute (group 16), solo (17), aux (18) and select (19) switches.
[[nodiscard]] SurfaceControlAddress ChannelSwitchToGroupAndControl(std::uint8_t d);

// Other switch d by the translation table; nothing for 30, 31 and d >= 62.
[[nodiscard]] std::optional<SurfaceControlAddress> MiscSwitchToGroupAndControl(std::uint8_t d);

// True when the lamp of other switch d responds to MIDI (false for d >= 62).
[[nodiscard]] bool VYR7kSwitchRespondsToMIDI(std::uint8_t d);
