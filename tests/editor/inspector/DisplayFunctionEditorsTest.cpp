// The display-function editors as widgets: each change puts a new function
// of the editor's kind (or none) into the container and reports the edit,
// and "QNLNewActionSelected" shows the container's function again.

#include "editor/inspector/InspectorController.h"
#include "editor/inspector/InspectorPanel.h"
#include "editor/inspector/QNLActionContainer.h"
#include "editor/inspector/QNLDisplayControlNameActionEditorView.h"
#include "editor/inspector/QNLDisplayFunctionEditors.h"
#include "editor/inspector/QNLDisplayTextActionEditorView.h"
#include "editor/inspector/QNLFramoraLCDButtonDisplayIconActionEditorView.h"

#include "editor/app/QNLNotificationNames.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/TargetIDRegistry.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/ImageStore.h"
#include "editor/ui/Matrix.h"
#include "editor/ui/RomIconNames.h"
#include "editor/ui/TabView.h"
#include "editor/ui/TaggedControls.h"
#include "editor/ui/WindowPictures.h"
#include "platform/app/NotificationCenter.h"
#include "editor/model/QNLStandardActionTypes.h"
#include "ipc/ArchiveKeys.h"
#include "ipc/EditorPreferences.h"
#include "platform/prefs/Preferences.h"
#include "tests/editor/app/ControllerTestSupport.h"
#include "tests/editor/ui/MainWindowFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QTimer>

#include <stdexcept>

namespace editor::inspector {
namespace {

// Opens the icon pop-up's menu, keeps its picture in `pictureFile` and
// clicks icon `icon` in it; true when the menu was seen open. The menu runs
// its own loop, so the choice is made while it is open.
bool chooseIconFromMenu(QNLFramoraLCDButtonDisplayIconActionEditorView& editor, int icon, const QString& pictureFile,
                        QRect* openedAt = nullptr)
{
    // The lambdas below write to this local and to the parameters by reference. That holds because
    // the click on the pop-up returns only when the menu's loop has ended, and the connection is
    // cut right after it.
    bool sawOpenMenu = false;
    QMenu* menu = editor.iconPopup()->menu();
    ui::Matrix* icons = editor.iconMatrixView();
    // aboutToShow comes before the menu is on the screen. The zero timer puts the work off until
    // the menu's own loop runs, when there is something to see and click.
    const QMetaObject::Connection shown = QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
        QTimer::singleShot(0, menu, [&] {
            sawOpenMenu = tests::waitForQt([&] { return menu->isVisible() && icons->isVisible(); }, 20.0);
            // Read while the menu is still open and in screen coordinates, so the caller can
            // compare it with a mapToGlobal point of the button.
            if (openedAt)
                *openedAt = menu->geometry();
            menu->grab().save(pictureFile);
            // Finds the cell by its tag, as the position in the matrix need not be the icon's
            // number. With no such tag nothing is clicked and the menu stays open until the timer
            // below hides it.
            for (std::size_t i = 0; i < icons->cells().size(); ++i)
                if (icons->cells()[i].tag == icon)
                    tests::clickAt(icons, icons->cellFrame(int(i)).center());
        });
    });
    // A broken build fails instead of staying in the menu's loop.
    QPointer<QMenu> guard = menu;
    // The 40 seconds outlast the 20 seconds the inner wait may take, so a slow but working menu is
    // not cut off. The timer can fire long after the test is over, and the guarded pointer is null
    // by then if the menu has been destroyed.
    QTimer::singleShot(40'000, [guard] { if (guard) guard->hide(); });
    // The middle of the 88 by 64 button. The call blocks here until a choice or the timer closes
    // the menu.
    tests::clickAt(editor.iconPopup(), QPoint(44, 32));
    // A second call with the same editor would otherwise also run this call's lambda, whose
    // references are dead by then.
    QObject::disconnect(shown);
    return sawOpenMenu;
}

// Tests an editor without an inspector around it. All views made by show() work on the one
// container, so a test can drive a view and read the container, or put a function in with
// inspect() and read the views.
class DisplayFunctionEditorsTest : public tests::EditorTest {
protected:
    // The bundle is set before a test body can build an editor, since the icon editor needs its
    // pictures at once. It is set for the whole process, so the destructor takes it back.
    DisplayFunctionEditorsTest() { ui::ImageStore::setBundle(&editorBundle()); }
    ~DisplayFunctionEditorsTest() override { ui::ImageStore::setBundle(nullptr); }

