// Codec of the panning unit with its joystick: ten switches (group 24), five
// encoders (group 25), the joystick's X/Y (group 26) and Z (group 27), all as
// controller messages on channel 15 (status byte 0xBE). Pure functions; input
// bytes may be corrupt and are never read past their span.
#pragma once

#include "driver/core/SurfaceFraming.h"

#include <cstdint>
#include <optional>
#include <span>

// Decodes one three-byte input message; nothing for anything that is not one
// of the unit's messages.
[[nodiscard]] std::optional<SurfaceEvent> VYR_DrevikMsgToGroupControlAndValue(std::span<const std::uint8_t> msg);

// Switch numbers 0..9; 10 and above are rejected.
[[nodiscard]] std::optional<SurfaceControlAddress> DrevikSwitchToGroupAndControl(std::uint8_t d);

[[nodiscard]] bool VYR_DrevikSwitchRespondsToMIDI(std::uint8_t d);
