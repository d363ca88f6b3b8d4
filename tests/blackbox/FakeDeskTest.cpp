// vyr7k-fakedesk served to the platform's fake-desktop clients, and changed
// from its command line, as the driver's and assistant's black-box tests use it.
#include "platform/accessibility/FakeDeskAccessibility.h"
#include "platform/desktop/FakeDeskDesktop.h"
#include "platform/events/FakeDeskEventPoster.h"
#include "platform/plist/FourCharCode.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RunLoopWait.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace platform;

constexpr const char* kFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>Pointer</key><string>{5, 6}</string>
<key>Front</key><string>org.example.cut</string>
<key>Applications</key><array>
  <dict><key>Signature</key><string>V7kE</string><key>BundleID</key><string>com.quarnell.vyr7100-ethernet</string>
    <key>PID</key><integer>501</integer><key>Name</key><string>Editor</string></dict>
  <dict><key>Signature</key><string>????</string><key>BundleID</key><string>org.example.cut</string>
    <key>PID</key><integer>502</integer><key>Name</key><string>Cut</string>
    <key>Windows</key><array>
      <dict><key>AXTitle</key><string>Viewer: Timeline</string><key>AXPosition</key><string>{100, 200}</string>
        <key>AXSize</key><string>{640, 480}</string><key>AXMain</key><true/>
        <key>AXChildren</key><array>
          <dict><key>AXRole</key><string>AXButton</string><key>AXIdentifier</key><string>_NS:62</string>
            <key>AXValue</key><integer>7</integer><key>Actions</key><array><string>AXPress</string></array></dict>
        </array></dict>
    </array></dict>
</array></dict></plist>)";

class FakeDesk : public ::testing::Test {
protected:
    void SetUp() override
    {
        socket_ = tests::TestEnvironment::root() + "/fd-" + std::to_string(counter_++) + ".sock";
        std::string fixture = tests::TestEnvironment::root() + "/desk.plist";
        std::ofstream(fixture) << kFixture;
        server_ = std::make_unique<tests::ChildProcess>(
            std::vector<std::string> { tool(), "--socket", socket_, "serve", fixture });
        ASSERT_TRUE(server_->waitForPrefix("serving ")) << "the fake desktop comes up";
    }

    static std::string tool() { return tests::binDir() + "/vyr7k-fakedesk"; }

    // Runs one command-line change; its exit status and output.
    std::pair<int, std::vector<std::string>> run(std::vector<std::string> args)
    {
        args.insert(args.begin(), { tool(), "--socket", socket_ });
        tests::ChildProcess cli(args);
        std::vector<std::string> lines;
        while (auto l = cli.waitForLine([](const std::string&) { return true; }))
            lines.push_back(*l);
        return { cli.waitForExit().value_or(-1), lines };
    }

    static inline int counter_ = 0;
    std::string socket_;
    std::unique_ptr<tests::ChildProcess> server_;
};

TEST_F(FakeDesk, FrontApplicationChangesArriveAsActivations)
{
    desktop::FakeDeskDesktop desk(socket_);
    auto front = desk.frontApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->bundleIdentifier, "org.example.cut");
    EXPECT_EQ(front->signature, kUnknownSignature);
    EXPECT_EQ(front->pid, 502);
    EXPECT_EQ(desk.pointerPosition(), (Point { 5, 6 }));

    RunLoop loop;
    std::vector<desktop::Application> seen;
    auto observation = desk.observeActivations(loop, [&](const auto& app) {
        if (app)
            seen.push_back(*app);
    });
    for (int i = 0; i < 2; ++i) {
        std::size_t before = seen.size();
        EXPECT_EQ(run({ "front", "com.quarnell.vyr7100-ethernet" }).first, 0);
        tests::waitFor(loop, [&] { return seen.size() != before; });
    }
    ASSERT_EQ(seen.size(), 2u) << "re-activating the same application counts again";
    EXPECT_EQ(seen[1].signature, fourCC("V7kE"));
    EXPECT_EQ(seen[1].name, "Editor");
    EXPECT_EQ(desk.frontApplication()->pid, 501);

    EXPECT_EQ(run({ "front", "org.example.absent" }).first, 1);
    EXPECT_EQ(run({ "pointer", "10", "20.5" }).first, 0);
    EXPECT_EQ(desk.pointerPosition(), (Point { 10, 20.5 }));
}