    template <class View>
    View& show()
    {
        auto made = std::make_unique<View>(container);
        View& view = *made;
        // All views add to the same counter, so a test with two editors checks the sum.
        QObject::connect(&view, &QNLActionEditorView::actionEdited, [this] { ++edits; });
        view.show();
        // Moving the pointer leaves the widget where it is, so the returned reference stays good
        // until the fixture destroys its views.
        views.push_back(std::move(made));
        return view;
    }
    // The inspector shows a display that holds `function`.
    void inspect(std::unique_ptr<QNLAction> function)
    {
        // The container is filled first because the views read it when the notification comes.
        // Every view shown so far gets that notification, also those whose kind does not match the
        // function.
        container.setAction(std::move(function));
        platform::app::NotificationCenter::defaultCenter().post(notification::kNewActionSelected);
    }
    static void clickCell(ui::Matrix& matrix, int tag)
    {
        // Turns the tag into a cell index, as cellFrame wants an index. A tag that no cell has
        // clicks nothing, and the test's next expectation then fails.
        for (std::size_t i = 0; i < matrix.cells().size(); ++i)
            if (matrix.cells()[i].tag == tag)
                tests::clickAt(&matrix, matrix.cellFrame(int(i)).center());
    }
    static void choose(ui::PopUpButton& popup, int itemTag)
    {
        // Selects the item and then emits the signal by hand, which spares the test opening a
        // menu. A missing tag fails the assertion and returns from this helper alone: no signal is
        // sent and the calling test goes on.
        ASSERT_TRUE(popup.selectItemWithTag(itemTag));
        Q_EMIT popup.tagActivated(itemTag);
    }
    std::optional<std::string> storedText() const
    {
        // Empty both when the container holds no text function and when it holds one without a
        // text.
        const auto* text = container.actionAs<QNLDisplayTextAction>();
        return text ? text->text() : std::nullopt;
    }

    VYR7100_Constant_Server server;
    // Declared before the views, so it is destroyed after them; each view was built on a reference
    // to it.
    QNLActionContainer container;
    std::vector<std::unique_ptr<QWidget>> views;
    int edits = 0;
};

TEST_F(DisplayFunctionEditorsTest, TextEnteredIntoAnUncheckedEditorChecksItAndUncheckingDeletesIt)
{
    auto& editor = show<QNLLCDDisplayTextActionEditorView>();
    ASSERT_FALSE(editor.textCheckBox()->isChecked());
    tests::enterText(editor.textField(), "Hello");
    EXPECT_TRUE(editor.textCheckBox()->isChecked());
    EXPECT_EQ(container.actionType(), 0x100001);
    EXPECT_EQ(storedText(), "Hello");
    // The box and the text both changed, but the user made one entry, so one edit is reported.
    EXPECT_EQ(edits, 1);

    editor.textCheckBox()->click();
    EXPECT_EQ(container.action(), nullptr) << "an unchecked box deletes the display's function";
    EXPECT_EQ(edits, 2);
    editor.textCheckBox()->click();
    EXPECT_EQ(storedText(), "Hello") << "checking again stores the field's text";

    // A function of another kind counts as no text: the box goes off and the field is emptied.
    // Unchecking by hand above kept the field's text, which is how it could be stored again.
    inspect(std::make_unique<QNLLCDDisplayButtonNameAction>());
    EXPECT_FALSE(editor.textCheckBox()->isChecked());
    EXPECT_EQ(editor.textField()->text(), "");
    inspect(std::make_unique<QNLLCDDisplayTextAction>(nullptr, "Stored"));
    EXPECT_TRUE(editor.textCheckBox()->isChecked());
    EXPECT_EQ(editor.textField()->text(), "Stored");
}

TEST_F(DisplayFunctionEditorsTest, LCDButtonLinesJoinWithLineFeedsAndStoredTextsFillTheCells)
{
    auto& spanlo = show<QNLSpanloLCDButtonDisplayTextActionEditorView>();
    auto& framora = show<QNLFramoraLCDButtonDisplayTextActionEditorView>();
    const struct {
        QNLLCDButtonDisplayTextActionEditorView* editor;
        std::int32_t type;
    } editors[] = {{&spanlo, 0x100601}, {&framora, 0x101001}};
    // Both editors join their cells alike and differ only in the type of the function they make.
    for (const auto& e : editors) {
        SCOPED_TRACE(e.type);
        const auto& cells = e.editor->linesText();
        ASSERT_EQ(cells.size(), 3u);
        // Takes away the function left by the previous round. Only this editor is told, by a
        // direct call and not by the notification.
        container.setAction(nullptr);
        e.editor->updateForNewAction();
        // The first two cells are set without ending an entry. The entry into the third makes the
        // editor read all of them: "A", "" and "C" with a line feed between each pair give
        // "A\n\nC".
        cells[0]->setText("A");
        cells[1]->setText("");
        tests::enterText(cells[2], "C");
        EXPECT_EQ(container.actionType(), e.type);
        EXPECT_EQ(storedText(), "A\n\nC") << "an empty cell still counts as a line";
        EXPECT_TRUE(e.editor->textCheckBox()->isChecked());
    }

    const struct {
        const char* stored;
        std::array<const char*, 3> shown;
    } cases[] = {
        {"One", {"One", "", ""}},            // fewer lines empty the other cells
        {"1\n2\n3\n4", {"1", "2", "3"}},     // more lines show the first ones
        {"\nmiddle\n", {"", "middle", ""}},
    };
    // "1\n2\n3\n4" splits into four lines and the fourth has no cell. "\nmiddle\n" splits into
    // three, the first and last empty, so the outer line feeds are not trimmed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        inspect(std::make_unique<QNLFramoraLCDButtonDisplayTextAction>(nullptr, c.stored));
        EXPECT_TRUE(framora.textCheckBox()->isChecked());
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(framora.linesText()[i]->text().toStdString(), c.shown[i]) << "cell " << i;
        // The Spanlo editor was told of the same function. It goes by the kind of function, not by
        // the fact that there is a text in it.
        EXPECT_FALSE(spanlo.textCheckBox()->isChecked()) << "another panel's text is not the Spanlo editor's";
        EXPECT_EQ(spanlo.linesText()[0]->text(), "");
    }
}

