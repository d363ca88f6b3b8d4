// The inspector without its window: what it inspects, the title and
// descriptor it shows, and the edit notifications it posts.

#include "editor/inspector/InspectorModel.h"

#include "../ModelTestSupport.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeySequenceAction.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNLSpecialAction.h"
#include "platform/app/NotificationCenter.h"
#include "platform/plist/FourCharCode.h"

#include <gtest/gtest.h>

#include <vector>

namespace editor::inspector {
namespace {

using platform::app::Notification;
using platform::app::NotificationCenter;
using platform::app::UserInfo;
namespace note = notification;
namespace key = notification_key;

// Drives an InspectorModel by posting selection notifications, and judges it by its getters and by
// the notifications it posts back. The test class records what the inspector sends, in order, so a
// test can compare the names and then look into one notification's user info by its index.
// Selections go in as notifications and edits as direct calls, and an edit applies to the control
// selected last. Tests clear the record first when they want just what follows. The two constants
// are the group indices used to fetch buttons and displays from a layer.
constexpr std::int32_t kButtonGroup = 5;
constexpr std::int32_t kDisplayGroup = 0;

class InspectorModelTest : public testing::ModelTest {
protected:
    InspectorModelTest()
    {
        k1 = model->addKeysetWithNameSignatureAndBundleID("K1", 0, "org.example.k1");
        k2 = model->addKeysetWithNameSignatureAndBundleID("K2", platform::fourCC("ABCD"), "");
        // K1 keeps the mode it was created with, and the emulation tab test relies on that
        // difference.
        k2->setEmulationMode(1);
        // f1 is borrowed: the control belongs to K1 in the model, so it must not be used once the
        // model is gone.
        f1 = k1->controlForLayerGroupAtIndex(0, kButtonGroup, 0);
        NotificationCenter::defaultCenter().addObserver("", platform::app::kAnySender, this,
                                                        [this](const Notification& n) {
                                                            // The observer also hears other senders, such as the
                                                            // tests' own selections, which are posted with a
                                                            // null sender. Without this filter they would end up
                                                            // in the lists the tests compare.
                                                            if (n.sender == &inspector)
                                                                posted.push_back(n);
                                                        });
    }
    // The observer's lambda holds this, and the shared center outlives the test, so the
    // registration has to end before the members it writes to are destroyed.
    ~InspectorModelTest() override { NotificationCenter::defaultCenter().removeObserversOf(this); }

    // A null control or an unset newAction leaves its key out of the user info instead of storing
    // an empty value, so a test can tell a missing kBool from a false one.
    static void select(const char* name, QNLControl* control, std::optional<bool> newAction = std::nullopt)
    {
        UserInfo info;
        if (control)
            info.setObject(key::kControlObject, control);
        if (newAction)
            info.set(key::kBool, *newAction);
        NotificationCenter::defaultCenter().post(name, nullptr, info);
    }
    std::vector<std::string> postedNames() const
    {
        std::vector<std::string> names;
        for (const Notification& n : posted)
            names.push_back(n.name);
        return names;
    }

