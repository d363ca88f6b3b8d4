// The unit windows: made once from the peripherals menu, toggled by it and
// kept under their autosave names; their matrices, display matrices and
// multi-state widgets select through the application controller, and the
// trackball rings follow their colours.
#include "editor/views/QNL_PeripheralController.h"

#include "editor/app/QNLControllerMenus.h"
#include "editor/app/QNLMenu.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLModelData.h"
#include "editor/ui/ImageStore.h"
#include "editor/ui/QNLDisplayMatrix.h"
#include "editor/ui/QNLMultiStateButton.h"
#include "editor/ui/WindowPictures.h"
#include "editor/views/QNLMatrix.h"
#include "ipc/EditorPreferences.h"
#include "platform/app/NotificationCenter.h"
#include "platform/prefs/Preferences.h"
#include "tests/editor/ui/MainWindowFixture.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <QWidget>

#include <memory>
#include <set>
#include <variant>

namespace editor::views {
namespace {

constexpr int kIrisyne = 0;

// The controller, the recorded notifications and the window pictures are inherited from the main
// window's fixture; this class adds the unit windows' needs.
class PeripheralWindowTest : public tests::MainWindowFixture {
protected:
    // The windows show the bundle's pictures.
    VYR7100Controller& start()
    {
        ui::ImageStore::setBundle(&editorBundle());
        startDriverStandIn();
        return startController();
    }
    // The image store's bundle is static and would otherwise stay set for the tests that follow in
    // the same process.
    void TearDown() override { ui::ImageStore::setBundle(nullptr); }

    // The peripherals menu's item of unit `index`, chosen.
    void choosePeripheral(int index)
    {
        // The peripherals items share one action and differ by tag, which is the unit's index.
        QNLMenuItem* item = controller->menus().windowMenu().itemWithActionAndTag(
            QNLMenuAction::HandlePeripheralsMenus, index);
        ASSERT_NE(item, nullptr);
        controller->performMenuItem(*item);
    }

    // Choosing the item toggles the window, so this must not be called for a unit whose window is
    // key: it would close it and the wait for exposure would fail. The function returns a
    // reference, where a googletest ASSERT cannot be used, so a wrong window type throws and ends
    // the test.
    QNL_PeripheralController& openUnit(int index)
    {
        choosePeripheral(index);
        auto* unit = dynamic_cast<QNL_PeripheralController*>(controller->peripheralWindow(index));
        if (!unit)
            throw std::runtime_error("the unit's window is not the peripheral controller's");
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&unit->window()));
        return *unit;
    }

    // Writes to display group 0 of the keyset and layer selected at the time of the call; a later
    // change of layer would show other texts. The display takes ownership of the new action.
    void setLineText(int line, const char* text)
    {
        QNLControl* display = controller->modelData()->displayForKeysetLayerGroupAtIndex(
            controller->selectedKeyset(), controller->selectedLayer(), 0, line);
        ASSERT_NE(display, nullptr) << line;
        display->adoptAction(std::make_unique<QNLLCDDisplayTextAction>(display, text));
    }

    // The name of the control that the controller's data indexes point to. It is empty when there
    // is none, so a wrong selection fails the comparison instead of dereferencing null.
    std::string selectedName() const
    {
        const QNLControl* control = controller->modelData()->controlForKeysetLayerGroupAtIndex(
            controller->selectedKeyset(), controller->selectedLayer(), controller->modelDataGroupIndex(),
            controller->modelDataControlIndex());
        return control ? control->name() : std::string();
    }
};

using tests::qctl;

