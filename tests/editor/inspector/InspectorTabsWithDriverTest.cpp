// The mouse, display-function, emulation and built-in tabs inside the
// console's controller, with `vyr7k-port` as the driver (and
// `vyr7k-fakedesk` as the desktop of the captures): what a user does in
// each tab reaches the driver as the action or function it stores.
#include "tests/editor/inspector/InspectorDriverFixture.h"
#include "tests/editor/inspector/MouseCaptureFixture.h"

#include "editor/inspector/QNLBuiltInActionEditorView.h"
#include "editor/inspector/QNLDisplayControlNameActionEditorView.h"
#include "editor/inspector/QNLDisplayEmulationActionEditorView.h"
#include "editor/inspector/QNLDisplayTextActionEditorView.h"
#include "editor/inspector/QNLEmulationActionEditorView.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLEmulationAction.h"
#include "editor/views/QNLWhiteText.h"
#include "tests/editor/inspector/BuiltInLibraryFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <functional>

namespace editor::inspector {
namespace {

using testing::DriverMessage;

// Typed over the field's text, then Return.
void enterText(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    // Key events, unlike setText, make the field report an edit by the user.
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Tests of the mouse tab with real captures: a place is chosen, the pointer is put somewhere, and
// Ctrl+K takes the position.
class MouseTabWithDriverTest : public testing::MouseCaptureFixture {
protected:
    void leavePicture(const char* name)
    {
        // Pending layout and paint events have to run first, or the picture could show the panel
        // before the last change.
        QCoreApplication::processEvents();
        const QString path = pictures->folder() + "/QNLInsPos-" + name + ".png";
        EXPECT_TRUE(inspector->panel().grab().save(path)) << path.toStdString();
    }
};

TEST_F(MouseTabWithDriverTest, EachWindowPlaceIsCapturedOverTheKeysetsWindowAndAWindowWithoutWidthFails)
{
    QNLMouseActionEditorView& mouse = startOnF1(1);
    choose(mouse.mouseActionPopUp(), 1);
    // The second number sent is the type. The values fit the point (150, 80) in a window at (100,
    // 50) of 800 by 600. Type 1 measures from the top left: 150 - 100 = 50 and 80 - 50 = 30. Type
    // 2 takes x from the right, 800 - 50 = 750, and type 3 as a share of the width, 50 / 800 =
    // 0.0625. Types 4 to 6 do the same with y from the bottom, 600 - 30 = 570.
    const struct {
        int type;
        const char* sent;
    } cases[] = {
        {1, "1 1 {50, 30} Main"},     {2, "1 2 {750, 30} Main"},  {3, "1 3 {0.0625, 30} Main"},
        {4, "1 4 {50, 570} Main"},    {5, "1 5 {750, 570} Main"}, {6, "1 6 {0.0625, 570} Main"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Whatever this choice sends is read off before the capture, so that the list checked
        // below holds the capture's action alone.
        choose(mouse.mouseCapturePopUp(), c.type);
        if (c.type == 3)
            leavePicture("button-mouse-setup");
        (void)toDriverUntilMarker();
        // A fatal failure inside a helper ends just the helper; this wrapper makes it end the test
        // too.
        ASSERT_NO_FATAL_FAILURE(capture(mouse, 150, 80));
        EXPECT_EQ(mouseActionsSent(), (std::vector<std::string> {c.sent})) << "one editor acts on Ctrl+K";
    }
    leavePicture("button-mouse-captured");

    // The modifier cells' tags are their flags' bits above 16.
    for (auto* check : mouse.modifierMatrix())
        if (check->tag() == 16 || check->tag() == 2)
            check->click();
    // The clicks come one after the other, so the last action sent is the one that has both flags.
    const auto sent = mouseActionObjectsSent();
    ASSERT_FALSE(sent.empty());
    // Tag 16 stands for 16 << 16 = 0x100000 and tag 2 for 2 << 16 = 0x20000, together 0x120000.
    EXPECT_EQ(dynamic_cast<const QNLMouseAction&>(*sent.back()).modifierFlags(), 0x120000u) << "command and shift";

    // These two types give x as a share of the window's width, which cannot be worked out when the
    // width is zero.
    for (int type : {3, 6}) {
        SCOPED_TRACE(type);
        choose(mouse.mouseCapturePopUp(), type);
        (void)toDriverUntilMarker();
        // This point lies over the window "Thin", not over the one used above.
        ASSERT_NO_FATAL_FAILURE(capture(mouse, 2000, 100));
        EXPECT_EQ(mouse.captureDescription()->text(), "Please place the mouse pointer over the application K1")
            << "the window \"Thin\" has no width";
        EXPECT_TRUE(mouseActionsSent().empty());
    }

    // A capture waiting when another control is selected ends unused.
    mouse.captureButton()->click();
    // Makes sure that a capture is really waiting; otherwise the empty list at the end would prove
    // nothing.
    ASSERT_TRUE(mouse.isCaptureProgressAnimating());
    const auto jog = editor::testing::firstControlOfTypeIn(
        *controller->modelData()->keysetAtIndex(1)->layerAtIndex(0), control_type::kJog);
    ASSERT_TRUE(jog);
    // Selects the jog the way the summary window does, while the button's capture is still
    // waiting.
    controller->selectionChangedInSummaryWindowToGroupAndControl(jog->group, jog->index);
    (void)toDriverUntilMarker();
    // The same point gave a valid capture before, so if nothing is sent now, the position is not
    // the cause.
    ASSERT_TRUE(movePointer(150, 80));
    window->widget().activateWindow();
    // Activation takes effect later, through the event loop, and the key must not be typed before
    // the window has it.
    ASSERT_TRUE(waitForQt([&] { return window->widget().isActiveWindow(); }));
    tests::typeKey(&window->widget(), Qt::Key_K, "k", Qt::ControlModifier);
    EXPECT_TRUE(mouseActionsSent().empty()) << "no editor has a capture waiting";
}

// Base of the tests that use a tab and then read what reached the driver. Reading takes the
// messages that came since the last read, so a bare toDriver() before a step throws away what the
// setup sent.
class TabsWithDriverTest : public testing::InspectorDriverFixture {
protected:
    // The action or function that the last message `id` since the last
    // call carried; none when no such message came.
    std::unique_ptr<QNLAction> lastSent(const char* id)
    {
        // Each match replaces the one before, so a step that sends several messages is judged by
        // its final state. A message that carries no action also gives null here, so a test of a
        // deletion has to look at the messages themselves.
        std::unique_ptr<QNLAction> last;
        for (const DriverMessage& m : toDriver())
            if (m.idText() == id)
                last = actionIn(m);
        return last;
    }
    // The result points into the unique_ptr's object, so the caller has to keep that pointer in a
    // variable while using it.
    template <class A>
    static const A* as(const std::unique_ptr<QNLAction>& action)
    {
        return dynamic_cast<const A*>(action.get());
    }
    static void choose(ui::PopUpButton* popup, int tag)
    {
        ASSERT_TRUE(popup->selectItemWithTag(tag)) << "no item of tag " << tag;
        // Emitted by hand to stand for the user's choice, which the editor answers by storing the
        // action.
        Q_EMIT popup->tagActivated(tag);
    }
    // Presses the stepper's up arrow key `times` times.
    static void stepUp(QSpinBox* stepper, int times)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(stepper, Qt::Key_Up);
    }
};

TEST_F(TabsWithDriverTest, ButtonEmulationChoicesReachTheDriver)
{
    auto& editor = startOn<QNLEmulationActionEditorView>(control_type::kButton, "EMUL");
    (void)toDriver();
    // The steps build on each other: "mute 12" types into the number field that the choice of
    // group 17 has brought up. The field counts from 1 and the action from 0. For group 17 a typed
    // 12 is cut to 8 and stored as 7, and a typed 0 is raised to 1 and stored as 0. Group 20 goes
    // one further, to 9, stored as 8.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::int32_t group, control;
        bool named, only;
        const char* number; // the number field's text when it shows
    } const steps[] = {
        {"the box", [&] { editor.emulationCheckBox()->click(); }, 0, 0, true, false, nullptr},
        {"mute", [&] { choose(editor.emulatedGroupPopup(), 17); }, 17, 0, false, false, "1"},
        {"mute 12", [&] { enterText(editor.emulatedControlNumberField(), "12"); }, 17, 7, false, false, "8"},
        {"mute 0", [&] { enterText(editor.emulatedControlNumberField(), "0"); }, 17, 0, false, false, "1"},
        {"touch sensor", [&] { choose(editor.emulatedGroupPopup(), 20); }, 20, 0, false, false, "1"},
        {"touch sensor 12", [&] { enterText(editor.emulatedControlNumberField(), "12"); }, 20, 8, false, false, "9"},
        {"flip", [&] { choose(editor.emulatedGroupPopup(), 8); }, 8, 0, false, true, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        const auto sent = lastSent("InAc");
        const auto* action = as<QNLEmulationAction>(sent);
        ASSERT_NE(action, nullptr);
        // The type stays the same whichever group is chosen; the group and the control are
        // separate values of the action.
        EXPECT_EQ(action->actionType(), 0x106);
        EXPECT_EQ(action->emulatedGroup(), s.group);
        EXPECT_EQ(action->emulatedControl(), s.control);
        EXPECT_EQ(action->displayControlAsName(), s.named);
        EXPECT_EQ(action->onlyControlInGroup(), s.only);
        // A group with a single control, such as 8, has no number to choose, so the number's row
        // must be hidden.
        EXPECT_EQ(editor.controlNumberEnabler()->isVisible(), s.number != nullptr);
        if (s.number) {
            EXPECT_EQ(editor.emulatedControlNumberField()->text(), s.number);
        }
    }
}

TEST_F(TabsWithDriverTest, EncoderAndFaderSteppersStopAtTheGroupsLimit)
{
    const struct {
        std::int32_t type, actionType, group;
        // Counted from 0, as the action stores it, so 8 shows as 9 in the field. A value of -1
        // marks a group without a number.
        std::int32_t lastControl; // none: the group has one control
        bool only;
    } cases[] = {
        {control_type::kEncoder, 0x206, 1, 8, false}, // fader
        {control_type::kEncoder, 0x206, 0, 7, false}, // pot
        {control_type::kEncoder, 0x206, 2, -1, true},
        {control_type::kFader, 0x606, 1, 8, false},
        {control_type::kFader, 0x606, 2, -1, false}, // the fader editor never says only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " group " + std::to_string(c.group));
        auto& editor = startOn<QNLEmulationActionEditorView>(c.type, "EMUL");
        // Several cases use the same type, so the box may still be ticked from the case before,
        // and a click would then untick it.
        if (!editor.emulationCheckBox()->isChecked())
            editor.emulationCheckBox()->click();
        choose(editor.emulatedGroupPopup(), c.group);
        // Twelve steps go beyond both limits, 7 and 8, so the value reached is the limit and not
        // the number of key presses.
        if (c.lastControl >= 0)
            stepUp(editor.emulatedControlNumberStepper(), 12);
        const auto sent = lastSent("InAc");
        const auto* action = as<QNLEmulationAction>(sent);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->actionType(), c.actionType);
        EXPECT_EQ(action->emulatedGroup(), c.group);
        // Turns the marker -1 into 0, the control stored for a group that has just one.
        EXPECT_EQ(action->emulatedControl(), std::max(c.lastControl, 0));
        EXPECT_EQ(action->onlyControlInGroup(), c.only);
        EXPECT_EQ(editor.controlNumberEnabler()->isVisible(), c.lastControl >= 0);
        if (c.lastControl >= 0) {
            EXPECT_EQ(editor.emulatedControlNumberField()->text().toInt(), c.lastControl + 1);
        }
    }
}

TEST_F(TabsWithDriverTest, TheTimecodeBoxNamesTheKeysetsEmulationMode)
{
    startInspector();
    selectDisplay(control_type::kTimecodeDisplay);
    auto& timecode = shownTab<QNLTimecodeDisplayEmulationActionEditorView>(control_type::kTimecodeDisplay, "EMUL");
    EXPECT_EQ(timecode.emulationCheckBox()->text(), "Emulation Mode A Timecode Display");
    (void)toDriver();
    timecode.emulationCheckBox()->click();
    // Functions of displays travel as "IDAc", while the actions of controls in these tests come as
    // "InAc".
    const auto sent = lastSent("IDAc");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->actionType(), 0x100203);

