// The emulation tabs in the inspector: the button editor's pop-ups, menus
// and number field as the user works them, an archived group the editor
// does not offer, and the LCD-line and timecode-display editors.

#include "editor/inspector/QNLActionContainer.h"
#include "editor/inspector/QNLDisplayEmulationActionEditorView.h"
#include "editor/inspector/QNLEmulationActionEditorView.h"

#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLEmulationAction.h"
#include "editor/ui/Matrix.h"
#include "editor/views/QNLWhiteText.h"
#include "platform/app/NotificationCenter.h"
#include "tests/editor/inspector/InspectorFixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace editor::inspector {
namespace {

using platform::app::NotificationCenter;

// Real inspector widgets are worked with clicks, typed text and pop-up choices, and the outcome is
// read from two places: the widgets themselves and the edited action in the inspector's model.
// Posted notifications are counted as well, to show that one user action makes one edit. A test
// first opens the emulation tab for a control, then clears the recorded notes where it wants to
// count, and only then acts. The same model serves button, fader, LCD and timecode editors, so the
// edited action always belongs to the control opened last.
class EmulationEditorViewsTest : public testing::InspectorFixture {
protected:
    // The caller names the editor class it expects and checks the result for null before using it.
    template <class E>
    E* emulationTabOf(QNLControl* control)
    {
        return tabOf<E>(control, "EMUL");
    }
    // Joins each entry's text with its item data, so one comparison covers order, wording and the
    // index to be stored. Data that cannot be read as a number becomes 0, so a missing index shows
    // up from the second entry on.
    static QStringList titles(const QComboBox* popup)
    {
        QStringList out;
        for (int i = 0; i < popup->count(); ++i)
            out << popup->itemText(i) + "=" + QString::number(popup->itemData(i).toInt());
        return out;
    }
    // Looks the action up on each call, because an edit may replace the object and a kept pointer
    // would then dangle.
    const QNLEmulationAction* edited() const
    {
        return inspector->model().editedAction().actionAs<QNLEmulationAction>();
    }
};

TEST_F(EmulationEditorViewsTest, TheButtonEditorChoosesGroupsNamesAndChannels)
{
    auto* editor = emulationTabOf<QNLEmulationActionEditorView>(first(control_type::kButton));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->emulatedGroupPopup()->count(), 21);
    EXPECT_EQ(editor->emulatedGroupPopup()->itemText(20), "touch sensor");
    // isHidden reports the widget's own hidden state, so the check does not depend on whether its
    // parents are on screen.
    EXPECT_TRUE(editor->controlNameEnabler()->isHidden() && editor->controlNumberEnabler()->isHidden());

    // Drops the notifications caused by opening the tab, so the counts below start with the click.
    notes.clear();
    editor->emulationCheckBox()->click();
    ASSERT_NE(edited(), nullptr);
    EXPECT_EQ(edited()->actionType(), 0x106);
    EXPECT_EQ(notes.count(notification::kInsertEditedAction), 1);
    EXPECT_FALSE(editor->controlNameEnabler()->isHidden());
    EXPECT_EQ(titles(editor->emulatedControlPopUp()),
              (QStringList {"rewind=0", "fast forward=1", "stop=2", "play=3", "record=4"}));

    // Choosing another group must refill the second menu; the transport names listed above may not
    // linger.
    choose(editor->emulatedGroupPopup(), 2);
    EXPECT_EQ(titles(editor->emulatedControlPopUp()), (QStringList {"up=0", "down=1", "left=2", "right=3"}));
    choose(editor->emulatedControlPopUp(), 3);
    EXPECT_EQ(edited()->emulatedGroup(), 2);
    EXPECT_EQ(edited()->emulatedControl(), 3);

    choose(editor->emulatedGroupPopup(), 17);
    EXPECT_TRUE(editor->controlNameEnabler()->isHidden());
    EXPECT_FALSE(editor->controlNumberEnabler()->isHidden());
    // The typed 12 is cut to 8, and field and stepper must agree on it while the action stores 7.
    tests::enterText(editor->emulatedControlNumberField(), "12");
    EXPECT_EQ(editor->emulatedControlNumberField()->text(), "8");
    EXPECT_EQ(editor->emulatedControlNumberStepper()->value(), 8);
    EXPECT_EQ(edited()->emulatedControl(), 7);
    // Stepping continues from the clamped 8, not from the typed 12, giving 7 on screen and 6 in
    // the action.
    editor->emulatedControlNumberStepper()->stepDown();
    EXPECT_EQ(editor->emulatedControlNumberField()->text(), "7");
    EXPECT_EQ(edited()->emulatedControl(), 6);
    // The six are the tick, group 2, name 3, group 17, the typed number and the step down. Copying
    // the clamped value into field and stepper must not post an edit of its own.
    EXPECT_EQ(notes.count(notification::kInsertEditedAction), 6) << "each change is one edit";
    leavePicture("button-emulation");