// One menu item has three effects here: it closes the window if it is key, shows it if it is
// hidden, and brings it to the front if it is visible behind another. The steps below put the
// window into each state before choosing the item.
TEST_F(PeripheralWindowTest, TheMenuMakesTheWindowOnceThenClosesAndReopensIt)
{
    start();
    bool pictured = false;
    // The flag stays true once set, so that pictures of other windows written later do not undo
    // it.
    QObject::connect(pictures.get(), &ui::WindowPictures::pictureWritten, [&](const QString& path) {
        pictured = pictured || path.endsWith("/QNLVYR7kIrisyneWindPos.png");
    });
    // Cleared just before opening, so that the counts below belong to this showing.
    notes.clear();
    QNL_PeripheralController& unit = openUnit(kIrisyne);
    EXPECT_EQ(unit.frameAutosaveName(), "QNLVYR7kIrisyneWindPos");
    EXPECT_EQ(unit.nibName(), "VYR7kIrisyne");
    EXPECT_EQ(unit.window().windowTitle(), "Irisyne");
    EXPECT_TRUE(unit.isVisible());
    // The window system activates a window some time after it is shown, so the key state is waited
    // for.
    EXPECT_TRUE(waitForQt([&] { return unit.isKeyWindow(); })) << "activating the window makes it key";
    EXPECT_GE(notes.count("QNLSelectedLayerChange"), 1) << "the shown window refreshes";
    EXPECT_GE(notes.count("QNLWindowDidBecomeKey"), 1);
    EXPECT_TRUE(waitForQt([&] { return pictured; })) << "the window leaves its picture";

    choosePeripheral(kIrisyne);
    EXPECT_FALSE(unit.isVisible()) << "the key window closes";
    EXPECT_FALSE(unit.window().isVisible());

    choosePeripheral(kIrisyne);
    // The same address proves that no second controller was made, which also keeps the reference
    // valid through the test.
    EXPECT_EQ(controller->peripheralWindow(kIrisyne), &unit) << "the controller is reused";
    EXPECT_TRUE(unit.window().isVisible());

    // The close box hides the window; the menu shows it again.
    unit.window().close();
    EXPECT_FALSE(unit.isVisible());
    choosePeripheral(kIrisyne);
    EXPECT_TRUE(unit.window().isVisible());

    // While another window is key, the menu brings the unit's to the front.
    ASSERT_TRUE(waitForQt([&] { return unit.isKeyWindow(); }));
    // The wait before this line makes sure the unit was key, and the wait after it that it no
    // longer is. If the item were chosen too early it would close the window instead of raising
    // it.
    controller->mainWindow().makeKeyAndOrderFront();
    ASSERT_TRUE(waitForQt([&] { return !unit.isKeyWindow(); })) << "the unit's window is no longer key";
    choosePeripheral(kIrisyne);
    EXPECT_TRUE(unit.window().isVisible());
    EXPECT_TRUE(waitForQt([&] { return unit.isKeyWindow(); }));

    // Its frame is kept under its autosave name.
    unit.window().move(140, 120);
    // The frame need not be written at the moment of the move, so the preference is polled until
    // it appears.
    EXPECT_TRUE(waitForQt([&] {
        return platform::Preferences::copyValue("Window Frame QNLVYR7kIrisyneWindPos", QNL_EditorPreferencesDomain)
            .has_value();
    }));
}

TEST_F(PeripheralWindowTest, ARightClickOnAUnitsWindowOpensTheEditorsMenuWithTheUnitsItemsWhileItIsMain)
{
    start();
    const struct {
        int index;
        bool framoraMenu;
    } units[] = { { kIrisyne, false }, { VYR7100Controller::kFramoraIndex, true } };
    for (const auto& u : units) {
        // The first unit's window stays open during the second pass. The wait for the key state
        // matters because the menu's items follow the window that is in front.
        QNL_PeripheralController& unit = openUnit(u.index);
        ASSERT_TRUE(waitForQt([&] { return unit.isKeyWindow(); })) << u.index;
        QMenu* menu = tests::rightClickMenu(&unit.window(), QPoint(10, 10), kEditorPatience);
        ASSERT_TRUE(menu) << u.index;
        QStringList titles;
        for (const QAction* action : menu->actions())
            titles << action->text();
        EXPECT_TRUE(titles.contains("Window")) << titles.join(", ").toStdString();
        // Comparing with the flag checks both directions: the Framora item is there for its own
        // unit and absent for the other.
        EXPECT_EQ(titles.contains("Framora"), u.framoraMenu) << titles.join(", ").toStdString();
        // An open popup takes the mouse, so it is hidden before the next unit is opened.
        menu->hide();
    }
}

