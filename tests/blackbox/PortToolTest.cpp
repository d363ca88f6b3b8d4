// Two processes on the message ports through vyr7k-port: requests and
// replies, a receive timeout, a busy name, a port that dies with its process,
// another user's process kept out, and a sender that floods requests without
// reading their replies stalling nobody.
#include "platform/ipc/LocalSocket.h"
#include "platform/ipc/MessagePort.h"
#include "platform/plist/FourCharCode.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DriverRig.h"
#include "tests/support/FloodClient.h"
#include "tests/support/RunLoopWait.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using tests::ChildProcess;

std::string portTool() { return tests::binDir() + "/vyr7k-port"; }

struct SendResult {
    std::optional<int> exitCode;
    std::vector<std::string> lines;
};

SendResult runSend(std::vector<std::string> args)
{
    std::vector<std::string> argv { portTool(), "send" };
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess child(argv);
    auto code = child.waitForExit(20);
    child.waitForLine([](const std::string&) { return false; }, 0.5); // collect what it printed
    return { code, child.lines() };
}

} // namespace

TEST(PortTool, RequestsGetTheirRepliesAndListenerPrintsEveryMessage)
{
    auto listener = tests::startPortListener("QNL_VYR7k", { "--answer", "Cnct", "01000000", "--answer", "RqCC", "" });
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string printed;
        std::string logged; // the listener's line
    } const cases[] = {
        { { "QNL_VYR7k", "Cnct", "" }, 0, "01000000", "Cnct 0" },
        { { "QNL_VYR7k", "RqCC", "0A0b" }, 0, "", "RqCC 2 0A0B" },
        { { "QNL_VYR7k", "ChEK", "02 00 00 00", "--reply-timeout", "0" }, 0, "no reply", "ChEK 4 02000000" },
        { { "QNL_VYR7k", "QCtl", "", "--reply-timeout", "0.2" }, 11, "no reply", "QCtl 0" },
        { { "QNL_VYR7k", "0x00000001", "FF" }, 11, "no reply", "0x00000001 1 FF" },
    };
    for (const auto& c : cases) {
        SendResult result = runSend(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[1];
        EXPECT_EQ(result.lines, std::vector<std::string> { c.printed }) << c.args[1];
        EXPECT_EQ(listener->waitForLine([](const std::string&) { return true; }), c.logged) << c.args[1];
    }
}

TEST(PortTool, BusyNameAndAbsentPortAndBadArgumentsFail)
{
    auto listener = tests::startPortListener("VYR7kBackground");
    ChildProcess second({ portTool(), "listen", "VYR7kBackground" });
    EXPECT_EQ(second.waitForExit(20), 2);
    EXPECT_EQ(runSend({ "NoSuchPort", "Ping", "" }).exitCode, 2);
    EXPECT_EQ(runSend({ "VYR7kBackground", "Ping", "F" }).exitCode, 1);
    EXPECT_EQ(runSend({ "VYR7kBackground", "Pin", "" }).exitCode, 1);
    // The listener is still there and took nothing from the failed calls.
    EXPECT_EQ(runSend({ "VYR7kBackground", "Ping", "", "--reply-timeout", "0" }).exitCode, 0);
    EXPECT_EQ(listener->waitForLine([](const std::string&) { return true; }), "Ping 0");
}

TEST(PortTool, PortBecomesInvalidWhenItsProcessExits)
{
    auto listener = tests::startPortListener("QNL_MessagePort_V7kE");
    int invalidations = 0;
    auto port = platform::RemoteMessagePort::open("QNL_MessagePort_V7kE", [&] { ++invalidations; });
    ASSERT_TRUE(port.ok()) << port.error();
    EXPECT_EQ((*port)->send(platform::fourCC("CnSt"), std::vector<std::uint8_t> { 1, 0, 0, 0 }, 1, 0), 0);
    listener->terminate();
    EXPECT_TRUE(tests::waitFor(platform::RunLoop::current(), [&] { return invalidations == 1; }));
    EXPECT_EQ((*port)->send(platform::fourCC("CnSt"), {}, 1, 1), platform::kMessagePortIsInvalid);
    // The stopped listener removed its socket: the name is absent, then free.
    EXPECT_EQ(runSend({ "QNL_MessagePort_V7kE", "CnSt", "" }).exitCode, 2);
    auto again = tests::startPortListener("QNL_MessagePort_V7kE");
    EXPECT_EQ(runSend({ "QNL_MessagePort_V7kE", "CnSt", "00000000", "--reply-timeout", "0" }).exitCode, 0);
}

TEST(PortTool, AnotherUsersProcessCannotReachThePorts)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as a second user";
    auto listener = tests::startPortListener("QNL_VYR7k", { "--answer", "Cnct", "01000000" });
    pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(100);
        std::string tool = portTool();
        const char* argv[] = { tool.c_str(), "send", "QNL_VYR7k", "Cnct", "", nullptr };
        execve(argv[0], const_cast<char**>(argv), environ); // the same runtime folder
        _exit(101);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_TRUE(tests::waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 20));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << "the other user's send must fail to reach the port";
    // Nothing arrived; the port still serves its own user.
    EXPECT_EQ(runSend({ "QNL_VYR7k", "Cnct", "" }).lines, std::vector<std::string> { "01000000" });
    EXPECT_EQ(listener->waitForLine([](const std::string&) { return true; }), "Cnct 0");
}

// A sender that floods requests asking for large replies and never reads
// them: the listener stops reading it instead of growing, and another
// sender's request is answered meanwhile.
TEST(PortTool, SenderThatFloodsAndNeverReadsStallsNobody)
{
    constexpr std::size_t kMiB = std::size_t(1) << 20;
    const std::string large(64 << 10, 'A'); // a reply of 32 KiB, in hex
    auto listener = tests::startPortListener("QNL_VYR7k", { "--answer", "Fldd", large, "--answer", "Ping", "01" });
    auto folder = platform::messagePortFolder();
    ASSERT_TRUE(folder.ok());
    auto path = platform::ipc::socketPath(*folder, "QNL_VYR7k");
    ASSERT_TRUE(path.ok());
    // A request as the ports frame it: kind 1 (request), flags 1 (wants a
    // reply), 0, sequence number, message id; no payload.
    const std::uint32_t id = platform::fourCC("Fldd");
    std::vector<std::uint8_t> request = { 1, 1, 0, 0, 1, 0, 0, 0 };
    for (int i = 0; i < 4; ++i)
        request.push_back(std::uint8_t(id >> (8 * i)));
    tests::FloodClient flood(*path, tests::framed(request));
    ASSERT_TRUE(flood.connected());
    ASSERT_TRUE(tests::waitUntil([&] { return flood.bytesWritten() >= 90 * 1024; }, 30))
        << "the flood wrote " << flood.bytesWritten() << " bytes";

    auto start = std::chrono::steady_clock::now();
    SendResult ping = runSend({ "QNL_VYR7k", "Ping", "" });
    const double answered = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(ping.exitCode, 0);
    EXPECT_EQ(ping.lines, std::vector<std::string> { "01" });
    EXPECT_TRUE(listener->waitForLine([](const std::string& l) { return l == "Ping 0"; }));
    EXPECT_FALSE(flood.dropped()) << "a sender that does not read is held back, not dropped";
    const std::size_t resident = listener->residentBytes();
    EXPECT_GT(resident, 0u);
    EXPECT_LT(resident, 100 * kMiB);
    std::printf("[ figures  ] port flood of %zu bytes: request answered in %.3f s (with the tool's start), listener resident %.1f MiB\n",
                flood.bytesWritten(), answered, double(resident) / double(kMiB));
}
