/*
 * Checks an accessibility tree held in memory, which answers attribute, action and position
 * queries without a real desktop. SetUp fills it from a plist with one application and three
 * windows, and its observer collects a line for each change or action carried out. Tests fetch
 * elements by identifier or through windows(), call the tree, then compare the returned error
 * codes, values and log lines. Position tests depend on the frames in the fixture and on which
 * application is in front.
 */
#include "platform/accessibility/InProcessAccessibility.h"

#include "platform/plist/PlistIO.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ax;

// An application with two windows; the first holds a group with a button.
constexpr const char* kFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array>
<dict><key>AXTitle</key><string>Viewer</string><key>AXPosition</key><string>{100, 200}</string>
  <key>AXSize</key><string>{640, 480}</string><key>AXMain</key><true/>
  <key>AXChildren</key><array>
    <dict><key>AXRole</key><string>AXGroup</string><key>AXPosition</key><string>{110, 210}</string>
      <key>AXSize</key><string>{300, 200}</string>
      <key>AXChildren</key><array>
        <dict><key>AXRole</key><string>AXButton</string><key>AXIdentifier</key><string>_NS:62</string>
          <key>AXValue</key><integer>7</integer><key>AXPosition</key><string>{120, 220}</string>
          <key>AXSize</key><string>{50, 20}</string><key>Actions</key><array><string>AXPress</string></array></dict>
      </array></dict>
  </array></dict>
<dict><key>AXTitle</key><string>Timeline</string><key>AXPosition</key><string>{0, 700}</string>
  <key>AXSize</key><string>{800, 300}</string><key>AXMain</key><false/></dict>
<dict><key>AXTitle</key><string>Palette</string><key>RefusesMain</key><true/></dict>
</array></plist>)";

class InProcessAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_ = tree_.addApplication(4242, "Editor");
        auto windows = platform::plist::parse(std::string_view(kFixture));
        // A fatal failure in SetUp keeps the test body from running on an empty tree.
        ASSERT_TRUE(windows) << windows.error();
        // The windows keep the order of the fixture, and tests rely on it: 0 is Viewer, 1
        // Timeline, 2 Palette.
        for (const auto& w : *windows->asArray())
            tree_.addFromPlist(app_, "AXWindows", *w.asDictionary());
        tree_.setFrontApplication(4242);
        // Set after the tree is filled, so log_ holds only what a test does.
        tree_.setActionObserver([this](const std::string& line) { log_.push_back(line); });
    }

    // Reads the windows afresh through the public attribute call, in fixture order. The value is
    // dereferenced as an array, so the call must have succeeded.
    std::vector<Element> windows()
    {
        Value v;
        EXPECT_EQ(tree_.copyAttributeValue(app_, "AXWindows", v), AXError::Success);
        std::vector<Element> out;
        for (const auto& w : *v.asArray())
            out.push_back(*w.asElement());
        return out;
    }

    InProcessAccessibility tree_;
    Element app_;
    std::vector<std::string> log_;
};

TEST_F(InProcessAccessibilityTest, ReadsAttributesOneOrSeveralAtATime)
{
    Element button = tree_.findByAttribute("AXIdentifier", "_NS:62");
    ASSERT_TRUE(button);
    EXPECT_EQ(tree_.applicationElement(4242), app_);
    EXPECT_FALSE(tree_.applicationElement(1));

    // The button has neither AXChildren nor AXDescription. The call as a whole still succeeds, and
    // the results stay in step with the names, so values[2] belongs to AXIdentifier.
    const std::vector<std::string> names { "AXRole", "AXChildren", "AXIdentifier", "AXDescription" };
    std::vector<Value> values;
    ASSERT_EQ(tree_.copyMultipleAttributeValues(button, names, values), AXError::Success);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0], Value::string("AXButton"));
    EXPECT_TRUE(values[1].isError()) << "a missing attribute is an error placeholder, neither string nor array";
    EXPECT_FALSE(values[1].asArray());
    EXPECT_EQ(values[2], Value::string("_NS:62"));

    Value v;
    EXPECT_EQ(tree_.copyAttributeValue(button, "AXValue", v), AXError::Success);
    EXPECT_EQ(v.asInteger(), 7);
    EXPECT_EQ(tree_.copyAttributeValue(button, "AXPosition", v), AXError::Success);
    EXPECT_EQ(v.asPoint(), (platform::Point { 120, 220 }));
    // The fixture has no AXParent key; the tree supplies it from the nesting.
    EXPECT_EQ(tree_.copyAttributeValue(button, "AXParent", v), AXError::Success);
    Value parentRole;
    EXPECT_EQ(tree_.copyAttributeValue(*v.asElement(), "AXRole", parentRole), AXError::Success);
    EXPECT_EQ(parentRole, Value::string("AXGroup"));
    // Asked for singly, a missing attribute is an error code; in the group call above it was a
    // placeholder value instead.
    EXPECT_EQ(tree_.copyAttributeValue(button, "AXNothing", v), AXError::AttributeUnsupported);
    EXPECT_EQ(tree_.copyAttributeValue(Element { 9999 }, "AXRole", v), AXError::InvalidElement);
    EXPECT_EQ(tree_.copyAttributeValue(tree_.systemWideElement(), "AXFocusedApplication", v), AXError::Success);
    EXPECT_EQ(v.asElement(), app_);
}

