// vyr7k-midiserver with a test plug-in from a temporary drivers folder, seen
// through vyr7k-midi: the plug-in's device and endpoints are listed, bytes
// sent to its destination reach its Send, and what it marks received reaches
// a monitor; SIGTERM stops the driver. Hostile clients (a request flood that
// never reads, half-sent large frames, more source connections than one
// client may have) stall nobody and keep the server small.
#include "platform/ipc/SocketLimits.h"
#include "platform/midi/MidiClient.h"
#include "platform/midi/MidiServerSocket.h"
#include "platform/midi/MidiTypes.h"
#include "platform/midi/MidiWire.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DriverBundle.h"
#include "tests/support/FloodClient.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using tests::ChildProcess;

std::string bin(const char* program) { return tests::binDir() + "/" + program; }

class MidiServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = tests::TestEnvironment::root() + "/drivers-" + testing::UnitTest::GetInstance()->current_test_info()->name();
        log = folder + ".log";
        fs::create_directories(folder);
        const std::string type(platform::midi::kMidiDriverTypeId);
        ASSERT_TRUE(tests::makeDriverBundle(folder, "Echo.plugin", tests::echoDriverInfo()));
        // Bundles that do not fit are skipped; the server runs on.
        ASSERT_TRUE(tests::makeDriverBundle(folder, "OtherType.plugin", tests::driverInfo("EchoMidiDriver.so", "00000000-0000-0000-0000-000000000000", "NewEchoMidiDriver")));
        ASSERT_TRUE(tests::makeDriverBundle(folder, "NoFunction.plugin", tests::driverInfo("EchoMidiDriver.so", type, "NoSuchFactory")));
        ASSERT_TRUE(tests::makeDriverBundle(folder, "Outside.plugin", tests::driverInfo("../../../Echo.plugin/Contents/Linux/EchoMidiDriver.so", type, "NewEchoMidiDriver")));
        fs::create_directories(folder + "/Empty.plugin");
    }

    std::unique_ptr<ChildProcess> startServer()
    {
        auto server = std::make_unique<ChildProcess>(std::vector<std::string> { bin("vyr7k-midiserver"), "--drivers", folder },
                                                     std::vector<std::string> { "VYR7K_ECHO_LOG=" + log });
        EXPECT_TRUE(server->waitForLine([](const std::string& l) { return l == "ready"; }, 20)) << "server not ready";
        return server;
    }

    // Runs a vyr7k-midi command to its end: exit status and output lines.
    std::pair<std::optional<int>, std::vector<std::string>> midi(std::vector<std::string> args)
    {
        args.insert(args.begin(), bin("vyr7k-midi"));
        ChildProcess child(args);
        auto code = child.waitForExit(20);
        child.waitForLine([](const std::string&) { return false; }, 1);
        return { code, child.lines() };
    }

    std::vector<std::string> logLines()
    {
        std::vector<std::string> out;
        std::string text = tests::readTextFile(log), line;
        for (char c : text) {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line.push_back(c);
            }
        }
        return out;
    }

    std::string folder, log;
};

} // namespace

TEST_F(MidiServerTest, PluginDeviceIsListedOutputReachesSendAndReceivedReachesMonitor)
{
    auto server = startServer();
    EXPECT_EQ(server->lines(), (std::vector<std::string> { "loaded Echo.plugin", "ready" }))
        << "only the bundle that fits is loaded";

    auto [listCode, listed] = midi({ "list" });
    ASSERT_EQ(listCode, 0);
    const std::vector<std::string> expected = {
        R"(device 1 name="Echo Box" manufacturer="Test Maker" model="Echo" state=online)",
        R"(entity 2 device=1 name="Private" private=1)",
        R"(source 3 entity=2 name="Private" state=online)",
        R"(destination 4 entity=2 name="Private" state=online)",
        R"(entity 5 device=1 name="Echo" private=0)",
        R"(source 6 entity=5 name="Echo" state=online)",
        R"(destination 7 entity=5 name="Echo" state=online)",
    };
    EXPECT_EQ(listed, expected);

    ChildProcess monitor({ bin("vyr7k-midi"), "monitor", "Echo Box/Echo" });
    ASSERT_EQ(monitor.waitForPrefix("# monitoring", 20), "# monitoring 6");

    struct Case {
        std::vector<std::string> args;
        int exitCode;
    } const sends[] = {
        { { "send", "Echo Box/Echo", "90 3C 7F" }, 0 },
        { { "send", "4", "F0 15 25 03 F7" }, 0 }, // the private destination, by id
        { { "send", "7", "B0 07 40 C0 05" }, 0 },
        { { "send", "Echo Box/Nothing", "90" }, 2 },
        { { "send", "6", "90" }, 2 }, // a source is no destination
        { { "send", "7", "9" }, 1 },
    };
    for (const auto& c : sends)
        EXPECT_EQ(midi(c.args).first, c.exitCode) << c.args[1] << " " << c.args[2];

    EXPECT_TRUE(tests::waitUntil([&] { return logLines().size() >= 4; }, 20));
    EXPECT_EQ(logLines(), (std::vector<std::string> { "start 0", "send 1 903C7F", "send 2 F0152503F7", "send 1 B00740C005" }));
    // Only the public destination echoes, packet by packet.
    EXPECT_EQ(monitor.waitForLine([](const std::string&) { return true; }), "903C7F");
    EXPECT_EQ(monitor.waitForLine([](const std::string&) { return true; }), "B00740C005");

    // SIGTERM: the driver is stopped, the server exits cleanly and the
    // monitor learns that its server is gone.
    server->terminate();
    EXPECT_EQ(server->waitForExit(20), 0);
    EXPECT_EQ(logLines().back(), "stop");
    EXPECT_EQ(monitor.waitForExit(20), 3);
}

