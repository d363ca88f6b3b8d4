#include "tests/support/RunLoopWait.h"

#include "platform/runloop/RunLoop.h"

#include <chrono>

namespace tests {

bool waitFor(platform::RunLoop& loop, const std::function<bool()>& done, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        loop.runInMode(platform::RunLoopMode::Default, 0.05, platform::RunLoop::ReturnAfterSource::Yes);
    }
    return true;
}

} // namespace tests
