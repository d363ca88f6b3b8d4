// The expander window: made once by the controller and toggled; its
// channel matrices select with the bank added, its bank selector changes
// the bank and alone posts the bank change, a control selected on the
// surface shows its bank; the LCD buttons show their colours (a code that
// is not a colour as none) and their texts, redrawn for the right renames.
#include "editor/views/ExpanderController.h"

#include "editor/app/QNLNotificationNames.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLModelData.h"
#include "editor/ui/ImageStore.h"
#include "editor/ui/WindowPictures.h"
#include "editor/views/QNLBankSelectMatrix.h"
#include "editor/views/QNLBankTextMatrix.h"
#include "editor/views/QNLChannelMatrix.h"
#include "editor/views/QNLLCDButtonControlMatrix.h"
#include "editor/views/QNLWindow.h"
#include "editor/views/QNL_LCD_Button_Display.h"
#include "platform/app/NotificationCenter.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QTest>

#include <array>
#include <map>
#include <set>

namespace editor::views {
namespace {

// Opens the expander through the controller and drives it by clicks, surface messages and posted
// notifications, checking the window against the controller's selection. A cell's tag runs from 0
// to 7 in each bank and the model's index is bank * 8 + tag, so cell 3 in bank 2 is control 19.
// The window, its LCD button matrix and the controller each report a bank, and the tests check
// that these agree. Tests that need special colours or texts start the controller and change the
// model before they call open().
constexpr int kMutes = 23;          // on-screen; data group 16
constexpr int kLCDButtons = 40;     // on-screen; data group 32
constexpr int kLCDButtonData = 32;
// The same number serves for the model lookup and for the display group the controller reports as
// selected, unlike the buttons, which are 40 on screen and 32 in the model.
constexpr int kButtonDisplays = 2;  // data display group
constexpr int kEncodersA = 33;      // data group of the Spanlo encoders A

class ExpanderWindowTest : public tests::EditorTest {
protected:
    // The window's pictures from the build tree's bundle.
    void SetUp() override { ui::ImageStore::setBundle(&editorBundle()); }
    // The bundle is set through a static call, so it would stay set for later tests if it were not
    // taken back here.
    void TearDown() override { ui::ImageStore::setBundle(nullptr); }

    ExpanderController& open()
    {
        if (!controller) {
            startDriverStandIn();
            startController();
        }
        controller->openExpanderWindow();
        auto* expander = dynamic_cast<ExpanderController*>(controller->expanderWindow());
        if (!expander)
            throw std::runtime_error("the expander's window is not the expander controller");
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&expander->widget()));
        return *expander;
    }

    // The lit cells of one matrix.
    static std::set<int> litCells(const ui::Matrix& matrix)
    {
        std::set<int> lit;
        // The shared helper takes several matrices and gives the group with each lit cell. With
        // one matrix the group says nothing new and is dropped.
        for (const auto& [group, cell] : tests::litCells(std::array { &matrix }))
            lit.insert(cell);
        return lit;
    }

    static std::vector<QString> titles(const ui::Matrix& matrix)
    {
        std::vector<QString> result;
        for (const ui::MatrixCell& cell : matrix.cells())
            result.push_back(cell.title);
        return result;
    }

    // The keyset and layer are read at each call, so the result follows the controller's
    // selection. The index counts through the banks: 10 is position 2 of bank 1.
    QNLControl* control(int dataGroup, int index) const
    {
        return controller->modelData()->controlForKeysetLayerGroupAtIndex(
            controller->selectedKeyset(), controller->selectedLayer(), dataGroup, index);
    }

    // Displays have a lookup and group numbers of their own, but the index counts through the
    // banks as it does for controls.
    QNLControl* buttonDisplay(int index) const
    {
        return controller->modelData()->displayForKeysetLayerGroupAtIndex(
            controller->selectedKeyset(), controller->selectedLayer(), kButtonDisplays, index);
    }

