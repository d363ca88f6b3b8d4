/*
 * Turns a raw surface message into a group, control and pressed value: the framing and the press
 * or release code are checked first, then the switch number is looked up in a table of runs. A
 * failure at either stage yields nothing, and no state is kept between calls.
 */
#include "driver/model/OstrelCodec.h"

namespace {

constexpr std::uint8_t kStatusByte = 0xB8;
constexpr std::uint8_t kPressCode = 0x40;
constexpr std::uint8_t kReleaseCode = 0x41;

struct SwitchRun {
    std::uint8_t firstSwitch;
    std::uint8_t count;
    std::uint32_t group;
};

// Columns: first switch number, number of switches, group; control = switch
// number - first switch number.
constexpr SwitchRun kSwitchRuns[] = {
    {0, 32, 28}, // "Track Arm 1".."Track Arm 32"
    {64, 6, 29}, // "Group 1".."Ostrel Bank"
};

} // namespace

std::optional<SurfaceEvent> VYR_OstrelMsgToGroupControlAndValue(std::span<const std::uint8_t> msg)
{
    if (!IsThreeByteMessage(msg, kStatusByte) || (msg[1] != kPressCode && msg[1] != kReleaseCode))
        return std::nullopt;
    const auto address = OstrelSwitchToGroupAndControl(msg[2]);
    if (!address)
        return std::nullopt;
    return SurfaceEvent{address->group, address->control, msg[1] == kPressCode ? 1 : 0, 0};
}

std::optional<SurfaceControlAddress> OstrelSwitchToGroupAndControl(std::uint8_t d)
{
    for (const SwitchRun& run : kSwitchRuns) {
        // The lower bound is tested before the subtraction, so the offset is not negative. Switch
        // 69 gives 5, inside the run of six; 70 gives 6 and is rejected.
        if (d >= run.firstSwitch && d - run.firstSwitch < run.count)
            return SurfaceControlAddress{run.group, std::uint32_t(d - run.firstSwitch), 0};
    }
    return std::nullopt;
}

bool VYR_OstrelSwitchRespondsToMIDI(std::uint8_t)
{
    return true;
}
