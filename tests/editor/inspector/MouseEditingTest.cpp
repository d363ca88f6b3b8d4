// The mouse editor's rules without its widgets, and the pointer capture
// through the accessibility helpers on an in-process desktop: a window at
// (100, 50) of 800 x 600 of the application "org.example.k1", the editor in
// front, the pointer at (150, 80).

#include "editor/inspector/QNLMouseEditing.h"

#include "editor/app/QNLAXUtilities.h"
#include "editor/inspector/QNLActionContainer.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNLMouseAction.h"
#include "editor/model/QNLSpecialAction.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/model/TargetIDRegistry.h"
#include "platform/accessibility/InProcessAccessibility.h"
#include "platform/desktop/InProcessDesktop.h"
#include "platform/log/Log.h"
#include "platform/plist/FourCharCode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace editor::inspector {
namespace {

using platform::PlistPoint;
using platform::ax::Value;

// Exercises the mouse editing rules directly, with the accessibility tree and the desktop held in
// the same process. The editing object writes its result into an action container and reports
// through controls() what a view should show, so the tests read both. A capture needs an
// operation, a location type, a start and an end, in that order, and the fixture's helper runs the
// four. The selected keyset decides over which application a window capture may lie. Tests change
// the pointer, a window or the keyset between captures and check what was stored or left alone.
const platform::desktop::Application kEditorApp {platform::fourCC("V7kE"), "com.quarnell.vyr7100-ethernet", 501,
                                                 "Editor"};
// This application has no signature, so a keyset can match it by bundle identifier only.
const platform::desktop::Application kK1App {platform::kUnknownSignature, "org.example.k1", 502, "K1 App"};
const platform::desktop::Application kABCDApp {platform::fourCC("ABCD"), "org.example.abcd", 503, "ABCD App"};

class MouseEditingTest : public ::testing::Test {
protected:
    MouseEditingTest()
    {
        // The default model data and the target registry are shared by the whole process; clearing
        // them before the model is built keeps earlier tests from influencing this one.
        QNLModelData::resetDefaultModelData();
        TargetIDRegistry::shared().reset();
        model = VYR7100ModelData::create();
        k1 = model->addKeysetWithNameSignatureAndBundleID("K1", 0, "org.example.k1");
        // endCapture compares the window's owner with the selected keyset, so K1 must be selected
        // for captures over "Main" to succeed.
        model->setSelectedKeysetIndex(model->indexOfKeysetWithName("K1"));

        ownedTree = std::make_unique<platform::ax::InProcessAccessibility>();
        ownedDesktop = std::make_unique<platform::desktop::InProcessDesktop>(*ownedTree);
        // The plain pointers are taken while the fixture still owns the objects. They stay valid
        // after ownership moves to the helpers, because moving a unique_ptr does not move the
        // object, and they let tests alter the desktop later.
        tree = ownedTree.get();
        desktop = ownedDesktop.get();
        for (const auto& app : {kEditorApp, kK1App, kABCDApp})
            desktop->addApplication(app);
        // Only this element is kept, since one test changes its size afterwards.
        main = addWindow(kK1App.pid, "Main", {100, 50}, {800, 600});
        addWindow(kABCDApp.pid, "Other", {1000, 50}, {400, 400});
        desktop->activate(kEditorApp.bundleIdentifier);
        desktop->setPointer({150, 80});
        // The helpers take both on first use.
        ax = std::make_unique<QNLAXUtilities>([this] { return std::move(ownedTree); },
                                              [this] { return std::move(ownedDesktop); });
    }
    ~MouseEditingTest() override
    {
        // The helpers may own the tree and the desktop by now, so `tree` and `desktop` dangle from
        // this line on. The shared state is cleared last, after the model is gone.
        ax.reset();
        model.reset();
        QNLModelData::resetDefaultModelData();
        TargetIDRegistry::shared().reset();
    }

    // Builds a window from a title, a position and a size, the three attributes that the lookup
    // test reads back. The pid must be that of an application already added to the desktop, which
    // is why the constructor adds the applications first.
    platform::ax::Element addWindow(int pid, const std::string& title, platform::Point at, platform::Size size)
    {
        auto w = tree->addChild(tree->applicationElement(pid), "AXWindows");
        tree->set(w, "AXTitle", Value::string(title));
        tree->set(w, "AXPosition", Value::point(at));
        tree->set(w, "AXSize", Value::size(size));
        return w;
    }

