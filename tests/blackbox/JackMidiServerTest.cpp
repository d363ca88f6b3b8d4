// vyr7k-midiserver with the echo plug-in and a JACK server of the test's
// own, seen by a host application written against libjack: the public
// entity's two ports, what goes in comes back out whole and in order, the
// ports come back when the JACK server does, and the server picks its JACK
// server by --jack, JACK_DEFAULT_SERVER or not at all (--no-jack).
#include "tests/support/ChildProcess.h"
#include "tests/support/DriverBundle.h"
#include "tests/support/DriverRig.h"
#include "tests/support/JackServer.h"
#include "tests/support/JackTestClient.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using tests::bin;
using tests::ChildProcess;
using tests::kPatience;
using tests::JackServer;
using tests::JackTestClient;

// Input first, output second: connectedHost compares this list in order and uses the positions to
// wire the host.
const std::vector<std::string> kEchoPorts = { "VYR7k:Echo Box Echo in", "VYR7k:Echo Box Echo out" };

bool isJackLine(const std::string& line) { return line.starts_with("JACK: "); }

// The bridge's log lines among what `server` printed so far.
std::vector<std::string> jackLines(const ChildProcess& server)
{
    // Looks only at output already read from the server. A caller that needs later lines must
    // first wait for them or drain the output.
    std::vector<std::string> out;
    std::copy_if(server.lines().begin(), server.lines().end(), std::back_inserter(out), isJackLine);
    return out;
}

// Runs the server on a drivers folder that holds just the echo plug-in, so what a host sends to
// the entity's input returns on its output. Tests start a JACK server and the MIDI server in the
// order they examine, then wire a host with connectedHost, which also checks the ports.
class JackMidiServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so a machine without
        // JACK reports a skip and not a failure.
        if (!JackServer::installed())
            GTEST_SKIP() << JackServer::skipReason();
        // The test's own name is part of the path, so tests sharing a root don't load each other's
        // bundles.
        folder = tests::TestEnvironment::root() + "/drivers-" + testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
        ASSERT_TRUE(tests::makeDriverBundle(folder, "Echo.plugin", tests::echoDriverInfo()));
    }

    // The server with `args`, its log lines merged into its output.
    std::unique_ptr<ChildProcess> startServer(std::vector<std::string> args = {}, std::vector<std::string> environment = {})
    {
        // The fixed options go in front, so `args` follow the program name and the drivers folder.
        args.insert(args.begin(), { bin("vyr7k-midiserver"), "--drivers", folder });
        environment.push_back("VYR7K_LOG=stderr");
        auto server = std::make_unique<ChildProcess>(tests::mergingStandardError(args), environment);
        // ASSERT can't be used in a function that returns a value, so the server is handed back
        // even when it never got ready. Reading up to "ready" also collects the lines before it;
        // tests that call jackLines straight afterwards rely on the first JACK line being among
        // them.
        EXPECT_TRUE(server->waitForLine([](const std::string& l) { return l == "ready"; }, kPatience)) << "server not ready";
        return server;
    }

    // A host on `jack` wired to the echo entity's ports once they show.
    std::unique_ptr<JackTestClient> connectedHost(const JackServer& jack, std::size_t eventsPerCycle = 64)
    {
        auto host = std::make_unique<JackTestClient>(jack.name(), "host", eventsPerCycle);
        EXPECT_TRUE(host->opened()) << "status " << host->openStatus();
        // The whole list must be equal, so an extra VYR7k port makes the wait run out just as a
        // missing one does.
        EXPECT_TRUE(tests::waitUntil([&] { return host->ports("^VYR7k:") == kEchoPorts; }, kPatience))
            << "the public entity's ports, and only those";
        // Closes the loop: the host's "out" feeds the entity's input, and the entity's output
        // feeds the host's "in".
        EXPECT_TRUE(host->connect(host->port("out"), kEchoPorts[0]));
        EXPECT_TRUE(host->connect(kEchoPorts[1], host->port("in")));
        return host;
    }

    // Waits for at least `count` messages. Surplus or wrong ones pass here, so the caller has to
    // compare the contents.
    static bool echoed(JackTestClient& host, std::size_t count)
    {
        return tests::waitUntil([&] { return host.received().size() >= count; }, kPatience);
    }

    // Zero shows that the server still answers its clients; -1 stands for a client that didn't
    // exit in time.
    static int listExitCode()
    {
        ChildProcess list({ bin("vyr7k-midi"), "list" });
        return list.waitForExit(kPatience).value_or(-1);
    }

    std::string folder;
};

} // namespace

TEST_F(JackMidiServerTest, WhatGoesIntoTheInputPortComesBackOnTheOutputPortWholeAndInOrder)
{
    JackServer jack;
    ASSERT_TRUE(jack.started()) << JackServer::skipReason();
    auto server = startServer({}, { "JACK_DEFAULT_SERVER=" + jack.name() });
    auto host = connectedHost(jack);

    // 1024 bytes in all: F0, 1022 data bytes and F7. The filler is below 0x80, as MIDI requires of
    // data bytes inside a system exclusive message.
    Bytes sysex(1024, 0x55);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    std::vector<Bytes> messages = { { 0x90, 0x3C, 0x7F }, sysex, { 0xF8 }, { 0xE0, 0x00, 0x40 } };
    // The counter is split into two 7-bit data bytes, so each message is distinct and a lost or
    // swapped one shows. 300 becomes 2 and 44 (2 * 128 + 44); the last, 9999, becomes 78 and 15,
    // still within range.
    for (int i = 0; i < 10000; ++i)
        messages.push_back({ 0xA0, std::uint8_t(i >> 7), std::uint8_t(i & 0x7F) });
    for (const Bytes& m : messages)
        ASSERT_TRUE(host->send(m));
    ASSERT_TRUE(echoed(*host, messages.size()));
    // Compared inside EXPECT_TRUE, so a mismatch doesn't print two lists of 10004 messages.
    EXPECT_TRUE(host->receivedMessages() == messages) << "every message back, whole, in order, none lost";
}

