// The clip panel's window: made for peripheral 2 from the peripherals menu,
// it turns its cells into the panel's control numbering by its three banks,
// sends bank messages to the driver only for clicks, follows the banks
// chosen on the hardware (ignoring banks the panel does not have), colours
// the chosen F key's label, marks buttons for a group named in the sheet
// on this window, and is the model's clip-panel controller while it lives.
#include "editor/views/QNL_FramoraWindowController.h"

#include "editor/app/QNLControllerMenus.h"
#include "editor/app/QNLMenu.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/app/VYR7kFramoraGrouping.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/ImageStore.h"
#include "editor/ui/QNLDisplayMatrix.h"
#include "editor/ui/QtDialogs.h"
#include "editor/ui/WindowPictures.h"
#include "editor/views/QNLBankSelectMatrix.h"
#include "editor/views/QNLFramoraLCDButtonMatrix.h"
#include "editor/views/QNLMatrix.h"
#include "editor/views/QNL_Framora_LCD_Button_Display.h"
#include "platform/app/RecordingDialogs.h"
#include "platform/app/NotificationCenter.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace editor::views {
namespace {

// Used both as the tag of the menu item and as the number the controller looks the window up by,
// so one constant keeps the two in step.
constexpr int kFramora = 2;
using platform::app::NotificationCenter;
using platform::app::UserInfo;

// Tests that need the whole program call openPanel and then work through clicks, driver lines and
// notices; the last one builds a panel by itself. Two numberings meet here: on screen the groups
// are 44 to 49, while the model and the hardware use 36 to 40 for the same controls.
class FramoraWindowTest : public tests::EditorTest {
protected:
    // Sheets shown as the program shows them.
    FramoraWindowTest() { platform::app::Dialogs::setCurrent(std::make_unique<ui::QtDialogs>()); }
    // The current dialogs are shared by the whole process, so the Qt ones are replaced when the
    // fixture goes; a later test would otherwise open real sheets.
    ~FramoraWindowTest() override
    {
        platform::app::Dialogs::setCurrent(std::make_unique<platform::app::RecordingDialogs>());
    }
    void TearDown() override { ui::ImageStore::setBundle(nullptr); }

    QNL_FramoraWindowController& openPanel()
    {
        ui::ImageStore::setBundle(&editorBundle());
        startDriverStandIn();
        startController();
        // The main window first, as the program shows it; its sheets come with it.
        controller->mainWindow().makeKeyAndOrderFront();
        choosePanel();
        // A missing window and a window of another class both end in null here. The function
        // throws because it returns a reference, and the ASSERT macros work only in functions that
        // return void.
        auto* panel = dynamic_cast<QNL_FramoraWindowController*>(controller->peripheralWindow(kFramora));
        if (!panel)
            throw std::runtime_error("peripheral 2's window is not the clip panel's");
        // Mouse events are sent to real widgets later, so the window has to be on screen first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel->window()));
        return *panel;
    }
    // Also used to show the panel again after it was closed. A failed ASSERT leaves only this
    // function, not the test that called it.
    void choosePanel()
    {
        QNLMenuItem* item = controller->menus().windowMenu().itemWithActionAndTag(
            QNLMenuAction::HandlePeripheralsMenus, kFramora);
        ASSERT_NE(item, nullptr);
        controller->performMenuItem(*item);
    }

