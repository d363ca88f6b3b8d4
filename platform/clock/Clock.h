// Clock: the one source of time for the whole system.
//
// Absolute time is seconds as a double from a monotonic source whose origin
// is 1e6 s, so that "never" (0) lies long in the past and a double still
// resolves well below a microsecond. Host time is nanoseconds on the same
// source. Every time read in the system goes through absoluteTime() or
// hostTimeNs(); tests install a ManualClock in their place.
//
// Threading: the installed clock is process-wide; install it before any run
// loop or timer that reads it exists.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr double kClockOrigin = 1e6;

class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual std::uint64_t hostTimeNs() const = 0;
    // True for the manual clock: run loops then step time instead of sleeping.
    virtual bool isManual() const { return false; }
};

// The monotonic system clock, offset to kClockOrigin.
class SystemClock final : public Clock {
public:
    double now() const override;
    std::uint64_t hostTimeNs() const override;
};

// Test clock. Starts at kClockOrigin; time moves only when told.
// advance() and set() move time without firing anything; a run loop's
// runUntil() is what fires due timers (stepping this clock as it goes).
class ManualClock final : public Clock {
public:
    double now() const override { return now_; }
    std::uint64_t hostTimeNs() const override;
    bool isManual() const override { return true; }

    void advance(double seconds) { now_ += seconds; }
    void set(double t) { now_ = t; }

private:
    double now_ = kClockOrigin;
};

// The installed clock (the system clock unless a test installed another).
Clock& currentClock();
double absoluteTime();
std::uint64_t hostTimeNs();

// Installs `clock` for the whole process (nullptr restores the system clock).
// The caller keeps ownership and must outlive every reader.
void installClock(Clock* clock);

// Installs a manual clock for the lifetime of the object (tests).
class ScopedManualClock {
public:
    ScopedManualClock() { installClock(&clock_); }
    ~ScopedManualClock() { installClock(nullptr); }
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;

    ManualClock& clock() { return clock_; }
    ManualClock* operator->() { return &clock_; }

private:
    ManualClock clock_;
};

} // namespace platform