    // The result is dereferenced unchecked, so the container must hold a mouse action when this is
    // called.
    QNLMouseAction& action() const { return *container.actionAs<QNLMouseAction>(); }

    // A capture of location type `type` with the Button editor.
    bool capture(std::uint32_t type)
    {
        // The operation is set to 1 on each call, so a test that needs another one must choose it
        // after the capture. An action already in the container is kept, with its old place, until
        // a capture succeeds.
        mouse.operationChosen(1);
        mouse.locationTypeChosen(type);
        mouse.captureStarted();
        return mouse.endCapture(ax.get(), model.get());
    }

    QNL_Constant_Server server;
    std::unique_ptr<VYR7100ModelData> model;
    QNLKeyset* k1 = nullptr;
    // The desktop was built on the tree and is declared after it, so it is destroyed first if the
    // helpers never took the two.
    std::unique_ptr<platform::ax::InProcessAccessibility> ownedTree;
    std::unique_ptr<platform::desktop::InProcessDesktop> ownedDesktop;
    platform::ax::InProcessAccessibility* tree = nullptr;
    platform::desktop::InProcessDesktop* desktop = nullptr;
    platform::ax::Element main;
    std::unique_ptr<QNLAXUtilities> ax;
    // The container is declared before `mouse`, which is constructed with it; swapping the two
    // would hand over an object that does not exist yet.
    QNLActionContainer container;
    QNLMouseEditing mouse {EditorFamily::Button, container};
};

TEST_F(MouseEditingTest, TheLookupFillsTheApplicationAndWindowUnderThePoint)
{
    QNLAXObjectInfo info;
    // The editor is the active application but has no window in this tree, so the point falls on
    // K1's window.
    ASSERT_TRUE(ax->getAXObjectsUnderMousePtr(info, {150, 80})) << "the window behind the editor";
    EXPECT_EQ(info.appName, "K1 App");
    EXPECT_EQ(info.appSignature, platform::kUnknownSignature);
    EXPECT_EQ(info.appID, "org.example.k1");
    EXPECT_EQ(info.windowName, "Main");
    EXPECT_EQ(info.windowPos, (platform::Point {100, 50}));
    EXPECT_EQ(info.windowSize, (platform::Size {800, 600}));

    // A failed lookup must leave the output empty, so that no caller takes old or partial data for
    // a hit.
    QNLAXObjectInfo untouched;
    EXPECT_FALSE(ax->getAXObjectsUnderMousePtr(untouched, {5, 5})) << "no window there";
    EXPECT_EQ(untouched.appName, std::nullopt);
    // The same point succeeded above, so only the withdrawn permission can explain this failure.
    // The signature query then gives kUnreadableSignature, whereas K1, readable but without a
    // signature, gave kUnknownSignature.
    tree->setTrusted(false);
    EXPECT_FALSE(ax->getAXObjectsUnderMousePtr(untouched, {150, 80})) << "accessibility refused";
    EXPECT_EQ(ax->getSignatureForAXApplication(tree->applicationElement(kK1App.pid)),
              QNLAXUtilities::kUnreadableSignature);
}

TEST_F(MouseEditingTest, EachLocationTypeStoresThePointRelativeToTheWindow)
{
    // The window's edges are 100 and 900 across, 50 and 650 down. The pointer at (150, 80) is
    // therefore 50 from the left, 750 from the right, 30 from the top and 570 from the bottom, and
    // 50 / 800 = 0.0625 of the width. Types 1 to 3 measure from the top, 4 to 6 from the bottom,
    // and 7 keeps the screen point.
    struct Case {
        std::uint32_t type;
        PlistPoint stored;
        const char* windowName;
    } const cases[] = {
        {1, {50, 30}, "Main"},        {2, {750, 30}, "Main"},  {3, {0.0625, 30}, "Main"},
        {4, {50, 570}, "Main"},       {5, {750, 570}, "Main"}, {6, {0.0625, 570}, "Main"},
        {7, {150, 80}, "Screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(capture(c.type));
        EXPECT_EQ(action().location(), c.stored);
        EXPECT_EQ(action().windowName(), c.windowName);
        EXPECT_FALSE(mouse.controls().captureWaiting);
        EXPECT_FALSE(mouse.controls().captureButtonShown);
        EXPECT_EQ(mouse.controls().windowName, c.windowName);
    }
    ASSERT_TRUE(capture(3));
    EXPECT_EQ(mouse.controls().description,
              "Move mouse pointer to 30 from top, 6% of width of window \"Main\" before clicking");
    ASSERT_TRUE(capture(1));
    EXPECT_EQ(mouse.controls().description,
              "Move mouse pointer to 30, 50 from top left of window \"Main\" before clicking")
        << "the vertical distance first";

    // Over another application a screen point is still taken.
    desktop->setPointer({1100, 100});
    // Type 7 skips the comparison with the keyset's application; the next test shows type 1
    // refused at this very point.
    ASSERT_TRUE(capture(7));
    EXPECT_EQ(action().location(), (PlistPoint {1100, 100}));
}

TEST_F(MouseEditingTest, ACaptureFailsOverAnotherApplicationAndOverAWindowWithoutWidth)
{
    // A successful capture comes first, so there is a stored place that the refused one could have
    // damaged.
    ASSERT_TRUE(capture(1));
    const PlistPoint before = action().location();
    desktop->setPointer({1100, 100});
    EXPECT_FALSE(capture(1));
    EXPECT_EQ(mouse.controls().description, "Please place the mouse pointer over the application K1");
    EXPECT_TRUE(mouse.controls().captureButtonShown) << "the capture button comes back";
    EXPECT_FALSE(mouse.controls().captureWaiting);
    EXPECT_EQ(action().location(), before) << "the action stays as it was";

    // The pointer returns to K1's window, so that the width alone can cause the next failures.
    // Types 3 and 6 would compute 50 / 0, and the stored x must not become infinite.
    desktop->setPointer({150, 80});
    tree->set(main, "AXSize", Value::size({0, 600}));
    EXPECT_FALSE(capture(3)) << "a fraction of no width";
    EXPECT_FALSE(capture(6));
    EXPECT_TRUE(std::isfinite(action().location().x)) << "nothing divided by the width";

    // The action from before is still there, so starting is enough to wait again; the null helper
    // makes the capture fail without being used.
    mouse.captureStarted();
    EXPECT_FALSE(mouse.endCapture(nullptr, model.get())) << "without accessibility";
}

TEST_F(MouseEditingTest, AKeysetWithASignatureMatchesBySignatureAloneAndOneWithoutByBundleIdentifier)
{
    // The signatures 0 and kUnknownSignature both count as none, and the bundle identifier
    // decides. A real signature decides alone: in the last row the bundle identifier fits K1's
    // application, yet the capture fails because the signature does not.
    struct Case {
        std::uint32_t signature;
        std::string bundleID;
        platform::Point pointer;
        bool captured;
    } const cases[] = {
        {0, "org.example.k1", {150, 80}, true},
        {platform::kUnknownSignature, "org.example.k1", {150, 80}, true},
        {0, "org.example.other", {150, 80}, false},
        {platform::fourCC("ABCD"), "", {1100, 100}, true},
        {platform::fourCC("ABCD"), "org.example.k1", {150, 80}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundleID + " " + std::to_string(c.signature));
        k1->setSignature(c.signature);
        // An empty string in the table becomes an absent identifier, not an empty one.
        k1->setBundleID(c.bundleID.empty() ? std::nullopt : std::optional(c.bundleID));
        desktop->setPointer(c.pointer);
        EXPECT_EQ(capture(1), c.captured);
    }
}

TEST_F(MouseEditingTest, OnlyTheEditorOfTheActionsTypeWithAWaitingCaptureActs)
{
    QNLMouseEditing jog(EditorFamily::Jog, container);
    ASSERT_TRUE(capture(1));
    // The jog editor does have a waiting capture, so the type of the action is the only reason
    // left to refuse.
    jog.captureStarted();
    EXPECT_FALSE(jog.endCapture(ax.get(), model.get())) << "the action is the button's";
    EXPECT_EQ(container.actionType(), 0x103);

    // This editor fits the action's type and shares the container, but the waiting state belongs
    // to each editor object and was started in `mouse` only.
    QNLMouseEditing otherButtonPage(EditorFamily::Button, container);
    mouse.captureStarted();
    EXPECT_FALSE(otherButtonPage.endCapture(ax.get(), model.get())) << "no capture waits in it";
    // The waiting capture must end here, or a later Ctrl+K would write a place into the newly
    // selected control's action.
    mouse.updateForNewAction();
    EXPECT_FALSE(mouse.endCapture(ax.get(), model.get())) << "selecting a control ends the waiting capture";
}

TEST_F(MouseEditingTest, OperationNoneRemovesTheActionAndAnotherOperationKeepsTheRest)
{
    ASSERT_TRUE(capture(4));
    mouse.modifiersChosen(0x120000);
    mouse.partialNameChecked(true);
    EXPECT_TRUE(mouse.controls().nameFieldEnabled);
    // Changing the operation edits the existing action. The place {50, 570}, the window name and
    // the modifiers 0x120000 must survive, and the description is rebuilt from them.
    ASSERT_TRUE(mouse.operationChosen(5));
    EXPECT_EQ(action().operation(), 5u);
    EXPECT_EQ(action().location(), (PlistPoint {50, 570}));
    EXPECT_EQ(action().windowName(), "Main");
    EXPECT_EQ(action().modifierFlags(), 0x120000u);
    EXPECT_EQ(mouse.controls().description,
              "Move mouse pointer to 570, 50 from bottom left of window \"Main\" before clicking")
        << "the stored position, not 'will not be repositioned'";

    ASSERT_TRUE(mouse.operationChosen(0));
    EXPECT_EQ(container.action(), nullptr);
    const MouseControls& c = mouse.controls();
    EXPECT_FALSE(c.capturePopUpEnabled || c.modifiersEnabled || c.partialNameEnabled || c.nameFieldEnabled);

    // With no action left, choosing modifiers has to create one, and operation 1 is the starting
    // value for that.
    ASSERT_TRUE(mouse.modifiersChosen(0x100000)) << "a new action of operation 1";
    EXPECT_EQ(action().operation(), 1u);
    EXPECT_EQ(container.actionType(), 0x103);
    // The new action has no place yet, so the text says the pointer stays put. Choosing a location
    // type asks for a capture, and starting it changes the text again.
    ASSERT_TRUE(mouse.operationChosen(2));
    EXPECT_EQ(mouse.controls().description, "The mouse pointer will not be repositioned before clicking.");
    mouse.locationTypeChosen(2);
    EXPECT_EQ(mouse.controls().description, QNLMouseEditing::kSetupForCaptureText);
    EXPECT_TRUE(mouse.controls().captureButtonShown);
    mouse.captureStarted();
    EXPECT_EQ(mouse.controls().description,
              "Ready to capture mouse pointer Location...\nPress <CTRL K> to Capture");
}

TEST_F(MouseEditingTest, AnActionOfAnotherKindIsReplacedAndTheAbstractEditorMakesNone)
{
    container.setAction(std::make_unique<QNLButtonSpecialAction>());
    // The container was changed from outside, and this call makes the editor look at it again. The
    // special action remains until an edit replaces it.
    mouse.updateForNewAction();
    EXPECT_EQ(mouse.controls().description, "") << "the empty state";
    ASSERT_TRUE(mouse.partialNameChecked(true));
    EXPECT_EQ(container.actionType(), 0x103);
    EXPECT_EQ(action().operation(), 1u);

    // Logging is captured before the abstract editor is used, so that its one message can be
    // compared exactly.
    platform::log::ScopedCapture logged;
    QNLMouseEditing abstract(EditorFamily::None, container);
    EXPECT_EQ(abstract.actionType(), 3);
    // The container is emptied first, so the null check below proves that no action was made.
    container.setAction(nullptr);
    EXPECT_FALSE(abstract.operationChosen(1));
    EXPECT_EQ(container.action(), nullptr);
    EXPECT_EQ(logged.lines(), (std::vector<std::string> {"subclasses must override makeNewMouseActionWithOperation"}));
}

} // namespace
} // namespace editor::inspector