    controller->menus().handleEmulationMenu(2);
    // Selecting another control and coming back makes the tab fill itself anew, so its text is
    // read after the change of mode. The reference stays good because the same editor is shown
    // again.
    select(control_type::kButton);
    selectDisplay(control_type::kTimecodeDisplay);
    EXPECT_EQ(timecode.emulationCheckBox()->text(), "Emulation Mode B Timecode Display");
    // The box is filled from the stored function, which the change of mode has left in place.
    EXPECT_TRUE(timecode.emulationCheckBox()->isChecked());
}

TEST_F(TabsWithDriverTest, AnArchivedGroupBeyondTheTableShowsTheBoxAloneUntilAGroupIsChosen)
{
    // In every layer: selecting the button from the summary presses it.
    storeModel([](QNLKeyset& k2) {
        // Group 25 and control 4, with the control's name on. The editor has no entry for this
        // group.
        const QNLButtonEmulationAction archived(nullptr, 25, 4, true, false);
        for (const auto& layer : k2.layers()) {
            const auto at = editor::testing::firstControlOfTypeIn(*layer, control_type::kButton);
            ASSERT_TRUE(at);
            // One local object serves all the layers, which requires setAction to copy it and not
            // keep the pointer.
            layer->controlForGroupAtIndex(at->group, at->index)->setAction(&archived);
        }
    });
    auto& editor = startOn<QNLEmulationActionEditorView>(control_type::kButton, "EMUL");
    EXPECT_TRUE(editor.emulationCheckBox()->isChecked());
    // The name and number rows depend on what is known of the group, so for group 25 both stay
    // hidden although the action has a name flag and a control.
    EXPECT_FALSE(editor.controlNameEnabler()->isVisible());
    EXPECT_FALSE(editor.controlNumberEnabler()->isVisible());
    (void)toDriver();
    // Any group the popup offers brings the editor back to a known state, and the name row returns
    // with it.
    choose(editor.emulatedGroupPopup(), 2);
    const auto sent = lastSent("InAc");
    const auto* action = as<QNLEmulationAction>(sent);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->emulatedGroup(), 2);
    EXPECT_TRUE(editor.controlNameEnabler()->isVisible());
}