    // The harness's click, on a matrix the window must have.
    static void clickCell(ui::Matrix* matrix, int cellTag, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Ends only this helper, so a missing matrix is reported as a failure and the click is not
        // tried.
        ASSERT_TRUE(matrix);
        tests::clickCell(*matrix, cellTag, modifiers);
    }
    // The next message of the driver's stand-in that starts with `id`.
    std::optional<std::string> sent(const std::string& id)
    {
        // The added space makes the prefix match the whole message name. When the patience runs
        // out the result is empty, which is unequal to any expected text, so a comparison fails
        // without a separate check.
        return driverStandIn->waitForPrefix(id + " ", kEditorPatience);
    }
    // The selection in on-screen numbers; data() gives the same selection in the model's. Cell 7
    // in bank 3 is 44/127 here and 36/127 there.
    std::pair<int, int> onscreen() const { return { controller->selectedGroup(), controller->selectedControl() }; }
    std::pair<int, int> data() const { return { controller->modelDataGroupIndex(), controller->modelDataControlIndex() }; }
    std::string selectedName() const
    {
        const QNLControl* control = controller->modelData()->selectedControl();
        return control ? control->name() : std::string();
    }
    // Takes the model's group numbers: 36 for LCD buttons, 38 for F keys, 39 for parameter buttons
    // and 40 for action buttons.
    QNLControl* dataControl(int group, int index) const
    {
        return controller->modelData()->controlForKeysetLayerGroupAtIndex(controller->selectedKeyset(),
                                                                          controller->selectedLayer(), group, index);
    }
    // A label that is missing gives an invalid colour, which does not equal red.
    static QColor labelColour(const QNL_FramoraWindowController& panel, int index)
    {
        const QLabel* label = panel.paramBankLabel(index);
        return label ? label->palette().color(QPalette::WindowText) : QColor();
    }
    static void postBank(const char* name, std::int64_t bank)
    {
        NotificationCenter::defaultCenter().post(name, nullptr, UserInfo().set(notification_key::kBank, bank));
    }
};

TEST_F(FramoraWindowTest, ClicksSelectByTheBanksAndOnlyBankClicksTellTheDriver)
{
    QNL_FramoraWindowController& panel = openPanel();
    EXPECT_EQ(panel.frameAutosaveName(), "QNLVYR7kFramoraWindPos");
    EXPECT_EQ(QNL_FramoraController::defaultFramoraController(), &panel);
    clickCell(panel.bankSelectorMatrix(), 3);
    EXPECT_TRUE(sent("QCBk").has_value());
    ASSERT_EQ(panel.bank(), 3);

    // Bank 3 starts at 3 * 40 = 120, so cell 7 is control 127. The name counts both parts from 1,
    // hence button 8 of bank 4.
    clickCell(panel.matrixWithTag(44), 7);
    EXPECT_EQ(onscreen(), std::make_pair(44, 127));
    EXPECT_EQ(data(), std::make_pair(36, 127));
    EXPECT_EQ(selectedName(), "Framora LCD Button 8 - Bank 4");
    // The stand-in's control (5, 3) goes off, the button comes on.
    for (const std::string& expected :
         { tests::controlState(5, 3, 0, 0), tests::controlState(36, 127, 0, 1) })
        EXPECT_TRUE(driverStandIn->waitForLine([&](const std::string& l) { return l == "QCtl 16 " + expected; },
                                               kEditorPatience));

    // The rows build on each other, since the banks persist from click to click. A parameter
    // button is F key * 5 + cell: 2 * 5 + 4 = 14 and 5 * 5 + 3 = 28. An action button is F key *
    // 20 + action bank * 4 + cell: 2 * 20 + 4 * 4 + 1 = 57. In a message, 4 is the byte count and
    // the bank follows as hex, lowest byte first.
    struct Case {
        int group, cell;
        std::string message; // to the driver; empty: none
        int paramBank, actionBank;
        std::pair<int, int> selected;
    } cases[] = {
        { 46, 2, "QCPB 4 02000000", 2, 0, { 46, 2 } },    // F3
        { 48, 4, "QCAB 4 04000000", 2, 4, { 48, 14 } },   // its fifth parameter button
        { 49, 1, "", 2, 4, { 49, 57 } },                  // an action button of F3, bank 4
        { 47, 5, "QCPB 4 05000000", 5, 4, { 47, 5 } },    // F6
        { 48, 3, "QCAB 4 03000000", 5, 3, { 48, 28 } },
        { 45, 6, "", 5, 3, { 45, 6 } },                   // a bank button is a control
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << " of group " << c.group);
        clickCell(panel.matrixWithTag(c.group), c.cell);
        if (!c.message.empty()) {
            // The first four characters are the message name to wait for; the full line is then
            // compared, bank included.
            EXPECT_EQ(sent(c.message.substr(0, 4)), c.message);
        }
        // Checked after each row, also where no message is due: an F key leaves the action bank as
        // it was, and a parameter button sets it to its own cell number.
        EXPECT_EQ(panel.paramBank(), c.paramBank);
        EXPECT_EQ(panel.actionBank(), c.actionBank);
        EXPECT_EQ(onscreen(), c.selected);
    }
    // The static readers must give the values of the open panel, which registered itself as the
    // default controller.
    EXPECT_EQ(QNL_FramoraController::currentParamBank(), 5);
    EXPECT_EQ(QNL_FramoraController::currentActionBank(), 3);
    EXPECT_EQ(panel.bank(), 3) << "a bank button's click only selects it";