TEST_F(DisplayFunctionEditorsTest, NameListBoxesMakeTheirEditorsFunction)
{
    auto& encoders = show<QNLLCDDisplayEncoderNameActionEditorView>();
    auto& buttons = show<QNLLCDDisplayButtonNameActionEditorView>();
    const struct {
        QNLDisplayControlNameActionEditorView* editor;
        std::int32_t type;
        const char* tab;
    } cases[] = {{&encoders, 0x100002, "ENAM"}, {&buttons, 0x100006, "BNAM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        // The first click makes the function and the second deletes it, so each round starts with
        // the box off and the container empty.
        c.editor->encoderNamesCheckBox()->click();
        EXPECT_EQ(container.actionType(), c.type);
        EXPECT_EQ(container.editorTabID(), c.tab);
        EXPECT_EQ(container.action()->owningControl(), nullptr) << "the inspector gives it its display";
        c.editor->encoderNamesCheckBox()->click();
        EXPECT_EQ(container.action(), nullptr);
    }
    // Two editors with two clicks each. Deleting counts as an edit just as making does.
    EXPECT_EQ(edits, 4);
    inspect(std::make_unique<QNLLCDDisplayButtonNameAction>());
    EXPECT_TRUE(buttons.encoderNamesCheckBox()->isChecked());
    EXPECT_FALSE(encoders.encoderNamesCheckBox()->isChecked());
}

TEST_F(DisplayFunctionEditorsTest, SpanloLinePopupsOfferNoneAndTheEncoderGroups)
{
    auto& editor = show<QNLSpanloLCDDisplayEncoderNameActionEditorView>();
    const auto& popups = editor.linePopups();
    for (std::size_t line = 0; line < 3; ++line) {
        ui::PopUpButton& popup = *popups[line];
        EXPECT_EQ(popup.tag(), int(line) + 5);
        ASSERT_EQ(popup.count(), 7);
        EXPECT_EQ(popup.itemText(0), "None");
        EXPECT_EQ(popup.itemData(0).toInt(), -1);
        // None takes item 0, so group 30 is item 1 and group 35 is item 6, which makes the seven
        // items counted above.
        for (int group = 30; group <= 35; ++group)
            EXPECT_EQ(popup.itemText(group - 29).toStdString(), *server.dataModelGroupNameForGroup(group));
    }

    // With the box off, choosing None reports an edit but neither checks the box nor makes a
    // function, unlike choosing a group.
    choose(*popups[0], -1);
    EXPECT_EQ(container.action(), nullptr) << "None alone stores nothing";
    EXPECT_FALSE(editor.encoderNamesCheckBox()->isChecked());
    EXPECT_EQ(edits, 1);

    // The lines go from (-1, -1, -1) to (-1, 33, -1), then (-1, 33, 34), then (-1, -1, 34). The
    // group chosen first checks the box, and the last None leaves it checked.
    choose(*popups[1], 33);
    EXPECT_TRUE(editor.encoderNamesCheckBox()->isChecked());
    choose(*popups[2], 34);
    choose(*popups[1], -1);
    // Fetched after the last choice, because each choice puts a new function into the container
    // and a pointer taken earlier would be to one that is gone.
    const auto* function = container.actionAs<QNLSpanloDisplayEncoderNameAction>();
    ASSERT_NE(function, nullptr) << "None with the box on stores all three lines";
    EXPECT_EQ(function->actionType(), 0x100402);
    EXPECT_EQ(function->encoderGroupAtIndex(0), -1);
    EXPECT_EQ(function->encoderGroupAtIndex(1), -1);
    EXPECT_EQ(function->encoderGroupAtIndex(2), 34);

    // Three different groups, none in its usual order, so lines that were mixed up would show.
    inspect(std::make_unique<QNLSpanloDisplayEncoderNameAction>(nullptr, 31, 35, 30));
    EXPECT_TRUE(editor.encoderNamesCheckBox()->isChecked());
    EXPECT_EQ(popups[0]->selectedItemTag(), 31);
    EXPECT_EQ(popups[1]->selectedItemTag(), 35);
    EXPECT_EQ(popups[2]->selectedItemTag(), 30);
    // The text editors empty their cells in this case; here the pop-ups keep 31, 35 and 30.
    inspect(nullptr);
    EXPECT_FALSE(editor.encoderNamesCheckBox()->isChecked());
    EXPECT_EQ(popups[0]->selectedItemTag(), 31) << "without a function only the box goes off";
}

TEST_F(DisplayFunctionEditorsTest, FramoraLineModesCheckTheBoxAndShowTheStoredMode)
{
    auto& editor = show<QNLFramoraLCDDisplayButtonNameActionEditorView>();
    EXPECT_EQ(editor.modeRadioGroup()->tag(), 5);
    // The box is off at this point, so choosing a mode has to check it as well as store the mode.
    clickCell(*editor.modeRadioGroup(), 1);
    EXPECT_TRUE(editor.encoderNamesCheckBox()->isChecked());
    const auto* function = container.actionAs<QNLFramoraLCDDisplayButtonNameAction>();
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->lcdDisplayMode(), 1);

    // Mode 0 is a real mode and not the absence of one: its cell is selected, and the cell for
    // mode 1 clicked above goes off.
    inspect(std::make_unique<QNLFramoraLCDDisplayButtonNameAction>(nullptr, 0));
    EXPECT_EQ(editor.modeRadioGroup()->selectedTag(), 0);
    EXPECT_EQ(editor.modeRadioGroup()->cellWithTag(1)->state, 0);
    editor.encoderNamesCheckBox()->click();
    EXPECT_EQ(container.action(), nullptr);
}

