// Selection from the screen and the summary, and property and action edits
// with undo: what the model, the driver and the windows see.
#include "tests/editor/app/ControllerTestSupport.h"

using namespace editor;
using namespace editor::testing;
namespace note = editor::notification;
namespace key = editor::notification_key;
using platform::app::UserInfo;

namespace {

// Each test starts a controller, drives it with the calls and notifications the windows use, and
// then looks at the model, at the notifications kept in posted and at the driver messages returned
// by sent(). Both records pile up until they are cleared or read, so a test empties them after its
// set-up and the next check sees just the step under test. Edits go to whatever is selected when
// the notification is posted, which is why a click or a display selection comes first. Controls
// are named by group and index in the data; click converts these to the screen position, while
// control looks the object up directly.
class ControllerEditsTest : public ControllerTest {
protected:
    GroupPosition onscreen(GroupPosition data)
    {
        GroupPosition out {};
        // Screen and data number the groups and controls separately. The result comes back through
        // out, in the screen numbering that handleQNLControlGroup expects.
        controller->constantServer().modelDataGroupIDAndControlIndexToOnscreenGroupAndControl(data.group, data.index,
                                                                                               out);
        return out;
    }
    // Selects the data control on screen, as a click does.
    void click(GroupPosition data)
    {
        const auto at = onscreen(data);
        // The handler takes the index first and the group second, the reverse of GroupPosition.
        // Swapped arguments would still compile and select another control.
        controller->handleQNLControlGroup(at.index, at.group);
    }
    QNLControl* control(std::int32_t layer, GroupPosition data)
    {
        // The keyset is the selected one, but the layer comes from the caller, so a test can read
        // layers that are not selected.
        return model().controlForKeysetLayerGroupAtIndex(controller->selectedKeyset(), layer, data.group, data.index);
    }
    std::string undoTitle() { return controller->undoManager().undoMenuItemTitle(); }
};

// Owns the action a test wants to insert and lends it out as a raw pointer. An empty action gives
// null.
struct EditedAction final : QNLEditedActionSource {
    std::unique_ptr<QNLAction> action;
    const QNLAction* editedAction() const override { return action.get(); }
};

TEST_F(ControllerEditsTest, ScreenSelectionPostsAndSendsOnlyForAChange)
{
    start();
    // The first click fixes a known selection. What it sends and posts is thrown away, so the
    // repeat below can be checked for complete silence.
    click({ 5, 2 });
    (void)sent();
    posted.clear();

    click({ 5, 2 });
    EXPECT_TRUE(posted.empty()) << "the selected control again";
    EXPECT_TRUE(sent().empty());

    click({ 5, 3 });
    EXPECT_EQ(postedNames(), (std::vector<std::string> { note::kSelectionChange })) << "same group: no group change";
    // One change of control sends two QCtl messages. Other tests here read the same pair as the
    // sign that the selection was sent again.
    EXPECT_EQ(ids(sent()), (std::vector<std::string> { "QCtl", "QCtl" }));

    // A display chosen in between: the same control is selected again.
    controller->handleDisplayInGroup(1, 0);
    posted.clear();
    click({ 5, 3 });
    EXPECT_FALSE(controller->displaySelected());
    EXPECT_EQ(postedNames(), (std::vector<std::string> { note::kSelectionChange }));
    (void)sent();

    posted.clear();
    controller->handleQNLControlGroup(0, 60); // a group the picture does not have
    // The windows hear of the new group although the model stays at group 5 from the last good
    // click, so from here on the two selections differ.
    EXPECT_EQ(postedNames(), (std::vector<std::string> { note::kSelectedGroupChange }));
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(model().selectedGroupIndex(), 5) << "the model keeps its control";
    // With no control at that place the notice is still posted, but without kControlObject. An
    // observer has to test for the key before it reads the object.
    controller->notifyOfRemoteControlChange(0, 60, true);
    EXPECT_FALSE(lastPosted(note::kRemoteSelectionChange)->userInfo.contains(key::kControlObject));
}

TEST_F(ControllerEditsTest, LayerAndKeysetSelection)
{
    start();
    (void)sent();
    // Selecting the cell and calling the handler are two steps, in this order: the handler finds
    // the cell already selected, as after a press in the matrix.
    controller->layerSelectorMatrix().selectCellWithTag(0);
    controller->handleQNLLayerSelector();
    EXPECT_TRUE(posted.empty()) << "the selected layer again";
    EXPECT_TRUE(sent().empty());

    controller->layerChangedInSummaryWindow(2);
    // The lists are compared in order, so this also pins the sequence: selection first, then
    // layer, then the remote notice.
    EXPECT_EQ(postedNames(), (std::vector<std::string> { note::kSelectionChange, note::kSelectedLayerChange,
                                                         note::kRemoteLayerChange }));
    EXPECT_EQ(ids(sent()), (std::vector<std::string> { "ChEL" }));

    // The second round selects keyset 1 while it is already selected. Unlike controls and layers,
    // a repeated keyset is not filtered out: each round sends ChEK and posts the lock state.
    for (int round = 0; round < 2; ++round) {
        posted.clear();
        controller->setSelectedKeyset(1);
        EXPECT_EQ(ids(sent()), (std::vector<std::string> { "ChEK" })) << "also the keyset already selected";
        EXPECT_NE(lastPosted(note::kLockStateChange), nullptr);
    }
    EXPECT_EQ(controller->keysetNameField().text(), "Keyset 1");
}

TEST_F(ControllerEditsTest, SummarySelectionActsAsAPressOfThatControl)
{
    start();
    // The summary speaks in data positions, so group 5 and control 3 go in group first and without
    // the screen conversion that click makes.
    controller->selectionChangedInSummaryWindowToGroupAndControl(5, 3);
    EXPECT_EQ(model().selectedGroupIndex(), 5);
    EXPECT_EQ(model().selectedControlIndex(), 3);
    const auto* remote = lastPosted(note::kRemoteSelectionChange);
    ASSERT_NE(remote, nullptr);
    // The flag is true for a selection, as it is for undo and delete of an action further down;
    // inserting an action posts false.
    EXPECT_EQ(remote->userInfo.boolValue(key::kBool), true);
    EXPECT_EQ(ids(sent()), (std::vector<std::string> { "QCtl", "QCtl" }));
}

TEST_F(ControllerEditsTest, ColourCopiedToAllLayersIsOneStepThatRestoresEachLayer)
{
    start();
    const auto fourWay = firstControlOfType(control_type::kFourWay);
    // The layers get the colours 0, 1, 2 and 0. An undo that put one colour everywhere would fail,
    // and none of them is 3, the colour posted below.
    for (std::int32_t layer = 0; layer < 4; ++layer)
        dynamic_cast<QNL4WayControl*>(control(layer, fourWay))->setOnColor(layer % 3);
    // Layer 2 is selected because the copy writes layers 0 to 3 in order and so ends on a layer
    // that is not selected.
    controller->layerChangedInSummaryWindow(2);
    click(fourWay);
    (void)sent();
    posted.clear();

    post(note::kColorChange, UserInfo().set(key::kColor, std::int64_t(3)).set(key::kCopyToLayers, true));
    // The last layer written is not the selected one: the selection is
    // brought back to the edited control, with the control-state messages.
    const auto messages = sent();
    // Stops the test on a mismatch, since the loop below indexes the first four messages.
    ASSERT_EQ(ids(messages), (std::vector<std::string> { "ChCo", "ChCo", "ChCo", "ChCo", "QCtl", "QCtl" }));
    for (std::int32_t layer = 0; layer < 4; ++layer) {
        EXPECT_EQ(messages[std::size_t(layer)].integer("QNLLayerIndex"), layer);
        EXPECT_EQ(messages[std::size_t(layer)].integer("QNLColor"), 3);
    }
    const auto* color = lastPosted(note::kDispColorChange);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->userInfo.intValue(key::kColor), 3);
    // The four writes share one undo step, so the single Undo below has to bring back all four
    // layers.
    EXPECT_EQ(undoTitle(), "Undo Change Color");