    // The one bank message of the whole run was the selector's.
    clickCell(panel.bankSelectorMatrix(), 3);
    // Had the click on bank button 6 sent a message, that one would be found here first, with
    // 06000000.
    EXPECT_EQ(sent("QCBk"), "QCBk 4 03000000") << "the bank shown is sent again";
}

TEST_F(FramoraWindowTest, TheBankSelectorKeepsTheSelectedButtonDisplayAndTheHardwaresBankSendsNothing)
{
    QNL_FramoraWindowController& panel = openPanel();
    clickCell(panel.bankSelectorMatrix(), 1);
    // The display over cell 2, in bank 1.
    QNL_Framora_LCD_Button_Display* view = nullptr;
    for (QWidget* child : panel.window().findChildren<QWidget*>())
        if (auto* v = dynamic_cast<QNL_Framora_LCD_Button_Display*>(child); v && v->displayIndex() == 2)
            view = v;
    // displayIndex is the position within a bank, so this one view stands for display 2 in bank 0,
    // 42 in bank 1 and 202 in bank 5.
    ASSERT_TRUE(view);
    tests::clickAt(view, view->rect().center());
    EXPECT_TRUE(view->isSelected());
    ASSERT_TRUE(controller->displaySelected());
    // 1 * 40 + 2 = 42: the click on the view selects the display of the bank shown.
    EXPECT_EQ(controller->selectedDisplay(), 42);
    EXPECT_EQ(controller->selectedDisplayGroup(), 3);
    // This message comes from the selector click at the start. It is taken now so that the loop
    // below finds only its own.
    EXPECT_EQ(sent("QCBk"), "QCBk 4 01000000");

    // The second click chooses the bank already shown. It must send the message again and leave
    // the selection at 5 * 40 + 2 = 202, not shift it a second time.
    for (int click = 0; click < 2; ++click) {
        clickCell(panel.bankSelectorMatrix(), 5);
        EXPECT_EQ(controller->selectedDisplay(), 202);
        EXPECT_EQ(controller->selectedDisplayGroup(), 3);
        EXPECT_EQ(sent("QCBk"), "QCBk 4 05000000") << "click " << click;
    }

    // The panel's bank button 4 pressed on the hardware.
    notes.clear();
    // Group 37 is the model's number for the bank buttons, and the last argument reports the
    // button as on. The message passes through the event loop, so the bank is waited for and not
    // read at once.
    ASSERT_TRUE(sendToEditor("QCtl", tests::controlState(37, 4, 0, 1)));
    EXPECT_TRUE(waitForQt([&] { return panel.bank() == 4; }));
    EXPECT_EQ(panel.bankSelectorMatrix()->bank(), 4);
    // One press must give one bank notice; a second would mean that the change is announced again
    // on its way through the panel.
    EXPECT_EQ(notes.count("QNLFramoraBankChange"), 1);
    EXPECT_EQ(controller->selectedDisplay(), 162) << "the same button position, in bank 4";

    // Banks the panel does not have change nothing.
    postBank(notification::kRemoteClipBankChange, 12);
    // F keys run from 0 to 7 and action banks from 0 to 4, so 8 and 5 are each one past the end;
    // for the LCD banks, a number too high and a negative one are tried.
    postBank(notification::kRemoteClipBankChange, -1);
    postBank(notification::kRemoteClipParamBankChange, 8);
    postBank(notification::kRemoteClipActBankChange, 5);
    // Read without waiting, because the observers run inside post.
    EXPECT_EQ(panel.bank(), 4);
    EXPECT_EQ(panel.paramBank(), 0);
    EXPECT_EQ(panel.actionBank(), 0);

    // An F key clicked now: its message is the first since the selector's.
    clickCell(panel.matrixWithTag(46), 1);
    // Accepts either message name, so a bank message sent back to the driver would be returned
    // ahead of the F key's and fail the comparison.
    const auto next = driverStandIn->waitForLine(
        [](const std::string& l) { return l.rfind("QCBk", 0) == 0 || l.rfind("QCPB", 0) == 0; }, kEditorPatience);
    EXPECT_EQ(next, "QCPB 4 01000000") << "the hardware's bank was not sent back";
}

