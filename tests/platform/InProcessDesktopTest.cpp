#include "platform/desktop/InProcessDesktop.h"

#include "platform/accessibility/InProcessAccessibility.h"
#include "platform/clock/Clock.h"
#include "platform/plist/FourCharCode.h"
#include "platform/runloop/RunLoop.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::desktop;

const Application kEditor { platform::fourCC("V7kE"), "com.quarnell.vyr7100-ethernet", 100, "Editor" };
const Application kOther { platform::kUnknownSignature, "org.example.other", 200, "Other" };

TEST(InProcessDesktop, EveryActivationCountsAlsoOfTheSameApplication)
{
    platform::ScopedManualClock clock;
    platform::RunLoop loop;
    platform::ax::InProcessAccessibility tree;
    InProcessDesktop desktop(tree);
    desktop.addApplication(kEditor);
    desktop.addApplication(kOther);
    EXPECT_FALSE(desktop.frontApplication());

    std::vector<std::optional<Application>> seen;
    auto observation = desktop.observeActivations(loop, [&](const auto& app) { seen.push_back(app); });
    EXPECT_TRUE(desktop.activate(kOther.bundleIdentifier));
    EXPECT_TRUE(desktop.activate(kOther.bundleIdentifier));
    EXPECT_TRUE(desktop.activate(kEditor.bundleIdentifier));
    EXPECT_FALSE(desktop.activate("org.example.absent"));
    EXPECT_TRUE(seen.empty()) << "events arrive on the loop";
    loop.runOnce();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], kOther);
    EXPECT_EQ(seen[1], kOther);
    EXPECT_EQ(seen[2], kEditor);
    EXPECT_EQ(desktop.frontApplication(), kEditor);

    observation.reset();
    desktop.activate(kOther.bundleIdentifier);
    loop.runOnce();
    EXPECT_EQ(seen.size(), 3u) << "an ended observation hears nothing";
}

TEST(InProcessDesktop, WindowsComeFromTheApplicationsElementTree)
{
    platform::ax::InProcessAccessibility tree;
    InProcessDesktop desktop(tree);
    desktop.addApplication(kOther);
    auto app = tree.applicationElement(kOther.pid);
    auto first = tree.addChild(app, "AXWindows");
    tree.set(first, "AXTitle", platform::ax::Value::string("Viewer: Timeline"));
    tree.set(first, "AXPosition", platform::ax::Value::point({ 10, 20 }));
    tree.set(first, "AXSize", platform::ax::Value::size({ 300, 200 }));
    tree.set(first, "AXMain", platform::ax::Value::boolean(true));
    auto second = tree.addChild(app, "AXWindows");
    tree.set(second, "AXTitle", platform::ax::Value::string("Inspector"));

    auto windows = desktop.windowsOfApplication(kOther.pid);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0], (WindowInfo { first.id, "Viewer: Timeline", { { 10, 20 }, { 300, 200 } }, true }));
    EXPECT_FALSE(windows[1].main);
    EXPECT_TRUE(desktop.makeWindowMain(kOther.pid, second.id));
    windows = desktop.windowsOfApplication(kOther.pid);
    EXPECT_FALSE(windows[0].main);
    EXPECT_TRUE(windows[1].main);
    EXPECT_FALSE(desktop.makeWindowMain(kOther.pid, 999999)) << "not a window of that application";
    EXPECT_TRUE(desktop.windowsOfApplication(12345).empty());
}

} // namespace
