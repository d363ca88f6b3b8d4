/*
 * Drives power notifications by hand: injectPowerMessage returns a number, a turn of the run loop
 * hands the message to the notifiers' callbacks, and powerAnswer looks up the combined answer by
 * that number. The callbacks get the same number as their argument and pass it to allowPowerChange
 * or cancelPowerChange. An answer therefore has to be read after runOnce.
 */
#include "platform/power/PowerNotifier.h"

#include "platform/clock/Clock.h"
#include "platform/runloop/RunLoop.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::power;
using platform::RunLoopMode;

struct Received {
    PowerMessage message;
    std::intptr_t argument;
};

TEST(PowerNotifier, InjectedMessagesArriveOnTheLoopAndCollectAnswers)
{
    platform::ScopedManualClock clock;
    platform::RunLoop loop;
    std::vector<Received> got;
    bool hostSleeping = false;
    // Declared after the loop and the captured variables, so it is destroyed before them.
    PowerNotifier notifier(loop, RunLoopMode::Common, [&](PowerNotifier& n, PowerMessage m, std::intptr_t arg) {
        got.push_back({ m, arg });
        if (m == PowerMessage::CanSystemSleep || m == PowerMessage::SystemWillSleep)
            n.allowPowerChange(arg);
        if (m == PowerMessage::SystemWillSleep)
            hostSleeping = true;
        if (m == PowerMessage::SystemHasPoweredOn)
            hostSleeping = false;
    });

    auto canSleep = injectPowerMessage(PowerMessage::CanSystemSleep);
    EXPECT_TRUE(got.empty()) << "nothing is delivered inside the injecting call";
    EXPECT_EQ(powerAnswer(canSleep), PowerAnswer::Pending);
    loop.runOnce();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].argument, canSleep);
    EXPECT_EQ(powerAnswer(canSleep), PowerAnswer::Allowed);

    auto willSleep = injectPowerMessage(PowerMessage::SystemWillSleep);
    loop.runOnce();
    EXPECT_TRUE(hostSleeping);
    EXPECT_EQ(powerAnswer(willSleep), PowerAnswer::Allowed);
    // The callback gives no answer to this message, so the returned number is not kept.
    injectPowerMessage(PowerMessage::SystemHasPoweredOn);
    loop.runOnce();
    EXPECT_FALSE(hostSleeping);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].message, PowerMessage::SystemHasPoweredOn);
}

TEST(PowerNotifier, OneCancelDeniesSleepAndSilenceLeavesItPending)
{
    platform::ScopedManualClock clock;
    platform::RunLoop loop;
    PowerNotifier allows(loop, RunLoopMode::Default, [](PowerNotifier& n, PowerMessage, std::intptr_t a) {
        n.allowPowerChange(a);
    });
    // Held by pointer so that it can be destroyed halfway through the test.
    auto denier = std::make_unique<PowerNotifier>(loop, RunLoopMode::Default,
                                                  [](PowerNotifier& n, PowerMessage, std::intptr_t a) {
                                                      n.cancelPowerChange(a);
                                                  });
    auto first = injectPowerMessage(PowerMessage::CanSystemSleep);
    loop.runOnce();
    // One allow and one cancel were given, and the cancel wins.
    EXPECT_EQ(powerAnswer(first), PowerAnswer::Denied);

    // Left alive, this notifier would cancel the second request too.
    denier.reset();
    int silentCalls = 0;
    PowerNotifier silent(loop, RunLoopMode::Default, [&](PowerNotifier&, PowerMessage, std::intptr_t) { ++silentCalls; });
    auto second = injectPowerMessage(PowerMessage::CanSystemSleep);
    loop.runOnce();
    // Shows that the message did arrive, so Pending below comes from the missing answer, even
    // though the first notifier allowed the change.
    EXPECT_EQ(silentCalls, 1);
    EXPECT_EQ(powerAnswer(second), PowerAnswer::Pending) << "a receiver that never answers holds the change back";
    // A number not taken from an injection also reads as Pending, so Pending alone does not prove
    // that a request exists.
    EXPECT_EQ(powerAnswer(12345678), PowerAnswer::Pending);
}

} // namespace