TEST_F(FramoraWindowTest, RemoteSelectionsBringTheirBanksAndTheLabelsFollow)
{
    QNL_FramoraWindowController& panel = openPanel();
    // The plain colour is read from F2's label, not written down, because it comes from the
    // palette. This works only while F1 is the chosen key.
    const QColor unselected = labelColour(panel, 1);
    EXPECT_EQ(labelColour(panel, 0), QColor(Qt::red)) << "F1 is chosen at first";

    // Each control number is taken apart into its banks. 57 / 20 = 2 leaves 17, and 17 / 4 = 4, so
    // F3 and action bank 4; 43 leaves 3, so action bank 0. 31 / 5 = 6 leaves 1, so F7 and action
    // bank 1. 250 / 40 = 6 is an LCD bank. What a control does not determine stays from the row
    // above, so the order of the rows matters.
    struct Case {
        int group, control;
        int bank, paramBank, actionBank;
    } cases[] = {
        { 40, 57, 0, 2, 4 },  // action button 57: F3, action bank 4
        { 40, 43, 0, 2, 0 },  // 43: F3, action bank 0
        { 39, 31, 0, 6, 1 },  // parameter button 31: F7, and the hardware's action bank 1
        { 36, 250, 6, 6, 1 }, // an LCD button of bank 6
        { 38, 3, 6, 3, 1 },   // the F4 key pressed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "data " << c.group << "/" << c.control);
        ASSERT_TRUE(sendToEditor("QCtl", tests::controlState(std::uint32_t(c.group), std::uint32_t(c.control), 0, 1)));
        // Waits for the selection to arrive from the driver's side; the banks and labels are
        // compared once it has.
        EXPECT_TRUE(waitForQt([&] { return data() == std::make_pair(c.group, c.control); }));
        EXPECT_EQ(panel.bank(), c.bank);
        EXPECT_EQ(panel.paramBank(), c.paramBank);
        EXPECT_EQ(panel.actionBank(), c.actionBank);
        // All eight labels are looked at, so the key chosen before must have lost its red as well.
        for (int f = 0; f < 8; ++f)
            EXPECT_EQ(labelColour(panel, f), f == c.paramBank ? QColor(Qt::red) : unselected) << "F" << f + 1;
    }
}