TEST_F(MidiServerTest, OneServerPerUserAndClientsWithoutServerFail)
{
    EXPECT_EQ(midi({ "list" }).first, 2) << "no server yet";
    auto server = startServer();
    ChildProcess second({ bin("vyr7k-midiserver"), "--drivers", folder });
    EXPECT_EQ(second.waitForExit(20), 1) << "the socket is taken";
    EXPECT_EQ(midi({ "list" }).first, 0) << "the first server still serves";
    EXPECT_EQ(midi({ "monitor", "Echo Box/Nothing" }).first, 2);
    ChildProcess missing({ bin("vyr7k-midiserver"), "--drivers", folder + "/absent" });
    EXPECT_EQ(missing.waitForExit(20), 1);
}

// SIGHUP restarts the plug-ins while the server runs: the new driver object
// is handed its device from before, and output reaches it again.
TEST_F(MidiServerTest, RestartedPluginFindsItsDeviceAgain)
{
    auto server = startServer();
    auto before = midi({ "list" });
    ASSERT_EQ(before.first, 0);
    kill(server->pid(), SIGHUP);
    ASSERT_TRUE(server->waitForLine([](const std::string& l) { return l == "ready"; }, 20));
    EXPECT_EQ(midi({ "list" }), before) << "same device, entities and endpoints";
    EXPECT_EQ(midi({ "send", "Echo Box/Echo", "F8" }).first, 0);
    EXPECT_TRUE(tests::waitUntil([&] { return logLines().size() >= 4; }, 20));
    EXPECT_EQ(logLines(), (std::vector<std::string> { "start 0", "stop", "start 1", "send 1 F8" }));
}

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A raw connection to a local socket, non-blocking.
int connectRaw(const std::string& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// A client that sends setup requests as fast as it can and never reads the
// replies: the server stops reading it instead of growing, and another
// client's list is answered meanwhile.
TEST_F(MidiServerTest, ClientThatFloodsRequestsAndNeverReadsStallsNobody)
{
    namespace wire = platform::midi::wire;
    auto server = startServer();
    auto path = wire::serverSocketPath();
    ASSERT_TRUE(path.ok());
    tests::FloodClient flood(*path, tests::framed(wire::message(wire::kSetupRequest, { 1 })));
    ASSERT_TRUE(flood.connected());
    ASSERT_TRUE(tests::waitUntil([&] { return flood.bytesWritten() >= 90 * 1024; }, 30))
        << "the flood wrote " << flood.bytesWritten() << " bytes";

    auto start = std::chrono::steady_clock::now();
    ChildProcess list({ bin("vyr7k-midi"), "list" });
    EXPECT_EQ(list.waitForExit(20), 0) << "list answered while the flood goes on";
    const double listed = secondsSince(start);
    EXPECT_TRUE(list.waitForLine([](const std::string& l) { return l.rfind("destination 7 ", 0) == 0; }, 5));
    EXPECT_FALSE(flood.dropped()) << "a client that does not read is held back, not dropped";
    const std::size_t resident = server->residentBytes();
    EXPECT_GT(resident, 0u);
    EXPECT_LT(resident, 100 * kMiB);
    std::printf("[ figures  ] flood of %zu bytes: list answered in %.3f s, server resident %.1f MiB\n",
                flood.bytesWritten(), listed, double(resident) / double(kMiB));
}

// A hundred clients each announce a frame of the largest size and send half
// of it: the large frames they may hold together are bounded, the clients
// past the budget are dropped, and the server still serves.
TEST_F(MidiServerTest, HalfSentLargeFramesCannotPushTheServerPastItsBudget)
{
    namespace wire = platform::midi::wire;
    using platform::ipc::kLargeFrameBudgetBytes;
    using platform::ipc::kMaxFrameBytes;
    auto server = startServer();
    auto path = wire::serverSocketPath();
    ASSERT_TRUE(path.ok());
    const std::size_t baseline = server->residentBytes();
    constexpr int kClients = 100;
    const std::size_t half = kMaxFrameBytes / 2;
    struct Client {
        int fd;
        std::size_t sent = 0; // payload bytes
        bool dropped = false;
    };
    std::vector<Client> clients;
    const std::vector<std::uint8_t> header = tests::framed({});
    std::vector<std::uint8_t> announce = { 0, 0, 0, 0 };
    for (int i = 0; i < 4; ++i)
        announce[std::size_t(i)] = std::uint8_t(kMaxFrameBytes >> (8 * i));
    for (int i = 0; i < kClients; ++i) {
        int fd = connectRaw(*path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, announce.data(), announce.size(), MSG_NOSIGNAL), 4);
        clients.push_back({ fd });
    }
    // Send each half as the server takes it, until every client has sent it
    // or has been dropped.
    const std::vector<std::uint8_t> chunk(kMiB, 0x11);
    auto busy = [&](const Client& c) { return !c.dropped && c.sent < half; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::any_of(clients.begin(), clients.end(), busy) && std::chrono::steady_clock::now() < deadline) {
        std::vector<pollfd> fds;
        for (const Client& c : clients)
            fds.push_back({ c.fd, short(busy(c) ? POLLOUT : 0), 0 });
        ASSERT_GE(::poll(fds.data(), fds.size(), 100), 0);
        for (std::size_t i = 0; i < clients.size(); ++i) {
            Client& c = clients[i];
            if (!busy(c) || fds[i].revents == 0)
                continue;
            ssize_t n = ::send(c.fd, chunk.data(), std::min(chunk.size(), half - c.sent), MSG_NOSIGNAL);
            if (n > 0)
                c.sent += std::size_t(n);
            else if (n < 0 && errno != EAGAIN)
                c.dropped = true;
        }
    }
    ASSERT_FALSE(std::any_of(clients.begin(), clients.end(), busy)) << "clients neither done nor dropped";
    const auto held = std::count_if(clients.begin(), clients.end(), [](const Client& c) { return !c.dropped; });
    EXPECT_LE(std::size_t(held), kLargeFrameBudgetBytes / kMaxFrameBytes);
    EXPECT_GE(held, 1);
    const std::size_t resident = server->residentBytes();
    EXPECT_LT(resident, baseline + kLargeFrameBudgetBytes);
    std::printf("[ figures  ] %d half-sent %zu MiB frames: %td held, server resident %.1f MiB (%.1f MiB before)\n",
                kClients, kMaxFrameBytes / kMiB, held, double(resident) / double(kMiB), double(baseline) / double(kMiB));
    auto [code, listed] = midi({ "list" });
    EXPECT_EQ(code, 0) << "the server still serves";
    for (const Client& c : clients)
        ::close(c.fd);
}

