// waitFor: runs a run loop in its default mode until `done` holds or a
// generous real-time deadline passes, for tests that wait on sockets,
// displays or other processes. The loop returns after each source it serves,
// so `done` is checked as soon as anything has happened. Timers on a manual
// clock do not need this: step them with RunLoop::runUntil. Without a loop
// to serve, tests::waitUntil (ChildProcess.h) polls a condition alone.
#pragma once

#include <functional>

namespace platform {
class RunLoop;
}

namespace tests {

// True when `done` held before `seconds` passed.
bool waitFor(platform::RunLoop& loop, const std::function<bool()>& done, double seconds = 10.0);

} // namespace tests