TEST_F(FramoraWindowTest, TheLabelsShowTheFKeysNamesAndTheLinesTheChosenBanksNames)
{
    QNL_FramoraWindowController& panel = openPanel();
    QNLControl* f2 = dataControl(38, 1);
    ASSERT_TRUE(f2 && panel.paramBankLabel(1));
    f2->setUserName("Trim");
    // The name was set directly in the model, and this notice makes the labels read their names
    // again.
    controller->notifyWithMessage(notification::kSelectedLayerChange);
    EXPECT_EQ(panel.paramBankLabel(1)->text(), "Trim");

    // Line 6 lists the names of the parameter buttons of the chosen F key.
    QNLControl* line6 = controller->modelData()->displayForKeysetLayerGroupAtIndex(
        controller->selectedKeyset(), controller->selectedLayer(), controller->constantServer().lcdDisplayGroupID(), 6);
    ASSERT_TRUE(line6);
    // With this action the line's text depends on the chosen F key and is not fixed.
    line6->adoptAction(std::make_unique<QNLFramoraLCDDisplayButtonNameAction>(line6));
    // F2 is parameter bank 1, so its five buttons are 1 * 5 + 0 to 1 * 5 + 4, that is 5 to 9, and
    // they are named P6 to P10.
    for (int i = 0; i < 5; ++i)
        dataControl(39, 5 + i)->setUserName("P" + std::to_string(i + 6));
    ui::QNL_Framora_LCD_Display* lines = panel.lcdLines();
    ASSERT_TRUE(lines && lines->cellWithTag(6));
    // Copied while F1 is still chosen, so it holds the title that must change later.
    const QString before = lines->cellWithTag(6)->title;

    // Clearing F2's name in the inspector shows "F2"; choosing F2 re-titles
    // line 6 with F2's parameter buttons.
    clickCell(panel.matrixWithTag(46), 1);
    // The notice carries only the new name and no control. It reaches F2 because the click just
    // before made F2 the selected control.
    NotificationCenter::defaultCenter().post(notification::kUserNameChange, nullptr,
                                             UserInfo().set(notification_key::kString, std::string()));
    EXPECT_EQ(f2->userName(), "");
    // The model keeps the empty name; only the label falls back to the key's standard one.
    EXPECT_EQ(panel.paramBankLabel(1)->text(), "F2");
    const QString after = lines->cellWithTag(6)->title;
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.contains("P6")) << after.toStdString();
}

