/*
 * Drives master timers by hand and checks on which ticks their clients run. Automatic clients
 * register with the current timer when they are constructed, triggered ones when they are added. A
 * tick asks its clients in reverse order of registration, so the tick counter has to be registered
 * first for the recorders to read the number of the tick they run on. Time moves only when a test
 * sets the manual clock or runs the loop up to a later time; a few tests call the timer's task
 * directly instead and get one tick per call.
 */
#include "driver/core/QNLMasterTimer.h"

#include "platform/clock/Clock.h"
#include "platform/runloop/RunLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// At 0.008333333 s this is about 120 ticks a second, the grid on which the expected gaps below are
// worked out.
constexpr double kPeriod = QNLMasterTimer::kDefaultPeriod;

double now()
{
    return platform::absoluteTime();
}

// Counts the ticks: an automatic client with interval 0 runs on every one.
// Registered before the clients under test, it is asked last in each tick,
// so they see the number of the tick they run on.
class TickCounter final : public QNLMasterTimerAutoClient {
public:
    TickCounter() : QNLMasterTimerAutoClient(0) {}
    void TimerWorkTask(void*) override
    {
        // The other clients have already run in this tick, so they read 0 during the first tick
        // and 1 during the second.
        ++ticks;
        lastTick = now();
    }
    int ticks = 0;
    // Clock time of the latest tick; the test of late ticks counts its slots from here.
    double lastTick = 0;
};

// Records the tick and time of each run, in a log shared by several clients,
// and may do more work in the tick.
template <class Base>
class Recorder final : public Base {
public:
    // The counter and the log are kept by reference and pointer, so both must outlive the client.
    // Without a log only the runs and times are kept.
    Recorder(double interval, const TickCounter& counter, std::vector<std::string>* log = nullptr, std::string name = {})
        : Base(interval), counter_(counter), log_(log), name_(std::move(name))
    {
    }
    void TimerWorkTask(void*) override
    {
        runs.push_back(counter_.ticks);
        times.push_back(now());
        if (log_)
            log_->push_back(name_);
        // Comes after the recording, so a client whose work throws or removes it from the timer
        // still shows up as having run.
        if (work)
            work();
    }
    std::vector<int> runs;
    std::vector<double> times;
    std::function<void()> work;

private:
    const TickCounter& counter_;
    std::vector<std::string>* log_;
    std::string name_;
};

using AutoRecorder = Recorder<QNLMasterTimerAutoClient>;
using TriggeredRecorder = Recorder<QNLMasterTimerTriggeredClient>;

// Every test runs on the manual clock with a master timer of its own.
class MasterTimerTest : public ::testing::Test {
protected:
    void runUntil(double t) { platform::RunLoop::current().runUntil(t); }
    // Steps of a hundredth of a period stop the loop shortly after the wanted tick, before another
    // can fire. The counter must be registered with a running timer, or this never returns.
    void runTicks(int count)
    {
        const int target = counter.ticks + count;
        while (counter.ticks < target)
            runUntil(now() + kPeriod / 100);
    }

    // The order of these members matters: the timer has to start on the manual clock, and the
    // counter registers in its constructor with the timer made just before it. Clients local to a
    // test come later still and are asked earlier.
    platform::ScopedManualClock clock;
    QNLMasterTimer timer;
    TickCounter counter;
};

// Runs on ticks 0, 3 and 7 give 3 and 4; with fewer than two runs the result is empty.
std::vector<int> gaps(const std::vector<int>& runs)
{
    std::vector<int> out;
    for (std::size_t i = 1; i < runs.size(); ++i)
        out.push_back(runs[i] - runs[i - 1]);
    return out;
}

// Three periods are 0.024999999 s, a nanosecond short of the interval, so whether the third tick
// is late enough hangs on tiny differences in time. Both gaps are therefore accepted here, and
// half a second still holds about 15 runs.
TEST_F(MasterTimerTest, ClientOfTwentyFiveMillisecondsRunsOnEveryThirdOrFourthTick)
{
    AutoRecorder client(0.025, counter);
    runUntil(now() + 0.5);
    ASSERT_GE(client.runs.size(), 10u);
    EXPECT_EQ(client.runs.front(), 0) << "an automatic client first runs on the first tick";
    for (int gap : gaps(client.runs))
        EXPECT_TRUE(gap == 3 || gap == 4) << "gap of " << gap << " ticks";

    // Ticks that arrive later and later: three periods after a run, the
    // interval has passed.
    client.runs.clear();
    const double lastSlot = counter.lastTick;
    for (int i = 1; i <= 40; ++i) {
        // Each tick comes a microsecond later against the grid than the one before. Three ticks
        // then span 0.024999999 + 0.000003 s, which is past 0.025, so the fourth tick is never
        // needed.
        clock->set(lastSlot + i * kPeriod + i * 1e-6);
        // The clock has been moved by about one period, so one pass of the loop fires one tick.
        platform::RunLoop::current().runOnce();
    }
    ASSERT_GE(client.runs.size(), 10u);
    for (int gap : gaps(client.runs))
        EXPECT_EQ(gap, 3) << "late ticks";
}