TEST_F(PeripheralWindowTest, ACellSelectsItsDataControlThroughTheController)
{
    start();
    QNL_PeripheralController& unit = openUnit(kIrisyne);
    // Groups 13 to 15 are crossed with the data: the cell tag picks the data group, 0 for group 9
    // and 1 for group 10, and the window group picks the control. Group 15, cell 0 is therefore
    // data (9, 2). In groups 6 and 10 the cell tag is the control index, and the names count from
    // one, so cell 4 is Encoder 5.
    struct Case {
        int group, cell, dataGroup, dataControl;
        const char* name;
    } cases[] = {
        {13, 1, 10, 0, "B1"},
        {15, 0, 9, 2, "R3"},
        {6, 4, 3, 4, "Irisyne Encoder 5"},
        {10, 7, 6, 7, "Irisyne Page 8"},
    };
    // The stand-in's current control is (5, 3).
    std::pair<int, int> previous {5, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell (" << c.group << ", " << c.cell << ")");
        QNLMatrix* matrix = unit.matrixWithTag(c.group);
        ASSERT_NE(matrix, nullptr);
        tests::clickCell(*matrix, c.cell);
        EXPECT_EQ(controller->selectedGroup(), c.group);
        EXPECT_EQ(controller->modelDataGroupIndex(), c.dataGroup);
        EXPECT_EQ(controller->modelDataControlIndex(), c.dataControl);
        EXPECT_EQ(selectedName(), c.name);
        // A selection sends the driver two messages, 0 for the control left and 1 for the one
        // taken. The first pass expects (5, 3) with 0 and (10, 0) with 1; the second expects (10,
        // 0) with 0 and (9, 2) with 1.
        EXPECT_TRUE(standInPrinted(qctl(std::uint32_t(previous.first), std::uint32_t(previous.second), 0)));
        EXPECT_TRUE(standInPrinted(qctl(std::uint32_t(c.dataGroup), std::uint32_t(c.dataControl), 1)));
        // Comparing with a set of one cell also proves that the cell selected before has gone
        // dark.
        EXPECT_EQ(tests::litCells(unit.matrices()), (std::set<std::pair<int, int>> {{c.group, c.cell}}));
        previous = {c.dataGroup, c.dataControl};
    }

    // The driver's selection of B2 lights its cell in the unit's window.
    ASSERT_TRUE(sendToEditor("QCtl", tests::controlState(10, 1, 0, 1)));
    EXPECT_TRUE(waitForQt([&] { return tests::litCells(unit.matrices()) == std::set<std::pair<int, int>> {{14, 1}}; }));
}

TEST_F(PeripheralWindowTest, ADisplayLineSelectsTheLCDDisplayAndDarkensTheCells)
{
    start();
    QNL_PeripheralController& unit = openUnit(kIrisyne);
    // A cell is lit first, so that finding none lit after the click on a display line means
    // something.
    tests::clickCell(*unit.matrixWithTag(5), 0);
    ASSERT_FALSE(tests::litCells(unit.matrices()).empty());
    struct Case {
        int matrix, cell;
    } cases[] = {{1, 2}, {2, 5}};
    for (const Case& c : cases) {
        ui::QNLDisplayMatrix* lines = unit.displayMatrixWithTag(c.matrix);
        ASSERT_NE(lines, nullptr) << c.matrix;
        // Cleared in each pass, so that the count of exactly one belongs to a single click.
        notes.clear();
        tests::clickCell(*lines, c.cell);
        EXPECT_TRUE(controller->displaySelected());
        // The cell's tag is the display index itself: the two matrices share one numbering, so
        // cell 5 of matrix 2 is display 5 with nothing added.
        EXPECT_EQ(controller->selectedDisplay(), c.cell);
        EXPECT_EQ(controller->selectedDisplayGroup(), 0) << "the LCD lines' display group";
        EXPECT_EQ(notes.count("QNLDisplaySelectionChange"), 1);
        EXPECT_TRUE(tests::litCells(unit.matrices()).empty());
    }
}