    // Goes by the selection's data group and index, not the on-screen ones, so comparing the name
    // also checks the mapping between the two. It is empty if the model has no such control.
    std::string selectedName() const
    {
        const QNLControl* c = control(controller->modelDataGroupIndex(), controller->modelDataControlIndex());
        return c ? c->name() : std::string();
    }
};

TEST_F(ExpanderWindowTest, TheControllerMakesTheFramelessWindowOnceAndTogglesIt)
{
    bool pictured = false;
    // Connected before the window is opened, since the picture follows its first paint and the
    // signal would otherwise be missed.
    QObject::connect(pictures.get(), &ui::WindowPictures::pictureWritten,
                     [&](const QString& path) { pictured = pictured || path.endsWith("/QNLExpWindPos.png"); });
    ExpanderController& expander = open();
    EXPECT_EQ(expander.nibName(), "VYR7kX");
    EXPECT_EQ(expander.frameAutosaveName(), "QNLExpWindPos");
    EXPECT_TRUE(expander.widget().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(waitForQt([&] { return pictured; })) << "the window leaves its picture";

    // Its layout: eleven channel rows and the LCD buttons of eight cells,
    // eight button views, a selector of four banks and two number rows.
    for (int group : { 23, 24, 25, 26, 27, 28, 38, 39, 40, 41, 42, 43 }) {
        const QNLChannelMatrix* matrix = expander.matrixWithTag(group);
        ASSERT_NE(matrix, nullptr) << "group " << group;
        EXPECT_EQ(matrix->cells().size(), 8u) << "group " << group;
    }
    // The LCD buttons are one of the channel matrices too: the lookup by tag 40 and the accessor
    // must give the same object.
    EXPECT_EQ(expander.matrixWithTag(kLCDButtons), expander.lcdButtonMatrix());
    for (int position = 0; position < 8; ++position) {
        ASSERT_NE(expander.lcdButtonDisplay(position), nullptr) << position;
        EXPECT_EQ(expander.lcdButtonDisplay(position)->displayIndex(), position);
    }
    ASSERT_NE(expander.bankSelectorMatrix(), nullptr);
    EXPECT_EQ(expander.bankSelectorMatrix()->cells().size(), 4u) << "32 channels";
    ASSERT_NE(expander.bankTextMatrix1(), nullptr);
    ASSERT_NE(expander.bankTextMatrix2(), nullptr);

    // Without a frame, a right click gives the editor's menu, whose Window
    // menu closes the window.
    QMenu* menu = tests::rightClickMenu(&expander.widget(), QPoint(10, 10), kEditorPatience);
    ASSERT_TRUE(menu);
    // The menu is put away so that no popup is left open over the window while it is toggled
    // below.
    menu->hide();

    controller->openExpanderWindow();
    EXPECT_FALSE(expander.isVisible()) << "the key window closes";
    EXPECT_FALSE(expander.widget().isVisible());
    controller->openExpanderWindow();
    // The address is compared with the one from the first opening, which shows that closing hid
    // the window and did not destroy its controller.
    EXPECT_EQ(controller->expanderWindow(), &expander) << "the controller is reused";
    EXPECT_TRUE(expander.widget().isVisible());
}

TEST_F(ExpanderWindowTest, ADragStopsWithTheWindowsTopAtTheScreensTop)
{
    ExpanderController& expander = open();
    ExpanderWindow& window = expander.widget();
    auto* background = window.findChild<QNLBGView*>();
    ASSERT_NE(background, nullptr);
    window.move(200, 150);
    // A move may take effect only after events have run, and the drag is reckoned from this
    // position, so it is confirmed first.
    ASSERT_TRUE(waitForQt([&] { return window.pos() == QPoint(200, 150); }));
    // Grabbed by its body, where no control lies.
    const QPoint grab(30, 20);
    // The press below is sent straight to the background. This makes sure that a user's press at
    // the same point would land there too and not on a control.
    ASSERT_EQ(window.childAt(grab), background);
    QTest::mousePress(background, Qt::LeftButton, Qt::NoModifier, grab);
    // The grab point is kept in window coordinates and taken off each pointer position: (500, 300)
    // less (30, 20) gives the origin (470, 280).
    EXPECT_EQ(window.initialLocation(), grab);

    const int screenTop = QGuiApplication::primaryScreen()->geometry().top();
    // The rows are steps of one drag and run in order. In the second, the pointer 300 above the
    // screen would put the window's top at 320 above it, so y is held at the screen's top while x
    // still follows to 400 - 30 = 370. The third shows that the hold ends once the pointer comes
    // down again.
    struct Case {
        QPoint pointer, origin;
    } cases[] = {
        { QPoint(500, 300), QPoint(470, 280) },
        { QPoint(400, screenTop - 300), QPoint(370, screenTop) }, // its top stops at the screen's
        { QPoint(400, screenTop + 220), QPoint(370, screenTop + 200) }, // below, it follows
    };
    for (const Case& c : cases) {
        // The reckoned origin is checked before the window moves and its real position after, so a
        // failure tells a wrong sum from a move that did not happen.
        EXPECT_EQ(window.dragOrigin(c.pointer), c.origin);
        tests::dragTo(background, c.pointer);
        EXPECT_EQ(window.frameGeometry().topLeft(), c.origin) << c.pointer.x() << "," << c.pointer.y();
    }
    // The window has moved since the press, so the release point is worked out afresh from where
    // the pointer now is.
    QTest::mouseRelease(background, Qt::LeftButton, Qt::NoModifier, background->mapFromGlobal(QCursor::pos()));
}

TEST_F(ExpanderWindowTest, AClickOnAButtonsRimSelectsTheButtonAndOnItsTextTheDisplay)
{
    ExpanderController& expander = open();
    ExpanderWindow& window = expander.widget();
    QNLLCDButtonControlMatrix& buttons = *expander.lcdButtonMatrix();
    // Bank 1 makes position and index differ: button 3 must select 11. In bank 0 a forgotten bank
    // offset would go unnoticed.
    tests::clickCell(*expander.bankSelectorMatrix(), 1);
    for (int i = 0; i < int(buttons.cells().size()); ++i) {
        // The frame is found by the cell's place in the list, but the text view and the expected
        // index go by its tag, so the two must be kept apart.
        const int position = buttons.cells()[std::size_t(i)].tag;
        SCOPED_TRACE(testing::Message() << "button " << position);
        // cellFrame is in the matrix's own coordinates. The text view's geometry and the two click
        // points need the window's.
        const QRect cell = buttons.cellFrame(i).translated(buttons.mapTo(&window, QPoint(0, 0)));
        ASSERT_TRUE(cell.contains(expander.lcdButtonDisplay(position)->geometry())) << "the text lies on the button";

        tests::clickInWindow(&window, cell.center());
        EXPECT_TRUE(controller->displaySelected());
        EXPECT_EQ(controller->selectedDisplayGroup(), kButtonDisplays);
        EXPECT_EQ(controller->selectedDisplay(), 8 + position);

        // Two pixels below the cell's top edge lies the rim, which the text view leaves free.
        tests::clickInWindow(&window, QPoint(cell.center().x(), cell.top() + 2));
        EXPECT_FALSE(controller->displaySelected());
        EXPECT_EQ(controller->selectedGroup(), kLCDButtons);
        EXPECT_EQ(controller->selectedControl(), 8 + position);
        EXPECT_EQ(litCells(buttons), std::set<int> { position });
    }
}

TEST_F(ExpanderWindowTest, TheBankSelectorKeepsTheChannelSelectedAndAloneAnnouncesTheBank)
{
    ExpanderController& expander = open();
    QNLChannelMatrix& mutes = *expander.matrixWithTag(kMutes);
    tests::clickCell(mutes, 3);
    ASSERT_EQ(controller->selectedControl(), 3);
    EXPECT_EQ(selectedName(), "Mute 4");

    std::vector<std::int64_t> announced;
    // An observation without a bank is recorded as -1 and so fails the comparison. The callback
    // writes to a local vector, so the observer is removed at the end of the test.
    platform::app::NotificationCenter::defaultCenter().addObserver(
        notification::kBankChange, platform::app::kAnySender, this,
        [&](const platform::app::Notification& n) { announced.push_back(n.userInfo.intValue("QNLBank").value_or(-1)); });
    tests::clickCell(*expander.bankSelectorMatrix(), 2);
    EXPECT_EQ(expander.bank(), 2);
    EXPECT_EQ(controller->bank(), 2) << "the controller's bank";
    EXPECT_EQ(controller->selectedGroup(), kMutes);
    // The position is kept and the new bank added: 2 * 8 + 3 = 19. Names count from 1, hence Mute
    // 20.
    EXPECT_EQ(controller->selectedControl(), 19);
    EXPECT_EQ(selectedName(), "Mute 20");
    const std::vector<QString> channels { "17", "18", "19", "20", "21", "22", "23", "24" };
    EXPECT_EQ(titles(*expander.bankTextMatrix1()), channels);
    EXPECT_EQ(titles(*expander.bankTextMatrix2()), channels);
    EXPECT_EQ(litCells(*expander.bankSelectorMatrix()), std::set<int> { 2 });
    // The selected control has changed but its cell has not, since 19 - 2 * 8 is 3 again.
    EXPECT_EQ(litCells(mutes), std::set<int> { 3 });
    EXPECT_EQ(announced, std::vector<std::int64_t> { 2 });
    EXPECT_EQ(expander.lcdButtonMatrix()->bank(), 2);

    // The same bank again does nothing.
    tests::clickCell(*expander.bankSelectorMatrix(), 2);
    // The one entry is that of the first click on bank 2, so the second click announced nothing.
    EXPECT_EQ(announced.size(), 1u);
    EXPECT_EQ(controller->selectedControl(), 19);

    // Bank 1: a click on cell 4 selects control 12.
    tests::clickCell(*expander.bankSelectorMatrix(), 1);
    tests::clickCell(mutes, 4);
    EXPECT_EQ(controller->selectedControl(), 12);
    EXPECT_EQ(selectedName(), "Mute 13");
    EXPECT_EQ(litCells(mutes), std::set<int> { 4 });

    // A click on the text of button 2 in bank 1 selects display 10.
    QNL_LCD_Button_Display& view = *expander.lcdButtonDisplay(2);
    tests::clickAt(&view, view.rect().center());
    EXPECT_TRUE(controller->displaySelected());
    EXPECT_EQ(controller->selectedDisplayGroup(), kButtonDisplays);
    EXPECT_EQ(controller->selectedDisplay(), 10);
    EXPECT_TRUE(view.isSelected());
    EXPECT_TRUE(litCells(mutes).empty()) << "a display selected: no control lit";
    platform::app::NotificationCenter::defaultCenter().removeObserversOf(this);
}

TEST_F(ExpanderWindowTest, AControlTouchedOnTheSurfaceShowsItsBankWithoutAnnouncingIt)
{
    ExpanderController& expander = open();
    // Forgets what opening the window recorded, so that the count of bank changes below covers the
    // surface's message alone.
    notes.clear();
    // Mute 22: data group 16, control 21.
    ASSERT_TRUE(sendToEditor("QCtl", tests::controlState(16, 21, 0, 1)));
    // The message is handled while events run, so its effect is waited for. Control 21 lies in
    // bank 21 / 8 = 2, at cell 21 - 16 = 5.
    ASSERT_TRUE(waitForQt([&] { return expander.bank() == 2; }));
    EXPECT_EQ(controller->selectedGroup(), kMutes);
    EXPECT_EQ(controller->selectedControl(), 21);
    EXPECT_EQ(litCells(*expander.matrixWithTag(kMutes)), std::set<int> { 5 });
    EXPECT_EQ(litCells(*expander.bankSelectorMatrix()), std::set<int> { 2 });
    EXPECT_EQ(titles(*expander.bankTextMatrix1()).front(), "17");
    EXPECT_EQ(notes.count("QNLBankChange"), 0);
    EXPECT_EQ(expander.lcdButtonMatrix()->bank(), 2) << "the buttons show the channels the numbers name";

    // A control of another group leaves the bank.
    ASSERT_TRUE(sendToEditor("QCtl", tests::controlState(5, 0, 0, 1)));
    // The bank is expected to stay, so it cannot show that the message has arrived. The selection
    // leaving the mutes does.
    ASSERT_TRUE(waitForQt([&] { return controller->selectedGroup() != kMutes; }));
    EXPECT_EQ(expander.bank(), 2);
    EXPECT_TRUE(litCells(*expander.matrixWithTag(kMutes)).empty());
}

TEST_F(ExpanderWindowTest, TheLCDButtonsShowTheirColoursAndAColourThatIsNoneAsNone)
{
    // Button 2 of bank 0 and button 10 (bank 1, position 2) in the model.
    startDriverStandIn();
    startController();
    // The cast gives access to the two colours of a button and yields null for any other kind of
    // control, which the assertion below catches.
    auto* first = dynamic_cast<QNLMultiColorButtonControl*>(control(kLCDButtonData, 2));
    auto* second = dynamic_cast<QNLMultiColorButtonControl*>(control(kLCDButtonData, 10));
    ASSERT_TRUE(first && second);
    // The colours go into the model before the window is opened, so that its first filling with
    // bank 0 already has to deal with them.
    first->setOnColor(1);
    first->setOffColor(9); // archived out of range
    second->setOnColor(3);
    second->setOffColor(4);
    ExpanderController& expander = open();
    const QNLLCDButtonControlMatrix& buttons = *expander.lcdButtonMatrix();
    // Gives a copy of the cell as it is at the moment of the call, so a copy from before a change
    // can be compared with a later one. The tag must be one the matrix has, since the result is
    // dereferenced.
    auto cell = [&](int tag) { return *buttons.cellWithTag(tag); };
    // The alternate image carries the on colour and the plain image the off colour, so the two
    // codes of one button are checked apart.
    EXPECT_EQ(cell(2).alternateImage, "lcd_button_brt_grn_on");
    EXPECT_EQ(cell(2).image, "lcd_button_none") << "a colour code 9 draws as none";

    tests::clickCell(*expander.bankSelectorMatrix(), 1);
    // The same cell now stands for button 8 + 2 = 10, with on colour 3 and off colour 4.
    EXPECT_EQ(cell(2).alternateImage, "lcd_button_brt_red_on");
    EXPECT_EQ(cell(2).image, "lcd_button_dk_orng");

    // Colour notifications for the group: the cell of the index mod 8.
    struct Case {
        // Name and key go in pairs: the on colour's pair is checked on the alternate image, the
        // off colour's on the plain one.
        const char* name;
        const char* key;
        // Bank 1 is shown during all rows, but only the remainder picks the cell: 13 gives cell 5,
        // and 6 gives cell 6.
        std::int64_t group, index, colour;
        int cell;
        // With nullptr the cell must keep both images it had before the post.
        const char* image;
        bool alternate;
    } cases[] = {
        { "QNLDispColorChange", "QNLColor", kLCDButtons, 13, 5, 5, "lcd_button_brt_orng_on", true },
        { "QNLDispOffColorChange", "QNLOffColor", kLCDButtons, 6, 0, 6, "lcd_button_dk_grn", false },
        { "QNLDispOffColorChange", "QNLOffColor", kLCDButtons, 7, -3, 7, "lcd_button_none", false },
        { "QNLDispColorChange", "QNLColor", kLCDButtons, 1, 1000, 1, "lcd_button_none_on", true },
        { "QNLDispColorChange", "QNLColor", kMutes, 0, 2, 0, nullptr, true }, // another group: no change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.index));
        const ui::MatrixCell before = cell(c.cell);
        platform::app::NotificationCenter::defaultCenter().post(
            c.name, controller.get(),
            platform::app::UserInfo().set("QNLGroupID", c.group).set("QNLControlIndex", c.index).set(c.key, c.colour));
        // Read straight after the post without running events, so the cell must have changed by
        // the time post returns.
        const ui::MatrixCell after = cell(c.cell);
        if (!c.image) {
            EXPECT_EQ(after.image, before.image);
            EXPECT_EQ(after.alternateImage, before.alternateImage);
        } else {
            EXPECT_EQ((c.alternate ? after.alternateImage : after.image).toStdString(), c.image);
        }
    }
}

TEST_F(ExpanderWindowTest, AButtonsTextIsLaidOutForItsLinesAndOnlyTextFunctionsAreDrawn)
{
    startDriverStandIn();
    startController();
    struct Case {
        int display;
        std::unique_ptr<QNLAction> function;
    };
    // setAction is given a bare pointer, so the vector keeps the functions alive while the views
    // are painted and measured.
    std::vector<Case> cases;
    cases.push_back({ 0, std::make_unique<QNLLCDDisplayTextAction>(nullptr, "WWW\nWWW\nWWW") });
    cases.push_back({ 1, std::make_unique<QNLSpanloLCDButtonDisplayTextAction>(nullptr, "WWW") });
    cases.push_back({ 2, std::make_unique<QNLLCDDisplayButtonNameAction>(nullptr) });
    for (const Case& c : cases) {
        QNLControl* display = buttonDisplay(c.display);
        ASSERT_NE(display, nullptr);
        display->setAction(c.function.get());
    }
    ExpanderController& expander = open();
    QNL_LCD_Button_Display& three = *expander.lcdButtonDisplay(0);
    QNL_LCD_Button_Display& one = *expander.lcdButtonDisplay(1);
    QNL_LCD_Button_Display& names = *expander.lcdButtonDisplay(2);
    ASSERT_TRUE(waitForQt([&] { return three.isVisible(); }));
    const int w = three.width();
    const int h = three.height();
    // The regions follow the text: three lines should put ink in the upper and the lower third,
    // while short lines leave both outer quarters empty if they are centred. Text set against the
    // left edge would show up in the left quarter.
    const QRect top(0, 0, w, h / 3);
    // Measured back from the lower edge, so the strip still touches the bottom when the height
    // does not divide by three.
    const QRect bottom(0, h - h / 3, w, h / 3);
    const QRect left(0, 0, w / 4, h);
    const QRect right(w - w / 4, 0, w / 4, h);
    EXPECT_GT(tests::drawnPixels(three, top), 0) << "three lines reach the top";
    EXPECT_GT(tests::drawnPixels(three, bottom), 0) << "the last line sits on the bottom";
    EXPECT_EQ(tests::drawnPixels(three, left), 0) << "centred";
    EXPECT_EQ(tests::drawnPixels(three, right), 0) << "centred";
    EXPECT_GT(tests::drawnPixels(one, bottom), 0) << "one line is drawn inside the view";
    EXPECT_GT(tests::drawnPixels(one, QRect(0, 0, w, h)), 0);
    EXPECT_EQ(tests::drawnPixels(names, QRect(0, 0, w, h)), 0) << "button names draw no text";
}

TEST_F(ExpanderWindowTest, ARenamedEncoderRedrawsTheButtonThatListsItOnlyInItsBank)
{
    startDriverStandIn();
    startController();
    // Display 10 (bank 1, position 2) lists the encoders A on line 2.
    QNLControl* display = buttonDisplay(10);
    ASSERT_NE(display, nullptr);
    const QNLSpanloDisplayEncoderNameAction names(display, -1, kEncodersA, -1);
    display->setAction(&names);
    ExpanderController& expander = open();
    tests::PaintCounter counter;
    // The filter sees the paint events of each view, so a redraw is noticed even if the pixels
    // come out the same.
    for (int position = 0; position < 8; ++position)
        expander.lcdButtonDisplay(position)->installEventFilter(&counter);
    // The index is the display's own: display 10 lists the encoder at index 10 of the group, which
    // is why renaming encoder 11 further down must redraw nothing.
    QNLControl* encoder = control(kEncodersA, 10);
    ASSERT_NE(encoder, nullptr);

    // Gives the positions redrawn by one renaming. Pending events are run first, so paints left
    // over from opening the window or changing the bank are not counted. Events are run again
    // after the controller has been told, because a requested repaint is carried out only then.
    // The encoder is captured by reference, so the last call renames the one assigned just before
    // it.
    auto rename = [&](const std::string& name) {
        QApplication::processEvents();
        counter.paints.clear();
        encoder->setUserName(name);
        controller->notifyOfControlUserNameChange(encoder);
        QApplication::processEvents();
        std::set<int> redrawn;
        for (int position = 0; position < 8; ++position)
            if (counter.paints.count(expander.lcdButtonDisplay(position)))
                redrawn.insert(position);
        return redrawn;
    };
    EXPECT_TRUE(rename("Gain").empty()) << "bank 0 shows display 2, which lists nothing";
    tests::clickCell(*expander.bankSelectorMatrix(), 1);
    // In bank 1, display 10 is at position 10 - 8 = 2, and the seven other views must stay
    // untouched.
    EXPECT_EQ(rename("Trim"), std::set<int> { 2 });
    // An encoder of the same group at another index: no redraw.
    encoder = control(kEncodersA, 11);
    EXPECT_TRUE(rename("Pan").empty());
}

TEST_F(ExpanderWindowTest, TheWindowIsPicturedWithALitChannelAndButtonTexts)
{
    startDriverStandIn();
    startController();
    const char* texts[] = { "Kick", "Snare", "Hat\nOpen", "Tom 1", "Tom 2", "Bass\nDI\nAmp", "Keys", "Vox" };
    std::vector<std::unique_ptr<QNLAction>> functions;
    for (int position = 0; position < 8; ++position) {
        functions.push_back(std::make_unique<QNLSpanloLCDButtonDisplayTextAction>(nullptr, texts[position]));
        buttonDisplay(position)->setAction(functions.back().get());
        auto* button = dynamic_cast<QNLMultiColorButtonControl*>(control(kLCDButtonData, position));
        ASSERT_NE(button, nullptr);
        // Seven codes serve eight buttons: positions 0 to 6 take their own number and position 7
        // takes 0 again. On and off share a code, so a button keeps its colour when it is lit.
        button->setOffColor(position % 7);
        button->setOnColor(position % 7);
    }
    ExpanderController& expander = open();
    tests::clickCell(*expander.matrixWithTag(kMutes), 3);
    tests::clickCell(*expander.lcdButtonMatrix(), 5);
    ASSERT_EQ(litCells(*expander.lcdButtonMatrix()), std::set<int> { 5 });
    EXPECT_TRUE(litCells(*expander.matrixWithTag(kMutes)).empty()) << "one control is selected";
    // Selecting LCD button 5 put the mute out, so it is clicked again to have a lit channel in the
    // picture.
    tests::clickCell(*expander.matrixWithTag(kMutes), 3);

    // Shown again, the window leaves its picture as it is now; and this
    // stage's own, which no other test's showing replaces.
    bool pictured = false;
    // Connected only now, so a picture already written at the first opening does not count.
    QObject::connect(pictures.get(), &ui::WindowPictures::pictureWritten,
                     [&](const QString& path) { pictured = pictured || path.endsWith("/QNLExpWindPos.png"); });
    // The window is open, so this call closes it and the next one shows it again, which makes the
    // writer take a new picture.
    controller->openExpanderWindow();
    ASSERT_FALSE(expander.isVisible());
    controller->openExpanderWindow();
    EXPECT_TRUE(waitForQt([&] { return pictured; }));
    // The selection outlives closing and reopening, so the new picture shows the lit mute.
    EXPECT_EQ(litCells(*expander.matrixWithTag(kMutes)), std::set<int> { 3 });
    EXPECT_TRUE(savePicture(expander.widget(), "QNLExpWindPos-lit"));
}

} // namespace
} // namespace editor::views