TEST_F(MasterTimerTest, TriggeredClientRunsOneIntervalAfterItsStartAndOnlyUntilStopped)
{
    TriggeredRecorder client(0.4, counter);
    runTicks(2);
    EXPECT_FALSE(client.IsRegistered());
    EXPECT_TRUE(client.runs.empty()) << "not started";

    const double start = now();
    client.AddToMasterTimer();
    runUntil(start + 0.3);
    client.AddToMasterTimer(); // restarts the interval, adds no second entry
    // Past t + 0.4, when the first start would have come due, and just short of t + 0.7, when the
    // restarted interval ends.
    runUntil(start + 0.69);
    EXPECT_TRUE(client.runs.empty()) << "a restart at t + 0.3 moves the first run to t + 0.7";
    runUntil(start + 0.7 + kPeriod);
    ASSERT_EQ(client.times.size(), 1u);
    EXPECT_GE(client.times[0], start + 0.7);
    EXPECT_LT(client.times[0], start + 0.7 + kPeriod) << "on the first tick at or after the due time";

    // The runs fall due at about 0.7, 1.1, 1.5 and 1.9 s; waiting for the next tick delays each by
    // less than a period, which leaves the fourth well before 2.0.
    runUntil(start + 2.0);
    EXPECT_EQ(client.runs.size(), 4u) << "every 0.4 s while started";
    client.RemoveFromMasterTimer();
    client.RemoveFromMasterTimer(); // not registered: nothing
    EXPECT_FALSE(client.IsRegistered());
    const auto runs = client.runs.size();
    runUntil(start + 4.0);
    EXPECT_EQ(client.runs.size(), runs) << "stopped";
}

TEST_F(MasterTimerTest, ClientsChangingTheListDuringATickRunAtMostOnce)
{
    std::vector<std::string> log;
    auto first = std::make_unique<AutoRecorder>(0, counter, &log, "first");
    AutoRecorder second(0, counter, &log, "second");
    auto third = std::make_unique<AutoRecorder>(0, counter, &log, "third");
    std::unique_ptr<AutoRecorder> added;

    // The last registered is asked first: third removes first, which has not
    // been asked yet, and adds a new client.
    third->work = [&] {
        // The counter is raised at the end of a tick, so 1 picks the second tick and leaves the
        // first undisturbed.
        if (counter.ticks == 1) {
            timer.RemoveClient(first.get());
            // Constructing the client registers it, so the list grows while the timer is still
            // going through it.
            added = std::make_unique<AutoRecorder>(0, counter, &log, "added");
        }
    };
    runTicks(1);
    EXPECT_EQ(log, (std::vector<std::string>{"third", "second", "first"}));
    log.clear();
    runTicks(1);
    EXPECT_EQ(log, (std::vector<std::string>{"third", "second"}))
        << "a removed client is not run, the others run once, an added one waits for the next tick";
    EXPECT_FALSE(first->IsRegistered());
    log.clear();
    runTicks(1);
    EXPECT_EQ(log, (std::vector<std::string>{"added", "third", "second"}));

    // A client that destroys one not yet asked, and one that removes itself.
    log.clear();
    // Destroying a client also takes it off the timer. This happens while third is still waiting
    // for its turn in the same tick, so the timer must not touch it afterwards.
    added->work = [&] { third.reset(); };
    // Removes the client whose task is running at that moment; its own entry goes, but this run
    // has already been logged.
    second.work = [&] { timer.RemoveClient(&second); };
    runTicks(1);
    EXPECT_EQ(log, (std::vector<std::string>{"added", "second"}));
    added->work = nullptr;
    log.clear();
    runTicks(2);
    EXPECT_EQ(log, (std::vector<std::string>{"added", "added"})) << "removed and destroyed clients never run again";
}

TEST_F(MasterTimerTest, AddingTwiceAndRemovingOnceLeavesTheClientUnregistered)
{
    // With interval 0 an entry left over from the second add would run on the very next tick, so
    // the empty runs at the end show that registrations are not counted.
    TriggeredRecorder client(0, counter);
    timer.AddClient(&client);
    timer.AddClient(&client);
    EXPECT_TRUE(client.IsRegistered());
    timer.RemoveClient(&client);
    EXPECT_FALSE(timer.HasClient(&client));
    EXPECT_FALSE(client.IsRegistered());
    runTicks(2);
    EXPECT_TRUE(client.runs.empty());
}

