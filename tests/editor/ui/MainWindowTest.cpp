// The main window: the console's picture with the matrices of its groups,
// following and making the editor's selection, the layer selector, the
// keyset's name and lock, and the frameless, picture-shaped window that is
// dragged by its background.
#include "editor/app/VYR7100Controller.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLModelData.h"
#include "editor/ui/QNLMultiStateButton.h"
#include "editor/views/MainWindow.h"
#include "editor/views/QNLFramoraLCDButtonMatrix.h"
#include "editor/views/QNLLayerSelectMatrix.h"
#include "editor/views/QNLMatrix.h"
#include "editor/views/QNLWindow.h"
#include "platform/app/NotificationCenter.h"
#include "tests/editor/ui/MainWindowFixture.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <set>

namespace {

using editor::views::MainWindow;
using editor::views::QNLMatrix;

class MainWindowTest : public tests::MainWindowFixture {};

using tests::qctl;

TEST_F(MainWindowTest, AClickSelectsTheCellsDataControlOnceAndLightsOnlyThatCell)
{
    MainWindow& window = startMainWindow();
    struct Case {
        // One matrix can span several data groups: cell 0 of matrix 8 is control 0 of group 5, but
        // its cell 8 is control 0 of group 15.
        int group, cell, dataGroup, dataControl;
    } cases[] = {{8, 0, 5, 0}, {8, 8, 15, 0}, {21, 12, 13, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell (" << c.group << ", " << c.cell << ")");
        QNLMatrix* matrix = window.matrixWithTag(c.group);
        ASSERT_TRUE(matrix);
        // Read before the click, which overwrites them; the old pair is needed for the deselection
        // message expected below.
        const int previousGroup = controller->modelDataGroupIndex();
        const int previousControl = controller->modelDataControlIndex();
        // Drops what startup and the earlier cases posted, so that the count of 1 covers this
        // click alone.
        notes.clear();
        tests::clickCell(*matrix, c.cell);
        EXPECT_EQ(controller->modelDataGroupIndex(), c.dataGroup);
        EXPECT_EQ(controller->modelDataControlIndex(), c.dataControl);
        EXPECT_EQ(notes.count("QNLSelectionChange"), 1);
        // The old control is sent with value 0 and the new one with value 1. In the second case
        // that is (5, 0) with 0, left by the first case, then (15, 0) with 1.
        EXPECT_TRUE(standInPrinted(qctl(std::uint32_t(previousGroup), std::uint32_t(previousControl), 0)));
        EXPECT_TRUE(standInPrinted(qctl(std::uint32_t(c.dataGroup), std::uint32_t(c.dataControl), 1)));
        // The set is gathered over all matrices, so equality also proves that the previous cell
        // went dark, even when it sits in another matrix.
        EXPECT_EQ(tests::litCells(window.matrices()), (std::set<std::pair<int, int>> {{c.group, c.cell}}));
        // Drawn with its lit picture: amber near its corner, clear of the title.
        const QColor corner = matrix->grab(matrix->cellFrame(0).adjusted(3, 3, -3, -3)).toImage().pixelColor(0, 0);
        // The grabbed picture is that of cell 0, so the colour says something only when cell 0 was
        // clicked. In a neutral grey red equals blue; a lead of more than 100 needs a clearly warm
        // colour.
        if (c.cell == 0) {
            EXPECT_GT(corner.red() - corner.blue(), 100) << "the lit cell shows amber";
        }
        if (c.group == 8 && c.cell == 0) {
            EXPECT_TRUE(saveMainWindowPicture("lit"));
        }

        notes.clear();
        tests::clickCell(*matrix, c.cell);
        EXPECT_EQ(notes.count("QNLSelectionChange"), 0) << "clicking the selected cell again posts nothing";
    }
}

TEST_F(MainWindowTest, AClickInAPartOfTheJogOrCursorStickSelectsThatPartsDataControl)
{
    MainWindow& window = startMainWindow();
    const auto widgetIn = [&](const char* place, int tag) {
        return dynamic_cast<editor::ui::QNLMultiStateButton*>(viewIn(window, place, tag));
    };
    struct Case {
        const char* place;
        int group;
        QPoint point;
        // The part number serves twice, as the widget's intValue and as the index of its lit
        // image. In the jog widget (70, 70) hits part 1, control (1, 5), and (70, 12) hits part 2,
        // control (1, 6).
        int part, dataGroup, dataControl;
        const char* name;
    } cases[] = {
        {"QNLJogShuttlePlace", 16, {70, 70}, 1, 1, 5, "Jog"},
        {"QNLJogShuttlePlace", 16, {70, 12}, 2, 1, 6, "Shuttle"},
        {"QNLCursorStickPlace", 22, {45, 16}, 1, 14, 0, "Up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.place << " at (" << c.point.x() << ", " << c.point.y() << ")");
        editor::ui::QNLMultiStateButton* widget = widgetIn(c.place, c.group);
        ASSERT_TRUE(widget);
        ASSERT_FALSE(widget->isPlaceholder()) << "the bundle's Info.plist holds the widget's dictionary";
        const int previousGroup = controller->modelDataGroupIndex();
        const int previousControl = controller->modelDataControlIndex();
        tests::clickAt(widget, c.point);
        EXPECT_EQ(widget->intValue(), c.part);
        EXPECT_EQ(controller->modelDataGroupIndex(), c.dataGroup);
        EXPECT_EQ(controller->modelDataControlIndex(), c.dataControl);
        const editor::QNLControl* selected = controller->modelData()->selectedControl();
        // With no selected control the comparison uses "none", so the test fails with a readable
        // name instead of following a null pointer.
        EXPECT_EQ(selected ? selected->name() : "none", c.name);
        EXPECT_TRUE(standInPrinted(qctl(std::uint32_t(previousGroup), std::uint32_t(previousControl), 0)));
        EXPECT_TRUE(standInPrinted(qctl(std::uint32_t(c.dataGroup), std::uint32_t(c.dataControl), 1)));
        EXPECT_EQ(widget->cell().shownImage(), c.part) << "the clicked part is lit";
    }

    editor::ui::QNLMultiStateButton* jog = widgetIn("QNLJogShuttlePlace", 16);
    ASSERT_TRUE(jog);
    // The last case selected "Up" in group 14, so the jog widget starts dark and image 2 can come
    // only from the message sent next.
    ASSERT_EQ(jog->cell().shownImage(), 0) << "the cursor stick holds the selection";
    ASSERT_TRUE(sendToEditor("QCtl", tests::controlState(1, 6, 0, 1)));
    EXPECT_TRUE(waitForQt([&] { return jog->cell().shownImage() == 2; })) << "the driver's selection lights the shuttle";
}

TEST_F(MainWindowTest, TheDriversSelectionLightsItsCellAndADisplayDarkensEveryMatrix)
{
    MainWindow& window = startMainWindow();
    // The stand-in's current control is (5, 3), the F4 key.
    ASSERT_TRUE(sendToEditor("QCtl", tests::controlState(5, 4, 0, 1)));
    // Data control (5, 4) is cell 4 of matrix 8. The message arrives through the event loop, hence
    // the wait.
    EXPECT_TRUE(waitForQt([&] { return tests::litCells(window.matrices()) == std::set<std::pair<int, int>> {{8, 4}}; }));
    // A selection made by the driver is answered like a click: the old control with 0, the new one
    // with 1.
    EXPECT_TRUE(standInPrinted(qctl(5, 3, 0)));
    EXPECT_TRUE(standInPrinted(qctl(5, 4, 1)));

    // Value 0 changes nothing; a later message shows that it was read.
    ASSERT_TRUE(sendToEditor("QCtl", tests::controlState(13, 12, 0, 0)));
    ASSERT_TRUE(sendToEditor("QCtl", tests::controlState(8, 2, 0, 1)));
    // Data control (8, 2) is cell 2 of matrix 12.
    EXPECT_TRUE(waitForQt([&] { return tests::litCells(window.matrices()) == std::set<std::pair<int, int>> {{12, 2}}; }));

    // The next line checks without waiting, so the matrices must have gone dark by the time post
    // returns.
    platform::app::NotificationCenter::defaultCenter().post("QNLDisplaySelectionChange", controller.get());
    EXPECT_TRUE(tests::litCells(window.matrices()).empty());
}

TEST_F(MainWindowTest, ARemoteSelectionOfTheSelectedCellRelightsItOnlyWhenAskedTo)
{
    MainWindow& window = startMainWindow();
    QNLMatrix* fKeys = window.matrixWithTag(8);
    ASSERT_TRUE(fKeys);
    tests::clickCell(*fKeys, 2);
    ASSERT_EQ(tests::litCells(window.matrices()), (std::set<std::pair<int, int>> {{8, 2}}));
    auto& centre = platform::app::NotificationCenter::defaultCenter();
    // Dark, but still the selected cell.
    centre.post("QNLDisplaySelectionChange", controller.get());
    ASSERT_TRUE(tests::litCells(window.matrices()).empty());
    // Being selected and being lit are separate: the tag stays 2 while no cell is lit. The two
    // posts below depend on this state.
    EXPECT_EQ(fKeys->selectedTag(), 2);

    centre.post("QNLRemoteSelectionChange", controller.get(), platform::app::UserInfo().set("QNLBOOL", false));
    EXPECT_TRUE(tests::litCells(window.matrices()).empty()) << "the same cell without QNLBOOL: nothing changes";
    // Nothing but the flag differs from the post before, so the relighting is due to QNLBOOL being
    // true.
    centre.post("QNLRemoteSelectionChange", controller.get(), platform::app::UserInfo().set("QNLBOOL", true));
    EXPECT_EQ(tests::litCells(window.matrices()), (std::set<std::pair<int, int>> {{8, 2}}));
}

TEST_F(MainWindowTest, TheReducedMatricesLightTheirBanksCell)
{
    // The window itself is not used here; the call is made for the controller it starts.
    startMainWindow();
    struct Case {
        std::unique_ptr<QNLMatrix> matrix;
        int control, cell;
    };
    // The control numbers go beyond the five cells, and each class reduces them in its own way: 83
    // gives cell 3, 12 gives cell 2 and 45 gives cell 1.
    Case cases[3] = {{std::make_unique<editor::views::QNLFramoraLCDButtonMatrix>(), 83, 3},
                     {std::make_unique<editor::views::QNLFramoraParamButtonMatrix>(), 12, 2},
                     {std::make_unique<editor::views::QNLFramoraActionButtonMatrix>(), 45, 1}};
    for (Case& c : cases) {
        std::vector<editor::ui::MatrixCell> cells(5);
        for (int i = 0; i < 5; ++i)
            cells[std::size_t(i)].tag = i;
        // The matrix tag and the controller's selected group must both be 44 for the selection to
        // concern this matrix. Tag and cells are set before awakeFromLayout, so it finds the
        // matrix complete.
        c.matrix->setTag(44);
        c.matrix->setCells(cells);
        c.matrix->awakeFromLayout();
        controller->setSelectedGroup(44);
        controller->setSelectedControl(c.control);
        platform::app::NotificationCenter::defaultCenter().post("QNLRemoteSelectionChange", controller.get());
        // Checked straight after its own post, because earlier matrices stay alive in the array
        // with the same tag 44.
        EXPECT_EQ(c.matrix->selectedTag(), c.cell) << c.control;
        ASSERT_TRUE(c.matrix->selectedCell());
        EXPECT_EQ(c.matrix->selectedCell()->state, 1);
    }
}

TEST_F(MainWindowTest, TheLayerSelectorFollowsTheShownLayerAndAClickAsksForAnother)
{
    MainWindow& window = startMainWindow();
    editor::views::QNLLayerSelectMatrix* selector = window.layerSelector();
    ASSERT_TRUE(selector);
    // Collects the tags of all lit cells, so a match with a one-element list also proves that no
    // second layer is lit.
    auto lit = [&] {
        std::vector<int> on;
        for (const auto& cell : selector->cells())
            if (cell.state)
                on.push_back(cell.tag);
        return on;
    };
    // The stand-in's current control is on layer 2.
    EXPECT_TRUE(waitForQt([&] { return lit() == std::vector<int> {2}; }));

    // The cell is looked up by tag because the tag names the layer, while cellFrame takes the
    // position in the matrix. If no cell had tag 1, nothing would be clicked and the wait for
    // "ChEL" would fail.
    for (int cell = 0; cell < 4; ++cell)
        if (selector->cells()[std::size_t(cell)].tag == 1)
            tests::clickAt(selector, selector->cellFrame(cell).center());
    EXPECT_TRUE(driverStandIn->waitForPrefix("ChEL", kEditorPatience).has_value());
    EXPECT_EQ(controller->selectedLayer(), 1);

    // The controller was just seen on layer 1, so a lit cell 3 shows that the selector takes the
    // layer from the notification's QNLLayerIndex.
    platform::app::NotificationCenter::defaultCenter().post(
        "QNLRemoteLayerChange", controller.get(), platform::app::UserInfo().set("QNLLayerIndex", std::int64_t(3)));
    EXPECT_EQ(lit(), std::vector<int> {3});
}

TEST_F(MainWindowTest, TheLockButtonAndTheNameFieldShowTheSelectedKeyset)
{
    MainWindow& window = startMainWindow();
    ASSERT_TRUE(window.keysetNameField() && window.lockButton());
    // Compared with the controller's own field instead of a fixed name, so the check holds for
    // whichever keyset is selected.
    EXPECT_EQ(window.keysetNameField()->text().toStdString(), controller->keysetNameField().text());
    EXPECT_FALSE(window.lockButton()->isChecked());
    controller->setKeysetLockState(true);
    // No click is involved: the button has to follow a change made in the controller.
    EXPECT_TRUE(window.lockButton()->isChecked());
    EXPECT_FALSE(window.keysetIconView()->pixmap().isNull()) << "the generic icon";
}

TEST_F(MainWindowTest, TheWindowIsFramelessWhateverFlagsAreAsked)
{
    const Qt::WindowFlags asked[] = {Qt::Window, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
                                     Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::CustomizeWindowHint};
    for (Qt::WindowFlags flags : asked) {
        editor::views::QNLWindow window(flags);
        EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_FALSE(window.windowFlags() & Qt::WindowTitleHint);
        // Qt::Dialog includes the Qt::Window bit, so the third case must give a top-level window
        // as well.
        EXPECT_TRUE(window.isWindow());
    }
}

TEST_F(MainWindowTest, ADragKeepsTheGrabPointAndStopsTheTopAtTheScreensTop)
{
    MainWindow& window = startMainWindow();
    editor::views::QNLWindow& widget = window.widget();
    widget.move(200, 150);
    // A window system may apply a move late, and a press before it took effect would start the
    // drag from another position.
    ASSERT_TRUE(waitForQt([&] { return widget.pos() == QPoint(200, 150); }));
    const QPoint grab(30, 10);
    // Pressed once and not released between the cases, so they all belong to one drag with the
    // same grab point.
    QTest::mousePress(&window.background(), Qt::LeftButton, Qt::NoModifier, grab);
    EXPECT_EQ(widget.initialLocation(), grab);

    const int top = QGuiApplication::primaryScreen()->geometry().top();
    // The origin is the pointer minus the grab point (30, 10): (500, 300) gives (470, 290). Only
    // the top edge limits it: a pointer at top + 2 would give top - 8, which is raised to top,
    // while x may go as far as -930.
    struct Case {
        QPoint pointer, origin;
    } cases[] = {
        {QPoint(500, 300), QPoint(470, 290)},
        {QPoint(-900, 700), QPoint(-930, 690)},  // sideways and down: no limit
        {QPoint(400, top + 2), QPoint(370, top)}, // above the top: clamped
        {QPoint(400, top - 500), QPoint(370, top)},
    };
    for (const Case& c : cases) {
        // dragOrigin only computes the position; dragTo then sends the mouse there, and the window
        // must land on the same point.
        EXPECT_EQ(widget.dragOrigin(c.pointer), c.origin);
        tests::dragTo(&window.background(), c.pointer);
        EXPECT_EQ(widget.pos(), c.origin) << c.pointer.x() << "," << c.pointer.y();
    }
}

TEST_F(MainWindowTest, ThePictureShapesTheWindow)
{
    MainWindow& window = startMainWindow();
    const QRegion mask = window.widget().mask();
    // Qt returns an empty region for a window without a mask, and that would pass the corner check
    // below without any shaping.
    ASSERT_FALSE(mask.isEmpty());
    EXPECT_FALSE(mask.contains(QPoint(0, 0))) << "the transparent corner is outside the window";
    EXPECT_TRUE(mask.contains(window.widget().rect().center()));
}

} // namespace
