/*
 * Checks timers, run modes, descriptor watches, stopping and the questions a host can ask of
 * RunLoop. The timer and descriptor tests share a fixture with a manual clock, so running the loop
 * to a date moves time forward instead of waiting for it. Callbacks write counts, letters or times
 * into locals of the test, which compares them after a run. The handles from addTimer and watchFd
 * must be kept in variables, since destroying one ends its callbacks. The two thread tests use no
 * manual clock, and one of them really blocks.
 */
#include "platform/runloop/RunLoop.h"

#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using platform::absoluteTime;
using platform::RunLoop;
using platform::RunLoopMode;
using platform::RunResult;
using platform::Timer;

namespace {

// Every timer test runs on the manual clock; t0 is the time the test started.
class RunLoopTimers : public ::testing::Test {
protected:
    double elapsed() const { return absoluteTime() - t0; }

    // A timer that records the elapsed time of every fire in `fires`.
    std::unique_ptr<Timer> recorder(double firstIn, double interval, std::vector<double>& fires,
                                    RunLoopMode mode = RunLoopMode::Default)
    {
        // Both the fixture and `fires` are captured by reference, so the vector must outlive the
        // timer. The time is read when the callback runs, so a late fire is recorded with its late
        // time and not with its due date.
        return loop.addTimer(t0 + firstIn, interval, [this, &fires] { fires.push_back(elapsed()); }, mode);
    }

