// The inspector's panel: the page of the inspected object, its title and
// descriptor, the emulation tab's veto, edits from the key-sequence tab
// and the lock.

#include "editor/inspector/InspectorController.h"

#include "editor/app/QNLNotificationNames.h"
#include "editor/inspector/InspectorPanel.h"
#include "editor/inspector/QNLKeySequenceActionEditorView.h"
#include "editor/inspector/QNLKeystrokeEntryView.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/model/TargetIDRegistry.h"
#include "editor/ui/TabView.h"
#include "platform/app/NotificationCenter.h"
#include "platform/events/VirtualKeyTable.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

namespace editor::inspector {
namespace {

using platform::app::NotificationCenter;
using platform::app::UserInfo;

// The tests steer an InspectorController mostly through the notification centre: a selection or
// lock change is posted, and the panel, its page and the edited action are then inspected. Edits
// go the other way, from a key press or the delete button to the model, with a notification
// counted for each. The fixture builds a model with one keyset and selects one of its controls.
// Shared singletons are reset before and after each test, so nothing carries over to the next one.
class InspectorControllerTest : public tests::EditorTest {
protected:
    // Clears the process-wide state; used at both ends of a test, so a new singleton the tests
    // touch belongs here too.
    static void resetModel()
    {
        QNLModelData::resetDefaultModelData();
        QNL_Constant_Server::resetDefaultConstantServer();
        TargetIDRegistry::shared().reset();
    }
    // Members with initializers, the model and the inspector among them, already exist when this
    // body runs. The keyset is added after the reset.
    InspectorControllerTest()
    {
        resetModel();
        k1 = model->addKeysetWithNameSignatureAndBundleID("K1", 0, "org.example.k1");
        f1 = k1->controlForLayerGroupAtIndex(0, 5, 0);
    }
    // The reset happens while model and inspector are still alive, since members are destroyed
    // after the destructor body.
    ~InspectorControllerTest() override { resetModel(); }

    // Posts the selection with the control in the user info and calls nothing on the inspector, so
    // the tests also cover its subscription.
    static void select(QNLControl* control)
    {
        NotificationCenter::defaultCenter().post(notification::kSelectionChange, nullptr,
                                                 UserInfo().setObject(notification_key::kControlObject, control));
    }

    std::unique_ptr<VYR7100ModelData> model = VYR7100ModelData::create();
    QNLKeyset* k1 = nullptr;
    QNLControl* f1 = nullptr;
    // Declared last and so destroyed first, before the model that the selected control comes from.
    InspectorController inspector {nullptr};
};

TEST_F(InspectorControllerTest, AButtonShowsItsPageTitleAndNothingAssigned)
{
    inspector.makeKeyAndOrderFront();
    select(f1);
    // Layers count from 0 in the model but from 1 in the title, so layer 0 reads as Layer 1.
    EXPECT_EQ(inspector.panel().windowTitle().toStdString(), "This isn't working - " + f1->name() + " (K1 Layer 1)");
    const InspectorPageView& page = inspector.page(f1->qnlControlType());
    EXPECT_TRUE(page.page->isVisible());
    EXPECT_EQ(page.actionDescriptorField->text(), "No Action Assigned");
    EXPECT_FALSE(inspector.deleteActionButton()->isEnabled());
    EXPECT_EQ(inspector.frameAutosaveName(), "QNLInsPos");
    // Selecting a vetoed tab returns false. The MIDI tab on the next line shows that the refusal
    // concerns this tab alone.
    EXPECT_FALSE(page.editorTabs->selectTabWithIdentifier("EMUL")) << "K1 has no emulation";
    EXPECT_TRUE(page.editorTabs->selectTabWithIdentifier("MIDI"));
}

TEST_F(InspectorControllerTest, AKeyTypedOnTheKeysTabPostsTheEditedAction)
{
    inspector.makeKeyAndOrderFront();
    select(f1);
    const InspectorPageView& page = inspector.page(f1->qnlControlType());
    ASSERT_TRUE(page.editorTabs->selectTabWithIdentifier("KEYS"));
    auto* keys = page.page->findChild<QNLKeySequenceActionEditorView*>();
    ASSERT_NE(keys, nullptr);
    notes.clear();
    // The key needs a native code besides the Qt one: Mac key code 0x60, which is F5, is
    // translated to its X keycode. The lookup returns an optional that is dereferenced unchecked,
    // so a key used here must be in the table.
    tests::sendNativeKey(keys->keystrokeField(), Qt::Key_F5, "", Qt::NoModifier,
                         *platform::events::xKeycodeForMacKeyCode(0x60));
    EXPECT_EQ(notes.count(notification::kInsertEditedAction), 1);
    EXPECT_EQ(inspector.model().editedAction().actionType(), 0x102);
    EXPECT_EQ(inspector.model().editedAction().action()->owningControl(), f1);
    EXPECT_TRUE(inspector.deleteActionButton()->isEnabled());
    // Compares the field with the descriptor of the edited action itself, so the test does not
    // depend on its wording.
    EXPECT_EQ(page.actionDescriptorField->text().toStdString(), *inspector.model().editedAction().actionDescriptor());

    inspector.deleteActionButton()->click();
    EXPECT_EQ(notes.count(notification::kDeleteAction), 1);
    EXPECT_EQ(page.actionDescriptorField->text(), "No Action Assigned");
}

TEST_F(InspectorControllerTest, TheLockDisablesThePanelsControls)
{
    inspector.makeKeyAndOrderFront();
    select(f1);
    // The lock arrives as a notification too, with the new state as a flag in the user info.
    NotificationCenter::defaultCenter().post(notification::kLockStateChange, nullptr,
                                             UserInfo().set(notification_key::kLock, true));
    EXPECT_FALSE(inspector.userNameField()->isEnabled());
    EXPECT_FALSE(inspector.allLayersCopyCheckbox()->isEnabled());
    NotificationCenter::defaultCenter().post(notification::kLockStateChange, nullptr,
                                             UserInfo().set(notification_key::kLock, false));
    EXPECT_TRUE(inspector.userNameField()->isEnabled());
    // Unlocking must not simply enable everything: the delete button also depends on there being
    // an action, and none was assigned.
    EXPECT_FALSE(inspector.deleteActionButton()->isEnabled()) << "still nothing to delete";
}

} // namespace
} // namespace editor::inspector
