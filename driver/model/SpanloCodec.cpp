#include "driver/model/SpanloCodec.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::uint8_t kMotionStatus = 0xBB;
constexpr std::uint8_t kSwitchStatus = 0xBC;
constexpr std::uint8_t kLCDButtonPress = 0x04;
constexpr std::uint8_t kLCDButtonRelease = 0x05;
constexpr std::uint8_t kHeader[] = {kSysexStart, kSurfaceManufacturer, 0x25, 0x51};
constexpr std::uint8_t kScreenDefinition = 0x01;
constexpr std::uint8_t kLineDefinition = 0x02;
constexpr std::uint32_t kDefinitionLength = 8;

struct MotionRun {
    std::uint32_t firstK;
    std::uint32_t lastK;
    std::uint32_t group;
    std::uint32_t codesPerControl; // 2 for the two-axis joysticks
};

// Codes of status 0xBB: k = code mod 32 within bank code div 32. Columns:
// first k, last k, group, codes per control; control = bank x 8 + (k - first
// k) div codes per control, axis = (k - first k) mod codes per control.
constexpr MotionRun kMotionRuns[] = {
    {0, 7, 33, 1},
    {8, 15, 34, 1},
    {16, 31, 35, 2},
};

// Codes of status 0xBC, by code div 2: the group; even codes press, odd codes
// release; the switch number is the control, one of the row's 32.
constexpr std::uint32_t kSwitchGroups[] = {30, 31, 32};
constexpr std::uint8_t kSwitchesPerGroup = 32;

std::optional<SurfaceEvent> decodeMotion(std::uint8_t c, std::uint8_t d)
{
    const std::uint32_t k = c % 32;
    const std::uint32_t bank = (c / 32) * 8;
    for (const MotionRun& run : kMotionRuns) {
        if (k >= run.firstK && k <= run.lastK) {
            return SurfaceEvent{run.group, bank + (k - run.firstK) / run.codesPerControl, SevenBitSigned(d),
                                (k - run.firstK) % run.codesPerControl};
        }
    }
    return std::nullopt;
}

std::uint32_t definitionMessage(std::uint32_t display, std::uint8_t command, std::uint32_t parameter,
                                std::span<std::uint8_t> out)
{
    if (out.size() < kDefinitionLength)
        return 0;
    auto p = std::copy(std::begin(kHeader), std::end(kHeader), out.begin());
    *p++ = SpanloDisplayByte(display);
    *p++ = command;
    *p++ = std::uint8_t(parameter & 0x7F);
    *p++ = kSysexEnd;
    return kDefinitionLength;
}

} // namespace

std::optional<SurfaceEvent> VYR_SpanloMsgToGroupControlAndValue(std::span<const std::uint8_t> msg)
{
    if (IsThreeByteMessage(msg, kMotionStatus))
        return decodeMotion(msg[1], msg[2]);
    if (!IsThreeByteMessage(msg, kSwitchStatus))
        return std::nullopt;
    const std::uint8_t c = msg[1];
    const std::uint8_t d = msg[2];
    if (c / 2 >= std::size(kSwitchGroups) || d >= kSwitchesPerGroup)
        return std::nullopt;
    return SurfaceEvent{kSwitchGroups[c / 2], d, c % 2 == 0 ? 1 : 0, 0};
}

bool VYR_SpanloSwitchRespondsToMIDI(std::uint8_t status, std::uint8_t code)
{
    return status == kSwitchStatus && (code == kLCDButtonPress || code == kLCDButtonRelease);
}

std::uint8_t SpanloDisplayByte(std::uint32_t display)
{
    return std::uint8_t(((display / 8) * 0x10 + display % 8) & 0x7F);
}

std::uint32_t VYR_Spanlo_GetScreenDefMessage(std::uint32_t display, std::uint32_t definition,
                                             std::span<std::uint8_t> out)
{
    return definitionMessage(display, kScreenDefinition, definition, out);
}

std::uint32_t VYR_Spanlo_GetLineDefMessage(std::uint32_t display, std::uint32_t line, std::uint32_t definition,
                                           std::span<std::uint8_t> out)
{
    return definitionMessage(display, kLineDefinition, line * 32 + definition, out);
}
