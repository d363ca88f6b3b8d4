// VYR7kBackground as the driver meets it: requests on its port
// "VYR7kBackground" answered from a vyr7k-fakedesk (or an Xvfb display),
// the language message on the driver's port, a second copy, SIGTERM.
#include "ipc/EditorPreferences.h"
#include "platform/bundle/Paths.h"
#include "platform/ipc/MessagePort.h"
#include "platform/login/LoginItems.h"
#include "platform/plist/FourCharCode.h"
#include "platform/plist/PlistIO.h"
#include "platform/prefs/Preferences.h"
#include "tests/background/AssistantFixtures.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackTcpClient.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11TestWindow.h"
#include "tests/support/XvfbTest.h"
#include "tools/support/HexText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace {

using assistant_fixtures::window;
using tests::ChildProcess;

// Runs the assistant program as a separate process and checks it from outside, through its message
// port, against replies written as hex. The Assistant fixture starts a fake desktop from a plist,
// then an assistant pointed at its socket, and holds the open port; desk() changes or reads that
// desktop while the assistant runs. One-way messages give nothing to wait on, so settle() sends a
// request that is answered and relies on the port's order. Where messages to the driver are
// checked, vyr7k-port listens in the driver's place and has to be up before the assistant starts.
constexpr const char* kPort = "VYR7kBackground";
constexpr double kReplyDeadline = 5.0; // only a fault reaches it
constexpr double kNoReplyWait = 0.5;   // how long a request that gets none waits

std::string bin(const std::string& name) { return tests::binDir() + "/" + name; }
std::string bundledAssistant() { return bin("VYR7kBackground.app/Contents/Linux/VYR7kBackground"); }

// Chooses how long request() waits: Reply takes the long deadline, NoReply the short one and
// OneWay zero. A reply that arrives under NoReply is still returned as hex, so the caller's
// comparison fails.
enum class Expect { Reply, NoReply, OneWay };

// One request as the driver sends it, on `port`: the reply in hex, or "no
// reply". A one-way message waits for none, as the driver sends QPth, QBtP
// and QXRs; the port keeps it in order with what follows.
std::string request(platform::RemoteMessagePort& port, const char* id, const std::string& payloadHex, Expect expect)
{
    auto payload = tools::parseHex(payloadHex);
    // A typing error in the hex is recorded as a failure, but the function must return a string,
    // so it goes on and sends an empty payload.
    EXPECT_TRUE(payload) << payloadHex;
    auto messageId = tools::parseMessageId(id);
    const double wait = expect == Expect::Reply ? kReplyDeadline : expect == Expect::NoReply ? kNoReplyWait : 0.0;
    platform::MessageBytes reply;
    std::int32_t status = port.send(messageId.value_or(0), payload.value_or(platform::MessageBytes {}), 1.0, wait,
                                    &reply);
    // Status 0 with a zero wait means sent, with no reply asked for, and reads as "no reply" too.
    // Other errors come back as "status" and the number, so they cannot pass for silence.
    if (status == platform::kMessagePortReceiveTimeout || (status == 0 && wait == 0))
        return "no reply";
    return status == 0 ? tools::toHex(reply) : "status " + std::to_string(status);
}

