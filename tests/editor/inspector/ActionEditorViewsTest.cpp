// The action editors as widgets: their controls edit the container's
// action and report each edit, "QNLNewActionSelected" reloads them, the
// keyset lock disables every control and unlocking restores each one, and
// an editor without its hooks logs them.

#include "editor/inspector/InspectorPageTable.h"
#include "editor/inspector/QNLActionContainer.h"
#include "editor/inspector/QNLActionEditorView.h"
#include "editor/inspector/QNLKeySequenceActionEditorView.h"
#include "editor/inspector/QNLKeystrokeEntryView.h"
#include "editor/inspector/QNLMIDIActionEditorView.h"
#include "editor/inspector/QNLMouseActionEditorView.h"
#include "editor/inspector/QNLSpecialActionEditorView.h"

#include "editor/app/QNLNotificationNames.h"
#include "editor/model/QNLKeySequenceAction.h"
#include "editor/model/QNLMIDIAction.h"
#include "editor/model/QNLSpecialAction.h"
#include "editor/ui/Matrix.h"
#include "platform/app/NotificationCenter.h"
#include "platform/events/VirtualKeyTable.h"
#include "platform/log/Log.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace editor::inspector {
namespace {

using platform::app::NotificationCenter;
using platform::app::UserInfo;

// The editors work on one shared container, as they would for one selected control. show() adds a
// view and counts its edits, and the static helpers post the notifications the views listen for. A
// test changes the container, posts newActionSelected() where the views must reload, and then
// compares the widgets, the action and the edit count.
class ActionEditorViewsTest : public tests::EditorTest {
protected:
    // The fixture takes ownership and keeps the widget until the test ends. Moving the unique_ptr
    // into the vector does not move the widget, so the returned reference stays valid. Views shown
    // this way add to the same `edits` counter.
    template <class View>
    View& show(std::unique_ptr<View> made)
    {
        View& view = *made;
        QObject::connect(&view, &QNLActionEditorView::actionEdited, [this] { ++edits; });
        view.show();
        views.push_back(std::move(made));
        return view;
    }
    static void lock(bool locked)
    {
        NotificationCenter::defaultCenter().post(notification::kLockStateChange, nullptr,
                                                 UserInfo().set(notification_key::kLock, locked));
    }
    static void newActionSelected() { NotificationCenter::defaultCenter().post(notification::kNewActionSelected); }
    // Returns the first descendant of the given widget class whose text matches exactly, or
    // nullptr. Callers dereference the result at once, so a changed label shows up as a crash and
    // not as a failed expectation.
    template <class W>
    static W* child(QWidget& view, const QString& text)
    {
        for (W* w : view.findChildren<W*>())
            if (w->text() == text)
                return w;
        return nullptr;
    }