TEST_F(TabsWithDriverTest, LCDButtonLinesAndLinePopupsReachTheDriver)
{
    startInspector();
    selectDisplay(control_type::kLCDButtonDisplay);
    auto& text = shownTab<QNLSpanloLCDButtonDisplayTextActionEditorView>(control_type::kLCDButtonDisplay, "TEXT");
    (void)toDriver();
    text.linesText()[0]->setText("A");
    text.linesText()[1]->setText("");
    // Return in the third line stores the text of all three. The empty second line stays as an
    // empty line, so "C" keeps its place: "A\n\nC".
    enterText(text.linesText()[2], "C");
    const auto lines = lastSent("IDAc");
    ASSERT_NE(as<QNLDisplayTextAction>(lines), nullptr);
    EXPECT_EQ(as<QNLDisplayTextAction>(lines)->text(), "A\n\nC");
    EXPECT_TRUE(text.textCheckBox()->isChecked()) << "typing checks the box";
    text.textCheckBox()->click();
    // Read as messages and not through lastSent, which gives null both for a deletion and for no
    // message at all. Here exactly one message must have come, and it must be empty.
    const auto deleted = toDriver();
    ASSERT_EQ(ids(deleted), (std::vector<std::string> {"IDAc"}));
    EXPECT_EQ(actionIn(deleted[0]), nullptr) << "unchecking deletes the function";

    auto& names
        = shownTab<QNLSpanloLCDDisplayEncoderNameActionEditorView>(control_type::kLCDButtonDisplay, "ENAM");
    (void)toDriver();
    choose(names.linePopups()[0], -1);
    EXPECT_EQ(lastSent("IDAc"), nullptr) << "None with the box off stores nothing";
    // The second popup sets the entry at index 1, and choosing a group ticks the box without a
    // click on it.
    choose(names.linePopups()[1], 33);
    const auto function = lastSent("IDAc");
    const auto* groups = as<QNLSpanloDisplayEncoderNameAction>(function);
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->actionType(), 0x100402);
    EXPECT_EQ(groups->encoderGroupAtIndex(1), 33);
    EXPECT_TRUE(names.encoderNamesCheckBox()->isChecked());
}

