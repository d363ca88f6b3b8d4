/*
 * Drives an in-memory desktop through activation, window listing and hit testing, without a real
 * window system. The desktop holds the added applications and reads their windows from an
 * accessibility tree that the test fills, so changes made in the tree after construction show up
 * in later queries. Activation changes the front application and queues an event on the run loop,
 * which observers see once the loop runs. Applications are added before they are activated or
 * looked up.
 */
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

    // The vector is declared before the observation, so the observation is destroyed first and its
    // handler can't write to a dead vector.
    std::vector<std::optional<Application>> seen;
    auto observation = desktop.observeActivations(loop, [&](const auto& app) { seen.push_back(app); });
    EXPECT_TRUE(desktop.activate(kOther.bundleIdentifier));
    EXPECT_TRUE(desktop.activate(kOther.bundleIdentifier));
    EXPECT_TRUE(desktop.activate(kEditor.bundleIdentifier));
    // An unknown bundle identifier is refused and queues no event, which is why four calls lead to
    // three entries in seen.
    EXPECT_FALSE(desktop.activate("org.example.absent"));
    EXPECT_TRUE(seen.empty()) << "events arrive on the loop";
    loop.runOnce();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], kOther);
    EXPECT_EQ(seen[1], kOther);
    EXPECT_EQ(seen[2], kEditor);
    EXPECT_EQ(desktop.frontApplication(), kEditor);

    // The observation ends before the next activation, so running the loop afterwards must leave
    // the count at three.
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
    // This window gets no position, size or main flag; it must still be listed, and a missing
    // AXMain has to read as false.
    auto second = tree.addChild(app, "AXWindows");
    tree.set(second, "AXTitle", platform::ax::Value::string("Inspector"));

    auto windows = desktop.windowsOfApplication(kOther.pid);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0], (WindowInfo { first.id, "Viewer: Timeline", { { 10, 20 }, { 300, 200 } }, true }));
    EXPECT_FALSE(windows[1].main);
    // Making the second window main also has to clear the first one's flag, so the list is fetched
    // again: windows is a snapshot taken before the change.
    EXPECT_TRUE(desktop.makeWindowMain(kOther.pid, second.id));
    windows = desktop.windowsOfApplication(kOther.pid);
    EXPECT_FALSE(windows[0].main);
    EXPECT_TRUE(windows[1].main);
    EXPECT_FALSE(desktop.makeWindowMain(kOther.pid, 999999)) << "not a window of that application";
    EXPECT_TRUE(desktop.windowsOfApplication(12345).empty());
}

TEST(InProcessDesktop, ApplicationsByPidAndTheTopmostWindowAtAPoint)
{
    platform::ax::InProcessAccessibility tree;
    InProcessDesktop desktop(tree);
    desktop.addApplication(kOther);
    desktop.addApplication(kEditor);
    // Both windows cover the same 100 by 100 square at the origin, so the stacking order alone
    // decides which one a point hits.
    const auto window = [&](const Application& app, const std::string& title) {
        auto w = tree.addChild(tree.applicationElement(app.pid), "AXWindows");
        tree.set(w, "AXTitle", platform::ax::Value::string(title));
        tree.set(w, "AXPosition", platform::ax::Value::point({ 0, 0 }));
        tree.set(w, "AXSize", platform::ax::Value::size({ 100, 100 }));
        return w;
    };
    window(kOther, "Other's");
    window(kEditor, "Editor's");
    EXPECT_EQ(desktop.applicationForPid(kEditor.pid), kEditor);
    EXPECT_EQ(desktop.applicationForPid(4), std::nullopt);

    ASSERT_TRUE(desktop.windowAtPoint({ 50, 50 }));
    EXPECT_EQ(desktop.windowAtPoint({ 50, 50 })->window.title, "Other's") << "in the order they were added";
    desktop.activate(kEditor.bundleIdentifier);
    const auto found = desktop.windowAtPoint({ 50, 50 });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pid, kEditor.pid);
    EXPECT_EQ(found->window.title, "Editor's") << "the front application's windows lie on top";
    // With x at 150 the point lies to the right of both squares, which end at 100, so no window is
    // found.
    EXPECT_EQ(desktop.windowAtPoint({ 150, 50 }), std::nullopt);
}

} // namespace