TEST_F(FramoraWindowTest, MarkedButtonsMakeAGroupInTheSheetOnThePanel)
{
    QNL_FramoraWindowController& panel = openPanel();
    auto* buttons = dynamic_cast<QNLFramoraLCDButtonMatrix*>(panel.matrixWithTag(44));
    ASSERT_TRUE(buttons);
    // Ctrl (Command) picks a button as Shift does, and a second pick drops it.
    for (bool marked : { true, false }) {
        // Cleared before each click, so the count covers that click alone. Button 12 ends unmarked
        // and must be absent from the group made below.
        notes.clear();
        clickCell(buttons, 12, Qt::ControlModifier);
        EXPECT_EQ(notes.count("QNLFRBtnSelChg"), 1);
        EXPECT_EQ(buttons->cellWithTag(12)->image.endsWith("_sel_off"), marked);
    }
    // The panel is still in bank 0, so these cell numbers are also the button numbers that the
    // driver is sent at the end.
    for (int cell : { 4, 7, 9 }) {
        notes.clear();
        clickCell(buttons, cell, Qt::ShiftModifier);
        EXPECT_EQ(notes.count("QNLFRBtnSelChg"), 1) << cell;
        EXPECT_TRUE(buttons->cellWithTag(cell)->image.endsWith("_sel_off")) << cell;
    }
    // Texts and icons on some buttons, and a lit cell, for the picture.
    for (int i : { 0, 4, 12 }) {
        QNLControl* display = controller->modelData()->displayForKeysetLayerGroupAtIndex(
            controller->selectedKeyset(), controller->selectedLayer(), 3, i);
        display->adoptAction(std::make_unique<QNLFramoraLCDButtonDisplayTextAction>(display, "Clip\nIn\n" + std::to_string(i)));
    }
    for (int i : { 7, 21, 33 }) {
        QNLControl* display = controller->modelData()->displayForKeysetLayerGroupAtIndex(
            controller->selectedKeyset(), controller->selectedLayer(), 3, i);
        display->adoptAction(std::make_unique<QNLFramoraLCDButtonDisplayIconAction>(display, i % 40));
    }
    QNLControl* line6 = controller->modelData()->displayForKeysetLayerGroupAtIndex(
        controller->selectedKeyset(), controller->selectedLayer(), controller->constantServer().lcdDisplayGroupID(), 6);
    ASSERT_TRUE(line6);
    line6->adoptAction(std::make_unique<QNLLCDDisplayTextAction>(line6, "Clip Bank 1"));
    // A click without a modifier selects and lights its button but leaves the marks on 4, 7 and 9,
    // which the new group depends on.
    clickCell(buttons, 15);
    EXPECT_EQ(buttons->cellWithTag(15)->state, 1);
    EXPECT_TRUE(controller->framoraMenuActive()) << "the Framora menu joins while the panel is main";

    bool pictured = false;
    bool sheetPictured = false;
    // Pictures of several windows may be reported, so each flag is set by its own file name and
    // stays set.
    QObject::connect(pictures.get(), &ui::WindowPictures::pictureWritten, [&](const QString& path) {
        pictured = pictured || path.endsWith("/QNLVYR7kFramoraWindPos.png");
        sheetPictured = sheetPictured || path.endsWith("/groupNamePanel.png");
    });
    // Closing hides the window and does not destroy it: the same panel is shown again by the menu
    // item and used to the end of the test.
    panel.close();
    choosePanel();
    EXPECT_TRUE(panel.window().isVisible()) << "shown again";
    EXPECT_TRUE(waitForQt([&] { return pictured; })) << "the panel leaves its picture";
    EXPECT_TRUE(savePicture(panel.window(), "QNLVYR7kFramoraWindPos-marked"));

    auto& grouping = controller->grouping();
    QNLMenuItem* newGroup =
        grouping.framoraMenu().itemWithActionAndTag(QNLMenuAction::HandleFramoraMenuItems, VYR7kFramoraGrouping::kNewGroupTag);
    ASSERT_TRUE(newGroup);
    // The item must be enabled before it is performed, and the marked buttons are what enables it.
    ASSERT_TRUE(controller->validateMenuItem(*newGroup)) << "buttons are marked";
    controller->userEvent([&] { controller->performMenuItem(*newGroup); });
    QDialog* sheet = nullptr;
    // The sheet's widget is looked up again on each try, since it may not exist until the event
    // loop has run; sheet keeps the last result.
    ASSERT_TRUE(waitForQt([&] {
        sheet = qobject_cast<QDialog*>(ui::QtDialogs::widgetForIdentity(grouping.groupNamePanel()));
        return sheet && sheet->isVisible();
    }));
    EXPECT_EQ(sheet->parentWidget(), &panel.window()) << "the sheet is the panel's";
    auto* field = sheet->findChild<QLineEdit*>("groupNameField");
    ASSERT_TRUE(field);
    field->clear();
    QTest::keyClicks(field, "G1");
    // Typing in the Qt field has to reach the grouping's own field as well.
    EXPECT_EQ(grouping.groupNameField().text(), "G1");
    EXPECT_TRUE(waitForQt([&] { return sheetPictured; })) << "the sheet on the panel leaves its picture";
    EXPECT_TRUE(savePicture(panel.window(), "QNLVYR7kFramoraWindPos-sheet", { sheet }));
    ASSERT_TRUE(tests::clickButton(sheet, "OK"));
    // 20 bytes in five 32-bit words, lowest byte first: 3 for the number of buttons, then 0, then
    // buttons 4, 7 and 9. Button 12, picked and dropped, and button 15, only clicked, are not
    // among them.
    EXPECT_EQ(sent("CrCG"), "CrCG 20 0300000000000000040000000700000009000000");
}