TEST_F(DisplayFunctionEditorsTest, AnIconChosenFromTheOpenMenuIsStoredAndStaysShownWhenUnchecked)
{
    auto& editor = show<QNLFramoraLCDButtonDisplayIconActionEditorView>();
    ui::MenuViewButton& popup = *editor.iconPopup();
    EXPECT_EQ(popup.size(), QSize(88, 64));
    EXPECT_EQ(popup.iconSize(), QSize(64, 48));
    ASSERT_NE(popup.menu(), nullptr);
    // The menu has a single action, which stands for the whole matrix of icons; the icons are
    // cells in that matrix and not menu items.
    ASSERT_EQ(popup.menu()->actions().size(), 1);
    EXPECT_EQ(popup.menu()->actions()[0]->text(), "icon menu");
    ui::Matrix& icons = *editor.iconMatrixView();
    // Five rows of eight give 40 icons, numbered 0 to 39. The stored values 39 and 77 further down
    // lie at and beyond that end.
    EXPECT_EQ(icons.rows() * icons.columns(), 40);
    EXPECT_EQ(icons.columns(), 8);
    // The expected picture is scaled as the button scales its own. The formats are then made
    // equal, because images of different formats can compare unequal even when they look the same.
    const QImage icon0 = ui::ImageStore::image(ui::romIconPictureName(ui::RomIconPicture::Popup, 0))
                             .scaled(64, 48).toImage();
    EXPECT_EQ(popup.icon().pixmap(64, 48).toImage().convertToFormat(icon0.format()), icon0) << "icon 0 at start";

    QRect menuFrame;
    EXPECT_TRUE(chooseIconFromMenu(editor, 9, pictures->folder() + "/romIconMenu.png", &menuFrame));
    EXPECT_FALSE(popup.menu()->isVisible()) << "a choice closes the menu";
    // In screen coordinates, like the menu's frame it is compared with. The menu has to start
    // right of this corner and level with it.
    const QPoint buttonTopRight = popup.mapToGlobal(popup.rect().topRight());
    EXPECT_GT(menuFrame.left(), buttonTopRight.x()) << "the menu opens towards the right";
    EXPECT_EQ(menuFrame.top(), buttonTopRight.y());

    const auto* function = container.actionAs<QNLFramoraLCDButtonDisplayIconAction>();
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->actionType(), 0x101007);
    EXPECT_EQ(function->romIcon(), 9);
    EXPECT_EQ(editor.romIcon(), 9);
    EXPECT_TRUE(editor.displayItCheckBox()->isChecked());
    EXPECT_EQ(edits, 1);
    // The picture names count from 1 and the icons from 0, so icon 9 is in the picture ending in
    // 10.
    const QImage icon9 = ui::ImageStore::image("rom_icons_popup_10").scaled(64, 48).toImage();
    EXPECT_EQ(popup.icon().pixmap(64, 48).toImage().convertToFormat(icon9.format()), icon9);

    editor.displayItCheckBox()->click();
    EXPECT_EQ(container.action(), nullptr);
    EXPECT_EQ(popup.icon().pixmap(64, 48).toImage().convertToFormat(icon9.format()), icon9) << "the icon stays";
    // Checking the box again stores the icon still shown on the button, so 9 comes back without a
    // new choice.
    editor.displayItCheckBox()->click();
    ASSERT_NE(container.actionAs<QNLFramoraLCDButtonDisplayIconAction>(), nullptr);
    EXPECT_EQ(container.actionAs<QNLFramoraLCDButtonDisplayIconAction>()->romIcon(), 9);

    inspect(std::make_unique<QNLFramoraLCDButtonDisplayIconAction>(nullptr, 39));
    EXPECT_EQ(editor.romIcon(), 39);
    EXPECT_EQ(icons.selectedTag(), 39);
    // Follows icon 39 on purpose: the cell selected for it has to go off too, or the matrix would
    // still show the previous icon as chosen.
    inspect(std::make_unique<QNLFramoraLCDButtonDisplayIconAction>(nullptr, 77)); // from an archive
    EXPECT_TRUE(popup.icon().isNull()) << "an icon the panel does not have shows none";
    EXPECT_EQ(icons.cellWithTag(39)->state, 0);
}

