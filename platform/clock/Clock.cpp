/*
 * Reads the monotonic system clock and routes absoluteTime() and hostTimeNs() through one
 * process-wide pointer, which installClock() can turn to another clock.
 */
#include "platform/clock/Clock.h"

#include <ctime>

namespace platform {

namespace {

SystemClock gSystemClock;
Clock* gClock = &gSystemClock;

std::uint64_t monotonicNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
}

} // namespace

double SystemClock::now() const
{
    return kClockOrigin + static_cast<double>(monotonicNs()) * 1e-9;
}

std::uint64_t SystemClock::hostTimeNs() const
{
    return monotonicNs();
}

std::uint64_t ManualClock::hostTimeNs() const
{
    // Removing the origin makes a fresh manual clock read 0 ns; after advance(1.5) it reads
    // 1500000000.
    return static_cast<std::uint64_t>((now_ - kClockOrigin) * 1e9);
}

Clock& currentClock() { return *gClock; }
double absoluteTime() { return gClock->now(); }
std::uint64_t hostTimeNs() { return gClock->hostTimeNs(); }
void installClock(Clock* clock) { gClock = clock ? clock : &gSystemClock; }

} // namespace platform