TEST_F(FramoraWindowTest, AClickOnAButtonsRimSelectsTheButtonAndOnItsTextTheDisplay)
{
    QNL_FramoraWindowController& panel = openPanel();
    QWidget& window = panel.window();
    ui::Matrix* buttons = panel.matrixWithTag(44);
    ASSERT_TRUE(buttons);
    // Bank 2 starts at 80, so position 0 is control 80 and position 39 is control 119.
    clickCell(panel.bankSelectorMatrix(), 2);
    for (int i = 0; i < int(buttons->cells().size()); ++i) {
        // cellFrame takes the cell's place in the list, while the expected numbers come from its
        // tag, so the two are kept apart.
        const int position = buttons->cells()[std::size_t(i)].tag;
        SCOPED_TRACE(testing::Message() << "button " << position);
        // The frame is moved into window coordinates because the clicks go to the window at a
        // point. What lies on top there decides the outcome, and that is what this test is about.
        const QRect cell = buttons->cellFrame(i).translated(buttons->mapTo(&window, QPoint(0, 0)));

        tests::clickInWindow(&window, cell.center());
        EXPECT_TRUE(controller->displaySelected());
        EXPECT_EQ(controller->selectedDisplayGroup(), 3);
        EXPECT_EQ(controller->selectedDisplay(), 80 + position);

        // Two pixels below the cell's top edge is still inside the button but outside the display
        // view that covers its middle. This click must also end the display selection made just
        // above.
        tests::clickInWindow(&window, QPoint(cell.center().x(), cell.top() + 2));
        EXPECT_FALSE(controller->displaySelected());
        EXPECT_EQ(onscreen(), std::make_pair(44, 80 + position));
    }
}

TEST_F(FramoraWindowTest, AColourChosenInTheInspectorShowsOnTheButtonsCellInItsBank)
{
    QNL_FramoraWindowController& panel = openPanel();
    auto* buttons = dynamic_cast<QNLFramoraLCDButtonMatrix*>(panel.matrixWithTag(44));
    ASSERT_TRUE(buttons);
    clickCell(panel.bankSelectorMatrix(), 2);
    clickCell(buttons, 5);
    // 2 * 40 + 5 = 85. The colour notices below name no control and act on the selected one, so
    // the test stops here if the selection is wrong.
    ASSERT_EQ(data(), std::make_pair(36, 85));
    // Both notices carry colour 3, each under its own key. The on colour ends up in the cell's
    // alternate picture, the off colour in its normal one.
    for (const auto& [name, colourKey] : { std::pair { notification::kColorChange, notification_key::kColor },
                                           std::pair { notification::kOffColorChange, notification_key::kOffColor } })
        NotificationCenter::defaultCenter().post(name, nullptr, UserInfo().set(colourKey, std::int64_t(3)));
    const auto* button = dynamic_cast<const QNLFramoraLCDButtonControl*>(dataControl(36, 85));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->onColor(), 3);
    EXPECT_EQ(buttons->cellWithTag(5)->alternateImage, "lcd_button_brt_red_on");
    EXPECT_EQ(buttons->cellWithTag(5)->image, "lcd_button_brt_red");
}

TEST_F(FramoraWindowTest, TheModelReadsTheBanksOfThePanelOnlyWhileItLives)
{
    startController();
    {
        // Declared before the panel, so the layout is destroyed after the panel that was built
        // from it.
        ui::WindowLayout layout;
        QNL_FramoraWindowController panel(layout, *controller);
        EXPECT_EQ(QNL_FramoraController::defaultFramoraController(), &panel);
        // Values other than 0 are needed here: the readers return 0 without a panel, so 6 and 2
        // can only come from this one.
        panel.setParamBank(6);
        panel.setActionBank(2);
        EXPECT_EQ(QNL_FramoraController::currentParamBank(), 6);
        EXPECT_EQ(QNL_FramoraController::currentActionBank(), 2);
    }
    // The panel's end must clear the default controller. The readers then give 0 for both banks
    // and neither keep the last values nor follow a pointer to the destroyed panel.
    EXPECT_EQ(QNL_FramoraController::defaultFramoraController(), nullptr);
    EXPECT_EQ(QNL_FramoraController::currentParamBank(), 0);
    EXPECT_EQ(QNL_FramoraController::currentActionBank(), 0);
}

} // namespace
} // namespace editor::views
