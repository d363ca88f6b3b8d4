// Codec of the trackball unit: one trackball with its ring, six encoders and
// eight switches (groups 22 and 23, and index 3 of groups 11 and 12).
//
// The unit is attached by its peripheral status: 0 absent, 1 working alone,
// 2 through the main unit, 3 through a colour-grading unit working alone;
// other statuses behave like 0 for the status byte and the bases and have no
// message headers. All functions are pure; input bytes may be corrupt and are
// never read past their span, and builders never write past theirs.
#pragma once

#include "driver/core/SurfaceFraming.h"

#include <cstdint>
#include <optional>
#include <span>

[[nodiscard]] std::uint8_t WayvernStatusByteForStatus(std::uint32_t status);
[[nodiscard]] std::uint8_t WayvernBaseSwitchIDforStatus(std::uint32_t status);
[[nodiscard]] std::uint8_t WayvernBaseEncoderIDforStatus(std::uint32_t status);

// Decodes one three-byte input message of the unit; nothing for anything that
// is not one of the unit's messages. Encoder codes count only when they land
// on one of the six encoders.
[[nodiscard]] std::optional<SurfaceEvent> VYR_WayvernMsgToGroupControlAndValue(std::span<const std::uint8_t> msg,
                                                                               std::uint32_t status);

// Switch number d to its control: the eight numbers from the status's first
// switch number on.
[[nodiscard]] std::optional<SurfaceControlAddress> WayvernSwitchToGroupAndControl(std::uint8_t d,
                                                                                  std::uint32_t status);

[[nodiscard]] bool VYR_WayvernSwitchRespondsToMIDI(std::uint8_t d);

// Write the status's header and return its length (0 for a status above 3).
// out holds at least 6 bytes.
std::uint32_t WayvernLEDMessageHeaderForStatus(std::uint32_t status, std::uint8_t* out);
std::uint32_t WayvernBrightnessMessageHeaderForStatus(std::uint32_t status, std::uint8_t* out);

// Ring colour (0 off, 1, 2, 3) and brightness messages of the unit's
// trackball: the length written, 0 when no message is built (a colour above
// 3, a status above 3, or fewer than 24 bytes of room for colour and 8 for
// brightness). Brightness is taken as 7 bits.
std::uint32_t WayvernTrackballColorMessageForStatus(std::uint32_t colour, std::uint32_t status,
                                                    std::span<std::uint8_t> out);
std::uint32_t WayvernTrackballBrightnessMessageForStatus(std::uint32_t brightness, std::uint32_t status,
                                                         std::span<std::uint8_t> out);

// What a ring colour or brightness message says; trackball 3 is the unit's.
struct TrackballColour {
    std::uint32_t colour = 0;
    bool on = false;
    std::uint32_t trackball = 0;
    friend bool operator==(const TrackballColour&, const TrackballColour&) = default;
};
struct TrackballBrightness {
    std::uint32_t brightness = 0;
    std::uint32_t trackball = 0;
    friend bool operator==(const TrackballBrightness&, const TrackballBrightness&) = default;
};

// Readers of the unit's two messages, for the status's header.
[[nodiscard]] std::optional<TrackballColour>
WayvernTrackballColorMessageToColorAndTrackball(std::uint32_t status, std::span<const std::uint8_t> msg);
[[nodiscard]] std::optional<TrackballBrightness>
WayvernTrackballBrightnessMessageToBrightnessAndTrackball(std::uint32_t status, std::span<const std::uint8_t> msg);
