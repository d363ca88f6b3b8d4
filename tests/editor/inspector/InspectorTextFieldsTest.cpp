// The text fields of the inspector's action editors report what the user
// typed once: Return edits the action, leaving the field then edits
// nothing more, and neither does leaving it after another object was
// inspected and the field shows that object's action. A stepper beside a
// field steps by its arrows alone.

#include "editor/inspector/QNLActionEditorView.h"
#include "editor/inspector/QNLDisplayTextActionEditorView.h"
#include "editor/inspector/QNLEmulationActionEditorView.h"
#include "editor/inspector/QNLMIDIActionEditorView.h"
#include "editor/inspector/QNLMouseActionEditorView.h"
#include "editor/model/QNLKeySequenceAction.h"
#include "editor/model/QNLMouseAction.h"
#include "editor/ui/Matrix.h"
#include "tests/editor/inspector/InspectorFixture.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>

namespace editor::inspector {
namespace {

class InspectorTextFieldsTest : public testing::InspectorFixture {
protected:
    // K2's layer-0 control or display of `type` that follows `control`.
    QNLControl* next(const QNLControl* control) const
    {
        const QNLLayer* layer = k2->layerAtIndex(0);
        bool passed = false;
        for (const auto* groups : {&layer->groups(), &layer->displayGroups()})
            for (const auto& group : *groups)
                for (const auto& other : group) {
                    if (passed && other->qnlControlType() == control->qnlControlType())
                        return other.get();
                    passed = passed || other.get() == control;
                }
        ADD_FAILURE() << "no second control of type " << control->qnlControlType();
        return nullptr;
    }
    // Inserts and deletes the inspector posted.
    int edits() const
    {
        int count = 0;
        for (const char* name : {notification::kInsertEditedAction, notification::kInsertEditedDisplayAction,
                                 notification::kDeleteAction, notification::kDeleteDisplayAction})
            count += notes.count(name);
        return count;
    }