TEST_F(InProcessAccessibilityTest, MakingAWindowMainClearsItsSiblingsAndIsLogged)
{
    auto w = windows();
    ASSERT_EQ(w.size(), 3u);
    // Viewer starts as the main window, so setting Timeline must also clear Viewer, yet only the
    // requested change is logged.
    EXPECT_EQ(tree_.setAttributeValue(w[1], "AXMain", Value::boolean(true)), AXError::Success);
    Value main0, main1;
    tree_.copyAttributeValue(w[0], "AXMain", main0);
    tree_.copyAttributeValue(w[1], "AXMain", main1);
    EXPECT_EQ(main0, Value::boolean(false));
    EXPECT_EQ(main1, Value::boolean(true));
    EXPECT_EQ(log_, (std::vector<std::string> { "set AXMain true \"Timeline\"" }));
    EXPECT_EQ(tree_.setAttributeValue(w[0], "AXChildren", Value::array({})), AXError::AttributeUnsupported);
    EXPECT_EQ(tree_.setAttributeValue(w[0], "AXUnknown", Value::integer(1)), AXError::AttributeUnsupported);
    EXPECT_EQ(tree_.setAttributeValue(w[2], "AXMain", Value::boolean(true)), AXError::CannotComplete)
        << "a window that refuses to become main";
    // The three refused calls left no line in the log.
    EXPECT_EQ(log_.size(), 1u);
}

TEST_F(InProcessAccessibilityTest, MovesAnElementToAnotherParent)
{
    Element button = tree_.findByAttribute("AXIdentifier", "_NS:62");
    auto w = windows();
    // Returns a copy, because v ends with the call. An element without a child list gives an empty
    // array, so callers can compare without a check.
    auto childrenOf = [&](Element e) {
        Value v;
        tree_.copyAttributeValue(e, "AXChildren", v);
        return v.asArray() ? *v.asArray() : Value::Array {};
    };
    Element group = *childrenOf(w[0]).front().asElement();
    ASSERT_TRUE(tree_.move(button, w[1]));
    EXPECT_TRUE(childrenOf(group).empty());
    EXPECT_EQ(childrenOf(w[1]), (Value::Array { Value::element(button) }));
    Value parent;
    tree_.copyAttributeValue(button, "AXParent", parent);
    EXPECT_EQ(parent.asElement(), w[1]);
    // group lies inside w[0], so this move would make a loop of parents.
    EXPECT_FALSE(tree_.move(w[0], group)) << "an element cannot move into itself";
    EXPECT_FALSE(tree_.move(button, Element { 9999 }));
}

TEST_F(InProcessAccessibilityTest, CountsEveryAttributeValueRead)
{
    Element button = tree_.findByAttribute("AXIdentifier", "_NS:62");
    // Earlier calls may have counted reads already, so only the difference is compared.
    const std::uint64_t before = tree_.attributeReads();
    Value v;
    tree_.copyAttributeValue(button, "AXValue", v);
    std::vector<Value> values;
    const std::vector<std::string> names { "AXRole", "AXChildren", "AXIdentifier" };
    tree_.copyMultipleAttributeValues(button, names, values);
    // One single read plus three names in one call make 4; the absent AXChildren counts as well.
    EXPECT_EQ(tree_.attributeReads() - before, 4u);
}

TEST_F(InProcessAccessibilityTest, PerformsOfferedActionsOnly)
{
    Element button = tree_.findByAttribute("AXIdentifier", "_NS:62");
    std::vector<std::string> actions;
    ASSERT_EQ(tree_.copyActionNames(button, actions), AXError::Success);
    EXPECT_EQ(actions, (std::vector<std::string> { "AXPress" }));
    EXPECT_EQ(tree_.performAction(button, "AXPress"), AXError::Success);
    EXPECT_EQ(tree_.performAction(button, "AXShowMenu"), AXError::ActionUnsupported);
    // The window lists no actions at all, which gives the same error as an action missing from a
    // list.
    EXPECT_EQ(tree_.performAction(windows()[0], "AXPress"), AXError::ActionUnsupported);
    EXPECT_EQ(log_, (std::vector<std::string> { "action AXPress _NS:62" }));
}