    // Declared before the inspector and therefore destroyed after it, as the inspector may still
    // point to a control of this model.
    std::unique_ptr<VYR7100ModelData> model = VYR7100ModelData::create();
    QNLKeyset* k1 = nullptr;
    QNLKeyset* k2 = nullptr;
    QNLControl* f1 = nullptr;
    InspectorModel inspector {nullptr};
    // Holds copies, so a test can read the user info after the post has returned.
    std::vector<Notification> posted;
};

TEST_F(InspectorModelTest, ASelectedControlShowsItsTitlePageAndNothingAssigned)
{
    ASSERT_NE(f1, nullptr);
    select(note::kSelectionChange, f1);
    EXPECT_EQ(inspector.inspectedControl(), f1);
    EXPECT_EQ(inspector.title(), "This isn't working - " + f1->name() + " (K1 Layer 1)") << "layers count from 1";
    EXPECT_EQ(inspector.selectedEditor(), f1->qnlControlType());
    EXPECT_EQ(inspector.actionDescriptor(), "No Action Assigned");
    EXPECT_FALSE(inspector.deleteActionEnabled());
    EXPECT_EQ(postedNames(), (std::vector<std::string> {note::kNewActionSelected}));

    QNLControl* display = k1->displayForLayerGroupAtIndex(0, kDisplayGroup, 0);
    ASSERT_TRUE(display && display->isDisplay());
    // Displays are selected by a notification of their own, and the text for an empty one speaks
    // of a function instead of an action.
    select(note::kDisplaySelectionChange, display);
    EXPECT_TRUE(inspector.controlIsADisplay());
    EXPECT_EQ(inspector.actionDescriptor(), "No Function Assigned");

    select(note::kSelectionChange, nullptr);
    EXPECT_EQ(inspector.inspectedControl(), nullptr) << "a selection of no control inspects nothing";
    EXPECT_EQ(inspector.editedAction().action(), nullptr);
}

TEST_F(InspectorModelTest, TheEmulationTabNeedsAKeysetWithEmulation)
{
    select(note::kSelectionChange, f1);
    EXPECT_FALSE(inspector.shouldSelectTab("EMUL"));
    EXPECT_TRUE(inspector.shouldSelectTab("KEYS"));
    // Between the two checks of EMUL just the inspected control changes, so the answer follows
    // that control's keyset.
    select(note::kSelectionChange, k2->controlForLayerGroupAtIndex(0, kButtonGroup, 0));
    EXPECT_TRUE(inspector.shouldSelectTab("EMUL"));
}

TEST_F(InspectorModelTest, ARemoteSelectionKeepsTheEditedActionUnlessANewOneIsAsked)
{
    auto special = std::make_unique<QNLButtonSpecialAction>();
    special->setMode(5);
    // The test keeps ownership of special and passes a plain pointer, unlike the container's
    // setAction, which takes a unique_ptr.
    f1->setAction(special.get());
    select(note::kSelectionChange, f1);
    // The address is what counts below: as long as it stays the same, the container still has the
    // object being edited, and changes made to it are not lost.
    const QNLAction* edited = inspector.editedAction().action();
    ASSERT_NE(edited, nullptr);
    EXPECT_NE(edited, f1->action()) << "the container holds a copy";
    EXPECT_TRUE(inspector.deleteActionEnabled());
    EXPECT_EQ(inspector.actionTab(), "SPEC");

    select(note::kRemoteSelectionChange, f1, false);
    EXPECT_EQ(inspector.editedAction().action(), edited) << "QNLBOOL NO keeps the container's object";
    select(note::kControlPropertyChange, f1);
    EXPECT_EQ(inspector.editedAction().action(), edited) << "no QNLBOOL reads as NO";
    select(note::kRemoteSelectionChange, f1, true);
    EXPECT_NE(inspector.editedAction().action(), edited) << "YES puts a fresh copy in";
    // Taken again because the fresh copy is now the one to compare with; against the old address
    // the next check would prove nothing.
    edited = inspector.editedAction().action();
    select(note::kRemoteSelectionChange, k1->controlForLayerGroupAtIndex(0, kButtonGroup, 1), false);
    EXPECT_NE(inspector.editedAction().action(), edited) << "another control is inspected afresh";
}

TEST_F(InspectorModelTest, EditsPostTheirNotificationWithCopyToLayersAndTheRightKind)
{
    select(note::kSelectionChange, f1);
    // Drops the kNewActionSelected of the selection, so that index 0 is the first edit.
    posted.clear();
    // The new action has no owning control yet. Storing it and reporting the change give one
    // kInsertEditedAction between them, and by then the action belongs to f1.
    inspector.editedAction().setAction(std::make_unique<QNLButtonKeySequenceAction>());
    inspector.actionParameterChanged();
    EXPECT_EQ(inspector.editedAction().action()->owningControl(), f1);
    inspector.userNameChanged("Go");
    // Set after two edits, so notifications 0 and 1 carry false and 2 to 4 carry true. The switch
    // itself posts nothing, as the list of names shows.
    inspector.setCopyToAllLayers(true);
    inspector.latchChanged(true);
    inspector.brightnessChanged(300);
    inspector.deleteAction();
    EXPECT_EQ(postedNames(), (std::vector<std::string> {note::kInsertEditedAction, note::kUserNameChange,
                                                         note::kLatchChange, note::kBrightnessChange,
                                                         note::kDeleteAction}));
    for (std::size_t i = 0; i < posted.size(); ++i)
        EXPECT_EQ(posted[i].userInfo.boolValue(key::kCopyToLayers), i >= 2) << posted[i].name;
    EXPECT_EQ(*posted[1].userInfo.stringValue(key::kString), "Go");
    EXPECT_EQ(posted[3].userInfo.intValue(key::kBrightness), 127) << "the driver gets 0 to 127";
    EXPECT_EQ(inspector.actionDescriptor(), "No Action Assigned");

    // A display inspected, then a button selected remotely: edits go to
    // the button, as a control.
    QNLControl* display = k1->displayForLayerGroupAtIndex(0, kDisplayGroup, 0);
    ASSERT_TRUE(display && display->isDisplay());
    select(note::kDisplaySelectionChange, display);
    posted.clear();
    inspector.userNameChanged("Clip");
    // The remote selection has to turn the model from display back to control editing; otherwise
    // "Stop" would be posted as kDisplayUserNameChange, as "Clip" was.
    select(note::kRemoteSelectionChange, f1, true);
    inspector.userNameChanged("Stop");
    EXPECT_EQ(postedNames(), (std::vector<std::string> {note::kDisplayUserNameChange, note::kNewActionSelected,
                                                         note::kUserNameChange}));
}

} // namespace
} // namespace editor::inspector