TEST_F(PeripheralWindowTest, TheRingsSelectTheirTrackballsAndFollowTheirColours)
{
    start();
    QNL_PeripheralController& unit = openUnit(kIrisyne);
    std::vector<ui::TrackballRingControl*> rings;
    // The order matters below: rings[0], rings[1] and rings[2] are groups 17, 18 and 19, and their
    // trackballs are controls 0, 1 and 2 of the data.
    for (int group : {17, 18, 19}) {
        auto* ring = dynamic_cast<ui::TrackballRingControl*>(unit.multiStateButtonWithTag(group));
        ASSERT_NE(ring, nullptr) << group;
        // A placeholder has no parts to click, so the rest of the test would say nothing.
        ASSERT_FALSE(ring->isPlaceholder()) << "the bundle's Info.plist holds the ring's dictionary";
        rings.push_back(ring);
    }
    // The ring's parts: the ball in the middle, then the ring.
    tests::clickAt(rings[1], QPoint(60, 60));
    // The ball belongs to data group 11 and the ring around it to group 12. The click at (60, 60)
    // hits the ball of ring 18 and gives (11, 1); the one at (60, 8), near the top edge, hits the
    // ring of 19 and gives (12, 2).
    EXPECT_EQ(controller->modelDataGroupIndex(), 11);
    EXPECT_EQ(controller->modelDataControlIndex(), 1);
    tests::clickAt(rings[2], QPoint(60, 8));
    EXPECT_EQ(controller->modelDataGroupIndex(), 12);
    EXPECT_EQ(controller->modelDataControlIndex(), 2);
    EXPECT_EQ(rings[2]->cell().shownImage(), 2) << "the ring is lit";
    // Ring 18 was selected by the click before, so image 0 shows that it was put out when the
    // selection moved on.
    EXPECT_EQ(rings[1]->cell().shownImage(), 0);

    // The group in the message is the window's tag, 18, and not a data group. The other two rings
    // must keep colour 0.
    platform::app::NotificationCenter::defaultCenter().post(
        notification::kDispColorChange, controller.get(),
        platform::app::UserInfo().set("QNLGroupID", 18).set("QNLColor", 2));
    EXPECT_EQ(rings[0]->color(), 0);
    EXPECT_EQ(rings[1]->color(), 2) << "ring 18 shows its blue set";
    EXPECT_EQ(rings[2]->color(), 0);

    // A layer gives each ring its trackball's on colour; a colour past the
    // ring's sets, from an archive, leaves a set the ring has.
    auto* trackball = dynamic_cast<QNL4WayControl*>(
        controller->modelData()->controlForKeysetLayerGroupAtIndex(controller->selectedKeyset(), 1, 11, 0));
    ASSERT_NE(trackball, nullptr);
    trackball->setOnColor(3);
    auto* odd = dynamic_cast<QNL4WayControl*>(
        controller->modelData()->controlForKeysetLayerGroupAtIndex(controller->selectedKeyset(), 1, 11, 1));
    ASSERT_NE(odd, nullptr);
    odd->setOnColor(9);
    // The colours were set on layer 1 beforehand. The layer is switched before the message goes
    // out, so that the windows answering it read the new layer.
    controller->setSelectedLayer(1);
    controller->notifyWithMessage(notification::kSelectedLayerChange);
    EXPECT_EQ(rings[0]->color(), 3) << "ring 17 shows its red set";
    // Only the range 0 to 3 is required for the colour 9; which of the sets is shown is left open.
    EXPECT_GE(rings[1]->color(), 0);
    EXPECT_LT(rings[1]->color(), 4);
    // Grabbing makes the ring draw itself with that colour.
    EXPECT_FALSE(rings[1]->grab().isNull());
}

