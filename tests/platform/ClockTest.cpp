/*
 * Checks that absoluteTime follows the system clock, except while a ScopedManualClock is alive and
 * time moves only by its calls.
 */
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

using platform::absoluteTime;
using platform::kClockOrigin;

TEST(Clock, SystemTimeStartsPastTheOriginAndNeverGoesBack)
{
    double a = absoluteTime();
    double b = absoluteTime();
    EXPECT_GT(a, kClockOrigin);
    EXPECT_GE(b, a);
}

TEST(Clock, ManualClockMovesOnlyWhenTold)
{
    platform::ScopedManualClock manual;
    EXPECT_EQ(absoluteTime(), kClockOrigin);
    manual->advance(0.25);
    EXPECT_DOUBLE_EQ(absoluteTime(), kClockOrigin + 0.25);
    // Host time counts from zero at the origin: 0.25 s is 250,000,000 ns.
    EXPECT_EQ(platform::hostTimeNs(), 250000000u);
}

TEST(Clock, UninstallingTheManualClockRestoresSystemTime)
{
    {
        platform::ScopedManualClock manual;
        manual->set(5);
    }
    EXPECT_GT(absoluteTime(), kClockOrigin);
}
