// Codec of the colour-grading unit (Irisyne): its input decoded into group,
// control, value and axis, and the templates of its trackball ring and
// brightness messages.
//
// The unit is attached alone to the TCP link (peripheral status 1) or through
// the main unit (status 2). The attachment decides the status byte of its
// input (0x80 alone, else 0xB6) and the header of its system-exclusive
// messages (F0 15 28 alone, F0 15 25 55 through the main unit).
//
// Input is three bytes: status, code c, value d. c = 0x00 presses switch d,
// c = 0x01 releases it; c >= 0x02 turns encoder or trackball c by d (7-bit
// signed). The decoders treat input as hostile; all functions are pure.
#pragma once

#include "driver/core/SurfaceFraming.h"

#include <cstdint>
#include <optional>
#include <span>

// Switch numbers are 0 to kIrisyneSwitchCount - 1, codes 0 to
// kIrisyneEncoderCodeCount - 1.
inline constexpr std::uint8_t kIrisyneSwitchCount = 15;
inline constexpr std::uint8_t kIrisyneEncoderCodeCount = 25;

// LED commands of the unit: ring colour and trackball brightness.
inline constexpr std::uint8_t kIrisyneRingColorCommand = 0x03;
inline constexpr std::uint8_t kIrisyneBrightnessCommand = 0x04;
// LED numbers of trackball 0's ring; trackball t adds 4 * t.
inline constexpr std::uint8_t kIrisyneRingLEDA1 = 0x0A;
inline constexpr std::uint8_t kIrisyneRingLEDB1 = 0x0B;

// 0x80 for status 1 (working alone), else 0xB6.
[[nodiscard]] std::uint8_t IrisyneStatusByteForStatus(std::uint32_t status);

// Decodes an input message for the given Irisyne status: false unless it has
// three bytes and the status byte for `status`, and the code or switch names
// a control. Switches have axis 0.
[[nodiscard]] std::optional<SurfaceEvent> VYRIrisyneMsgToGroupControlValueAndAxis(std::span<const std::uint8_t> msg,
                                                                                  std::uint32_t status);

// Switch d by the switch table; nothing for d >= 15 and rows without a control.
[[nodiscard]] std::optional<SurfaceControlAddress> IrisyneSwitchToGroupAndControl(std::uint8_t d);
// Code c by the encoder table, with its axis; nothing for c >= 25 and rows
// without a control.
[[nodiscard]] std::optional<SurfaceControlAddress> IrisyneEncoderToGroupAndControl(std::uint8_t c);

// Byte positions inside an LED message of the unit.
struct IrisyneLEDMessageComponents {
    std::uint32_t length;
    std::uint32_t commandIndex;
    std::uint32_t ledIndex;   // LED or trackball number
    std::uint32_t valueIndex;
    friend bool operator==(const IrisyneLEDMessageComponents&, const IrisyneLEDMessageComponents&) = default;
};

// (7, 3, 4, 5) for status 1, else (8, 4, 5, 6).
[[nodiscard]] IrisyneLEDMessageComponents IrisyneLEDMessageComponentsForStatus(std::uint32_t status);

// The message templates for a status: the lone form (7 bytes) for status 1,
// else the form through the main unit (8 bytes). The number and value bytes
// are 0 (A1 and B1 carry trackball 0's LED numbers); callers copy the
// template and fill them in at the positions above.
[[nodiscard]] std::span<const std::uint8_t> IrisyneTrackballBrightnessMessageForStatus(std::uint32_t status);
[[nodiscard]] std::span<const std::uint8_t> IrisyneTrackballA1ColorMessageForStatus(std::uint32_t status);
[[nodiscard]] std::span<const std::uint8_t> IrisyneTrackballB1ColorMessageForStatus(std::uint32_t status);
