// The termination queue and the mixin that enters objects in it.
#include "driver/actions/QNL_NeedsTermination.h"
#include "tests/driver/actions/DriverTestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Appends its name to a shared log when terminated, then runs `then`.
class Terminable : public QNL_NeedsTermination {
public:
    // The log is held by reference and must outlive the object. In the fixture it does, since the
    // objects are locals of the test body.
    Terminable(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void PerformTermination() override
    {
        log_.push_back(name_);
        // The base class runs before the callback, so a callback that sets the flag again is not
        // undone by it.
        QNL_NeedsTermination::PerformTermination();
        if (then)
            then();
    }
    // May stay empty. It runs as the last step of the termination, so it can queue this object
    // again or destroy another one.
    std::function<void()> then;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class TerminationQueueTest : public ::testing::Test {
protected:
    // No object is handed this processor. It only has to be alive for the mixin to find its queue.
    tests::FakeIOProcessor io;
    std::vector<std::string> log;
};

TEST_F(TerminationQueueTest, SettingTheFlagTwiceQueuesOnce)
{
    Terminable a("a", log);
    a.SetNeedsTermination(true);
    a.SetNeedsTermination(true);
    EXPECT_EQ(io.TerminationQueue().size(), 1u);
    EXPECT_TRUE(a.NeedsTermination());
    io.TerminationQueue().Run();
    EXPECT_EQ(log, std::vector<std::string> { "a" }) << "terminated once";
}

TEST_F(TerminationQueueTest, ClearingTheFlagLeavesTheQueueAndClearingAgainDoesNothing)
{
    Terminable a("a", log), b("b", log);
    a.SetNeedsTermination(true);
    // The flag of b was not set before, so clearing it must neither add b nor disturb the entry of
    // a.
    b.SetNeedsTermination(false);
    EXPECT_EQ(io.TerminationQueue().size(), 1u) << "an object that is not queued stays out";
    a.SetNeedsTermination(false);
    a.SetNeedsTermination(false);
    EXPECT_EQ(io.TerminationQueue().size(), 0u);
    io.TerminationQueue().Run();
    EXPECT_TRUE(log.empty());
}

TEST_F(TerminationQueueTest, ObjectDestroyedWhileQueuedLeavesTheQueue)
{
    Terminable a("a", log);
    // Held by pointer so that it can be destroyed in the middle of the test, between two
    // neighbours in the queue.
    auto b = std::make_unique<Terminable>("b", log);
    Terminable c("c", log);
    for (auto* t : { &a, b.get(), &c })
        t->SetNeedsTermination(true);
    // The destructor has to take the entry out, or Run would call through a dangling pointer.
    b.reset();
    EXPECT_EQ(io.TerminationQueue().size(), 2u);
    io.TerminationQueue().Run();
    EXPECT_EQ(log, (std::vector<std::string> { "a", "c" }));
}

TEST_F(TerminationQueueTest, RunTerminatesInQueueOrderAndEmptiesTheQueue)
{
    Terminable a("a", log), b("b", log), c("c", log);
    // The order c, a, b differs from the order of creation, so the log shows which of the two Run
    // follows.
    for (auto* t : { &c, &a, &b })
        t->SetNeedsTermination(true);
    io.TerminationQueue().Run();
    EXPECT_EQ(log, (std::vector<std::string> { "c", "a", "b" }));
    EXPECT_EQ(io.TerminationQueue().size(), 0u);
    for (auto* t : { &a, &b, &c })
        EXPECT_FALSE(t->NeedsTermination()) << "the flag is set exactly while queued";
    io.TerminationQueue().Run();
    EXPECT_EQ(log.size(), 3u) << "a second run finds nothing";
}

TEST_F(TerminationQueueTest, ObjectsMayLeaveOrComeBackWhileTheQueueRuns)
{
    Terminable a("a", log), c("c", log);
    auto b = std::make_unique<Terminable>("b", log);
    // Destroys an entry while Run is under way, so Run must not hold on to a next entry it fetched
    // earlier.
    a.then = [&] { b.reset(); };
    // The callback queues c at every termination. If the same run took up new entries, it would
    // not end.
    c.then = [&] { c.SetNeedsTermination(true); };
    // a has to come before b, or b would be terminated before a could destroy it.
    for (auto* t : { &a, b.get(), &c })
        t->SetNeedsTermination(true);
    io.TerminationQueue().Run();
    EXPECT_EQ(log, (std::vector<std::string> { "a", "c" })) << "b was destroyed before its turn";
    EXPECT_TRUE(io.TerminationQueue().Contains(&c)) << "c asked again and waits for the next switch";
    EXPECT_TRUE(c.NeedsTermination());
}

TEST(TerminationWithoutIOProcessor, NothingIsQueued)
{
    std::vector<std::string> log;
    Terminable a("a", log);
    // There is no IO processor and so no queue to enter. The flag stays false, as it would
    // otherwise claim an entry that does not exist.
    a.SetNeedsTermination(true);
    EXPECT_FALSE(a.NeedsTermination());
}

TEST(TerminationQueueLifetime, ObjectsOutlivingTheQueueAreNoLongerQueued)
{
    std::vector<std::string> log;
    Terminable a("a", log);
    {
        // The inner scope destroys the processor while a is still queued. The queue has to clear
        // the flag of a as it goes, or the later destructor of a would reach into a queue that is
        // gone.
        tests::FakeIOProcessor io;
        a.SetNeedsTermination(true);
    }
    EXPECT_FALSE(a.NeedsTermination());
}

} // namespace
