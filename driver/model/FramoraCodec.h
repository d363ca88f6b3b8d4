// Codec of the LCD-button panel: 400 LCD buttons in ten banks of 40 (group
// 36), the bank switches (37), the F keys (38), five parameters per F key
// (39) and the arrow, clear and enter actions of each parameter (40).
//
// The panel works alone (peripheral status 1: addressed F0 15 27, input on
// status byte 0x80) or behind the main unit (addressed F0 15 25 54, input on
// 0xB7). The decoder takes the status as an argument; the message builders
// read the current status (absent while there is none). Input bytes may be
// corrupt and are never read past their span; builders never write past
// theirs and answer 0 when it has too little room.
#pragma once

#include "driver/core/SurfaceFraming.h"

#include <cstdint>
#include <optional>
#include <span>

[[nodiscard]] std::uint8_t FramoraStatusByteForStatus(std::uint32_t status);
[[nodiscard]] std::uint8_t FramoraSwitchPressCodeForStatus(std::uint32_t status);

// Decodes one three-byte input message with the selected keyset's panel bank
// (0-9), parameter bank (0-7) and action bank (0-4). A switch whose control
// would need a bank beyond those ranges gives no control, so a press never
// lands on another control.
[[nodiscard]] std::optional<SurfaceEvent> VYR_FramoraMsgToGroupControlAndValue(std::span<const std::uint8_t> msg,
                                                                               std::uint32_t bank,
                                                                               std::uint32_t parameterBank,
                                                                               std::uint32_t actionBank,
                                                                               std::uint32_t status);

// Every switch below 63 follows host MIDI.
[[nodiscard]] bool VYR_FramoraSwitchRespondsToMIDI(std::uint8_t d);

// The unit bytes that address the panel: 27 alone, else 25 54; returns their
// length. out holds at least 2 bytes.
std::uint32_t FramoraUnitBytesForStatus(std::uint32_t status, std::uint8_t* out);

// Screen definition (0 text, 0x40 icon) and icon data of LCD button
// button mod 40: 8 or 15 bytes alone, 9 or 16 behind the main unit. Data
// arguments are taken as 7-bit bytes.
std::uint32_t VYR_Framora_GetScreenDefMessage(std::uint32_t button, std::uint32_t definition,
                                              std::span<std::uint8_t> out);
std::uint32_t VYR_Framora_GetIconDataMessage(std::uint32_t button, std::uint32_t icon, std::span<std::uint8_t> out);

// Bank change: bank 0-9 (a larger bank is sent as 0), plus 0x40 unless the
// bank's buttons are up to date; 6 bytes alone, 7 behind the main unit.
std::uint32_t VYR_FramoraGetBankMessage(std::uint32_t bank, bool upToDate, std::span<std::uint8_t> out);

// The lone panel's 12-byte identity reply (F0 15 27 08 ...).
[[nodiscard]] bool MessageIsVYRFramoraIDReply(std::span<const std::uint8_t> msg);
