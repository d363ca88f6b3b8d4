/*
 * Checks that repeats of one text are limited per second, that VYR7K_LOG set to stderr copies
 * lines there, and that long lines are not cut. ScopedCapture collects the lines that pass the
 * limit, and the manual clock moves when a test advances it.
 */
#include "platform/log/Log.h"

#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace log = platform::log;

TEST(Log, AtMostTenLinesASecondForOneText)
{
    platform::ScopedManualClock clock;
    log::ScopedCapture capture;
    for (int i = 0; i < 15; ++i)
        log::error("no reply for %d seconds - resetting\n", 2);
    log::error("another text");
    ASSERT_EQ(capture.lines().size(), 11u);
    EXPECT_EQ(capture.lines().front(), "no reply for 2 seconds - resetting") << "the trailing newline is dropped";
    EXPECT_EQ(capture.lines().back(), "another text") << "the limit is per text";

    clock->advance(0.999);
    // The newline is gone from the format, yet the line still counts against the ten admitted
    // above, 0.999 seconds into their second.
    log::error("no reply for %d seconds - resetting", 2);
    EXPECT_EQ(capture.lines().size(), 11u);
    clock->advance(0.001);
    for (int i = 0; i < 12; ++i)
        log::error("no reply for %d seconds - resetting", 2);
    EXPECT_EQ(capture.lines().size(), 21u) << "a new second admits ten more";
}

TEST(Log, StderrWhenAsked)
{
    platform::ScopedManualClock clock;
    log::ScopedCapture capture;
    setenv("VYR7K_LOG", "stderr", 1);
    testing::internal::CaptureStderr();
    log::error("reset socket %s", "now");
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("VYR7K_LOG");
    EXPECT_EQ(err, "reset socket now\n");
    EXPECT_TRUE(capture.contains("reset socket"));

    // The variable is unset by now, and the very next line must follow that.
    testing::internal::CaptureStderr();
    log::error("quiet");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Log, LongLinesAreKeptWhole)
{
    log::ScopedCapture capture;
    const std::string text(2000, 'x');
    log::error("%s", text.c_str());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], text);
}

} // namespace