    menus().editMenu().perform(*menus().editMenu().itemWithAction(QNLMenuAction::Undo));
    for (std::int32_t layer = 0; layer < 4; ++layer)
        EXPECT_EQ(dynamic_cast<QNL4WayControl*>(control(layer, fourWay))->onColor(), layer % 3) << "layer " << layer;
    EXPECT_EQ(ids(sent()), (std::vector<std::string> { "ChCo", "ChCo", "ChCo", "ChCo", "QCtl", "QCtl" }))
        << "the undo tells the driver";
    auto& redo = *menus().editMenu().itemWithAction(QNLMenuAction::Redo);
    // redo refers to the item itself, so the title and the enabled flag that update writes are
    // visible through it.
    menus().editMenu().update();
    EXPECT_EQ(redo.title, "Redo Change Color");
    EXPECT_TRUE(redo.enabled);
}

TEST_F(ControllerEditsTest, PlainPropertyEditsSendWhereTheControlHasThePropertyAndLeaveTheUndoTitle)
{
    start();
    const auto joystick = firstControlOfType(control_type::kJoystick);
    const auto button = firstControlOfType(control_type::kButton);
    const auto jog = firstControlOfType(control_type::kJog);
    post(note::kLatchChange, UserInfo().set(key::kBool, true)); // an undoable step first
    // Kept for comparison: an edit below that registered an undo step of its own would change the
    // title.
    const std::string title = undoTitle();

    // The member sent lists the expected message ids. An empty list means the edit is ignored, as
    // for brightness on a plain button; the copied joystick value expects four, one for each
    // layer.
    struct Case {
        const char* what;
        GroupPosition control;
        const char* name;
        UserInfo info;
        std::vector<std::string> sent;
    } const cases[] = {
        { "joystick sensitivity to all layers", joystick, note::kJoySensChange,
          UserInfo().set(key::kJoySens, std::int64_t(5)).set(key::kCopyToLayers, true),
          std::vector<std::string>(4, "ChJy") },
        { "brightness of a plain button", button, note::kBrightnessChange,
          UserInfo().set(key::kBrightness, std::int64_t(3)), {} },
        { "jog sensitivity", jog, note::kJogSensChange, UserInfo().set(key::kJogSens, std::int64_t(9)), { "ChJS" } },
        { "user name", button, note::kUserNameChange, UserInfo().set(key::kString, std::string("Play")), { "ChUN" } },
    };
    for (const auto& c : cases) {
        // Selecting the control sends messages of its own. They are read away before the edit is
        // posted, or they would be counted with it.
        click(c.control);
        (void)sent();
        post(c.name, c.info);
        EXPECT_EQ(ids(sent()), c.sent) << c.what;
        EXPECT_EQ(undoTitle(), title) << c.what;
    }
    // Layer 3 was not the selected layer, so finding 5 there shows that the copy reached the last
    // one.
    EXPECT_EQ(dynamic_cast<QNLJoystickControl*>(control(3, joystick))->joystickSensitivity(), 5u);
    EXPECT_EQ(control(0, button)->userName(), "Play");
    EXPECT_NE(lastPosted(note::kShowUserNameChange), nullptr);
}

