// JackTime: where a MIDI time stamp falls among JACK's process cycles.
//
// JACK counts time in microseconds on its own clock (jack_get_time()) and
// places an event in a cycle by its frame offset from the cycle's start.
// Packet lists carry host time in nanoseconds (platform::hostTimeNs()). The
// bridge relates the two clocks on its run loop, where both can be read at
// one moment, so that the process callback deals in JACK time only.
//
// Pure functions: no clock is read here.
#pragma once

#include <cstdint>

namespace platform::midi {

// One process cycle as jack_get_cycle_times() describes it.
struct JackCycle {
    std::uint64_t startUs = 0; // JACK time of the cycle's first frame
    std::uint64_t nextUs = 0;  // JACK time of the next cycle's first frame
    std::uint32_t frames = 0;  // frames in the cycle
};

// The frame offset inside `cycle` of an event at `timeUs`: its place when
// it falls inside the cycle, else 0 (late events go out at once, never
// dropped for being late; early ones do not wait for their cycle).
std::uint32_t frameOffsetInCycle(std::uint64_t timeUs, const JackCycle& cycle);

// The JACK time of frame `offset` of `cycle`.
std::uint64_t timeOfFrame(std::uint32_t offset, const JackCycle& cycle);

// Times from one clock to the other, given one moment read on both. A time
// that would fall before the other clock's start becomes 0. Host time 0
// means "now" in a packet list and becomes JACK time 0, which lies before
// every cycle and so goes out at once.
std::uint64_t hostTimeFromJackTime(std::uint64_t jackUs, std::uint64_t jackNowUs, std::uint64_t hostNowNs);
std::uint64_t jackTimeFromHostTime(std::uint64_t hostNs, std::uint64_t hostNowNs, std::uint64_t jackNowUs);

} // namespace platform::midi