TEST_F(MasterTimerTest, AFailingClientEndsOnlyThatTick)
{
    std::vector<std::string> log;
    AutoRecorder early(0, counter, &log, "early");
    AutoRecorder failing(0, counter, &log, "failing");
    bool failed = false;
    failing.work = [&] {
        if (!failed) {
            failed = true;
            throw std::runtime_error("work failed");
        }
    };
    // The exception must stay inside the tick, or it would end the test here. Failing was
    // registered after early and is asked before it.
    timer.TimerTask();
    EXPECT_EQ(log, (std::vector<std::string>{"failing"})) << "the clients after it wait for the next tick";
    log.clear();
    timer.TimerTask();
    EXPECT_EQ(log, (std::vector<std::string>{"failing", "early"}));
    EXPECT_EQ(counter.ticks, 1) << "the tick counter, asked last, missed the failed tick";
}

// A client that decides for itself when to run, with an interval that its
// owner changes.
class EveryOtherTick final : public QNLMasterTimerAutoClient {
public:
    // An interval of 1000 s would keep the client idle for the whole test, so its runs can come
    // only from its own decision below.
    EveryOtherTick() : QNLMasterTimerAutoClient(1000) {}
    // True on the first, third and later odd questions; ten ticks therefore give five runs,
    // provided the timer asks once a tick.
    bool TimeToExecute() override { return (++asked % 2) == 1; }
    void TimerWorkTask(void*) override { ++runs; }
    int asked = 0;
    int runs = 0;
};

TEST_F(MasterTimerTest, ClientsMayDecideWhenToRunAndChangeTheirInterval)
{
    EveryOtherTick custom;
    TriggeredRecorder slow(10.0, counter);
    slow.AddToMasterTimer();
    runTicks(10);
    EXPECT_EQ(custom.runs, 5);
    EXPECT_TRUE(slow.runs.empty());
    slow.SetTriggerInterval(0.05);
    EXPECT_EQ(slow.TriggerInterval(), 0.05);
    // This stretch holds six ticks. One run at 0.05 s fits into it, while the old interval of 10 s
    // would give none.
    runUntil(now() + 0.051);
    EXPECT_EQ(slow.runs.size(), 1u);
}

TEST(QNLMasterTimer, ClientsOutlivingTheTimerAreLeftUnregistered)
{
    platform::ScopedManualClock clock;
    auto timer = std::make_unique<QNLMasterTimer>();
    EXPECT_EQ(QNLMasterTimer::MasterTimer(), timer.get());
    EXPECT_EQ(timer->Period(), 0.008333333);
    TickCounter counter;
    EXPECT_TRUE(counter.IsRegistered());
    timer.reset();
    EXPECT_EQ(QNLMasterTimer::MasterTimer(), nullptr);
    EXPECT_FALSE(counter.IsRegistered());
    // Long enough for about twelve ticks if the run loop still held the timer.
    platform::RunLoop::current().runUntil(now() + 0.1);
    EXPECT_EQ(counter.ticks, 0) << "the run-loop timer went with the master timer";
}

TEST(QNLMasterTimer, ClientsLeaveTheTimerTheyRegisteredWithWhenANewerOneIsCurrent)
{
    platform::ScopedManualClock clock;
    QNLMasterTimer older;
    TickCounter counter;
    auto automatic = std::make_unique<TickCounter>();
    TriggeredRecorder triggered(0, counter);
    triggered.AddToMasterTimer();
    // Taken while the client lives, because the timer is asked about it after its destruction;
    // from then on the address is good for comparison only.
    const QNLMasterTimerClient* automaticAddress = automatic.get();

    // The newer timer becomes current, but the three clients stay registered with the older one.
    // Leaving has to go by the timer a client is in, not by the current one.
    auto newer = std::make_unique<QNLMasterTimer>();
    ASSERT_EQ(QNLMasterTimer::MasterTimer(), newer.get());
    triggered.RemoveFromMasterTimer();
    EXPECT_FALSE(triggered.IsRegistered());
    EXPECT_FALSE(older.HasClient(&triggered)) << "removed from the timer it was added to";
    automatic.reset();
    EXPECT_FALSE(older.HasClient(automaticAddress)) << "a destroyed client leaves no entry behind";

    // Added again, the client moves to the current timer.
    older.AddClient(&triggered);
    triggered.AddToMasterTimer();
    EXPECT_FALSE(older.HasClient(&triggered));
    EXPECT_TRUE(newer->HasClient(&triggered));
    newer.reset();
    EXPECT_FALSE(triggered.IsRegistered());
    // The counter never left the older timer and ticks once. The triggered client has interval 0
    // and would have run too, had its move left an entry here.
    older.TimerTask();
    EXPECT_EQ(counter.ticks, 1);
    EXPECT_TRUE(triggered.runs.empty());
}

} // namespace
