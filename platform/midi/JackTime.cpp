/*
 * Converts times by plain integer arithmetic: between microseconds and frame offsets within a
 * cycle, and between two clocks by adding the distance from "now" on one to "now" on the other,
 * floored at 0.
 */
#include "platform/midi/JackTime.h"

namespace platform::midi {

namespace {

// `base` moved by `delta`, kept at 0 when it would go below.
std::uint64_t shifted(std::uint64_t base, std::int64_t delta)
{
    if (delta < 0 && std::uint64_t(-delta) > base)
        return 0;
    // A negative delta wraps as unsigned and the sum wraps back: 10 with a delta of -3 gives 7.
    return base + std::uint64_t(delta);
}

} // namespace

std::uint32_t frameOffsetInCycle(std::uint64_t timeUs, const JackCycle& cycle)
{
    if (cycle.frames == 0 || cycle.nextUs <= cycle.startUs || timeUs < cycle.startUs || timeUs >= cycle.nextUs)
        return 0;
    const std::uint64_t offset = (timeUs - cycle.startUs) * cycle.frames / (cycle.nextUs - cycle.startUs);
    return offset < cycle.frames ? std::uint32_t(offset) : cycle.frames - 1;
}

// For 48 frames over 1000 us, frame 1 gives 21 us, and 21 * 48 / 1000 is 1 again; rounding down to
// 20 would give frame 0.
std::uint64_t timeOfFrame(std::uint32_t offset, const JackCycle& cycle)
{
    if (cycle.frames == 0 || cycle.nextUs <= cycle.startUs)
        return cycle.startUs;
    // Rounded up, so that frameOffsetInCycle() gives the same frame back.
    return cycle.startUs + (std::uint64_t(offset) * (cycle.nextUs - cycle.startUs) + cycle.frames - 1) / cycle.frames;
}

std::uint64_t hostTimeFromJackTime(std::uint64_t jackUs, std::uint64_t jackNowUs, std::uint64_t hostNowNs)
{
    return shifted(hostNowNs, (std::int64_t(jackUs) - std::int64_t(jackNowUs)) * 1000);
}

std::uint64_t jackTimeFromHostTime(std::uint64_t hostNs, std::uint64_t hostNowNs, std::uint64_t jackNowUs)
{
    if (hostNs == 0)
        return 0;
    return shifted(jackNowUs, (std::int64_t(hostNs) - std::int64_t(hostNowNs)) / 1000);
}

} // namespace platform::midi