TEST_F(FakeDesk, ElementsReadChangeAndPress)
{
    ax::FakeDeskAccessibility access(socket_);
    EXPECT_TRUE(access.isProcessTrusted());
    ax::Element app = access.applicationElement(502);
    ASSERT_TRUE(app);
    ax::Value windows;
    ASSERT_EQ(access.copyAttributeValue(app, "AXWindows", windows), ax::AXError::Success);
    ASSERT_TRUE(windows.asArray() && windows.asArray()->size() == 1);
    ax::Element window = *windows.asArray()->front().asElement();
    ax::Value children;
    ASSERT_EQ(access.copyAttributeValue(window, "AXChildren", children), ax::AXError::Success);
    ax::Element button = *children.asArray()->front().asElement();

    const std::vector<std::string> names { "AXRole", "AXChildren", "AXIdentifier" };
    std::vector<ax::Value> values;
    ASSERT_EQ(access.copyMultipleAttributeValues(button, names, values), ax::AXError::Success);
    EXPECT_EQ(values[0], ax::Value::string("AXButton"));
    EXPECT_TRUE(values[1].isError());
    EXPECT_EQ(values[2], ax::Value::string("_NS:62"));

    ax::Value value;
    ASSERT_EQ(access.copyAttributeValue(button, "AXValue", value), ax::AXError::Success);
    EXPECT_EQ(value.asInteger(), 7);
    EXPECT_EQ(run({ "set-attribute", "_NS:62", "AXValue", "int:9" }).first, 0);
    ASSERT_EQ(access.copyAttributeValue(button, "AXValue", value), ax::AXError::Success);
    EXPECT_EQ(value, ax::Value::integer(9));
    EXPECT_EQ(run({ "set-attribute", "title:Viewer: Timeline", "AXPosition", "point:{1, 2}" }).first, 0);
    ASSERT_EQ(access.copyAttributeValue(window, "AXPosition", value), ax::AXError::Success);
    EXPECT_EQ(value, ax::Value::point({ 1, 2 }));
    EXPECT_EQ(run({ "set-attribute", "_NS:404", "AXValue", "x" }).first, 1);

    auto [readStatus, reads] = run({ "reads" });
    EXPECT_EQ(readStatus, 0);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_GE(std::stoi(reads[0]), 8) << "every attribute value read so far is counted";
    EXPECT_EQ(run({ "move", "_NS:62", "#" + std::to_string(app.id) }).first, 0);
    ASSERT_EQ(access.copyAttributeValue(window, "AXChildren", children), ax::AXError::Success);
    EXPECT_TRUE(children.asArray()->empty()) << "the button left the window";
    EXPECT_EQ(run({ "move", "_NS:62", "_NS:404" }).first, 1);

    EXPECT_EQ(access.performAction(button, "AXPress"), ax::AXError::Success);
    EXPECT_EQ(access.performAction(button, "AXCancel"), ax::AXError::ActionUnsupported);
    EXPECT_EQ(access.copyAttributeValue(ax::Element { 99999 }, "AXRole", value), ax::AXError::InvalidElement);
    EXPECT_EQ(access.setAttributeValue(window, "AXMain", ax::Value::boolean(true)), ax::AXError::Success);

    desktop::FakeDeskDesktop desk(socket_);
    auto list = desk.windowsOfApplication(502);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, "Viewer: Timeline");
    EXPECT_EQ(list[0].frame, (Rect { { 1, 2 }, { 640, 480 } }));
}