TEST_F(TabsWithDriverTest, TheLibraryIsReadAgainWhenTheKeysetChanges)
{
    // Starts from no library whatever was there before, so that the empty browser below is
    // certain.
    testing::removeLibrary();
    auto& builtIn = startOn<QNLBuiltInActionEditorView>(control_type::kButton, "BILT");
    EXPECT_EQ(builtIn.browserTitle()->text(), "No Built In Commands available for K2");
    EXPECT_TRUE(builtIn.browser()->rowsOfColumn(0).empty());

    // Writing the library is not enough to change the tab; the change of keyset that follows makes
    // it read again.
    testing::writeLibrary();
    controller->setSelectedKeyset(1);
    EXPECT_EQ(builtIn.browserTitle()->text(), "Built In Commands for K1:");
    // Stops the test if the column has no row, as the next line reads row 0.
    ASSERT_EQ(builtIn.browser()->rowsOfColumn(0).size(), 1u);
    EXPECT_EQ(builtIn.browser()->rowsOfColumn(0)[0].title, "K1 Only");
    // Going back shows that the title follows the selected keyset in both directions, in the same
    // editor.
    controller->setSelectedKeyset(testing::kK2);
    EXPECT_EQ(builtIn.browserTitle()->text(), "Built In Commands for K2:");
}

} // namespace
} // namespace editor::inspector
