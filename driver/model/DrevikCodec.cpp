#include "driver/model/DrevikCodec.h"

#include <iterator>

namespace {

constexpr std::uint8_t kStatusByte = 0xBE;
constexpr std::uint8_t kPressCode = 0x00;
constexpr std::uint8_t kReleaseCode = 0x01;

// Rows: switch number; columns: group, control.
constexpr std::uint32_t kSwitchTranslation[][2] = {
    {24, 0}, {24, 1}, {24, 2}, {24, 3}, {24, 4}, {24, 5}, {24, 6}, {24, 7}, {24, 8}, {24, 9},
};

// Switches whose lamps follow host MIDI, by switch number ("Select" and
// "Stick" have no lamp for the host).
constexpr std::uint8_t kSwitchRespondsToMIDI[] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0};

struct MotionCode {
    std::uint8_t firstCode;
    std::uint8_t lastCode;
    std::uint32_t group;
    std::uint32_t axis;
};

// Columns: first code, last code, group, axis; control = code - first code.
constexpr MotionCode kMotionCodes[] = {
    {0x02, 0x02, 26, 0}, // joystick X
    {0x03, 0x03, 26, 1}, // joystick Y
    {0x04, 0x04, 27, 0}, // joystick Z
    {0x10, 0x14, 25, 0}, // encoders E1..E5
};

} // namespace

std::optional<SurfaceEvent> VYR_DrevikMsgToGroupControlAndValue(std::span<const std::uint8_t> msg)
{
    if (!IsThreeByteMessage(msg, kStatusByte))
        return std::nullopt;
    const std::uint8_t c = msg[1];
    const std::uint8_t d = msg[2];
    if (c == kPressCode || c == kReleaseCode) {
        const auto address = DrevikSwitchToGroupAndControl(d);
        if (!address)
            return std::nullopt;
        return SurfaceEvent{address->group, address->control, c == kPressCode ? 1 : 0, 0};
    }
    for (const MotionCode& code : kMotionCodes) {
        if (c >= code.firstCode && c <= code.lastCode)
            return SurfaceEvent{code.group, std::uint32_t(c - code.firstCode), SevenBitSigned(d), code.axis};
    }
    return std::nullopt;
}

std::optional<SurfaceControlAddress> DrevikSwitchToGroupAndControl(std::uint8_t d)
{
    if (d >= std::size(kSwitchTranslation))
        return std::nullopt;
    return SurfaceControlAddress{kSwitchTranslation[d][0], kSwitchTranslation[d][1], 0};
}

bool VYR_DrevikSwitchRespondsToMIDI(std::uint8_t d)
{
    return d < std::size(kSwitchRespondsToMIDI) && kSwitchRespondsToMIDI[d] != 0;
}