TEST_F(FakeDesk, ThePointFindsTheTopmostWindowOfAnyApplicationAndItsProcess)
{
    EXPECT_EQ(run({ "front", "com.quarnell.vyr7100-ethernet" }).first, 0);
    ax::FakeDeskAccessibility access(socket_);
    ax::Element found;
    ASSERT_EQ(access.copyElementAtPosition(access.systemWideElement(), { 125, 215 }, found), ax::AXError::Success);
    ax::Value role;
    ASSERT_EQ(access.copyAttributeValue(found, "AXRole", role), ax::AXError::Success);
    EXPECT_EQ(role, ax::Value::string("AXWindow")) << "the window of the application behind the editor";
    int pid = 0;
    ASSERT_EQ(access.processIdOfElement(found, pid), ax::AXError::Success);
    EXPECT_EQ(pid, 502);
    EXPECT_EQ(access.copyElementAtPosition(access.systemWideElement(), { 5, 5 }, found), ax::AXError::NoValue);

    desktop::FakeDeskDesktop desk(socket_);
    auto app = desk.applicationForPid(502);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bundleIdentifier, "org.example.cut");
    EXPECT_EQ(app->signature, kUnknownSignature);
    EXPECT_EQ(desk.applicationForPid(9), std::nullopt);
    auto window = desk.windowAtPoint({ 125, 215 });
    ASSERT_TRUE(window);
    EXPECT_EQ(window->pid, 502);
    EXPECT_EQ(window->window.title, "Viewer: Timeline");
    EXPECT_EQ(desk.windowAtPoint({ 5, 5 }), std::nullopt);
}

TEST_F(FakeDesk, PostedEventsAndPressesAreLoggedInOrder)
{
    events::FakeDeskEventPoster poster(socket_);
    ax::FakeDeskAccessibility access(socket_);
    poster.postKey(events::KeySource::Private, events::kKeyCommand, true, events::kFlagCommand);
    poster.postKey(events::KeySource::Default, 0x00, true, events::kFlagCommand);
    poster.postKey(events::KeySource::Default, 0x00, false, 0);
    poster.postMouse(events::MouseEventType::LeftDown, { 300, 400 }, 0);
    poster.postScrollWheel(2, 0, 5);
    ax::Value windows;
    ASSERT_EQ(access.copyAttributeValue(access.applicationElement(502), "AXWindows", windows), ax::AXError::Success);
    ax::Element point;
    ASSERT_EQ(access.copyElementAtPosition(access.systemWideElement(), { 101, 201 }, point), ax::AXError::Success);
    EXPECT_EQ(point, *windows.asArray()->front().asElement());
    ax::Value children;
    ASSERT_EQ(access.copyAttributeValue(point, "AXChildren", children), ax::AXError::Success);
    EXPECT_EQ(access.performAction(*children.asArray()->front().asElement(), "AXPress"), ax::AXError::Success);
    poster.postKey(events::KeySource::Private, events::kKeyCommand, false, 0);

    auto [status, lines] = run({ "events" });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lines, (std::vector<std::string> { "key-down 55 flags 0x100000 private", "key-down 0 flags 0x100000",
                                                 "key-up 0 flags 0x0", "left-down 300 400 flags 0x0",
                                                 "scroll 2 0 5", "action AXPress _NS:62",
                                                 "key-up 55 flags 0x0 private" }));
}

TEST(FakeDeskCommandLine, BareNameServesInThePrivateRuntimeFolder)
{
    std::string fixture = tests::TestEnvironment::root() + "/bare.plist";
    std::ofstream(fixture) << kFixture;
    tests::ChildProcess serve({ tests::binDir() + "/vyr7k-fakedesk", "--socket", "desk", "serve", fixture });
    auto line = serve.waitForPrefix("serving ");
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, "serving " + tests::TestEnvironment::root() + "/run/vyr7k/fakedesk/desk");
    desktop::FakeDeskDesktop desk("desk");
    auto front = desk.frontApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->bundleIdentifier, "org.example.cut");
}

TEST(FakeDeskCommandLine, RefusesBadFixturesAndMissingDesktops)
{
    std::string bad = tests::TestEnvironment::root() + "/bad.plist";
    std::ofstream(bad) << "<plist><dict><key>Applications</key><array><dict/></array></dict></plist>";
    std::string sock = tests::TestEnvironment::root() + "/none.sock";
    tests::ChildProcess serve({ tests::binDir() + "/vyr7k-fakedesk", "--socket", sock, "serve", bad });
    EXPECT_EQ(serve.waitForExit(), 1);
    tests::ChildProcess events({ tests::binDir() + "/vyr7k-fakedesk", "--socket", sock, "events" });
    EXPECT_EQ(events.waitForExit(), 1);
}

} // namespace
