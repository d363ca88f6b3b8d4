// Codec of the track-arm unit: 32 track-arm switches (group 28) and six
// further switches (group 29) as controller messages on channel 9 (status
// byte 0xB8; code 0x40 press, 0x41 release, the switch number as value).
// Pure functions; input bytes may be corrupt and are never read past their
// span.
#pragma once

#include "driver/core/SurfaceFraming.h"

#include <cstdint>
#include <optional>
#include <span>

// Decodes one three-byte input message (the unit's controls have one axis);
// nothing for anything that is not one of the unit's messages.
[[nodiscard]] std::optional<SurfaceEvent> VYR_OstrelMsgToGroupControlAndValue(std::span<const std::uint8_t> msg);

// Switch numbers 0..31 and 64..69; the others are rejected.
[[nodiscard]] std::optional<SurfaceControlAddress> OstrelSwitchToGroupAndControl(std::uint8_t d);

// Every switch of the unit follows host MIDI.
[[nodiscard]] bool VYR_OstrelSwitchRespondsToMIDI(std::uint8_t d);
