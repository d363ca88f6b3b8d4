// Codec of the unit with rows of LCD buttons, encoders and joysticks: 32 each
// of switches A (group 30), switches B (31), LCD buttons (32), encoders A (33),
// encoders B (34) and two-axis joysticks (35), in four banks of eight. Its
// turns and moves arrive on channel 12 (status 0xBB), its presses on channel
// 13 (0xBC). The unit sits behind the main unit, so its system-exclusive
// messages start F0 15 25 51. Pure functions; input bytes may be corrupt and
// are never read past their span, and builders never write past theirs.
#pragma once

#include "driver/core/SurfaceFraming.h"

#include <cstdint>
#include <optional>
#include <span>

// Decodes one three-byte input message; nothing for anything that is not one
// of the unit's messages.
[[nodiscard]] std::optional<SurfaceEvent> VYR_SpanloMsgToGroupControlAndValue(std::span<const std::uint8_t> msg);

// Only the LCD buttons follow host MIDI (status 0xBC, code 0x04 or 0x05).
[[nodiscard]] bool VYR_SpanloSwitchRespondsToMIDI(std::uint8_t status, std::uint8_t code);

// The display byte of display number n: displays 0-7, 8-15, 16-23 and 24-31
// are 0x00-0x07, 0x10-0x17, 0x20-0x27 and 0x30-0x37.
[[nodiscard]] std::uint8_t SpanloDisplayByte(std::uint32_t display);

// Screen definition (0 text) and line definition messages: the length
// written (8), 0 when out has less room. Arguments are taken as 7-bit data
// bytes, so the message never ends early.
std::uint32_t VYR_Spanlo_GetScreenDefMessage(std::uint32_t display, std::uint32_t definition,
                                             std::span<std::uint8_t> out);
std::uint32_t VYR_Spanlo_GetLineDefMessage(std::uint32_t display, std::uint32_t line, std::uint32_t definition,
                                           std::span<std::uint8_t> out);
