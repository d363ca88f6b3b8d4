// vyr7k-midiserver with a test plug-in from a temporary drivers folder, seen
// through vyr7k-midi: the plug-in's device and endpoints are listed, bytes
// sent to its destination reach its Send, and what it marks received reaches
// a monitor; SIGTERM stops the driver.
#include "platform/midi/MidiTypes.h"
#include "platform/plist/PlistIO.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using tests::ChildProcess;

std::string bin(const char* program) { return tests::binDir() + "/" + program; }

platform::PlistDictionary infoPlist(const std::string& executable, const std::string& type,
                                    const std::string& function)
{
    platform::PlistDictionary factories;
    factories.set("3F0B8C21-9E44-4D6A-B7A5-1C2E3D4F5A6B", platform::Plist::string(function));
    platform::PlistDictionary types;
    types.set(type, platform::Plist(platform::PlistArray { platform::Plist::string("3F0B8C21-9E44-4D6A-B7A5-1C2E3D4F5A6B") }));
    platform::PlistDictionary info;
    info.set("CFBundleIdentifier", platform::Plist::string("com.quarnell.test." + executable));
    info.set("CFBundleExecutable", platform::Plist::string(executable));
    info.set("CFPlugInFactories", platform::Plist(factories));
    info.set("CFPlugInTypes", platform::Plist(types));
    return info;
}

// Lays out NAME.plugin/Contents/{Info.plist,Linux/EchoMidiDriver.so}.
void makeBundle(const std::string& folder, const std::string& name, const platform::PlistDictionary& info)
{
    std::string contents = folder + "/" + name + "/Contents";
    fs::create_directories(contents + "/Linux");
    fs::copy_file(tests::buildDir() + "/lib/EchoMidiDriver.so", contents + "/Linux/EchoMidiDriver.so",
                  fs::copy_options::overwrite_existing);
    ASSERT_TRUE(platform::plist::writeFileAtomic(contents + "/Info.plist", platform::Plist(info)));
}

class MidiServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = tests::TestEnvironment::root() + "/drivers-" + testing::UnitTest::GetInstance()->current_test_info()->name();
        log = folder + ".log";
        fs::create_directories(folder);
        const std::string type(platform::midi::kMidiDriverTypeId);
        makeBundle(folder, "Echo.plugin", infoPlist("EchoMidiDriver.so", type, "NewEchoMidiDriver"));
        // Bundles that do not fit are skipped; the server runs on.
        makeBundle(folder, "OtherType.plugin", infoPlist("EchoMidiDriver.so", "00000000-0000-0000-0000-000000000000", "NewEchoMidiDriver"));
        makeBundle(folder, "NoFunction.plugin", infoPlist("EchoMidiDriver.so", type, "NoSuchFactory"));
        makeBundle(folder, "Outside.plugin", infoPlist("../../../Echo.plugin/Contents/Linux/EchoMidiDriver.so", type, "NewEchoMidiDriver"));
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