TEST_F(ControllerEditsTest, LatchOnTheSelectedControlAndItsUndoFromElsewhere)
{
    start();
    const auto button = firstControlOfType(control_type::kButton);
    click(button);
    (void)sent();
    posted.clear();
    post(note::kLatchChange, UserInfo().set(key::kBool, true));
    EXPECT_TRUE(control(0, button)->latched());
    EXPECT_NE(lastPosted(note::kControlPropertyChange), nullptr);
    // The edited control is already selected, so one message is enough. The undo further down has
    // to select it again first.
    EXPECT_EQ(ids(sent()), (std::vector<std::string> { "ChLa" })) << "no control-state messages";
    EXPECT_EQ(undoTitle(), "Undo Change Latch Style");

    // Moves to the neighbouring control, so that the undo runs while something else is selected.
    click({ button.group, button.index + 1 });
    (void)sent();
    controller->userEvent([&] { controller->undoManager().undo(); });
    EXPECT_FALSE(control(0, button)->latched());
    EXPECT_EQ(model().selectedControlIndex(), button.index) << "the selection returns to the edited control";
    // Here the selection is restored before the value is written, so the QCtl pair leads. After
    // the colour copy it comes last.
    EXPECT_EQ(ids(sent()), (std::vector<std::string> { "QCtl", "QCtl", "ChLa" }));
}

