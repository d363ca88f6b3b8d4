#include "tests/support/DriverRig.h"

#include "platform/ipc/MessagePort.h"
#include "platform/plist/Plist.h"
#include "platform/plist/PlistIO.h"
#include "platform/prefs/Preferences.h"
#include "tests/support/RunLoopWait.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace tests {

std::string bin(const char* program) { return binDir() + "/" + program; }

std::string copyEditorBundle(const std::string& destination)
{
    std::error_code error;
    fs::remove_all(destination, error);
    if (!error)
        fs::create_directories(fs::path(destination).parent_path(), error);
    if (!error)
        fs::copy(bin("VYR-7100 Ethernet.app"), destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks,
                 error);
    return error ? error.message() : std::string();
}

std::vector<std::string> mergingStandardError(std::vector<std::string> argv)
{
    argv.insert(argv.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"});
    return argv;
}

void DriverRig::SetUp()
{
    drivers = TestEnvironment::root() + "/drivers-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(drivers);
    std::error_code error;
    fs::copy(buildDir() + "/lib/" + kDriverPlugin, drivers + "/" + kDriverPlugin, fs::copy_options::recursive, error);
    ASSERT_FALSE(error) << "the built plug-in bundle: " << error.message();
}

void DriverRig::startSimulator(const std::vector<std::string>& options)
{
    std::vector<std::string> argv {bin("vyr7k-surface-sim"), "--port", "0"};
    argv.insert(argv.end(), options.begin(), options.end());
    simulator = std::make_unique<ChildProcess>(argv);
    auto listening = simulator->waitForPrefix("listening ", kPatience);
    ASSERT_TRUE(listening) << "the simulator comes up";
    port = std::stoi(listening->substr(10));
}

void DriverRig::writeSurfaceAddress(const std::string& address, std::int64_t surfacePort)
{
    platform::PlistDictionary values;
    values.set("QNLIPAdr", platform::Plist::string(address));
    values.set("QNLEnetPrt", platform::Plist::integer(surfacePort));
    ASSERT_TRUE(platform::Preferences::writeDomain(kEditorDomain, values));
}

void DriverRig::startServer(std::vector<std::string> environment)
{
    environment.push_back("VYR7K_LOG=stderr");
    server = std::make_unique<ChildProcess>(mergingStandardError({bin("vyr7k-midiserver"), "--drivers", drivers}),
                                            environment);
    ASSERT_TRUE(server->waitForLine([](const std::string& l) { return l == "ready"; }, kPatience))
        << "the server loads the plug-in";
}

void DriverRig::startLinkedServer(std::vector<std::string> environment)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    writeSurfaceAddress("127.0.0.1", port);
    ASSERT_NO_FATAL_FAILURE(startServer(std::move(environment)));
}

std::unique_ptr<ChildProcess> startDesk(const std::string& front, std::string& socket)
{
    const std::string fixture = TestEnvironment::root() + "/desk.plist";
    std::ofstream(fixture) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>Front</key><string>)" << front << R"(</string>
<key>Applications</key><array>
  <dict><key>Signature</key><string>V7kE</string><key>BundleID</key><string>com.quarnell.vyr7100-ethernet</string>
    <key>PID</key><integer>501</integer><key>Name</key><string>Editor</string></dict>
  <dict><key>Signature</key><string>ABCD</string><key>BundleID</key><string>org.example.abcd</string>
    <key>PID</key><integer>502</integer><key>Name</key><string>ABCD</string></dict>
  <dict><key>Signature</key><string>????</string><key>BundleID</key><string>org.example.cut</string>
    <key>PID</key><integer>503</integer><key>Name</key><string>Cut</string></dict>
  <dict><key>Signature</key><string>WXYZ</string><key>BundleID</key><string>org.example.other</string>
    <key>PID</key><integer>504</integer><key>Name</key><string>Other</string></dict>
  <dict><key>Signature</key><string>KeyG</string><key>BundleID</key><string>org.example.old-editor</string>
    <key>PID</key><integer>505</integer><key>Name</key><string>OldEditor</string></dict>
</array></dict></plist>)";
    socket = TestEnvironment::root() + "/desk.sock";
    auto desk = std::make_unique<ChildProcess>(std::vector<std::string> {bin("vyr7k-fakedesk"), "--socket", socket, "serve", fixture});
    EXPECT_TRUE(desk->waitForPrefix("serving ", kPatience));
    return desk;
}