    choose(editor->emulatedGroupPopup(), 8);
    EXPECT_TRUE(editor->controlNumberEnabler()->isHidden()) << "flip has one control";
    EXPECT_TRUE(edited()->onlyControlInGroup());
}

TEST_F(EmulationEditorViewsTest, AnArchivedGroupBeyondTheTableShowsTheBoxAlone)
{
    QNLControl* button = first(control_type::kButton);
    const QNLButtonEmulationAction archived(nullptr, 25, 4, true, false);
    // The action is on the control before the tab is opened, so the editor meets it as existing
    // data and not as the result of an edit.
    button->setAction(&archived);
    auto* editor = emulationTabOf<QNLEmulationActionEditorView>(button);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->emulationCheckBox()->isChecked());
    EXPECT_TRUE(editor->controlNameEnabler()->isHidden());
    EXPECT_TRUE(editor->controlNumberEnabler()->isHidden());
    // Opening the tab must not rewrite a group the pop-up cannot offer, or merely looking at a
    // control would alter it.
    EXPECT_EQ(edited()->emulatedGroup(), 25) << "shown, not changed";

    auto* fader = emulationTabOf<QNLEmulationActionEditorView>(first(control_type::kFader));
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->emulatedGroupPopup()->count(), 3);
    fader->emulationCheckBox()->click();
    choose(fader->emulatedGroupPopup(), 1);
    // Set on the stepper directly: 12 is pulled back to 9, and the action stores 8.
    fader->emulatedControlNumberStepper()->setValue(12);
    EXPECT_EQ(fader->emulatedControlNumberStepper()->value(), 9) << "every fader group stops at 9";
    EXPECT_EQ(edited()->actionType(), 0x606);
    EXPECT_EQ(edited()->emulatedControl(), 8);
}

TEST_F(EmulationEditorViewsTest, DisplayEditorsSwitchEmulationAndSources)
{
    auto* lcd = emulationTabOf<QNLLCDDisplayEmulationActionEditorView>(first(control_type::kLCDLine));
    ASSERT_NE(lcd, nullptr);
    EXPECT_EQ(lcd->emulationMatrix()->selectedTag(), 0);
    notes.clear();
    // The switch is still off here. Choosing a source has to create the action and move the matrix
    // to tag 1 in a single edit.
    choose(lcd->emulationPopup(), 2);
    EXPECT_EQ(lcd->emulationMatrix()->selectedTag(), 1) << "a source switches emulation on";
    // Points into the model's current action, so it must not be used after the click below removes
    // that action.
    const auto* function = inspector->model().editedAction().actionAs<QNLLCDDisplayEmulationAction>();
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->actionType(), 0x100003);
    EXPECT_EQ(function->displaySource(), 2);
    EXPECT_EQ(notes.count(notification::kInsertEditedDisplayAction), 1);
    // Clicks the middle of cell 0, the off position, which must delete the action and not store
    // one with emulation off.
    tests::clickAt(lcd->emulationMatrix(), lcd->emulationMatrix()->cellFrame(0).center());
    EXPECT_EQ(inspector->model().editedAction().action(), nullptr);
    EXPECT_EQ(notes.count(notification::kDeleteDisplayAction), 1);

    auto* timecode
        = emulationTabOf<QNLTimecodeDisplayEmulationActionEditorView>(first(control_type::kTimecodeDisplay));
    ASSERT_NE(timecode, nullptr);
    EXPECT_EQ(timecode->emulationCheckBox()->text(), "Emulation Mode A Timecode Display");
    EXPECT_EQ(timecode->emulationCheckBox()->palette().color(QPalette::ButtonText), QColor(Qt::white));
    timecode->emulationCheckBox()->click();
    EXPECT_EQ(inspector->model().editedAction().actionType(), 0x100203);
    // The mode is changed behind the editor's back; the notification posted next makes it read the
    // title again. The tick must survive that refresh.
    k2->setEmulationMode(2);
    NotificationCenter::defaultCenter().post(notification::kNewActionSelected);
    EXPECT_EQ(timecode->emulationCheckBox()->text(), "Emulation Mode B Timecode Display");
    EXPECT_TRUE(timecode->emulationCheckBox()->isChecked());
}

} // namespace
} // namespace editor::inspector
