/*
 * Checks the wait helpers on the current thread's loop. In one mode a wait serves descriptors
 * while the manual clock stands still; in the other the clock moves on to the next timer.
 */
#include "tests/support/RunLoopWait.h"

#include "platform/clock/Clock.h"
#include "platform/runloop/RunLoop.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace {

using platform::RunLoop;

// A pipe whose read end the loop watches; `seen` counts the bytes read.
struct WatchedPipe {
    // The callback captures this object, so it must stay at its address for as long as the watch
    // lives.
    WatchedPipe()
    {
        EXPECT_EQ(pipe(fds), 0);
        watch = RunLoop::current().watchFd(
            fds[0],
            [this] {
                char byte = 0;
                if (read(fds[0], &byte, 1) == 1)
                    ++seen;
            },
            {});
    }
    ~WatchedPipe()
    {
        // The watch goes first, so the loop does not hold a descriptor number that has been closed
        // and may be reused.
        watch.reset();
        close(fds[0]);
        close(fds[1]);
    }
    void write() { ASSERT_EQ(::write(fds[1], "x", 1), 1); }

    int fds[2] = {-1, -1};
    int seen = 0;
    std::unique_ptr<platform::FdWatch> watch;
};

double cpuSeconds()
{
    // Counts this thread alone, in user and system time, since polling in a tight loop costs
    // mostly system calls.
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TEST(RunLoopWait, HoldClockServesDescriptorsWithoutMovingTheManualClock)
{
    platform::ScopedManualClock clock;
    RunLoop& loop = RunLoop::current();
    const double start = platform::absoluteTime();
    int fired = 0;
    auto timer = loop.addTimer(start + 1, 0, [&] { ++fired; });
    WatchedPipe pipe;

    // The byte comes from another thread while the wait blocks on the loop.
    std::thread writer([&] { pipe.write(); });
    EXPECT_TRUE(tests::waitFor(loop, [&] { return pipe.seen == 1; }, 10, tests::WaitMode::HoldClock));
    writer.join();
    EXPECT_EQ(platform::absoluteTime(), start) << "the manual clock stays where it was";
    EXPECT_EQ(fired, 0) << "no timer came due";

    EXPECT_TRUE(tests::waitFor(loop, [&] { return fired == 1; }, 10, tests::WaitMode::RunTimers))
        << "the other mode steps the manual clock to the timer";
}

TEST(RunLoopWait, GivesUpAtTheDeadlineWithoutSpinning)
{
    platform::ScopedManualClock clock;
    WatchedPipe pipe;
    const double cpuBefore = cpuSeconds();
    // The manual clock stands still here, so the 0.3 s must pass in real time. Spinning through
    // them would use about 0.3 s of processor time, twice the limit below.
    EXPECT_FALSE(tests::waitFor(RunLoop::current(), [] { return false; }, 0.3, tests::WaitMode::HoldClock));
    EXPECT_LT(cpuSeconds() - cpuBefore, 0.15) << "the wait blocks on the loop instead of spinning";

    EXPECT_FALSE(tests::waitUntil([] { return false; }, 0.05));
    // A limit of zero still tests the condition once.
    EXPECT_TRUE(tests::waitUntil([] { return true; }, 0));
}

} // namespace