TEST_F(PeripheralWindowTest, EachUnitsCellsAndWidgetPartsSelectTheirDataControlsAndThePictureShowsTheLitCell)
{
    start();
    const char* lines[] = {"Lift", "Gamma", "Gain", "Offset"};
    for (int line = 0; line < 4; ++line)
        setLineText(2 + line, lines[line]);
    // A click on a cell (group, cell tag) or on a widget's part (group, point).
    using Click = std::variant<int, QPoint>;
    // One widget can hold controls of several data groups. In group 35 the points go up from the
    // middle at the same x: (50, 50) gives (24, 9), (50, 28) gives (27, 0) and (50, 8) gives (26,
    // 0).
    struct Case {
        int unit;
        const char* autosave;
        int group;
        Click where;
        int dataGroup, dataControl;
    } cases[] = {
        {0, "QNLVYR7kIrisyneWindPos", 14, 0, 9, 1},
        {1, "QNLWayvernNIBWindPos", 29, QPoint(60, 8), 12, 3},
        {1, "QNLWayvernNIBWindPos", 30, 2, 22, 2},
        {1, "QNLWayvernNIBWindPos", 31, 7, 23, 7},
        {3, "QNLDrevikNIBWindPos", 35, QPoint(50, 50), 24, 9},
        {3, "QNLDrevikNIBWindPos", 35, QPoint(50, 28), 27, 0},
        {3, "QNLDrevikNIBWindPos", 35, QPoint(50, 8), 26, 0},
        {3, "QNLDrevikNIBWindPos", 34, 4, 25, 4},
        {3, "QNLDrevikNIBWindPos", 33, 8, 24, 8},
        {3, "QNLDrevikNIBWindPos", 32, 5, 24, 5},
        {4, "QNLOstrelNIBWindPos", 37, 5, 29, 5},
        {4, "QNLOstrelNIBWindPos", 36, 31, 28, 31},
    };
    QString lastPicture;
    QObject::connect(pictures.get(), &ui::WindowPictures::pictureWritten,
                     [&](const QString& path) { lastPicture = path; });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.autosave << " group " << c.group);
        // Cases of the same unit follow one another, and choosing the menu item again would close
        // its window while it is key, so a unit is opened only when it is not showing.
        if (!controller->peripheralWindow(c.unit) || !controller->peripheralWindow(c.unit)->isVisible())
            openUnit(c.unit);
        auto* unit = dynamic_cast<QNL_PeripheralController*>(controller->peripheralWindow(c.unit));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->frameAutosaveName(), c.autosave);
        // A cell must be the only one lit in its unit, while a widget's part is no matrix cell and
        // must leave them all dark.
        if (const int* cell = std::get_if<int>(&c.where)) {
            QNLMatrix* matrix = unit->matrixWithTag(c.group);
            ASSERT_NE(matrix, nullptr);
            tests::clickCell(*matrix, *cell);
            EXPECT_EQ(tests::litCells(unit->matrices()), (std::set<std::pair<int, int>> {{c.group, *cell}}));
        } else {
            ui::QNLMultiStateButton* widget = unit->multiStateButtonWithTag(c.group);
            ASSERT_NE(widget, nullptr);
            ASSERT_FALSE(widget->isPlaceholder());
            tests::clickAt(widget, std::get<QPoint>(c.where));
            EXPECT_TRUE(tests::litCells(unit->matrices()).empty());
        }
        EXPECT_EQ(controller->selectedGroup(), c.group);
        EXPECT_EQ(controller->modelDataGroupIndex(), c.dataGroup);
        EXPECT_EQ(controller->modelDataControlIndex(), c.dataControl);
    }

    // Shown again, each window leaves its picture with its lit cell.
    const std::pair<int, int> lit[] = {{0, 14}, {1, 31}, {3, 32}, {4, 36}};
    for (const auto& [index, group] : lit) {
        auto* unit = dynamic_cast<QNL_PeripheralController*>(controller->peripheralWindow(index));
        ASSERT_NE(unit, nullptr);
        // The last cell of the group is clicked, whatever its tag, so that the picture has a lit
        // cell.
        tests::clickCell(*unit->matrixWithTag(group), unit->matrixWithTag(group)->cells().back().tag);
        // Closing first makes the menu show the window again rather than close or raise it. The
        // path is cleared after that and before the menu is used, so a picture from an earlier
        // showing cannot satisfy the wait.
        unit->close();
        lastPicture.clear();
        choosePeripheral(index);
        // The leading slash makes the whole file name match, not just the end of a longer one.
        const QString name = QString::fromStdString("/" + unit->frameAutosaveName() + ".png");
        EXPECT_TRUE(waitForQt([&] { return lastPicture.endsWith(name); })) << unit->nibName();
        // This stage's own, which no other test's showing replaces.
        EXPECT_TRUE(savePicture(unit->window(), QString::fromStdString(unit->frameAutosaveName() + "-lit")));
    }
    ui::QNLDisplayMatrix* left = dynamic_cast<QNL_PeripheralController*>(controller->peripheralWindow(0))
                                     ->displayMatrixWithTag(1);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->cells().front().title, " Lift") << "the lines show their texts";
}

} // namespace
} // namespace editor::views