// One client's ports connect to at most the cap of sources; the next
// connection fails with a clear status, and another client has its own cap.
TEST_F(MidiServerTest, OneClientConnectsAtMostItsCapOfSources)
{
    using namespace platform::midi;
    auto server = startServer();
    auto client = MidiClient::create("taps");
    ASSERT_TRUE(client.ok()) << client.error();
    auto setup = (*client)->setup();
    ASSERT_TRUE(setup.ok()) << setup.error();
    auto source = setup->findEndpoint("Echo Box/Echo", MidiObjectType::Source);
    ASSERT_TRUE(source);
    std::vector<std::unique_ptr<MidiInputPort>> ports;
    for (std::size_t i = 0; i <= MidiServerSocket::kMaxTapsPerClient; ++i)
        ports.push_back((*client)->inputPortCreate("tap", [](const MidiPacketList&, MidiEndpointRef) {}));
    for (std::size_t i = 0; i < MidiServerSocket::kMaxTapsPerClient; ++i)
        ASSERT_EQ(ports[i]->connectSource(*source), kMidiNoError) << i;
    EXPECT_EQ(ports.back()->connectSource(*source), kMidiTooManyConnections);
    ChildProcess monitor({ bin("vyr7k-midi"), "monitor", "Echo Box/Echo" });
    EXPECT_EQ(monitor.waitForPrefix("# monitoring", 20), "# monitoring 6");
}