std::string hexText(const std::string& text)
{
    return tools::toHex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A target-window entry of a QTWP payload, as the driver writes it.
std::string targetEntry(const std::string& name, const std::string& alternate, bool hasAlternate, int location,
                        const char* xHex = "00000000", const char* yHex = "2B000000")
{
    // The layout is the name with its NUL, four zero bytes, x, y, the location, four zero bytes
    // and the alternate flag, with numbers as 32-bit little-endian. The default y, 2B000000, is
    // 43. The location is pasted in as one digit, so 5 gives 05000000, and it has to stay within 0
    // to 9.
    std::string entry = hexText(name) + "00" + "00000000" + xHex + yHex + "0" + std::to_string(location) + "000000"
        + "00000000" + (hasAlternate ? "01000000" : "00000000");
    if (hasAlternate)
        entry += hexText(alternate) + "00" + "00000000";
    return entry;
}

// The shuttle procedure's four targets.
std::string shuttleTargets()
{
    // The leading 04000000 is the entry count, and an entry's position in this list is the index
    // that starts a reply. Log has its own offsets, 0x190 and 0x46, that is 400 and 70.
    return "04000000" + targetEntry("Canvas", "Canvas", false, 5) + targetEntry("Timeline", "Canvas", true, 5)
        + targetEntry("Viewer:", "Viewer:", false, 4) + targetEntry("Log", "Log", false, 4, "90010000", "46000000");
}

// Holds one desktop, one assistant and one open port at a time. A test may call start() again,
// which replaces the three together. The port pointer stays null until an assistant has been
// reached, and request() gives "no port" while it is.
class Assistant : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Goes from the dependent to what it depends on: the connection, then the assistant that
        // uses the desktop, then the desktop.
        port_.reset();
        assistant_.reset();
        desk_.reset();
    }

    // Serves the fixture's desktop and starts the assistant on it; waits
    // until its port answers.
    void start(const std::string& windows, const std::string& program = bin("VYR7kBackground"),
               const std::string& otherApplications = {})
    {
        // Cleared first because startAssistant() waits for port_ to be non-null; a connection kept
        // from the previous assistant would end that wait too early.
        port_.reset();
        assistant_.reset();
        desk_.reset();
        // The counter is shared by the tests of this process, so another start gets its own socket
        // and fixture file, such as desk0.sock and then desk1.sock.
        socket_ = tests::TestEnvironment::root() + "/desk" + std::to_string(counter_++) + ".sock";
        const std::string fixture = socket_ + ".plist";
        std::ofstream(fixture) << assistant_fixtures::deskFixture(windows, "{100.7, 780.9}", otherApplications);
        desk_ = std::make_unique<ChildProcess>(std::vector<std::string> { bin("vyr7k-fakedesk"), "--socket", socket_,
                                                                          "serve", fixture });
        ASSERT_TRUE(desk_->waitForPrefix("serving ")) << "the fake desktop comes up";
        assistant_ = startAssistant(program);
    }

    std::unique_ptr<ChildProcess> startAssistant(const std::string& program)
    {
        auto child = std::make_unique<ChildProcess>(std::vector<std::string> { program },
                                                    std::vector<std::string> { "VYR7K_DESKTOP=fake:" + socket_ });
        EXPECT_TRUE(tests::waitUntil([this] {
            auto opened = platform::RemoteMessagePort::open(kPort);
            if (opened)
                port_ = std::move(opened.value());
            return port_ != nullptr;
        })) << "the assistant's port comes up";
        return child;
    }

    // Returns once everything sent before has been served: the port serves
    // one sender's messages in order.
    void settle() { EXPECT_NE(request("QGlM", ""), "no reply"); }

    std::string request(const char* id, const std::string& payloadHex, Expect expect = Expect::Reply)
    {
        if (!port_ || !port_->isValid())
            return "no port";
        // The leading :: is needed: inside the class the plain name means this member, which takes
        // no port.
        return ::request(*port_, id, payloadHex, expect);
    }

    // Runs a vyr7k-fakedesk command; its output lines.
    std::vector<std::string> desk(std::vector<std::string> args, int expectedStatus = 0)
    {
        // Three words go in front, so the command word ends up at args[3], which the failure
        // message below prints.
        args.insert(args.begin(), { bin("vyr7k-fakedesk"), "--socket", socket_ });
        ChildProcess cli(args);
        std::vector<std::string> lines;
        while (auto l = cli.waitForLine([](const std::string&) { return true; }))
            lines.push_back(*l);
        EXPECT_EQ(cli.waitForExit(), expectedStatus) << args[3];
        return lines;
    }

    static inline int counter_ = 0;
    std::string socket_;
    std::unique_ptr<ChildProcess> desk_;
    std::unique_ptr<ChildProcess> assistant_;
    std::unique_ptr<platform::RemoteMessagePort> port_;
};

