/*
 * Checks the arithmetic between frame offsets in a JACK cycle, JACK's microseconds and the host's
 * nanoseconds. Times inside a cycle scale to a frame, and times outside go to frame 0. Clock
 * conversion takes one moment read on both clocks and carries the distance from it across.
 */
#include "platform/midi/JackTime.h"

#include <gtest/gtest.h>

using namespace platform::midi;

namespace {

// 256 frames at 48 kHz: 5333 us a cycle.
const JackCycle kCycle { 1'000'000, 1'005'333, 256 };

} // namespace

TEST(JackTime, TimesInsideTheCycleBecomeTheirFrameOffsetOthersGoFirst)
{
    // Offsets are rounded down: 5332 us * 256 / 5333 us is 255.95, which gives 255. The cycle's
    // end would give 256, one past the last frame, so it counts as outside.
    const struct {
        const char* rule;
        std::uint64_t timeUs;
        std::uint32_t offset;
    } cases[] = {
        { "the cycle's start", 1'000'000, 0 },
        { "half way", 1'002'667, 128 },
        { "the last microsecond", 1'005'332, 255 },
        { "late: at once, never dropped", 999'000, 0 },
        { "packet lists' 'now'", 0, 0 },
        { "the next cycle's start is not this cycle's", 1'005'333, 0 },
        { "far ahead: not held back either", 2'000'000, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(frameOffsetInCycle(c.timeUs, kCycle), c.offset) << c.rule;
    // Start and end are equal, so there is no length to divide by; the result must be frame 0.
    EXPECT_EQ(frameOffsetInCycle(1'000'001, JackCycle { 1'000'000, 1'000'000, 256 }), 0u) << "a cycle without length";
}

TEST(JackTime, FramesBecomeTimesAndTimesCrossBetweenTheClocks)
{
    EXPECT_EQ(timeOfFrame(0, kCycle), 1'000'000u);
    // Frame 128 lies at 2666.5 us and is rounded up. Rounded down to 2666, it would convert back
    // to 127.98 and so to frame 127, and the round trip below would fail.
    EXPECT_EQ(timeOfFrame(128, kCycle), 1'002'667u);
    for (std::uint32_t frame : { 1u, 100u, 200u, 255u })
        EXPECT_EQ(frameOffsetInCycle(timeOfFrame(frame, kCycle), kCycle), frame) << "frame " << frame << " comes back";

    // One moment on both clocks: JACK 5 s, host 1000 s.
    const std::uint64_t jackNow = 5'000'000, hostNow = 1'000'000'000'000;
    // The distance of 1000 us becomes 1,000,000 ns, and it may be negative although the times are
    // unsigned.
    EXPECT_EQ(hostTimeFromJackTime(4'999'000, jackNow, hostNow), hostNow - 1'000'000) << "1 ms ago";
    EXPECT_EQ(hostTimeFromJackTime(5'002'000, jackNow, hostNow), hostNow + 2'000'000);
    EXPECT_EQ(jackTimeFromHostTime(hostNow + 3'000'000, hostNow, jackNow), 5'003'000u);
    // Seven seconds back is two more than JACK's clock has run, so the result stops at 0 instead
    // of wrapping around to a huge unsigned value.
    EXPECT_EQ(jackTimeFromHostTime(hostNow - 7'000'000'000, hostNow, jackNow), 0u) << "before JACK's clock began";
    EXPECT_EQ(jackTimeFromHostTime(0, hostNow, jackNow), 0u) << "'now' in a packet list";
}