TEST_F(DisplayFunctionEditorsTest, EachDisplayPageTabGetsItsEditor)
{
    // The same tab name gives different editors on different pages: "TEXT" makes 0x100001,
    // 0x100601 or 0x101001 depending on the page. That is why the page is part of each case.
    const struct {
        std::int32_t page;
        const char* tab;
        std::int32_t type; // 0: no display-function editor
    } cases[] = {
        {control_type::kLCDLine, "TEXT", 0x100001},
        {control_type::kLCDLine, "ENAM", 0x100002},
        {control_type::kLCDLine, "BNAM", 0x100006},
        {control_type::kLCDButtonDisplay, "TEXT", 0x100601},
        {control_type::kLCDButtonDisplay, "ENAM", 0x100402},
        {control_type::kFramoraLCDButtonDisplay, "TEXT", 0x101001},
        {control_type::kFramoraLCDButtonDisplay, "ICON", 0x101007},
        {control_type::kFramoraLCDLine, "ENAM", 0x101100},
        {control_type::kLCDLine, "BILT", 0},
        {control_type::kButton, "TEXT", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " " + c.tab);
        // The test owns the editor it gets. For a page and tab without a display function the
        // pointer is null, which the expectation below turns into type 0.
        std::unique_ptr<QNLActionEditorView> editor(makeDisplayFunctionEditor(c.page, c.tab, container));
        EXPECT_EQ(editor ? editor->actionType() : 0, c.type);
    }
}

