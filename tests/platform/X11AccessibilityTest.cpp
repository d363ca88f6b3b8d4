/*
 * Puts X11Accessibility on top of an in-process desktop and checks how its windows answer as
 * accessibility elements. The fixture fills an element tree with two windows of process 77, then
 * brings process 88 to the front, so questions about 77 concern an application behind the front
 * one. The tests fetch window elements through the object under test and pass them back to it to
 * read, set, act on or locate. Failures are checked by their exact error code.
 */
#include "platform/accessibility/X11Accessibility.h"

#include "platform/accessibility/InProcessAccessibility.h"
#include "platform/desktop/InProcessDesktop.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ax;
using platform::desktop::InProcessDesktop;

// Windows of a desktop answered as elements: the questions of the window
// requests (find by title, make main, position and size).
class X11AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto desktop = std::make_unique<InProcessDesktop>(tree_);
        desktop->addApplication({ 0x3F3F3F3F, "org.example.cut", 77, "Cut" });
        Element app = tree_.applicationElement(77);
        viewer_ = tree_.addChild(app, "AXWindows");
        tree_.set(viewer_, "AXTitle", Value::string("Viewer: Timeline"));
        // The two windows do not overlap: this one spans x 10 to 310 and y 20 to 220, the
        // inspector x 400 to 500 and y 20 to 120. A point such as (450, 50) therefore has one
        // possible answer.
        tree_.set(viewer_, "AXPosition", Value::point({ 10, 20 }));
        tree_.set(viewer_, "AXSize", Value::size({ 300, 200 }));
        tree_.set(viewer_, "AXMain", Value::boolean(true));
        inspector_ = tree_.addChild(app, "AXWindows");
        tree_.set(inspector_, "AXTitle", Value::string("Inspector"));
        tree_.set(inspector_, "AXPosition", Value::point({ 400, 20 }));
        tree_.set(inspector_, "AXSize", Value::size({ 100, 100 }));
        tree_.set(inspector_, "AXMain", Value::boolean(false));
        desktop->addApplication({ 0x56376B45, "com.quarnell.vyr7100-ethernet", 88, "Editor" });
        desktop->activate("com.quarnell.vyr7100-ethernet");
        // The desktop moves into the object under test but keeps working on tree_, which was
        // filled after the desktop was built.
        access_ = std::make_unique<X11Accessibility>(std::move(desktop));
    }

    // Asks afresh on each call and keeps the order in which SetUp added the windows: the viewer is
    // at index 0, the inspector at index 1.
    std::vector<Element> windows()
    {
        Value v;
        EXPECT_EQ(access_->copyAttributeValue(access_->applicationElement(77), "AXWindows", v), AXError::Success);
        std::vector<Element> out;
        // The conditional yields a temporary array that lives as long as the loop. An answer that
        // is no array becomes an empty list, which the size check of a caller can catch.
        for (const auto& w : v.asArray() ? *v.asArray() : Value::Array {})
            out.push_back(*w.asElement());
        return out;
    }

    // Declared before access_, so it is destroyed after the desktop that access_ owns and that
    // still refers to it.
    InProcessAccessibility tree_;
    Element viewer_, inspector_;
    std::unique_ptr<X11Accessibility> access_;
};

TEST_F(X11AccessibilityTest, WindowsAnswerTitlePositionSizeAndMain)
{
    auto w = windows();
    ASSERT_EQ(w.size(), 2u);
    const std::vector<std::string> names { "AXTitle", "AXPosition", "AXSize", "AXMain", "AXIdentifier" };
    std::vector<Value> values;
    ASSERT_EQ(access_->copyMultipleAttributeValues(w[0], names, values), AXError::Success);
    EXPECT_EQ(values[0], Value::string("Viewer: Timeline"));
    EXPECT_EQ(values[1], Value::point({ 10, 20 }));
    EXPECT_EQ(values[2], Value::size({ 300, 200 }));
    EXPECT_EQ(values[3], Value::boolean(true));
    // An attribute the window lacks puts an error value in its own slot while the call as a whole
    // succeeds, so the values stay lined up with the names.
    EXPECT_TRUE(values[4].isError());

    Value front;
    ASSERT_EQ(access_->copyAttributeValue(access_->systemWideElement(), "AXFocusedApplication", front), AXError::Success);
    EXPECT_EQ(front.asElement(), access_->applicationElement(88));
    Value title;
    ASSERT_EQ(access_->copyAttributeValue(access_->applicationElement(77), "AXTitle", title), AXError::Success);
    EXPECT_EQ(title, Value::string("Cut")) << "also of an application behind the front one";
    int pid = 0;
    ASSERT_EQ(access_->processIdOfElement(w[1], pid), AXError::Success);
    EXPECT_EQ(pid, 77);
    // The system-wide element belongs to no process, so there is no pid to give.
    EXPECT_EQ(access_->processIdOfElement(access_->systemWideElement(), pid), AXError::IllegalArgument);
    Value parent;
    ASSERT_EQ(access_->copyAttributeValue(w[1], "AXParent", parent), AXError::Success);
    EXPECT_EQ(parent.asElement(), access_->applicationElement(77));
}

TEST_F(X11AccessibilityTest, SettingMainMakesTheWindowMain)
{
    auto w = windows();
    ASSERT_EQ(access_->setAttributeValue(w[1], "AXMain", Value::boolean(true)), AXError::Success);
    Value main;
    access_->copyAttributeValue(w[1], "AXMain", main);
    EXPECT_EQ(main, Value::boolean(true));
    // The viewer started as the main window; making the inspector main has to clear it, since an
    // application has one main window at a time.
    access_->copyAttributeValue(w[0], "AXMain", main);
    EXPECT_EQ(main, Value::boolean(false));
    EXPECT_EQ(access_->setAttributeValue(w[1], "AXTitle", Value::string("x")), AXError::AttributeUnsupported);
    EXPECT_EQ(access_->performAction(w[0], "AXRaise"), AXError::Success);
    EXPECT_EQ(access_->performAction(w[0], "AXPress"), AXError::ActionUnsupported);
}

TEST_F(X11AccessibilityTest, GoneWindowsAndUnknownElementsAreInvalid)
{
    Element atPoint;
    ASSERT_EQ(access_->copyElementAtPosition(access_->systemWideElement(), { 450, 50 }, atPoint), AXError::Success);
    EXPECT_EQ(atPoint, windows()[1]) << "a window of an application behind the front one";
    Value v;
    // The upper half of the number is pid 77, a known process, and the lower half a window number
    // that it does not have. The cast comes before the shift because shifting a 32-bit int by 32
    // is undefined.
    EXPECT_EQ(access_->copyAttributeValue(Element { (std::uint64_t(77) << 32) | 99999 }, "AXTitle", v),
              AXError::InvalidElement);
    EXPECT_EQ(access_->copyAttributeValue(Element {}, "AXTitle", v), AXError::InvalidElement);
    // The element asked is valid and merely has nothing at that point, hence NoValue and not
    // InvalidElement.
    EXPECT_EQ(access_->copyElementAtPosition(access_->applicationElement(77), { 5000, 5000 }, atPoint),
              AXError::NoValue);
}

} // namespace