TEST_F(InProcessAccessibilityTest, ElementAtPointIsTheDeepestUnderIt)
{
    Element button = tree_.findByAttribute("AXIdentifier", "_NS:62");
    // The first point lies in Viewer, its group and the button, which spans 120 to 170 by 220 to
    // 240, so the deepest wins. At y 600 the group, ending at 410, is left behind but Viewer
    // reaches 680. Timeline starts at y 700, so the third point is its own.
    struct Case {
        platform::Point point;
        Element expected;
    } const cases[] = {
        { { 125, 225 }, button },
        { { 400, 600 }, windows()[0] },
        { { 10, 710 }, windows()[1] },
    };
    for (const auto& c : cases) {
        Element found;
        EXPECT_EQ(tree_.copyElementAtPosition(tree_.systemWideElement(), c.point, found), AXError::Success);
        EXPECT_EQ(found, c.expected) << c.point.x << "," << c.point.y;
    }
    Element none;
    // A point outside every window gives NoValue, not the application itself.
    EXPECT_EQ(tree_.copyElementAtPosition(app_, { 5000, 5000 }, none), AXError::NoValue);
}

TEST_F(InProcessAccessibilityTest, TheSystemWideElementFindsTheTopmostWindowOfAnyApplication)
{
    // A second application whose window lies over the first one's Viewer.
    Element other = tree_.addApplication(77, "Other");
    Element sheet = tree_.addChild(other, "AXWindows");
    tree_.set(sheet, "AXPosition", Value::point({ 0, 0 }));
    // The sheet covers both the button's point and 1500,1500, while Viewer ends at 740,680 and
    // Timeline at 800,1000. Which window is found at the button's point therefore depends only on
    // the order of the applications.
    tree_.set(sheet, "AXSize", Value::size({ 2000, 2000 }));
    Element button = tree_.findByAttribute("AXIdentifier", "_NS:62");
    Element found;
    ASSERT_EQ(tree_.copyElementAtPosition(tree_.systemWideElement(), { 125, 225 }, found), AXError::Success);
    EXPECT_EQ(found, button) << "the front application lies on top";
    ASSERT_EQ(tree_.copyElementAtPosition(tree_.systemWideElement(), { 1500, 1500 }, found), AXError::Success);
    EXPECT_EQ(found, sheet) << "where the front application has nothing, the next one's window";
    // Only the front application changes; the same point now gives the sheet.
    tree_.setFrontApplication(77);
    ASSERT_EQ(tree_.copyElementAtPosition(tree_.systemWideElement(), { 125, 225 }, found), AXError::Success);
    EXPECT_EQ(found, sheet);
    EXPECT_EQ(tree_.copyElementAtPosition(app_, { 125, 225 }, found), AXError::Success);
    EXPECT_EQ(found, button) << "asked of one application, only its windows count";

    int pid = 0;
    ASSERT_EQ(tree_.processIdOfElement(button, pid), AXError::Success);
    EXPECT_EQ(pid, 4242);
    ASSERT_EQ(tree_.processIdOfElement(other, pid), AXError::Success);
    EXPECT_EQ(pid, 77);
    // The system-wide element exists but belongs to no process, hence a different error from that
    // of an unknown element.
    EXPECT_EQ(tree_.processIdOfElement(tree_.systemWideElement(), pid), AXError::IllegalArgument);
    EXPECT_EQ(tree_.processIdOfElement(Element { 99999 }, pid), AXError::InvalidElement);
}

TEST_F(InProcessAccessibilityTest, UntrustedProcessGetsNothing)
{
    // Trust is withdrawn after SetUp has filled the tree, so app_ is still a real element and the
    // refusals come from the missing trust alone.
    tree_.setTrusted(false);
    Value v;
    EXPECT_FALSE(tree_.isProcessTrusted());
    EXPECT_EQ(tree_.copyAttributeValue(app_, "AXWindows", v), AXError::ApiDisabled);
    EXPECT_EQ(tree_.performAction(tree_.findByAttribute("AXIdentifier", "_NS:62"), "AXPress"), AXError::ApiDisabled);
}

} // namespace