// In the inspector: a display's page holds the editors, and their edits
// post the display notifications with the display as owner.
class DisplayPagesTest : public tests::EditorTest {
protected:
    // These three are shared by the whole process, so they are reset around each test; otherwise
    // one test's model and target IDs would be seen by the next.
    static void resetModel()
    {
        QNLModelData::resetDefaultModelData();
        QNL_Constant_Server::resetDefaultConstantServer();
        TargetIDRegistry::shared().reset();
    }
    DisplayPagesTest()
    {
        resetModel();
        k1 = model->addKeysetWithNameSignatureAndBundleID("K1", 0, "org.example.k1");
    }
    ~DisplayPagesTest() override
    {
        resetModel();
        ui::ImageStore::setBundle(nullptr);
    }

    // Stands in for a click on a display in the main window: the inspector learns of the selection
    // from this notification, with the control in its user info.
    static void selectDisplay(QNLControl* display)
    {
        platform::app::NotificationCenter::defaultCenter().post(
            notification::kDisplaySelectionChange, nullptr,
            platform::app::UserInfo().setObject(notification_key::kControlObject, display));
    }
    template <class Editor>
    Editor* editorOnTab(std::int32_t page, const char* tab)
    {
        // The tab is selected before the search, since findChild finds only an editor that is in
        // the page by then. The result is null if there is none, and the tests check for that.
        const InspectorPageView& view = inspector.page(page);
        EXPECT_TRUE(view.editorTabs->selectTabWithIdentifier(tab));
        return view.page->findChild<Editor*>();
    }

    std::unique_ptr<VYR7100ModelData> model = VYR7100ModelData::create();
    QNLKeyset* k1 = nullptr;
    // The pictures are found before the inspector loads its icons, as in the program.
    bool picturesFound = (ui::ImageStore::setBundle(&editorBundle()), true);
    InspectorController inspector {nullptr};
};

TEST_F(DisplayPagesTest, TextTypedOnTheLineTabPostsTheDisplaysNewFunction)
{
    QNLControl* line = k1->displayForLayerGroupAtIndex(0, 0, 0);
    ASSERT_NE(line, nullptr);
    inspector.makeKeyAndOrderFront();
    selectDisplay(line);
    auto* text = editorOnTab<QNLLCDDisplayTextActionEditorView>(line->qnlControlType(), "TEXT");
    ASSERT_NE(text, nullptr);
    // Selecting the display and opening its tab may post notes too, so counting starts just before
    // the typing.
    notes.clear();
    tests::enterText(text->textField(), "Take 1");
    EXPECT_EQ(notes.count(notification::kInsertEditedDisplayAction), 1);
    const QNLAction* function = inspector.model().editedAction().action();
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->actionType(), 0x100001);
    // The editors make their functions without an owner, as the container tests show; the owner is
    // filled in on the way through the inspector.
    EXPECT_EQ(function->owningControl(), line);
    EXPECT_TRUE(inspector.deleteActionButton()->isEnabled());

    text->textCheckBox()->click();
    EXPECT_EQ(notes.count(notification::kDeleteDisplayAction), 1);
    EXPECT_EQ(inspector.page(line->qnlControlType()).actionDescriptorField->text(), "No Function Assigned");
}

TEST_F(DisplayPagesTest, ATabShownAgainShowsTheFunctionAnotherTabMadeSince)
{
    QNLControl* line = k1->displayForLayerGroupAtIndex(0, 0, 0);
    ASSERT_NE(line, nullptr);
    inspector.makeKeyAndOrderFront();
    selectDisplay(line);
    auto* text = editorOnTab<QNLLCDDisplayTextActionEditorView>(line->qnlControlType(), "TEXT");
    ASSERT_NE(text, nullptr);
    tests::enterText(text->textField(), "Hi");
    // The text editor is now on a hidden tab. The function made here replaces the text the display
    // held, so what that editor still shows is out of date.
    auto* names = editorOnTab<QNLLCDDisplayEncoderNameActionEditorView>(line->qnlControlType(), "ENAM");
    ASSERT_NE(names, nullptr);
    EXPECT_FALSE(names->encoderNamesCheckBox()->isChecked());
    names->encoderNamesCheckBox()->click();
    ASSERT_EQ(inspector.model().editedAction().actionType(), 0x100002);

    // The same editor object is found again, so its empty field comes from a refresh when the tab
    // is shown and not from a newly built editor.
    ASSERT_EQ(editorOnTab<QNLLCDDisplayTextActionEditorView>(line->qnlControlType(), "TEXT"), text);
    EXPECT_FALSE(text->textCheckBox()->isChecked()) << "the display holds the names now";
    EXPECT_EQ(text->textField()->text(), "");
}