    // The user's first steps on a tab, before its number field and stepper:
    // a custom MIDI message, or the emulation of a fader group (17).
    static QNLMIDIActionEditorView& customMIDI(QNLActionEditorView& e)
    {
        auto& midi = dynamic_cast<QNLMIDIActionEditorView&>(e);
        tests::clickCell(*midi.findChildren<ui::Matrix*>().front(), 2);
        return midi;
    }
    static QNLEmulationActionEditorView& faderEmulation(QNLActionEditorView& e)
    {
        auto& emulation = dynamic_cast<QNLEmulationActionEditorView&>(e);
        emulation.emulationCheckBox()->click();
        choose(emulation.emulatedGroupPopup(), 17);
        return emulation;
    }
};

// The MIDI editor's channel field (the first field that is no stepper's).
QLineEdit* channelField(QNLMIDIActionEditorView& midi)
{
    for (QLineEdit* field : midi.findChildren<QLineEdit*>())
        if (!qobject_cast<QAbstractSpinBox*>(field->parent()))
            return field;
    return nullptr;
}

// A window point that the window's partial name finds, not yet named.
std::unique_ptr<QNLAction> partialNameMouseAction()
{
    auto action = std::make_unique<QNLButtonMouseAction>(1, nullptr);
    action->setLocationType(mouse_location::kFractionFromTop);
    action->setUsePartialWindowName(true);
    return action;
}

TEST_F(InspectorTextFieldsTest, AFieldReportsATypedTextOnceAndNeverTheTextOfTheNextObject)
{
    // Each field as the user makes it editable: its editor's controls
    // worked before it, or an action that the object holds.
    const struct {
        const char* what;
        std::int32_t type;
        const char* tab;
        std::function<QLineEdit*(QNLActionEditorView&)> field;
        const char* typed;
        std::function<std::unique_ptr<QNLAction>()> stored = nullptr; // the inspected object's action
    } cases[] = {
        {"a custom MIDI message's channel", control_type::kButton, "MIDI",
         [](QNLActionEditorView& e) { return channelField(customMIDI(e)); }, "5"},
        {"a mouse action's partial window name", control_type::kButton, "MOUS",
         [](QNLActionEditorView& e) { return dynamic_cast<QNLMouseActionEditorView&>(e).partialNameField(); },
         "Main", partialNameMouseAction},
        {"an emulated fader's number", control_type::kButton, "EMUL",
         [](QNLActionEditorView& e) {
             return static_cast<QLineEdit*>(faderEmulation(e).emulatedControlNumberField());
         }, "4"},
        {"a display's custom text", control_type::kLCDLine, "TEXT",
         [](QNLActionEditorView& e) { return dynamic_cast<QNLLCDDisplayTextActionEditorView&>(e).textField(); },
         "Take 1"},
    };
    QWidget* elsewhere = inspector->allLayersCopyCheckbox();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QNLControl* inspected = first(c.type);
        if (c.stored)
            inspected->setAction(c.stored().get()); // stores a copy
        auto* editor = tabOf<QNLActionEditorView>(inspected, c.tab);
        ASSERT_NE(editor, nullptr);
        QLineEdit* field = c.field(*editor);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(tests::giveFocus(field, kEditorPatience));
        notes.clear();
        tests::enterText(field, c.typed);
        EXPECT_EQ(edits(), 1) << "Return enters the text";
        ASSERT_TRUE(tests::giveFocus(elsewhere, kEditorPatience));
        EXPECT_EQ(edits(), 1) << "leaving the field then edits nothing more";

        ASSERT_TRUE(tests::giveFocus(field, kEditorPatience));
        notes.clear();
        tabOf<QNLActionEditorView>(next(inspected), c.tab); // without action: the field shows none
        ASSERT_TRUE(tests::giveFocus(elsewhere, kEditorPatience));
        EXPECT_EQ(edits(), 0) << "the field's text came with the object inspected: no edit";
        EXPECT_EQ(inspector->model().editedAction().action(), nullptr);
    }
}

TEST_F(InspectorTextFieldsTest, TextTypedWithoutReturnIsDroppedWhenAnotherObjectIsInspected)
{
    // The field's tab goes out of sight with the change: another page, or
    // the tab of the next object's action.
    const struct {
        const char* what;
        std::function<QNLControl*()> next;
    } cases[] = {
        {"an encoder", [&] { return first(control_type::kEncoder); }},
        {"a button with a key sequence", [&] {
             QNLControl* button = next(first(control_type::kButton));
             const QNLButtonKeySequenceAction keys(nullptr);
             button->setAction(&keys); // stores a copy
             return button;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* editor = tabOf<QNLActionEditorView>(first(control_type::kButton), "MIDI");
        ASSERT_NE(editor, nullptr);
        QLineEdit* field = channelField(customMIDI(*editor));
        ASSERT_TRUE(tests::giveFocus(field, kEditorPatience));
        notes.clear();
        field->selectAll();
        QTest::keyClicks(field, "5");
        QNLControl* inspected = c.next();
        platform::app::NotificationCenter::defaultCenter().post(
            notification::kSelectionChange, nullptr,
            platform::app::UserInfo().setObject(notification_key::kControlObject, inspected));
        ASSERT_EQ(inspector->model().inspectedControl(), inspected);
        EXPECT_FALSE(field->isVisible());
        EXPECT_EQ(edits(), 0) << "the channel typed for the first button goes to no other object";
        const QNLAction* shown = inspector->model().editedAction().action();
        EXPECT_EQ(shown ? shown->actionType() : 0, inspected->action() ? inspected->action()->actionType() : 0);
    }
}

TEST_F(InspectorTextFieldsTest, AStepperStepsByItsArrowKeysAndTakesNoTypedNumber)
{
    const struct {
        const char* what;
        const char* tab;
        std::function<QSpinBox*(QNLActionEditorView&)> stepper;
    } cases[] = {
        {"a custom MIDI message's channel", "MIDI",
         [](QNLActionEditorView& e) { return customMIDI(e).findChildren<QSpinBox*>().front(); }},
        {"an emulated fader's number", "EMUL",
         [](QNLActionEditorView& e) {
             return static_cast<QSpinBox*>(faderEmulation(e).emulatedControlNumberStepper());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* editor = tabOf<QNLActionEditorView>(first(control_type::kButton), c.tab);
        ASSERT_NE(editor, nullptr);
        QSpinBox* stepper = c.stepper(*editor);
        ASSERT_TRUE(tests::giveFocus(stepper, kEditorPatience));
        const int shown = stepper->value();
        notes.clear();
        QTest::keyClicks(stepper, "12");
        QTest::keyClick(stepper, Qt::Key_Return);
        ASSERT_TRUE(tests::giveFocus(inspector->allLayersCopyCheckbox(), kEditorPatience));
        EXPECT_EQ(stepper->value(), shown) << "digits typed where no number shows change nothing";
        EXPECT_EQ(edits(), 0) << "nor does Return";
        ASSERT_TRUE(tests::giveFocus(stepper, kEditorPatience));
        QTest::keyClick(stepper, Qt::Key_Up);
        EXPECT_EQ(stepper->value(), shown + 1);
        EXPECT_EQ(edits(), 1) << "one step, one edit";
    }
}

} // namespace
} // namespace editor::inspector