    // Declared before `views` so that it is destroyed after them: the editors are built on this
    // container and must not outlive it.
    QNLActionContainer container;
    std::vector<std::unique_ptr<QWidget>> views;
    int edits = 0;
};

TEST_F(ActionEditorViewsTest, KeysTypedIntoTheFieldEditTheKeySequence)
{
    auto& keys = show(std::make_unique<QNLKeySequenceActionEditorView>(EditorFamily::Button, container));
    // The event must carry the native X keycode, because the field reports Mac key codes. The
    // table turns 0x60 into that keycode, and the editor is expected to store 0x60 again.
    const unsigned f5 = *platform::events::xKeycodeForMacKeyCode(0x60);
    tests::sendNativeKey(keys.keystrokeField(), Qt::Key_F5, "", Qt::NoModifier, f5);
    ASSERT_EQ(container.actionType(), 0x102);
    EXPECT_EQ(edits, 1);
    // This refers to the sequence inside the action, so the Shift click below is seen through it
    // without fetching it again. It must not be used after setAction() replaces the action.
    const auto& sequence = container.actionAs<QNLButtonKeySequenceAction>()->sequence();
    ASSERT_EQ(sequence.size(), 1u);
    EXPECT_EQ(sequence[0].character(), "F5");
    EXPECT_EQ(sequence[0].keyCode(), 0x60);

    child<QCheckBox>(keys, "Shift")->click();
    EXPECT_EQ(sequence[0].modifierFlags(), 0x20000u);
    EXPECT_EQ(edits, 2);
    EXPECT_FALSE(child<QPushButton>(keys, "Previous")->isEnabled());
    child<QPushButton>(keys, "Next")->click();
    EXPECT_TRUE(child<QPushButton>(keys, "Previous")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(keys, "Next")->isEnabled()) << "the end position";
    EXPECT_FALSE(child<QCheckBox>(keys, "Shift")->isChecked()) << "nothing shown at the end";

    auto fourWay = std::make_unique<QNL4WayKeySequenceAction>(nullptr, 50, false);
    // Keystrokes are set for direction 3 alone. The editor starts on direction 0, so its field is
    // empty until cell 3 is clicked.
    fourWay->setSequenceForDirection({QNLKeystrokeElement("d", 2, 0)}, 3);
    container.setAction(std::move(fourWay));
    auto& trackball = show(std::make_unique<QNLKeySequenceActionEditorView>(EditorFamily::FourWay, container));
    // setAction() is followed by the notification because that is what makes the editors reload
    // from the container.
    newActionSelected();
    EXPECT_EQ(trackball.keystrokeField()->string(), "");
    tests::clickCell(*trackball.findChild<ui::Matrix*>(), 3);
    EXPECT_EQ(trackball.editing().currentAxis(), 3u) << "Down";
    EXPECT_EQ(trackball.keystrokeField()->string(), "d");
}

TEST_F(ActionEditorViewsTest, EveryDirectionNameFitsItsCell)
{
    for (EditorFamily family : {EditorFamily::FourWay, EditorFamily::Encoder, EditorFamily::Jog, EditorFamily::Shuttle}) {
        auto& keys = show(std::make_unique<QNLKeySequenceActionEditorView>(family, container));
        auto* directions = keys.findChild<ui::Matrix*>();
        ASSERT_TRUE(directions);
        const QFontMetrics metrics = directions->fontMetrics();
        for (std::size_t i = 0; i < directions->cells().size(); ++i) {
            const QRect cell = directions->cellFrame(int(i));
            const QString& title = directions->cells()[i].title;
            // The cell's width limits where the title wraps. A title needing too many lines, or
            // holding a word wider than the cell, gets a rectangle that reaches beyond the cell,
            // and contains() then fails.
            const QRect text = metrics.boundingRect(cell, Qt::AlignCenter | Qt::TextWordWrap, title);
            EXPECT_TRUE(cell.contains(text)) << title.toStdString() << " in a cell of " << cell.width() << " x "
                                             << cell.height();
        }
    }
}

TEST_F(ActionEditorViewsTest, TheMIDIEditorBuildsClampedCustomMessagesAndNoneRemovesTheAction)
{
    auto& midi = show(std::make_unique<QNLMIDIActionEditorView>(EditorFamily::Button, container));
    auto& modes = *midi.findChildren<ui::Matrix*>().front();
    // Cell 2 is the custom mode and cell 0, clicked at the end, is none. Choosing custom stores
    // the message the default fields describe, so three bytes exist before anything is typed.
    tests::clickCell(modes, 2);
    ASSERT_EQ(container.actionType(), 0x104);
    EXPECT_EQ(edits, 1);
    auto* action = container.actionAs<QNLButtonMIDIAction>();
    EXPECT_EQ(action->midiMode(), midi_mode::kCustom);
    EXPECT_EQ(action->messageSize(), 3u) << "an empty custom message shows note off on channel 1";

    QList<QLineEdit*> fields; // channel, data 1, data 2, without the steppers' own
    // A spin box has a line edit of its own as a child, and findChildren() returns it too.
    // Skipping those leaves the three real fields, whose order the indices below rely on.
    for (QLineEdit* field : midi.findChildren<QLineEdit*>())
        if (!qobject_cast<QAbstractSpinBox*>(field->parent()))
            fields.append(field);
    ASSERT_EQ(fields.size(), 3);
    tests::enterText(fields[0], "17");
    tests::enterText(fields[1], "241");
    tests::enterText(fields[2], "200");
    // The edits change the message in place, so this reference also shows the byte written by the
    // check box further down.
    const auto& bytes = action->message().bytes();
    // The status is 0x80 and the channel is held to 16, stored as 15: 0x80 + 0x0F = 0x8F.
    EXPECT_EQ(bytes[0], 0x8F) << "channel 17 stays channel 16 of note off";
    EXPECT_EQ(bytes[1], 0x7F) << "241 is stored as 127, not as the value placeholder";
    EXPECT_EQ(bytes[2], 0x7F);
    EXPECT_EQ(fields[0]->text(), "16");
    EXPECT_EQ(fields[1]->text(), "127");

    child<QCheckBox>(midi, "Data 2 follows the value")->click();
    EXPECT_EQ(bytes[2], 0xF1);
    EXPECT_FALSE(fields[2]->isEnabled());

    tests::clickCell(modes, 0);
    EXPECT_EQ(container.action(), nullptr);
    // One edit for the custom mode, three for the typed fields, one for the check box and one for
    // choosing none make six.
    EXPECT_EQ(edits, 6);
}

TEST_F(ActionEditorViewsTest, TheSpecialEditorChoosesModes)
{
    const auto modes = inspectorPageForType(0)->specialModes;
    auto& special = show(std::make_unique<QNLSpecialActionEditorView>(EditorFamily::Button, modes, container));
    tests::clickCell(*special.modeRadios(), 5);
    ASSERT_EQ(container.actionType(), 0x105);
    EXPECT_EQ(container.action()->specialMode(), 5) << "Layer 2 Selector";
    tests::clickCell(*special.modeRadios(), 0);
    EXPECT_EQ(container.action(), nullptr);
    EXPECT_EQ(edits, 2);

    // The container is changed from outside the editor, so nothing is counted as an edit; the
    // radios follow once the notification arrives.
    container.setAction(std::make_unique<QNLButtonMIDIAction>());
    newActionSelected();
    EXPECT_EQ(special.modeRadios()->selectedTag(), 0) << "another kind shows mode 0";
    EXPECT_EQ(special.modeRadios()->cellWithTag(0)->state, 1);
}

TEST_F(ActionEditorViewsTest, TheMouseEditorStartsACaptureAndOnlyTheWaitingOneOfTheActionsTypeEndsIt)
{
    auto& button = show(std::make_unique<QNLMouseActionEditorView>(EditorFamily::Button, container));
    auto& jog = show(std::make_unique<QNLMouseActionEditorView>(EditorFamily::Jog, container));
    // Entries are found by their data, so their order in the menu does not matter.
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices by the user, so the
    // test emits it itself.
    button.mouseActionPopUp()->setCurrentIndex(button.mouseActionPopUp()->findData(1));
    Q_EMIT button.mouseActionPopUp()->activated(button.mouseActionPopUp()->currentIndex());
    ASSERT_EQ(container.actionType(), 0x103);
    button.mouseCapturePopUp()->setCurrentIndex(button.mouseCapturePopUp()->findData(2));
    Q_EMIT button.mouseCapturePopUp()->activated(button.mouseCapturePopUp()->currentIndex());
    EXPECT_EQ(edits, 2);
    ASSERT_TRUE(button.captureButton()->isVisible());

    std::vector<const void*> starts;
    // The observer is registered under `this` and writes to a local vector. It is removed right
    // after the click so that no later notification reaches it once the vector is gone.
    NotificationCenter::defaultCenter().addObserver(
        notification::kStartCapture, platform::app::kAnySender, this,
        [&](const platform::app::Notification& n) { starts.push_back(n.sender); });
    button.captureButton()->click();
    NotificationCenter::defaultCenter().removeObserversOf(this);
    EXPECT_EQ(starts, (std::vector<const void*> {&button})) << "the editor is the notification's object";
    EXPECT_TRUE(button.isCaptureProgressAnimating());
    EXPECT_FALSE(button.captureButton()->isVisible());

    // Without the application controller there is no accessibility to ask.
    NotificationCenter::defaultCenter().post(notification::kEndCapture);
    // The end notification names no sender, so both editors can receive it. The button's editor
    // was waiting and stops its progress display; the jog's editor started no capture, and its
    // description stays empty.
    EXPECT_FALSE(button.isCaptureProgressAnimating());
    EXPECT_TRUE(button.captureButton()->isVisible());
    EXPECT_EQ(button.captureDescription()->text(), "Please place the mouse pointer over the application ");
    EXPECT_EQ(jog.captureDescription()->text(), "") << "the jog's editor is not of the action's type";
    EXPECT_EQ(edits, 2) << "a failed capture tells no one";

    lock(true);
    // findChildren() searches the whole tree, so this covers nested widgets as well as the direct
    // children.
    for (QWidget* control : button.findChildren<QWidget*>())
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    lock(false);
    EXPECT_TRUE(button.mouseActionPopUp()->isEnabled());
}

TEST_F(ActionEditorViewsTest, TheLockDisablesEveryControlAndUnlockingRestoresEach)
{
    auto& keys = show(std::make_unique<QNLKeySequenceActionEditorView>(EditorFamily::Encoder, container));
    auto& midi = show(std::make_unique<QNLMIDIActionEditorView>(EditorFamily::FourWay, container));
    QPushButton* next = child<QPushButton>(keys, "Next");
    // Next has to be disabled before the lock for the last check to mean something: unlocking must
    // bring back each control's earlier state and not simply enable everything.
    ASSERT_FALSE(next->isEnabled()) << "no keystrokes yet";

    lock(true);
    for (QWidget* view : {static_cast<QWidget*>(&keys), static_cast<QWidget*>(&midi)})
        for (QWidget* control : view->findChildren<QWidget*>())
            EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_FALSE(keys.keystrokeField()->isEnabled());
    // Qt gives no keyboard focus to a disabled widget, so a locked field cannot start taking keys.
    keys.keystrokeField()->setFocus();
    EXPECT_FALSE(keys.keystrokeField()->hasFocus());

    lock(false);
    EXPECT_TRUE(child<QCheckBox>(keys, "Repeat")->isEnabled());
    EXPECT_TRUE(keys.keystrokeField()->isEnabled());
    EXPECT_FALSE(next->isEnabled()) << "a control the editor disabled stays disabled";
}

TEST_F(ActionEditorViewsTest, AnEditorWithoutItsHooksLogsThem)
{
    std::vector<std::string> lines;
    // The sink receives a string_view and copies it into a string, because the viewed text need
    // not outlast the call. The empty sink set below detaches the local vector before it is
    // destroyed.
    platform::log::setSink([&](std::string_view line) { lines.emplace_back(line); });
    QNLActionEditorView bare(container);
    int reported = 0;
    QObject::connect(&bare, &QNLActionEditorView::actionEdited, [&] { ++reported; });
    // The three calls reach the base class's own hooks in the order of the expected lines. The
    // parameter change still emits actionEdited although its hook does nothing but log, while the
    // reload reports no edit.
    bare.handleActionParameterChange(3);
    newActionSelected();
    EXPECT_EQ(bare.actionType(), 0);
    platform::log::setSink({});
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(lines, (std::vector<std::string> {"override [QNLActionEditorView updateActionWithDataFromSender]",
                                                "override [QNLActionEditorView updateForNewAction]",
                                                "Override [QNLActionEditorView actionType]"}));
}

} // namespace
} // namespace editor::inspector