TEST_F(DisplayPagesTest, ADisplaysStoredFunctionShowsOnItsTab)
{
    QNLControl* button = k1->displayForLayerGroupAtIndex(0, 3, 0);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->qnlControlType(), control_type::kFramoraLCDButtonDisplay);
    const QNLFramoraLCDButtonDisplayIconAction icon12(nullptr, 12);
    // Stored before the display is selected, so that the selection itself brings up the function
    // and its tab.
    button->setAction(&icon12); // stores a copy
    inspector.makeKeyAndOrderFront();
    selectDisplay(button);
    const InspectorPageView& view = inspector.page(button->qnlControlType());
    // No tab is selected here, unlike in the other tests: the page has to open the icon tab by
    // itself, going by the function the display holds.
    auto* icon = view.page->findChild<QNLFramoraLCDButtonDisplayIconActionEditorView*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible()) << "the page shows the function's tab";
    EXPECT_TRUE(icon->displayItCheckBox()->isChecked());
    EXPECT_EQ(icon->romIcon(), 12);
}

TEST_F(DisplayPagesTest, PicturesOfEveryDisplayFunctionTab)
{
    const struct {
        std::int32_t group, index;
        const char* tab;
    } cases[] = {
        {0, 0, "TEXT"}, {0, 0, "ENAM"}, {0, 0, "BNAM"}, // the main display's first line
        {2, 0, "TEXT"}, {2, 0, "ENAM"},                 // an LCD button of the unit with rows of them
        {3, 0, "TEXT"}, {3, 0, "ICON"},                 // an LCD button of the panel
        {0, 6, "ENAM"},                                 // the panel's line
    };
    inspector.makeKeyAndOrderFront();
    for (const auto& c : cases) {
        QNLControl* display = k1->displayForLayerGroupAtIndex(0, c.group, c.index);
        ASSERT_NE(display, nullptr);
        selectDisplay(display);
        const InspectorPageView& view = inspector.page(display->qnlControlType());
        ASSERT_TRUE(view.editorTabs->selectTabWithIdentifier(c.tab));
        // Lets the pending layout and paint events run, so the picture shows the tab just
        // selected.
        QCoreApplication::processEvents();
        // The control's type and the tab make up the file name. Two cases with the same type and
        // tab would overwrite each other's picture.
        const QString file = QString("%1/QNLInsPos-display%2-%3.png")
                                 .arg(pictures->folder()).arg(display->qnlControlType()).arg(c.tab);
        EXPECT_TRUE(inspector.panel().grab().save(file)) << file.toStdString();
    }
}

// With the console's controller and `vyr7k-port` as the driver: what is
// edited reaches the driver and the model saved at Quit.
class DisplayFunctionsWithDriverTest : public tests::MainWindowFixture {
protected:
    DisplayFunctionsWithDriverTest() { ui::ImageStore::setBundle(&editorBundle()); }
    ~DisplayFunctionsWithDriverTest() override { ui::ImageStore::setBundle(nullptr); }
    InspectorController& startInspector()
    {
        // The window has to be up first, since the inspector is then asked for through the
        // controller, as the program does it.
        window = &startMainWindow();
        controller->showInspector();
        auto* inspector = dynamic_cast<InspectorController*>(controller->inspectorWindow());
        // An exception is used because the function returns a reference, and a fatal test
        // assertion can only leave a function that returns nothing.
        if (!inspector)
            throw std::runtime_error("the window factory made no inspector");
        return *inspector;
    }
    template <class Editor>
    static Editor& editorOnTab(InspectorController& inspector, std::int32_t page, const char* tab)
    {
        const InspectorPageView& view = inspector.page(page);
        EXPECT_TRUE(view.editorTabs->selectTabWithIdentifier(tab));
        auto* editor = view.page->findChild<Editor*>();
        if (!editor)
            throw std::runtime_error(std::string("no editor on the tab ") + tab);
        return *editor;
    }
    // The function that the next IDAc carries.
    std::unique_ptr<QNLAction> nextFunctionToDriver()
    {
        // Takes the next matching line from the driver's side, so one call belongs to each edit,
        // in the order of the edits.
        const auto line = driverStandIn->waitForPrefix("IDAc ", kEditorPatience);
        EXPECT_TRUE(line) << "IDAc reaches the driver";
        // The expectation above records the failure but does not stop, so the empty line has to be
        // caught here before it is read.
        if (!line)
            return nullptr;
        const platform::PlistDictionary fields = testing::driverMessageFromLine(*line).dictionary();
        const platform::PlistDictionary* archive = fields.dictionary(archive_keys::message::kActionObject);
        // The function is built again from the archive in the message, without a control. The test
        // thus compares what a receiver can restore and not the editor's own object. Null means
        // that no message came or that it held no archived function.
        return archive ? QNLStandardActionTypes::createActionFromArchiveAndControl(*archive, nullptr) : nullptr;
    }