    // The order of these members matters: they are initialised from top to bottom, so the clock is
    // already manual when t0 is read and the loop is made. They are destroyed the other way round,
    // the loop before its clock.
    platform::ScopedManualClock clock;
    double t0 = absoluteTime();
    RunLoop loop;
};

TEST_F(RunLoopTimers, RepeatingTimerFiresOnEverySlotAtItsFireDate)
{
    std::vector<double> fires;
    auto timer = recorder(0.1, 0.1, fires);
    // The end lies halfway between the slots at 0.5 and 0.6, so rounding in repeated sums of 0.1
    // cannot change the number of fires.
    loop.runUntil(t0 + 0.55);
    ASSERT_EQ(fires.size(), 5u) << "a 0.1 s timer fires five times in 0.55 s";
    for (std::size_t i = 0; i < fires.size(); ++i)
        EXPECT_NEAR(fires[i], 0.1 * double(i + 1), 1e-9) << "fire " << i << " runs with the clock at its slot";
    EXPECT_NEAR(elapsed(), 0.55, 1e-9) << "runUntil leaves the clock at its end";
    // The next date is the slot after 0.5, not the end of the run plus one interval, which would
    // give 0.65.
    EXPECT_NEAR(timer->nextFireDate() - t0, 0.6, 1e-9);
}

TEST_F(RunLoopTimers, PastFireDatesFireOnceOnTheNextPass)
{
    struct Case {
        const char* name;
        double fireDate; // absolute
        double interval;
    };
    // The repeating rows start at absolute time 0, so the first of them has a very large number of
    // missed slots and the other has none beyond its start.
    const Case cases[] = {
        // name, fire date, interval
        {"one-shot at time 0", 0, 0},
        {"master-timer shape: 1/120 s from time 0", 0, 0.008333333},
        {"reply-timer shape: 1e11 s from time 0", 0, 1e11},
        {"one-shot a second ago", absoluteTime() - 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int fires = 0;
        auto timer = loop.addTimer(c.fireDate, c.interval, [&] { ++fires; });
        loop.runOnce();
        EXPECT_EQ(fires, 1) << "a past fire date fires exactly once, with no catch-up burst";
        // The clock does not move between the two passes. A repeating timer therefore has its next
        // slot still ahead, and a one-shot timer is spent.
        loop.runOnce();
        EXPECT_EQ(fires, 1);
        if (c.interval == 0) {
            EXPECT_FALSE(timer->isValid()) << "a spent one-shot timer is invalid";
        } else {
            // The next slot lies strictly after now and at most one interval away. Were it allowed
            // to equal now, the second pass would have fired again.
            EXPECT_GT(timer->nextFireDate(), absoluteTime());
            EXPECT_LE(timer->nextFireDate(), absoluteTime() + c.interval);
        }
    }
}

TEST_F(RunLoopTimers, LateRepeatingTimerSkipsToItsNextFutureSlot)
{
    std::vector<double> fires;
    auto timer = recorder(1, 1, fires);
    clock->advance(3.5); // slots 1, 2 and 3 are missed
    loop.runOnce();
    EXPECT_EQ(fires, (std::vector<double> {3.5})) << "one late fire, not three";
    // Slots stay on the grid 1, 2, 3, 4. Counting from the late fire instead would give 3.5 + 1 =
    // 4.5.
    EXPECT_NEAR(timer->nextFireDate() - t0, 4.0, 1e-9) << "the cadence keeps its phase";
    // The end date is included: the slots at 4 and 5 both fire, which with the late fire makes
    // three.
    loop.runUntil(t0 + 5);
    EXPECT_EQ(fires.size(), 3u);
    EXPECT_NEAR(fires[1], 4.0, 1e-9);
    EXPECT_NEAR(fires[2], 5.0, 1e-9);
}

TEST_F(RunLoopTimers, DueTimersFireInOrderOfFireDateThenCreation)
{
    std::string order;
    auto a = loop.addTimer(t0 + 2, 0, [&] { order += 'a'; });
    auto b = loop.addTimer(t0 + 1, 0, [&] { order += 'b'; });
    auto c = loop.addTimer(t0 + 1, 0, [&] { order += 'c'; });
    auto d = loop.addTimer(t0 + 0.5, 0, [&] { order += 'd'; });
    // The move changes the date but not the rank by creation: a and d are now both due at 2, and a
    // still goes first.
    d->setNextFireDate(t0 + 2); // moved behind a, which was made earlier
    // All four become due together, so the order comes from the loop's sorting within one pass and
    // not from time moving between them.
    clock->advance(3);
    loop.runOnce();
    EXPECT_EQ(order, "bcad");
}

TEST_F(RunLoopTimers, CallbackMayInvalidateOrDestroyItselfOrAnother)
{
    // Self-invalidation of a repeating timer on its second fire.
    int selfFires = 0;
    // The handle is declared empty first so that the callback can refer to it. It is filled before
    // the loop runs, so the callback does not meet a null pointer.
    std::unique_ptr<Timer> self;
    self = loop.addTimer(t0 + 1, 1, [&] {
        if (++selfFires == 2)
            self->invalidate();
    });
    // A one-shot timer that destroys itself from inside its callback.
    int destroyedFires = 0;
    std::unique_ptr<Timer> destroyed;
    destroyed = loop.addTimer(t0 + 1, 0, [&] {
        ++destroyedFires;
        // The timer goes away while its own callback is still running. The count is raised before
        // this, and nothing captured is touched afterwards.
        destroyed.reset();
    });
    // killer fires first and destroys victim, due in the same pass.
    int victimFires = 0;
    std::unique_ptr<Timer> victim;
    auto killer = loop.addTimer(t0 + 3, 0, [&] { victim.reset(); });
    // Made after killer with the same date, so the tie goes to killer and victim is gone before
    // its turn. The same holds for the pair at 3.5.
    victim = loop.addTimer(t0 + 3, 1, [&] { ++victimFires; });
    // invalidator fires first and invalidates a timer due in the same pass.
    int invalidatedFires = 0;
    std::unique_ptr<Timer> invalidated;
    auto invalidator = loop.addTimer(t0 + 3.5, 0, [&] { invalidated->invalidate(); });
    invalidated = loop.addTimer(t0 + 3.5, 0, [&] { ++invalidatedFires; });

    // The run goes far past the dates above so that a stray fire would show: left alone, self
    // would fire ten times by 10, and victim eight times from 3 to 10.
    loop.runUntil(t0 + 10);
    EXPECT_EQ(selfFires, 2) << "an invalidated timer never fires again";
    EXPECT_FALSE(self->isValid());
    EXPECT_EQ(destroyedFires, 1);
    EXPECT_EQ(destroyed, nullptr);
    EXPECT_EQ(victimFires, 0) << "a timer destroyed earlier in the same pass does not fire";
    EXPECT_EQ(invalidatedFires, 0) << "a timer invalidated earlier in the same pass does not fire";
}

TEST_F(RunLoopTimers, SetNextFireDateRearmsALongIntervalTimer)
{
    // The deferred-reply pattern: a timer that never fires by itself and is
    // pulled forward when there is something to send.
    std::vector<double> fires;
    auto timer = recorder(0, 1e11, fires);
    timer->setNextFireDate(0); // absolute time 0: long past
    loop.runUntil(t0 + 100);
    // Exactly 0 is expected, because the overdue timer fires before the run moves the clock.
    EXPECT_EQ(fires, (std::vector<double> {0.0}));

    timer->setNextFireDate(absoluteTime());
    loop.runOnce();
    EXPECT_EQ(fires.size(), 2u) << "a fire date of now fires on the next pass";
    EXPECT_DOUBLE_EQ(fires.back(), 100);
    // Moving the next date leaves the interval as it was.
    EXPECT_DOUBLE_EQ(timer->interval(), 1e11);

    // Re-armed from inside its own callback: the new date holds.
    std::unique_ptr<Timer> rearming;
    int rearmed = 0;
    // Fires at 101, moves itself to 101.5 and fires there. The slot after that is counted from the
    // moved date, giving 101.5 + 1e11.
    rearming = loop.addTimer(t0 + 101, 1e11, [&] {
        if (++rearmed == 1)
            rearming->setNextFireDate(absoluteTime() + 0.5);
    });
    loop.runUntil(t0 + 200);
    EXPECT_EQ(rearmed, 2);
    // The tolerance is 1 because doubles of this size are too coarse for the 1e-9 used elsewhere.
    EXPECT_NEAR(rearming->nextFireDate() - t0, 101.5 + 1e11, 1);
}

TEST_F(RunLoopTimers, TimerMovedToNowInsideItsCallbackFiresOnTheNextPassOnly)
{
    int fires = 0;
    std::unique_ptr<Timer> timer;
    timer = loop.addTimer(t0, 10, [&] {
        ++fires;
        // The timer makes itself due again on every fire. A pass that picked up newly due timers
        // before it ended would never return.
        timer->setNextFireDate(absoluteTime());
    });
    loop.runOnce();
    EXPECT_EQ(fires, 1);
    loop.runOnce();
    EXPECT_EQ(fires, 2);
}

TEST_F(RunLoopTimers, ModesServeWhatIsScheduledInThem)
{
    struct Case {
        RunLoopMode scheduled;
        RunLoopMode running;
        bool fires;
    };
    using M = RunLoopMode;
    // Common serves default and modal runs but not private ones. Default, Modal and Private each
    // serve their own mode alone, so a private run is closed to the other three.
    const Case cases[] = {
        // scheduled in, run in, fires
        {M::Default, M::Default, true},  {M::Default, M::Modal, false},  {M::Default, M::Private, false},
        {M::Common, M::Default, true},   {M::Common, M::Modal, true},    {M::Common, M::Private, false},
        {M::Modal, M::Modal, true},      {M::Modal, M::Default, false},  {M::Private, M::Private, true},
        {M::Private, M::Default, false}, {M::Private, M::Modal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scheduled " << int(c.scheduled) << ", running " << int(c.running));
        int fires = 0;
        // Dates count from the present and not from t0, because the clock has moved on in earlier
        // rows. The timer dies at the end of its row, so one that did not fire cannot fire in the
        // next.
        auto timer = loop.addTimer(absoluteTime() + 1, 0, [&] { ++fires; }, c.scheduled);
        loop.runUntil(absoluteTime() + 2, c.running);
        EXPECT_EQ(fires, c.fires ? 1 : 0);
    }
}

TEST_F(RunLoopTimers, PrivateWaitInsideACallbackServesOnlyPrivateTimers)
{
    std::string order;
    // Starts with a value other than the expected one, so an inner run that did not happen would
    // be noticed.
    RunResult inner = RunResult::Finished;
    auto outer = loop.addTimer(t0 + 1, 0, [&] {
        order += 'o';
        // The nested run moves the clock from 1 to 1.2 and so passes 1.1, where the default timer
        // comes due but is held back. It returns after the private timer, well before its 5 s
        // limit, and the outer run then fires the default timer late.
        inner = loop.runInMode(RunLoopMode::Private, 5, RunLoop::ReturnAfterSource::Yes);
        EXPECT_EQ(loop.currentMode(), RunLoopMode::Default) << "the mode is restored after the inner run";
    });
    auto defaultTimer = loop.addTimer(t0 + 1.1, 0, [&] { order += 'd'; });
    auto privateTimer = loop.addTimer(t0 + 1.2, 0, [&] {
        order += 'p';
        EXPECT_EQ(loop.currentMode(), RunLoopMode::Private);
    }, RunLoopMode::Private);
    loop.runUntil(t0 + 3);
    EXPECT_EQ(order, "opd") << "the default timer waits for the private wait to end";
    EXPECT_EQ(inner, RunResult::HandledSource);
}

TEST_F(RunLoopTimers, RunInModeOnTheManualClockStepsTimeAndReportsWhy)
{
    // An empty mode returns at once instead of using up its second.
    EXPECT_EQ(loop.runInMode(RunLoopMode::Private, 1), RunResult::Finished) << "nothing scheduled in the mode";

    std::vector<double> fires;
    auto timer = recorder(1, 1, fires);
    // The limit is a length of time and not a date: 2.5 s from now covers the slots at 1 and 2.
    EXPECT_EQ(loop.runInMode(RunLoopMode::Default, 2.5), RunResult::TimedOut);
    EXPECT_EQ(fires.size(), 2u);
    EXPECT_DOUBLE_EQ(elapsed(), 2.5);

    // A fired timer counts as a handled source, so the run ends at the slot at 3 although its
    // limit reaches to 12.5.
    EXPECT_EQ(loop.runInMode(RunLoopMode::Default, 10, RunLoop::ReturnAfterSource::Yes), RunResult::HandledSource);
    EXPECT_NEAR(elapsed(), 3, 1e-9) << "returns at the first handled timer";

    // The recorder keeps firing at 4 and 5, so it is stop() that ends the run, long before the 100
    // s are over.
    auto stopper = loop.addTimer(t0 + 5, 0, [&] { loop.stop(); });
    EXPECT_EQ(loop.runInMode(RunLoopMode::Default, 100), RunResult::Stopped);
    EXPECT_NEAR(elapsed(), 5, 1e-9);
    EXPECT_FALSE(loop.isRunning());
}

// A signal handler receives no pointer of the caller's choosing, so the loop reaches it through
// this global. It must be set before the signal can be raised.
RunLoop* gSignalledLoop = nullptr;

void stopFromSignal(int)
{
    gSignalledLoop->stop();
}

TEST_F(RunLoopTimers, StopFromASignalHandlerEndsRun)
{
    gSignalledLoop = &loop;
    struct sigaction action {};
    struct sigaction saved {};
    action.sa_handler = stopFromSignal;
    sigaction(SIGUSR1, &action, &saved);
    // raise() runs the handler on this thread before it returns, so stop() is called from within a
    // timer callback.
    auto raiser = loop.addTimer(t0 + 1, 0, [] { raise(SIGUSR1); });
    // Keeps a timer scheduled after the one-shot raiser is spent, so the run cannot end merely for
    // want of work. Its first fire at 2 must not be reached.
    auto ticker = loop.addTimer(t0 + 2, 1, [] {});
    loop.run(); // never returns unless the handler's stop() is seen
    sigaction(SIGUSR1, &saved, nullptr);
    EXPECT_NEAR(elapsed(), 1, 1e-9);
}

// Descriptor sources, on pipes.
class RunLoopDescriptors : public RunLoopTimers {
protected:
    // Owns both ends of a non-blocking pipe. A watch on either end should be destroyed before the
    // pipe, which holds when the pipe is declared first.
    struct Pipe {
        Pipe()
        {
            EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
        }
        ~Pipe()
        {
            close(fds[0]);
            close(fds[1]);
        }
        void put(const char* text) { EXPECT_GT(write(fds[1], text, strlen(text)), 0); }
        // Makes one read of up to 256 bytes. An empty pipe gives an empty string at once, because
        // the read end does not block.
        std::string take()
        {
            char buffer[256];
            ssize_t n = read(fds[0], buffer, sizeof buffer);
            return n > 0 ? std::string(buffer, std::size_t(n)) : std::string();
        }
        int fds[2] = {-1, -1};
    };
};

TEST_F(RunLoopDescriptors, ReadableFiresWhileDataWaitsAndCanBePaused)
{
    Pipe p;
    std::string got;
    int calls = 0;
    auto watch = loop.watchFd(p.fds[0], [&] {
        ++calls;
        // The bytes have to be taken here: left in the pipe, they would keep it readable and the
        // callback would run again on the next pass.
        got += p.take();
    }, nullptr);
    loop.runOnce();
    EXPECT_EQ(calls, 0) << "an empty pipe is not readable";
    p.put("ab");
    loop.runOnce();
    EXPECT_EQ(got, "ab");

    // Pausing leaves the watch valid and the bytes in the pipe, so "cd" is delivered once reading
    // is enabled again.
    watch->setReadEnabled(false);
    p.put("cd");
    loop.runOnce();
    EXPECT_EQ(got, "ab") << "a paused reader is not called";
    watch->setReadEnabled(true);
    loop.runOnce();
    EXPECT_EQ(got, "abcd");
    EXPECT_EQ(calls, 2);
}

TEST_F(RunLoopDescriptors, WritableFiresOnceForEachRequest)
{
    Pipe p;
    int writable = 0;
    std::unique_ptr<platform::FdWatch> watch;
    // An empty pipe can be written to at any time, so without the need for a request this callback
    // would run on every pass. Two requests are made, one by the test and one by the first call,
    // and the third pass finds none.
    watch = loop.watchFd(p.fds[1], nullptr, [&] {
        if (++writable == 1)
            watch->requestWritable(); // asking again from inside the callback
    });
    loop.runOnce();
    EXPECT_EQ(writable, 0) << "nothing fires before a request";
    watch->requestWritable();
    loop.runOnce();
    loop.runOnce();
    loop.runOnce();
    EXPECT_EQ(writable, 2);
}

TEST_F(RunLoopDescriptors, CallbackMayDestroyItsOwnOrAnotherWatch)
{
    Pipe first;
    Pipe second;
    first.put("x");
    second.put("y");
    int secondCalls = 0;
    std::unique_ptr<platform::FdWatch> secondWatch;
    std::unique_ptr<platform::FdWatch> firstWatch;
    firstWatch = loop.watchFd(first.fds[0], [&] {
        // Both pipes hold a byte, so both watches are ready in this pass. The callback drops its
        // own watch last, since its captures may go with it.
        secondWatch.reset();
        firstWatch.reset();
    }, nullptr);
    secondWatch = loop.watchFd(second.fds[0], [&] { ++secondCalls; }, nullptr);
    loop.runOnce();
    loop.runOnce();
    EXPECT_EQ(firstWatch, nullptr);
    EXPECT_EQ(secondCalls, 0) << "a watch destroyed earlier in the same pass is not called";
}

TEST_F(RunLoopDescriptors, InvalidatedWatchIsNotCalledAgain)
{
    Pipe p;
    p.put("x");
    int calls = 0;
    std::unique_ptr<platform::FdWatch> watch;
    watch = loop.watchFd(p.fds[0], [&] {
        ++calls;
        watch->invalidate(); // the data stays unread
    }, nullptr);
    loop.runOnce();
    // The byte is still unread, so a watch that was still being polled would be called here.
    loop.runOnce();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(watch->isValid());
}

// The real clock: only cross-thread wake-ups, with generous limits.
TEST_F(RunLoopDescriptors, HostSeesWhatAPassWaitsOnAndEveryChangeOfIt)
{
    using platform::HostDescriptor;
    Pipe p;
    int changes = 0;
    loop.setHostChangeCallback([&] { ++changes; });
    // Checks the wake-up entry at the front and returns the rest. The test for an empty list keeps
    // the iterator from being moved past the end.
    auto watched = [&](RunLoopMode mode) {
        auto all = loop.hostDescriptors(mode);
        EXPECT_FALSE(all.empty()) << "the wake-up descriptor comes first";
        EXPECT_TRUE(all.empty() || all.front().read);
        return std::vector<HostDescriptor>(all.begin() + (all.empty() ? 0 : 1), all.end());
    };
    const double never = std::numeric_limits<double>::infinity();

    // A read watch and a write watch on one descriptor make one entry.
    auto reader = loop.watchFd(p.fds[0], [&] { p.take(); }, {});
    auto writer = loop.watchFd(p.fds[0], {}, [] {}, RunLoopMode::Common);
    // The fields are descriptor, read and write. The writer exists but has not asked yet, so write
    // is false.
    EXPECT_EQ(watched(RunLoopMode::Default), (std::vector<HostDescriptor> {{p.fds[0], true, false}}));
    writer->requestWritable();
    EXPECT_EQ(watched(RunLoopMode::Default), (std::vector<HostDescriptor> {{p.fds[0], true, true}}));
    EXPECT_EQ(watched(RunLoopMode::Modal), (std::vector<HostDescriptor> {{p.fds[0], false, true}}))
        << "only the common watch serves a modal run";
    reader->setReadEnabled(false);
    writer.reset();
    EXPECT_TRUE(watched(RunLoopMode::Default).empty()) << "a paused or removed watch is not polled";
    EXPECT_EQ(changes, 5) << "added twice, re-armed, paused, removed: each told once";

    // Timers: the earliest of the mode, infinity without one.
    EXPECT_EQ(loop.nextFireDate(RunLoopMode::Default), never);
    auto later = loop.addTimer(t0 + 2, 0, [] {});
    auto sooner = loop.addTimer(t0 + 1, 0, [] {}, RunLoopMode::Modal);
    EXPECT_EQ(loop.nextFireDate(RunLoopMode::Default), t0 + 2);
    EXPECT_EQ(loop.nextFireDate(RunLoopMode::Modal), t0 + 1);
    later->setNextFireDate(t0 + 0.5);
    EXPECT_EQ(loop.nextFireDate(RunLoopMode::Default), t0 + 0.5);
    // How many notices the timer calls above caused is left open; from here the count only has to
    // grow.
    const int before = changes;
    loop.runUntil(t0 + 0.5);
    EXPECT_GT(changes, before) << "a one-shot timer that fired is gone, and the host hears of it";
    EXPECT_EQ(loop.nextFireDate(RunLoopMode::Default), never);
    // The loop belongs to the fixture and outlives `changes`, so the callback that refers to it is
    // removed before the test returns.
    loop.setHostChangeCallback({});
}

TEST(RunLoopThreads, EachThreadHasItsOwnLoop)
{
    RunLoop* mine = &RunLoop::current();
    RunLoop* theirs = nullptr;
    // The thread is joined before its result is read. Its loop may be gone by then, so the pointer
    // is compared but not followed.
    std::thread([&] { theirs = &RunLoop::current(); }).join();
    EXPECT_EQ(mine, &RunLoop::current());
    EXPECT_NE(mine, theirs);
}

TEST(RunLoopThreads, StopFromAnotherThreadEndsABlockedRun)
{
    RunLoop loop;
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    // A run with nothing scheduled would return Finished at once, so this watch gives it something
    // to wait for.
    auto idle = loop.watchFd(fds[0], [] {}, nullptr); // never readable: the run blocks
    // The thread may call stop() before the run starts or while it blocks; the expected result is
    // the same.
    std::thread stopper([&] { loop.stop(); });
    EXPECT_EQ(loop.runInMode(RunLoopMode::Default, 60), RunResult::Stopped);
    stopper.join();
    close(fds[0]);
    close(fds[1]);
}

} // namespace
