// The one way tests wait for something to happen: until a condition holds
// or a generous real-time deadline passes, never by sleeping a fixed time.
//
// waitFor serves a run loop meanwhile (sockets, displays, other processes),
// blocking on its descriptors between checks, so `done` is checked as soon
// as anything has happened. On a manual clock, WaitMode::HoldClock waits
// without moving the clock (timers fire only when the test moves time),
// while WaitMode::RunTimers lets the loop step the clock to its timers as
// it goes. Without a loop to serve, waitUntil checks a condition alone
// (another process's state, a file) every few milliseconds.
//
// Timers of a manual clock need neither: step them with RunLoop::runUntil.
#pragma once

#include <functional>

namespace platform {
class RunLoop;
}

namespace tests {

enum class WaitMode {
    RunTimers, // the loop runs as usual (on a manual clock: steps it to its timers)
    HoldClock, // a manual clock stays where it is; only descriptors and due timers are served
};

// True when `done` held before `seconds` of real time passed.
bool waitFor(platform::RunLoop& loop, const std::function<bool()>& done, double seconds = 10.0,
             WaitMode mode = WaitMode::RunTimers);

// True when `condition` held before `seconds` of real time passed.
bool waitUntil(const std::function<bool()>& condition, double seconds = 10.0);

} // namespace tests