bool bringToFront(const std::string& socket, const std::string& bundleID)
{
    ChildProcess front({bin("vyr7k-fakedesk"), "--socket", socket, "front", bundleID});
    return front.waitForExit(kPatience) == 0;
}

std::unique_ptr<ChildProcess> startPortListener(const std::string& name, const std::vector<std::string>& extra)
{
    std::vector<std::string> argv { bin("vyr7k-port"), "listen", name };
    argv.insert(argv.end(), extra.begin(), extra.end());
    auto child = std::make_unique<ChildProcess>(argv);
    EXPECT_TRUE(child->started());
    EXPECT_TRUE(waitUntil([&] { return platform::RemoteMessagePort::open(name).ok(); }, kPatience))
        << "listener on " << name << " never came up";
    return child;
}

std::optional<std::string> sendToDriver(const std::string& id, const std::string& hex, double replyTimeout)
{
    ChildProcess send({bin("vyr7k-port"), "send", "QNL_VYR7k", id, hex, "--reply-timeout", std::to_string(replyTimeout)});
    auto line = send.waitForLine([](const std::string&) { return true; }, kPatience);
    (void)send.waitForExit(kPatience);
    return line;
}

std::optional<int> currentKeyset()
{
    auto reply = sendToDriver("RqCC", "", 1.0);
    if (!reply || reply->size() != 32)
        return std::nullopt;
    return std::stoi(reply->substr(0, 2), nullptr, 16);
}

std::vector<std::string> deskEvents(const std::string& socket)
{
    ChildProcess events({bin("vyr7k-fakedesk"), "--socket", socket, "events"});
    (void)events.waitForLine([](const std::string&) { return false; }, kPatience); // to the end of the output
    EXPECT_EQ(events.waitForExit(kPatience), 0);
    return events.lines();
}

std::vector<std::string> deskEventsOnceThereAre(const std::string& socket, std::size_t count)
{
    std::vector<std::string> events;
    EXPECT_TRUE(waitUntil(
        [&] {
            events = deskEvents(socket);
            return events.size() >= count;
        },
        kPatience))
        << "waiting for " << count << " events";
    return events;
}

std::string propertyListHex(const platform::PlistDictionary& message)
{
    static const char* const kDigits = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : platform::plist::toXml(platform::Plist(message))) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 0xF];
    }
    return hex;
}

void writeModel(int surfacePort, const std::vector<std::string>& keysets,
                const std::vector<std::vector<std::string>>& actions)
{
    const std::string file = TestEnvironment::root() + "/domain.plist";
    std::vector<std::string> argv {bin("vyr7k-model"), "domain", file, "--address", "127.0.0.1", "--port",
                                   std::to_string(surfacePort)};
    argv.insert(argv.end(), keysets.begin(), keysets.end());
    ChildProcess domain(argv);
    ASSERT_EQ(domain.waitForExit(kPatience), 0);
    for (const auto& action : actions) {
        std::vector<std::string> set {bin("vyr7k-model"), "action", file};
        set.insert(set.end(), action.begin(), action.end());
        ChildProcess tool(set);
        ASSERT_EQ(tool.waitForExit(kPatience), 0);
    }
    auto values = platform::plist::readFile(file);
    ASSERT_TRUE(values && values->asDictionary());
    ASSERT_TRUE(platform::Preferences::writeDomain(kEditorDomain, *values->asDictionary()));
}

} // namespace tests