TEST_F(Assistant, WindowByTitleRepliesItsGeometryAndMakesItMain)
{
    const std::string viewer = window("Viewer: Timeline", "{10, 20}", "{800, 600}");
    start(viewer);
    // In the payload 01000000 allows a partial match, followed by "Viewer" in ASCII and its NUL.
    // The reply is 10, 20, 800, 600.
    EXPECT_EQ(request("QWiP", "01000000 566965776572 00"), "0A000000140000002003000058020000");
    EXPECT_EQ(desk({ "events" }), (std::vector<std::string> { "set AXMain true \"Viewer: Timeline\"" }));
    EXPECT_EQ(request("QWiP", "00000000 566965776572 00", Expect::NoReply), "no reply") << "an exact match needs equal titles";
    EXPECT_EQ(request("QWiP", "01000000 766965776572 00", Expect::NoReply), "no reply") << "viewer: case-sensitive";

    struct Case {
        const char* name;
        std::string windows;
    } const refused[] = {
        { "an unreadable title in front", window("", "{0, 0}", "{5, 5}") + viewer },
        { "a window that refuses to become main",
          window("Viewer: Timeline", "{10, 20}", "{800, 600}", "<key>RefusesMain</key><true/>") },
    };
    for (const auto& c : refused) {
        start(c.windows);
        EXPECT_EQ(request("QWiP", "01000000 566965776572 00", Expect::NoReply), "no reply") << c.name;
    }
}

TEST_F(Assistant, GlobalMouseAndRequestsThatGetNoReply)
{
    start(assistant_fixtures::kElementWindows);
    EXPECT_EQ(request("QGlM", ""), "640000000C030000");
    EXPECT_EQ(request("QGlM", "01 02 03 04 05"), "640000000C030000") << "a junk payload is ignored";
    EXPECT_EQ(request("QNop", "", Expect::NoReply), "no reply");
    EXPECT_EQ(request("QElV", "7B0000", Expect::NoReply), "no reply");
}

TEST_F(Assistant, ElementPositionsParentsValuesAndRoles)
{
    start(assistant_fixtures::kElementWindows);
    // Gives element 8 a point as its value, which QElV does not answer; the row with payload
    // 08000000 depends on this.
    desk({ "set-attribute", "_NS:8", "AXValue", "point:{1, 2}" });
    // Ids are little-endian, so 7B000000 is 123 and 00000080 is 0x80000000, an id with the top bit
    // set. For 123, QElP replies 117 and 217, QEPp replies 90 and 180, and QElV replies 42.
    struct Case {
        const char* id;
        const char* payload;
        const char* reply;
    } const cases[] = {
        { "QElP", "7B000000", "75000000D9000000" }, { "QEPp", "7B000000", "5A000000B4000000" },
        { "QElV", "7B000000", "2A000000" },         { "QElV", "07000000", "11000000" },
        { "QElV", "08000000", "no reply" },         { "QElV", "00000080", "05000000" },
        { "QElP", "2C010000", "no reply" },         { "QElP", "2D010000", "no reply" },
    };
    for (const auto& c : cases) {
        // The wait follows from the expected text, so rows without a reply cost half a second and
        // not five.
        const Expect expect = std::string(c.reply) != "no reply" ? Expect::Reply : Expect::NoReply;
        EXPECT_EQ(request(c.id, c.payload, expect), c.reply) << c.id << " " << c.payload;
    }
}

