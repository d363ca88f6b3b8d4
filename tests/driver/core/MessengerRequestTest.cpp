// The driver's requests to the background assistant, with vyr7k-port
// standing in for the assistant: no answer without it, its answers once it
// runs (also when it starts after the driver), and the failures a request
// tells apart. Real time: requests wait on the assistant's socket.
#include "driver/core/QNL_Messenger.h"
#include "driver/core/VYR7kIOProcessor.h"

#include "platform/ipc/MessagePort.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RunLoopWait.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

constexpr double kPatience = 20.0;

TEST(MessengerRequests, AnAssistantStartedAfterTheDriverIsReachedAndAnswers)
{
    VYR7kIOProcessor processor;
    platform::Point point {1, 2};
    EXPECT_EQ(processor.RequestGlobalMouse(point), QNL_RequestResult::Failed) << "no assistant yet";
    EXPECT_EQ(point, (platform::Point {1, 2})) << "a failed request leaves its outputs";
    EXPECT_EQ(processor.RequestActivateNewEditor(true, false, true), -2);

    tests::ChildProcess assistant({tests::binDir() + "/vyr7k-port", "listen", "VYR7kBackground", "--answer", "QGlM",
                                   "0A00000014000000", "--answer", "QElV", "0100"});
    ASSERT_TRUE(tests::waitUntil([] { return bool(platform::RemoteMessagePort::open("VYR7kBackground")); }, kPatience));
    EXPECT_TRUE(tests::waitUntil([&] { return processor.RequestGlobalMouse(point) == QNL_RequestResult::Answered; },
                                 kPatience))
        << "the handle is opened again by name";
    EXPECT_EQ(point, (platform::Point {10, 20}));

    std::uint32_t value = 7;
    EXPECT_EQ(processor.RequestValueOfElementWithID(5, value), QNL_RequestResult::Failed) << "a reply too short";
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(processor.RequestPositionOfElementWithID(5, point), QNL_RequestResult::TimedOut) << "no reply in time";
    EXPECT_EQ(processor.RequestActivateNewEditor(true, false, true), 0);
    EXPECT_TRUE(assistant.waitForLine([](const std::string& l) { return l == "QAcF 12 010000000000000001000000"; },
                                      kPatience));
}

} // namespace