TEST_F(ControllerEditsTest, InsertUndoAndDeleteOfAnActionCarryTheVisibleEditorFlag)
{
    start();
    EditedAction edited;
    // Registered while it is still empty: the action is filled in later and looked up when the
    // insert is posted.
    controller->setEditedActionSource(&edited);
    const auto button = firstControlOfType(control_type::kButton);
    click(button);
    // Starts without an action, which gives the undo an exact state to return to.
    control(0, button)->setAction(nullptr);
    edited.action = std::make_unique<TestAction>(nullptr, 0x105, 4);
    (void)sent();

    // Reads the latest remote notice at the time of the call, so it belongs after the step it
    // judges and needs at least one such notice to have been posted.
    auto flag = [&] { return lastPosted(note::kRemoteSelectionChange)->userInfo.boolValue(key::kBool); };
    post(note::kInsertEditedAction);
    ASSERT_NE(control(0, button)->action(), nullptr);
    EXPECT_EQ(control(0, button)->action()->actionType(), 0x105);
    EXPECT_EQ(flag(), false) << "insert on the selected control";
    EXPECT_NE(lastPosted(note::kUpdateKSum), nullptr);
    EXPECT_EQ(ids(sent()), (std::vector<std::string> { "InAc" }));
    EXPECT_EQ(undoTitle(), "Undo Edit Control Action");

    controller->userEvent([&] { controller->undoManager().undo(); });
    EXPECT_EQ(control(0, button)->action(), nullptr) << "undo leaves it without action";
    EXPECT_EQ(flag(), true) << "undo";
    (void)sent();

    // The undo has already left the control without an action, yet the delete still sends a
    // message and registers its own undo step.
    post(note::kDeleteAction);
    EXPECT_EQ(flag(), true) << "delete";
    const auto messages = sent();
    // A delete goes to the driver under the same id as an insert; the action object inside, with
    // type 7, tells the two apart.
    ASSERT_EQ(ids(messages), (std::vector<std::string> { "InAc" }));
    const auto payload = messages[0].dictionary();
    const auto* action = payload.dictionary("QNActionObject");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->number<std::int64_t>("QNLActnType"), 7);
    EXPECT_EQ(undoTitle(), "Undo Delete Control Action");
}

TEST_F(ControllerEditsTest, DisplayFunctionEditsGoToTheSelectedDisplay)
{
    start();
    EditedAction edited;
    controller->setEditedActionSource(&edited);
    controller->handleDisplayInGroup(1, 0);
    edited.action = std::make_unique<TestAction>(nullptr, 0x100001, 2);
    (void)sent();
    post(note::kInsertEditedDisplayAction);
    // Keyset 0, layer 0, group 0, index 1: the display chosen above, where the index comes first.
    // The pointer is kept through the later edits, which change this display in place.
    const QNLControl* display = model().displayForKeysetLayerGroupAtIndex(0, 0, 0, 1);
    ASSERT_NE(display->action(), nullptr);
    EXPECT_EQ(ids(sent()), (std::vector<std::string> { "IDAc" }));
    EXPECT_EQ(lastPosted(note::kRemoteDisplaySelectionChange)->userInfo.boolValue(key::kBool), false);
    post(note::kDeleteDisplayAction);
    EXPECT_EQ(display->action(), nullptr);
    EXPECT_EQ(undoTitle(), "Undo Delete Display Function");
    post(note::kDisplayUserNameChange, UserInfo().set(key::kString, std::string("Line")));
    EXPECT_EQ(display->userName(), "Line");
    // Selecting a control ends the display selection, so the next display name has no target and
    // Line must stay.
    click({ 5, 2 });
    post(note::kDisplayUserNameChange, UserInfo().set(key::kString, std::string("Other")));
    EXPECT_EQ(display->userName(), "Line") << "a control is selected";
}

} // namespace