TEST_F(Assistant, TargetWindowsThroughTheTitleTable)
{
    start(window("Timeline 1", "{0, 0}", "{300, 200}") + window("Canvas", "{0, 400}", "{800, 600}"));
    EXPECT_EQ(request("QTWP", shuttleTargets()), "01000000000000009001000020030000" "58020000");

    // With a table for the bundle's language ("en"), a target missing from
    // it is skipped: the timeline no longer leads to the canvas.
    const std::string folder = platform::paths::applicationSupport();
    std::filesystem::create_directories(folder);
    // The table maps Viewer: to "Timeline", so target 2 now finds the window Timeline 1. It has no
    // alternate, so that window's own geometry comes back: 2, then 0, 0, 300, 200.
    std::ofstream(folder + "/en.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>Viewer:</key><string>Timeline</string></dict></plist>)";
    auto driver = std::make_unique<ChildProcess>(std::vector<std::string> { bin("vyr7k-port"), "listen", "QNL_VYR7k" });
    ASSERT_TRUE(tests::waitUntil([] { return platform::RemoteMessagePort::open("QNL_VYR7k").ok(); }));
    start(window("Timeline 1", "{0, 0}", "{300, 200}") + window("Canvas", "{0, 400}", "{800, 600}"),
          bundledAssistant());
    // The title table is chosen by language, so the request below has to wait until the language
    // is known.
    ASSERT_TRUE(driver->waitForPrefix("QSLg ")) << "the language is read";
    EXPECT_EQ(request("QTWP", shuttleTargets()), "0200000000000000000000002C010000" "C8000000");
}

TEST_F(Assistant, ThePathCacheFollowsMovesRetitlesAndPresses)
{
    start(assistant_fixtures::kElementWindows);
    request("QPth", "7B000000", Expect::OneWay);
    settle();
    desk({ "move", "_NS:123", "title:Canvas" });
    // The failing request gives up the stale path, which is why the same request succeeds next.
    // These two lines depend on their order.
    EXPECT_EQ(request("QElP", "7B000000", Expect::NoReply), "no reply") << "the cached path leads elsewhere";
    EXPECT_EQ(request("QElP", "7B000000"), "75000000D9000000") << "searched afresh";

    desk({ "set-attribute", "title:Canvas", "AXTitle", "Canvas 2" });
    EXPECT_EQ(request("QElP", "7B000000", Expect::NoReply), "no reply");
    // Unlike after the move, a second try fails too: here the window's title has changed, not the
    // element's place, and QXRs has to come first.
    EXPECT_EQ(request("QElP", "7B000000", Expect::NoReply), "no reply") << "until the cache is reset";
    request("QXRs", "", Expect::OneWay);
    EXPECT_EQ(request("QElP", "7B000000"), "75000000D9000000");

    desk({ "move", "_NS:123", "title:Viewer: Timeline" });
    request("QBtP", "7B000000", Expect::OneWay);
    settle();
    // The list holds the press alone: the moves and the title change made through desk() do not
    // appear as events.
    EXPECT_EQ(desk({ "events" }), (std::vector<std::string> { "action AXPress _NS:123" }))
        << "the press searches again after the cached path failed";
}

TEST_F(Assistant, LanguageReachesADriverThatListensFirstExactlyOnce)
{
    // A line reads as id, byte count and bytes: 656E00 is "en" with its NUL, 3 bytes, and the
    // longer text is "QNLLanguage" with its NUL, 12 bytes.
    struct Case {
        std::string program;
        const char* line;
    } const cases[] = {
        { bundledAssistant(), "QSLg 3 656E00" },
        { bin("VYR7kBackground"), "QSLg 12 514E4C4C616E677561676500" }, // no bundle: the key itself
    };
    for (const auto& c : cases) {
        ChildProcess driver({ bin("vyr7k-port"), "listen", "QNL_VYR7k" });
        ASSERT_TRUE(tests::waitUntil([] { return platform::RemoteMessagePort::open("QNL_VYR7k").ok(); }));
        start("", c.program);
        EXPECT_EQ(driver.waitForPrefix("QSLg "), c.line);
        // Both processes end before the counting, the assistant first, so a late second message
        // would still be among the driver's lines.
        assistant_->terminate();
        EXPECT_EQ(assistant_->waitForExit(), 0);
        driver.terminate();
        driver.waitForExit();
        int sent = 0;
        for (const auto& l : driver.lines())
            sent += l.starts_with("QSLg ");
        EXPECT_EQ(sent, 1) << c.program;
    }
}

TEST_F(Assistant, ASecondCopyRunsReducedAndSigtermEndsTheService)
{
    start(assistant_fixtures::kElementWindows);
    // Started directly and not through startAssistant(), whose wait would be met by the first
    // copy's port and so say nothing about the second.
    auto second = std::make_unique<ChildProcess>(std::vector<std::string> { bin("VYR7kBackground") },
                                                 std::vector<std::string> { "VYR7K_DESKTOP=fake:" + socket_ });
    EXPECT_EQ(request("QGlM", ""), "640000000C030000") << "the first keeps answering";
    EXPECT_EQ(second->waitForExit(0.5), std::nullopt) << "the second stays, reduced";
    ASSERT_EQ(kill(second->pid(), SIGINT), 0);
    EXPECT_EQ(second->waitForExit(), 0) << "SIGINT ends it as SIGTERM does";
    EXPECT_EQ(request("QElP", "7B000000"), "75000000D9000000") << "the first's port is untouched";

    ASSERT_EQ(kill(assistant_->pid(), SIGTERM), 0);
    EXPECT_EQ(assistant_->waitForExit(), 0);
    EXPECT_FALSE(platform::RemoteMessagePort::open(kPort).ok()) << "the port is gone";
}

TEST_F(Assistant, HostilePayloadsGetNoReplyAndDoNoHarm)
{
    start(assistant_fixtures::kElementWindows);
    // In the overlong rows 01040000 is 1025, and 600 hex digits make a name of 300 bytes of AA.
    // The QDat row gives a count of 0xFFFFFFFF and carries no bytes after it.
    struct Case {
        const char* id;
        std::string payload;
    } const cases[] = {
        { "QWiP", "01000000 5669657765" },            // name without its NUL
        { "QWiP", "01" },
        { "QTWP", "FFFFFFFF" },                       // more entries than the payload holds
        { "QTWP", "01000000 41 00 01040000" },        // a title longer than allowed
        { "QTWP", "01000000" + std::string(600, 'A') + "00" }, // a name longer than allowed
        { "QElP", "" },
        { "QEPp", "FF" },
        { "QAcF", "0100" },
        { "QDat", "FFFFFFFF FFFFFFFF" },
        { "QStP", "01" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(request(c.id, c.payload, Expect::NoReply), "no reply") << c.id << " " << c.payload;
    EXPECT_EQ(request("QGlM", ""), "640000000C030000") << "still serving";
}

TEST(AssistantBundle, StartsAndStopsAsALoginItem)
{
    // A copy of the bundle beside a link to the build's libraries, so that
    // stopping the login item stops no other test's assistant.
    namespace fs = std::filesystem;
    const std::string root = tests::TestEnvironment::root() + "/login";
    fs::create_directories(root + "/bin");
    fs::create_directory_symlink(tests::buildDir() + "/lib", root + "/lib");
    fs::copy(bin("VYR7kBackground.app"), root + "/bin/VYR7kBackground.app", fs::copy_options::recursive);

    ASSERT_TRUE(platform::login::enableBundleAt(root + "/bin/VYR7kBackground.app"));
    EXPECT_TRUE(platform::login::isEnabled("com.quarnell.VYR7kBackground"));
    EXPECT_TRUE(tests::waitUntil([] { return platform::RemoteMessagePort::open(kPort).ok(); }))
        << "the login item starts the assistant now";
    ASSERT_TRUE(platform::login::setEnabled("com.quarnell.VYR7kBackground", false));
    EXPECT_TRUE(tests::waitUntil([] { return !platform::RemoteMessagePort::open(kPort).ok(); }))
        << "turning it off stops the assistant, which takes its port along";
}

class AssistantOnX11 : public tests::XvfbTest {};

TEST_F(AssistantOnX11, WindowRequestsOnTheDisplaysWindows)
{
    tests::X11TestWindow front(display(), 0, "Viewer: Timeline");
    ASSERT_TRUE(front.ready());
    ChildProcess assistant({ bin("VYR7kBackground") }, { "DISPLAY=" + display(), "VYR7K_DESKTOP=x11" });
    std::unique_ptr<platform::RemoteMessagePort> port;
    ASSERT_TRUE(tests::waitUntil([&] {
        auto opened = platform::RemoteMessagePort::open(kPort);
        if (opened)
            port = std::move(opened.value());
        return port != nullptr;
    }));
    // The window is at 0, 0 and measures 400 by 300, that is 0x190 by 0x12C. This fixture has no
    // request() member, so the calls here reach the free function.
    EXPECT_EQ(request(*port, "QWiP", "01000000 566965776572 00", Expect::Reply), "0000000000000000900100002C010000");
    EXPECT_EQ(request(*port, "QElP", "7B000000", Expect::NoReply), "no reply")
        << "the display's windows hold no elements";
}

} // namespace

namespace {

using Bytes = std::vector<std::uint8_t>;

// The editor's preferences with the keysets given (dictionaries one after
// the other), written before the assistant starts.
void writeKeysets(const std::string& keysets)
{
    const std::string text = "<plist version=\"1.0\"><dict><key>QNLKeysets</key><array>" + keysets
        + "</array></dict></plist>";
    auto parsed = platform::plist::parse(std::string_view(text));
    ASSERT_TRUE(parsed) << "fixture parses";
    ASSERT_TRUE(platform::Preferences::setValue("QNLModelData", *parsed, QNL_EditorPreferencesDomain));
}

// The port is 64 bits wide so that a test can write a number no TCP port can have, such as 70000.
// The extra text goes in as further keys of the same dictionary.
std::string tcpKeyset(const std::string& signature, std::int64_t port, const std::string& extra = {})
{
    return "<dict><key>QNLSig</key><string>" + signature
        + "</string><key>QNLConViaEnet</key><integer>1</integer><key>QNLEnetPrt</key><integer>"
        + std::to_string(port) + "</integer>" + extra + "</dict>";
}

// Connects once the assistant listens on `port`.
std::unique_ptr<tests::LoopbackTcpClient> connectWhenListening(std::uint16_t port)
{
    std::unique_ptr<tests::LoopbackTcpClient> client;
    EXPECT_TRUE(tests::waitUntil([&] {
        // Makes a new client for each try. The last one is returned even if it never connected,
        // with the failure recorded.
        client = std::make_unique<tests::LoopbackTcpClient>(port);
        return client->connected();
    })) << "the assistant listens on " << port;
    return client;
}

} // namespace

TEST_F(Assistant, LocalServerRelaysFilteredBytesBothWaysWhileItsApplicationIsInFront)
{
    const std::uint16_t port = tests::freeLoopbackPort();
    writeKeysets(tcpKeyset("ABCD", port) + tcpKeyset("EFGH", 70000));
    ChildProcess driver({ bin("vyr7k-port"), "listen", "QNL_VYR7k" });
    ASSERT_TRUE(tests::waitUntil([] { return platform::RemoteMessagePort::open("QNL_VYR7k").ok(); }));
    start("", bin("VYR7kBackground"), assistant_fixtures::application("org.example.abcd", "ABCD", 601));
    desk({ "front", "org.example.abcd" });
    auto client = connectWhenListening(port);
    // Cut to 16 bits, 70000 would become 70000 - 65536 = 4464.
    EXPECT_FALSE(tests::LoopbackTcpClient(4464).connected()) << "port 70000 does not wrap";
    EXPECT_FALSE(tests::LoopbackTcpClient(port, 0x7F000002).connected()) << "only 127.0.0.1 listens";

    client->write({ 0xBF, 0x12, 0x05 });
    // QDat carries the signature as a little-endian number, so ABCD reads 44434241. Then come the
    // count 3 and the bytes, padded to an even length: 4 + 4 + 4 = 12.
    EXPECT_EQ(driver.waitForPrefix("QDat "), "QDat 12 4443424103000000BF120500");
    client->write({ 0xBF, 0x12, 0x05 }); // the filter drops the repeat
    client->write({ 0xF1, 0x40, 0x41 });
    // Getting this line next also shows that the repeat was dropped, as it would have come first.
    // Of the three bytes F1 alone is passed on, and one zero pads it: 4 + 4 + 2 = 10.
    EXPECT_EQ(driver.waitForPrefix("QDat "), "QDat 10 4443424101000000F100");

    // The count 3 leaves out the padding, so the client gets 90 3C 7F without the final zero.
    EXPECT_EQ(request("QDat", "44434241 03000000 903C7F00", Expect::OneWay), "no reply");
    EXPECT_EQ(request("QDat", "44434241 02000000 903C", Expect::OneWay), "no reply");
    EXPECT_TRUE(tests::waitUntil([&] { return client->read().size() >= 3; }));
    // The two-byte message was sent after the three-byte one, so having 3 bytes does not show that
    // it was handled; settle() does.
    settle();
    EXPECT_EQ(client->read(), (Bytes { 0x90, 0x3C, 0x7F })) << "two bytes are never written";

    // Loopback delivers the write before send() returns, so the assistant
    // reads it no later than the loop pass that answers settle().
    desk({ "front", "org.example.cut" });
    client->write({ 0xB0, 0x01, 0x02 });
    EXPECT_EQ(request("QDat", "44434241 03000000 903C0000", Expect::OneWay), "no reply");
    settle();
    desk({ "front", "org.example.abcd" });
    // The last byte differs from the 02 written before, so the line below shows which of the two
    // writes got through.
    client->write({ 0xB0, 0x01, 0x03 });
    EXPECT_EQ(driver.waitForPrefix("QDat "), "QDat 12 4443424103000000B0010300")
        << "what was written while another application was in front did not pass";
    // read() still returns the bytes received earlier, so a size of 3 means that the data sent to
    // the client in between was not written.
    EXPECT_EQ(client->read().size(), 3u);

    // The driver moves the server, then closes it.
    const std::uint16_t moved = tests::freeLoopbackPort();
    // The port goes as four bytes, low byte first: 50000 is 0xC350 and would give 50C30000.
    const std::string movedHex = tools::toHex(Bytes { std::uint8_t(moved & 0xFF), std::uint8_t(moved >> 8), 0, 0 });
    EXPECT_EQ(request("QStP", "44434241 " + movedHex, Expect::OneWay), "no reply");
    auto movedClient = connectWhenListening(moved);
    EXPECT_TRUE(tests::waitUntil([&] {
        client->read();
        return client->ended();
    })) << "the old client ends with its server";
    // These are the same bytes as in the first write; a filter carried over from the old server
    // would drop them as a repeat.
    movedClient->write({ 0xBF, 0x12, 0x05 });
    EXPECT_EQ(driver.waitForPrefix("QDat "), "QDat 12 4443424103000000BF120500") << "a new connection, a new filter";
    // FFFFFFFF is -1 in place of a port number, and closes the server without opening another.
    EXPECT_EQ(request("QStP", "44434241 FFFFFFFF", Expect::OneWay), "no reply");
    settle();
    EXPECT_FALSE(tests::LoopbackTcpClient(moved).connected());
}

TEST_F(Assistant, VideoEditorClipNameAndTimecodeReachTheDriver)
{
    // Names org.example.cut as the video editor before the assistant starts; the texts checked
    // below come from that application's window.
    ASSERT_TRUE(platform::Preferences::setValue(QNL_VideoEditorBundleIDKey, platform::Plist::string("org.example.cut"),
                                                QNL_EditorPreferencesDomain));
    ChildProcess driver({ bin("vyr7k-port"), "listen", "QNL_VYR7k" });
    ASSERT_TRUE(tests::waitUntil([] { return platform::RemoteMessagePort::open("QNL_VYR7k").ok(); }));
    start(assistant_fixtures::newEditorWindow(nullptr), bin("VYR7kBackground"),
          assistant_fixtures::application("org.example.other", "Othr", 603));
    EXPECT_EQ(request("QObE", "", Expect::OneWay), "no reply");
    EXPECT_EQ(driver.waitForPrefix("QFSC "), "QFSC 22 " + hexText("Timeline Index Hidden") + "00");
    // The row is selected while the index is hidden, so that no tick can
    // find the index shown with nothing selected in between.
    desk({ "set-attribute", "row3", "AXSelected", "bool:true" });
    desk({ "set-attribute", "toggle", "AXValue", "int:1" });
    EXPECT_EQ(driver.waitForPrefix("QFSC "), "QFSC 7 " + hexText("B-roll") + "00");

    EXPECT_EQ(request("QObT", "", Expect::OneWay), "no reply");
    EXPECT_EQ(driver.waitForPrefix("QFTC "), "QFTC 12 " + hexText("01:00:10:05") + "00");
    desk({ "set-attribute", "playhead", "AXValueDescription", "01:00:10:06" });
    EXPECT_EQ(driver.waitForPrefix("QFTC "), "QFTC 12 " + hexText("01:00:10:06") + "00");

    desk({ "front", "org.example.other" });
    EXPECT_EQ(request("QStO", "", Expect::OneWay), "no reply");
    EXPECT_EQ(request("QObT", "", Expect::OneWay), "no reply");
    desk({ "set-attribute", "playhead", "AXValueDescription", "01:00:10:07" });
    desk({ "front", "org.example.cut" });
    EXPECT_EQ(request("QObT", "", Expect::OneWay), "no reply");
    EXPECT_EQ(driver.waitForPrefix("QFTC "), "QFTC 12 " + hexText("01:00:10:07") + "00")
        << "nothing while another application was in front, then the new text";
    assistant_->terminate();
    EXPECT_EQ(assistant_->waitForExit(), 0);
    driver.terminate();
    driver.waitForExit();
    int timecodes = 0;
    for (const auto& l : driver.lines())
        timecodes += l.starts_with("QFTC ");
    // The three are the texts ending in 05, 06 and 07. A repeat, or a text sent while the other
    // application was in front, would raise the count.
    EXPECT_EQ(timecodes, 3);
}
