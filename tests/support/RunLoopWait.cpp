#include "tests/support/RunLoopWait.h"

#include "platform/runloop/RunLoop.h"

#include <chrono>
#include <thread>

namespace tests {

namespace {

using Clock = std::chrono::steady_clock;

// How long one step blocks at most before `done` is checked again.
constexpr double kStepSeconds = 0.05;

Clock::time_point deadlineAfter(double seconds)
{
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

bool waitFor(platform::RunLoop& loop, const std::function<bool()>& done, double seconds, WaitMode mode)
{
    const auto deadline = deadlineAfter(seconds);
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        if (mode == WaitMode::HoldClock)
            loop.runOnce(platform::RunLoopMode::Default, kStepSeconds);
        else
            loop.runInMode(platform::RunLoopMode::Default, kStepSeconds, platform::RunLoop::ReturnAfterSource::Yes);
    }
    return true;
}

bool waitUntil(const std::function<bool()>& condition, double seconds)
{
    const auto deadline = deadlineAfter(seconds);
    for (;;) {
        if (condition())
            return true;
        if (Clock::now() >= deadline)
            return false;
        // Polling interval of a condition check, not a wait for an outcome.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace tests