    views::MainWindow* window = nullptr;
};

TEST_F(DisplayFunctionsWithDriverTest, ATextAndAnIconReachTheDriverAndTheModelSavedAtQuit)
{
    InspectorController& inspector = startInspector();
    QWidget* place = window->place("QNLDisplayPlace", 0);
    ASSERT_TRUE(place && !place->children().isEmpty());
    // The first display is chosen by a real click in the window, which covers the way from the
    // widget to the inspector. The second one below is chosen through the controller.
    tests::clickAt(qobject_cast<QWidget*>(place->children().front()), {5, 5});
    ASSERT_EQ(inspector.model().selectedEditor(), control_type::kLCDLine);
    auto& text = editorOnTab<QNLLCDDisplayTextActionEditorView>(inspector, control_type::kLCDLine, "TEXT");
    tests::enterText(text.textField(), "Take 1");
    const auto sentText = nextFunctionToDriver();
    ASSERT_TRUE(sentText);
    EXPECT_EQ(sentText->actionType(), 0x100001);
    ASSERT_NE(dynamic_cast<QNLDisplayTextAction*>(sentText.get()), nullptr);
    EXPECT_EQ(dynamic_cast<QNLDisplayTextAction*>(sentText.get())->text(), "Take 1");

    // The index comes before the group here, while the dump at the end writes group before index:
    // this display is listed as 3/5.
    controller->handleDisplayInGroup(5, 3); // the panel's LCD button 5
    ASSERT_EQ(inspector.model().selectedEditor(), control_type::kFramoraLCDButtonDisplay);
    auto& icon = editorOnTab<QNLFramoraLCDButtonDisplayIconActionEditorView>(
        inspector, control_type::kFramoraLCDButtonDisplay, "ICON");
    ASSERT_TRUE(chooseIconFromMenu(icon, 9, pictures->folder() + "/romIconMenu-inspector.png"));
    const auto sentIcon = nextFunctionToDriver();
    ASSERT_TRUE(sentIcon);
    EXPECT_EQ(sentIcon->actionType(), 0x101007);
    ASSERT_NE(dynamic_cast<QNLFramoraLCDButtonDisplayIconAction*>(sentIcon.get()), nullptr);
    EXPECT_EQ(dynamic_cast<QNLFramoraLCDButtonDisplayIconAction*>(sentIcon.get())->romIcon(), 9);

    // This has the model saved, so it must come before the dump is started. The dump is another
    // process and sees only what is in the preferences file, not the model held here.
    platform::app::NotificationCenter::defaultCenter().post(notification::kApplicationWillTerminate);
    tests::ChildProcess dump({tests::binDir() + "/vyr7k-model", "dump",
                              platform::Preferences::pathForDomain(QNL_EditorPreferencesDomain)});
    std::vector<std::string> functions;
    // Reads until the output ends or the wait runs out, and keeps only lines with a matching
    // action. Each is cut from " type " up to " action ", so that "  display 0/0 type N action
    // 0x100001 ..." becomes "  display 0/0 action 0x100001 ..." and the comparison does not depend
    // on the type.
    while (const auto line = dump.waitForLine([](const std::string&) { return true; }, kEditorPatience))
        if (line->find("action 0x10") != std::string::npos)
            functions.push_back(line->substr(0, line->find(" type ")) + line->substr(line->find(" action ")));
    EXPECT_EQ(dump.waitForExit(kEditorPatience), 0);
    // The whole list is compared, so a matching function stored on any further display would fail
    // the test as well.
    EXPECT_EQ(functions, (std::vector<std::string> {
                             "  display 0/0 action 0x100001 \"Custom Text \"Take 1\"\" preview \"Take 1\"",
                             "  display 3/5 action 0x101007 \"ROM Icon #9\" preview none",
                         }));
}

} // namespace
} // namespace editor::inspector