TEST_F(JackMidiServerTest, PortsComeBackByTheSameNamesWhenTheJackServerReturns)
{
    auto jack = std::make_unique<JackServer>();
    ASSERT_TRUE(jack->started()) << JackServer::skipReason();
    // Copied, because the JackServer is destroyed below and its successor must carry the same name
    // for the server to find it.
    const std::string name = jack->name();
    auto server = startServer({ "--jack", name });
    EXPECT_EQ(jackLines(*server), std::vector<std::string> { "JACK: attached to server \"" + name + "\" as client \"VYR7k\"" });
    // Checks the ports and their wiring once, then closes the host before its JACK server goes
    // away.
    connectedHost(*jack).reset();

    jack.reset();
    EXPECT_EQ(server->waitForLine(isJackLine, kPatience), "JACK: server \"" + name + "\" stopped; trying again every second");
    EXPECT_EQ(listExitCode(), 0) << "clients are served while JACK is away";

    jack = std::make_unique<JackServer>(name);
    ASSERT_TRUE(jack->started());
    auto host = connectedHost(*jack);
    ASSERT_TRUE(host->send(Bytes { 0x90, 0x3C, 0x7F }));
    ASSERT_TRUE(echoed(*host, 1));
    EXPECT_EQ(host->received()[0].bytes, (Bytes { 0x90, 0x3C, 0x7F }));
    // A zero timeout asks without waiting: no exit status means the process is still the one
    // started above, not a restarted one.
    EXPECT_FALSE(server->waitForExit(0)) << "the same server process throughout";
    EXPECT_EQ(listExitCode(), 0);
}

// Which JACK server gets the ports: --jack over JACK_DEFAULT_SERVER; none
// with --no-jack.
TEST_F(JackMidiServerTest, TheJackServerIsChosenByOptionOrEnvironment)
{
    JackServer first, second;
    ASSERT_TRUE(first.started() && second.started()) << JackServer::skipReason();
    const std::string inEnvironment = "JACK_DEFAULT_SERVER=" + first.name();
    // `sees` is the JACK server expected to carry the ports, null for none. In the second case the
    // environment still names `first`, so ports on `second` show that the option wins.
    const struct {
        std::vector<std::string> args;
        const JackServer* sees;
    } cases[] = {
        { {}, &first },
        { { "--jack", second.name() }, &second },
        { { "--no-jack" }, nullptr },
    };
    for (const auto& c : cases) {
        auto server = startServer(c.args, { inEnvironment });
        EXPECT_EQ(listExitCode(), 0);
        if (c.sees) {
            EXPECT_TRUE(tests::waitUntil([&] { return c.sees->ports("VYR7k:") == kEchoPorts; }, kPatience)) << c.sees->name();
        }
        for (const JackServer* jack : { &first, &second }) {
            if (jack != c.sees) {
                EXPECT_TRUE(jack->ports("VYR7k:").empty()) << jack->name();
            }
        }
        server->terminate();
        EXPECT_EQ(server->waitForExit(kPatience), 0);
        // The predicate accepts nothing, so this reads on to the end of the output. Without it a
        // late JACK line would escape the count below.
        server->waitForLine([](const std::string&) { return false; }, kPatience); // the rest of its output
        EXPECT_EQ(jackLines(*server).size(), c.sees ? 1u : 0u) << "attached, or silent with --no-jack";
        if (c.sees) {
            // Polled, since JACK may drop a departed client's ports a little after the process has
            // ended.
            EXPECT_TRUE(tests::waitUntil([&] { return c.sees->ports("VYR7k:").empty(); }, kPatience)) << "the ports go with the server";
        }
    }
}

TEST_F(JackMidiServerTest, AJackServerThatComesLaterIsAttachedAndMeanwhileTheServerWorks)
{
    // A name that no JACK server has yet, so the first attempt to attach must fail and the server
    // has to keep trying.
    const std::string later = JackServer::uniqueName();
    auto server = startServer({ "--jack", later });
    EXPECT_EQ(jackLines(*server), std::vector<std::string> { "JACK: no server \"" + later + "\" to attach to; trying again every second" });
    EXPECT_EQ(listExitCode(), 0) << "the server works without JACK";
    JackServer jack(later);
    ASSERT_TRUE(jack.started());
    // An attempt that meets the server while it is still starting may say
    // so; the attempts before the server existed say nothing.
    const auto attached = server->waitForLine(
        [](const std::string& l) { return isJackLine(l) && !l.starts_with("JACK: cannot attach"); }, kPatience);
    EXPECT_EQ(attached, "JACK: attached to server \"" + later + "\" as client \"VYR7k\"")
        << "no other line between: the attempts meanwhile log nothing";
    connectedHost(jack).reset();
}
