// The widget kit: matrices of cells, tabs with a veto, the column browser
// and the frames that windows keep.
#include "editor/ui/ColumnBrowser.h"
#include "editor/ui/FrameAutosave.h"
#include "editor/ui/Matrix.h"
#include "editor/ui/TabView.h"
#include "editor/ui/TaggedControls.h"
#include "editor/ui/WindowLayout.h"

#include "ipc/EditorPreferences.h"
#include "platform/prefs/Preferences.h"
#include "tests/support/PlistBuild.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

namespace {

using editor::ui::Matrix;
using editor::ui::MatrixCell;

// Exercises the kit's widgets by themselves, with no controller or driver. The tests act in two
// ways, by mouse events or signals as a user would and by calls from code, and collect the
// widgets' signals in local lists to see which of the two sends something. The browser tests share
// a small data source that answers from the browser's own selection. The frame tests also go
// through the editor's preferences, so what they store there outlives the widgets.
class WidgetKitTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is constructed, so it is obtained
    // ahead of the test body.
    WidgetKitTest() { tests::qtApplication(); }
};

// The tags start at 10 so that they cannot be mistaken for positions: the cell at index 3 has tag
// 13.
std::vector<MatrixCell> fourCells()
{
    std::vector<MatrixCell> cells;
    for (int tag : {10, 11, 12, 13}) {
        MatrixCell cell;
        cell.tag = tag;
        cell.title = QString::number(tag);
        cells.push_back(cell);
    }
    return cells;
}

// The defaults give an enabled leaf; a branch passes false for leaf.
editor::ui::BrowserRow row(const QString& title, bool leaf = true, bool enabled = true, const QString& richText = {})
{
    editor::ui::BrowserRow r;
    r.title = title;
    r.leaf = leaf;
    r.enabled = enabled;
    r.richText = richText;
    return r;
}

// Gathers the states in cell order, so one comparison shows both the lit cell and that the others
// are dark.
std::vector<int> states(const Matrix& matrix)
{
    std::vector<int> result;
    for (const MatrixCell& cell : matrix.cells())
        result.push_back(cell.state);
    return result;
}

TEST_F(WidgetKitTest, ARadioMatrixLightsOnlyTheClickedCellAndSendsItsTag)
{
    // No mode is set, so this is how a fresh matrix behaves.
    Matrix matrix;
    matrix.setGrid(2, 2, QSize(30, 20), QSize(2, 2));
    matrix.setCells(fourCells());
    // One cell starts lit, so the click has to put it out as well: 1, 0, 0, 0 becomes 0, 0, 0, 1.
    matrix.setStateOfCellWithTag(10, 1);
    std::vector<int> sent;
    QObject::connect(&matrix, &Matrix::activated, [&](int tag) { sent.push_back(tag); });

    tests::clickAt(&matrix, matrix.cellFrame(3).center());
    EXPECT_EQ(sent, std::vector<int>({13}));
    EXPECT_EQ(matrix.selectedTag(), 13);
    EXPECT_EQ(states(matrix), std::vector<int>({0, 0, 0, 1}));

    // The spacing between cells and a disabled cell take no click.
    matrix.setEnabledOfCellWithTag(11, false);
    // Cells are 30 wide with 2 between them: the first covers x 0 to 29 and the second starts at
    // 32, so x 31 falls in the gap. The next click hits the cell with tag 11, just disabled.
    tests::clickAt(&matrix, QPoint(31, 5));
    tests::clickAt(&matrix, matrix.cellFrame(1).center());
    EXPECT_EQ(sent, std::vector<int>({13}));
    EXPECT_EQ(matrix.selectedTag(), 13);
}

TEST_F(WidgetKitTest, AHighlightMatrixLeavesStatesToItsReceiverAndSelectionByTagSendsNothing)
{
    Matrix matrix;
    matrix.setMode(Matrix::Mode::Highlight);
    matrix.setGrid(1, 4, QSize(30, 20));
    matrix.setCells(fourCells());
    int sent = 0;
    QObject::connect(&matrix, &Matrix::activated, [&](int) { ++sent; });

    tests::clickAt(&matrix, matrix.cellFrame(2).center());
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(matrix.selectedTag(), 12);
    EXPECT_EQ(states(matrix), std::vector<int>({0, 0, 0, 0}));

    EXPECT_TRUE(matrix.selectCellWithTag(10));
    EXPECT_FALSE(matrix.selectCellWithTag(99)) << "a missing tag keeps the selection";
    EXPECT_EQ(matrix.selectedTag(), 10);
    // The state goes to the cell that code selected, tag 10 at index 0, and not to the one clicked
    // earlier. The count of 1 below is still that of the click.
    matrix.setStateOfSelectedCell(1);
    EXPECT_EQ(states(matrix), std::vector<int>({1, 0, 0, 0}));
    EXPECT_EQ(sent, 1);
}

TEST_F(WidgetKitTest, OnlyOpaqueCellsTakeANewTitleColour)
{
    Matrix matrix;
    std::vector<MatrixCell> cells = fourCells();
    // The transparent cell gets a colour of its own, so that being skipped shows as red staying
    // red.
    cells[1].transparent = true;
    cells[1].titleColor = Qt::red;
    matrix.setCells(cells);
    matrix.setTitleColorOfOpaqueCells(Qt::white);
    EXPECT_EQ(matrix.cells()[0].titleColor, QColor(Qt::white));
    EXPECT_EQ(matrix.cells()[1].titleColor, QColor(Qt::red));
}

TEST_F(WidgetKitTest, LayoutCellsWithoutPicturesTakeThoseOfTheirStyleAndSize)
{
    using platform::Plist;
    using platform::PlistArray;
    // Only the style and the single cell vary between the views. The cell size is always 46 by 24,
    // so a difference in the pictures comes from those two.
    const auto matrix = [](const char* style, Plist cell) {
        return Plist(tests::dictionaryOf({ { "class", Plist::string("QNLMatrix") },
                                           { "frame", Plist(PlistArray { Plist::integer(0), Plist::integer(0),
                                                                         Plist::integer(46), Plist::integer(24) }) },
                                           { "cellSize", Plist(PlistArray { Plist::integer(46), Plist::integer(24) }) },
                                           { "style", Plist::string(style) },
                                           { "cells", Plist(PlistArray { std::move(cell) }) } }));
    };
    const Plist plain(tests::dictionaryOf({ { "tag", Plist::integer(0) } }));
    const Plist own(tests::dictionaryOf({ { "image", Plist::string("mine") } }));
    const Plist root(tests::dictionaryOf(
        { { "views", Plist(PlistArray { matrix("button", plain), matrix("button", own), matrix("lcd", plain),
                                        matrix("", plain) }) } }));
    const auto layout = editor::ui::WindowLayout::fromPlist(root);
    ASSERT_TRUE(layout) << layout.error();
    // The loop below indexes the views by the expected table, so their number must match before it
    // runs.
    ASSERT_EQ(layout->views.size(), 4u);
    // The rows follow the order of the views in the root. A picture name is built from style and
    // size: button with 46 by 24 gives cell_button_46x24, and the alternate adds _on. A cell that
    // names an image of its own is given neither.
    struct Expected {
        const char* image;
        const char* alternateImage;
    } expected[] = {
        { "cell_button_46x24", "cell_button_46x24_on" },
        { "mine", "" },  // a cell's own picture stays
        { "", "" },      // the LCD buttons' matrix sets its own
        { "", "" },      // no style
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const MatrixCell& cell = layout->views[i].cells.at(0);
        EXPECT_EQ(cell.image, QString(expected[i].image)) << "view " << i;
        EXPECT_EQ(cell.alternateImage, QString(expected[i].alternateImage)) << "view " << i;
    }
}

TEST_F(WidgetKitTest, TheTabDelegateCanRefuseAChangeByTheUserOrByCode)
{
    editor::ui::TabView tabs;
    for (const char* id : {"KEYS", "MIDI", "SPEC"})
        tabs.addTab(id, id, new QLabel(id));
    QStringList selected;
    QObject::connect(&tabs, &editor::ui::TabView::tabSelected, [&](const QString& id) { selected << id; });
    bool allow = false;
    QStringList asked;
    // Installed after the tabs are added, so the list of questions holds just the changes tried
    // below.
    tabs.shouldSelectTab = [&](const QString& id) {
        asked << id;
        return allow;
    };

    EXPECT_EQ(tabs.selectedIdentifier(), "KEYS");
    EXPECT_FALSE(tabs.selectTabWithIdentifier("MIDI"));
    // Here the bar has already moved when the question is asked, so a refusal must bring it from 2
    // back to 0. That return must not ask again, which is why the list holds two entries and not
    // three.
    tabs.tabBar()->setCurrentIndex(2); // as a click on the tab does
    EXPECT_EQ(tabs.selectedIdentifier(), "KEYS");
    EXPECT_EQ(tabs.tabBar()->currentIndex(), 0) << "the bar goes back to the shown tab";
    EXPECT_EQ(asked, QStringList({"MIDI", "SPEC"}));
    EXPECT_TRUE(selected.isEmpty());

    allow = true;
    EXPECT_TRUE(tabs.selectTabWithIdentifier("SPEC"));
    // An unknown identifier is refused even while the delegate allows everything, and the shown
    // tab stays.
    EXPECT_FALSE(tabs.selectTabWithIdentifier("NONE"));
    EXPECT_EQ(tabs.selectedIdentifier(), "SPEC");
    EXPECT_EQ(selected, QStringList({"SPEC"}));
}

// Two levels: folders with names that hold the separators of other
// browsers, and their commands.
struct Library final : editor::ui::ColumnBrowserDataSource {
    // Columns below this number are valid. At 99 the two columns stay so until a test lowers it.
    int validColumns = 99;
    // Counts the requests for rows, which tells a column that was loaded again from one that was
    // kept.
    int loads = 0;
    // Not owned. It must be set before any column after the first is loaded, since the rows there
    // depend on the selection in column 0.
    editor::ui::ColumnBrowser* browser = nullptr;

    std::vector<editor::ui::BrowserRow> rowsOfColumn(int column) override
    {
        ++loads;
        // The tests rely on this order: row 0 is an open branch, row 1 a disabled branch, row 2 a
        // leaf.
        if (column == 0)
            return {row("Edit|Trim", false), row("Locked", false, false), row("A/B")};
        // The folder's row number goes into the command's name, so cmd|0 proves that the column
        // was filled for folder 0.
        const int folder = browser->selectedRowInColumn(0);
        return {row(QString("cmd|%1").arg(folder)), row("plain", true, true, "<b>plain</b>")};
    }
    QString titleOfColumn(int column) override { return column == 0 ? "Folders" : "Commands"; }
    bool isColumnValid(int column) override { return column < validColumns; }
};

// A browser on the library, column 0 loaded.
struct LoadedBrowser {
    editor::ui::ColumnBrowser browser;
    Library library;
    LoadedBrowser()
    {
        library.browser = &browser;
        browser.setDataSource(&library);
        browser.loadColumnZero();
    }
};

TEST_F(WidgetKitTest, TheBrowserOpensBranchesKeepsNamesWholeAndRefusesDisabledRows)
{
    LoadedBrowser loaded;
    editor::ui::ColumnBrowser& browser = loaded.browser;
    Library& library = loaded.library;
    ASSERT_EQ(browser.columnCount(), 1);
    EXPECT_EQ(browser.titleOfColumn(0), "Folders");

    // The row comes first and the column second. Row 0 is a branch, so selecting it loads a second
    // column.
    EXPECT_TRUE(browser.selectRowInColumn(0, 0));
    ASSERT_EQ(browser.columnCount(), 2);
    EXPECT_EQ(browser.titleOfColumn(1), "Commands");
    EXPECT_TRUE(browser.selectRowInColumn(0, 1));
    EXPECT_EQ(browser.selectedPath(), QStringList({"Edit|Trim", "cmd|0"}));
    EXPECT_EQ(browser.listOfColumn(1)->item(0)->text(), "cmd|0");

    EXPECT_FALSE(browser.selectRowInColumn(1, 0)) << "a disabled row";
    // Row 7 lies past the three rows. It is refused like the disabled one, and the path stays as
    // it was.
    EXPECT_FALSE(browser.selectRowInColumn(7, 0));
    EXPECT_EQ(browser.selectedPath(), QStringList({"Edit|Trim", "cmd|0"}));

    EXPECT_TRUE(browser.selectRowInColumn(2, 0));
    EXPECT_EQ(browser.columnCount(), 1) << "a leaf closes the columns after it";
    EXPECT_EQ(browser.selectedPath(), QStringList({"A/B"}));

    // An invalid column is loaded again, and loses its selection.
    EXPECT_TRUE(browser.selectRowInColumn(0, 0));
    const int loads = library.loads;
    // With 1, column 0 stays valid and column 1 does not, so validating adds exactly one load.
    library.validColumns = 1;
    browser.validateVisibleColumns();
    EXPECT_EQ(library.loads, loads + 1);
    EXPECT_EQ(browser.selectedRowInColumn(1), -1);
}

TEST_F(WidgetKitTest, TheBrowserSendsItsDoubleActionForEnabledRowsOnly)
{
    LoadedBrowser loaded;
    editor::ui::ColumnBrowser& browser = loaded.browser;
    browser.resize(400, 300);
    browser.show();
    // The click positions come from the list's layout, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    std::vector<std::pair<int, int>> doubles;
    QObject::connect(&browser, &editor::ui::ColumnBrowser::rowDoubleClicked,
                     [&](int row, int column) { doubles.emplace_back(row, column); });
    QListWidget* list = browser.listOfColumn(0);
    // The enabled leaf goes first and the disabled row second; had the latter sent anything, a
    // second pair would follow 2, 0.
    for (int row : {2, 1}) {
        // The item's rectangle is in viewport coordinates, so the mouse events go to the viewport
        // and not to the list.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    EXPECT_EQ(doubles, (std::vector<std::pair<int, int>> {{2, 0}}));
}

TEST_F(WidgetKitTest, ABranchWiderThanItsColumnShowsItsArrowInsideTheColumnWhichNeverScrollsSideways)
{
    struct Wide final : editor::ui::ColumnBrowserDataSource {
        std::vector<editor::ui::BrowserRow> rowsOfColumn(int) override
        {
            return {row("A group name far wider than its narrow column", false)};
        }
        QString titleOfColumn(int) override { return "Group"; }
        bool isColumnValid(int) override { return true; }
    } wide;
    editor::ui::ColumnBrowser browser;
    browser.setWidthOfColumn(0, 120);
    browser.setDataSource(&wide);
    browser.loadColumnZero();
    // The browser is made exactly as wide as its column, so the long title cannot fit and the
    // arrow has to find room inside the 120 pixels.
    browser.resize(120, 200);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    QListWidget* list = browser.listOfColumn(0);
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());

    const QImage shown = list->viewport()->grab().toImage();
    // The grabbed picture is in device pixels while the rectangles are in logical ones. At a ratio
    // of 2, logical x 110 is read at pixel 220.
    const int scale = int(list->viewport()->devicePixelRatioF());
    const QRect item = list->visualItemRect(list->item(0));
    const QColor base = list->palette().color(QPalette::Base);
    int arrowPixels = 0;
    // Scans six pixels near the right edge at half the row's height and counts those that differ
    // from the background. A viewport 120 wide is read from x 111 to 116, and at least three must
    // differ.
    for (int x = list->viewport()->width() - 9; x <= list->viewport()->width() - 4; ++x)
        arrowPixels += shown.pixelColor(x * scale, item.center().y() * scale) != base;
    EXPECT_GT(arrowPixels, 2) << "the branch arrow is drawn at the column's right edge";
}

TEST_F(WidgetKitTest, AFrameThatMeetsNoScreenMovesOntoThePrimaryScreen)
{
    // The screens are passed in, so the result does not depend on the machine's displays. The
    // second one begins at x 1920, right of the primary.
    const QRect primary(0, 0, 1920, 1080);
    const QList<QRect> screens {primary, QRect(1920, 0, 1280, 1024)};
    // Touching a screen is enough to be kept unchanged: a frame at -390, -290 of 400 by 300 still
    // reaches 10 pixels in from the left and top. A frame that touches none keeps its size and
    // moves to 0, 0, even if one coordinate would have fitted, as x 100 does with y 4000.
    struct Case {
        QRect frame;
        QRect repaired;
    } cases[] = {
        {QRect(100, 50, 400, 300), QRect(100, 50, 400, 300)},
        {QRect(-390, -290, 400, 300), QRect(-390, -290, 400, 300)}, // a corner on screen
        {QRect(2000, 500, 400, 300), QRect(2000, 500, 400, 300)},   // on the second screen
        {QRect(-5000, 40, 400, 300), QRect(0, 0, 400, 300)},
        {QRect(100, 4000, 400, 300), QRect(0, 0, 400, 300)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor::ui::FrameAutosave::repairedFrame(c.frame, screens, primary), c.repaired) << c.frame.x();
}

TEST_F(WidgetKitTest, AFrameIsKeptUnderItsAutosaveNameAndAStoredValueOfAnotherShapeIsIgnored)
{
    QWidget window;
    window.resize(300, 200);
    window.move(40, 60);
    new editor::ui::FrameAutosave(window, "Probe");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.move(70, 90); // saved as it moves
    // The key is made of Window Frame and the autosave name, so Probe here and Bad below do not
    // share a value.
    ASSERT_TRUE(tests::waitForQt([&] { return platform::Preferences::copyValue("Window Frame Probe", QNL_EditorPreferencesDomain).has_value(); }, 20));
    const auto stored = platform::Preferences::copyValue("Window Frame Probe", QNL_EditorPreferencesDomain);
    ASSERT_TRUE(stored && stored->asArray());
    // The stored array begins with x; the y, width and height are checked through the restored
    // widget.
    EXPECT_EQ((*stored->asArray())[0].number<int>(), 70);

    QWidget restored;
    ASSERT_TRUE(editor::ui::FrameAutosave::restore(restored, "Probe"));
    EXPECT_EQ(restored.pos(), QPoint(70, 90));
    EXPECT_EQ(restored.size(), QSize(300, 200));

    using platform::Plist;
    // Each value breaks one rule: the whole must be an array, it needs four entries, the width
    // must not be 0, and a number may not be given as a string.
    const Plist bad[] = {
        Plist::string("70 90 300 200"),
        Plist(platform::PlistArray {Plist::integer(1), Plist::integer(2), Plist::integer(3)}),
        Plist(platform::PlistArray {Plist::integer(1), Plist::integer(2), Plist::integer(0), Plist::integer(5)}),
        Plist(platform::PlistArray {Plist::integer(1), Plist::string("2"), Plist::integer(3), Plist::integer(5)}),
    };
    for (const Plist& value : bad) {
        ASSERT_TRUE(platform::Preferences::setValue("Window Frame Bad", value, QNL_EditorPreferencesDomain));
        QWidget other;
        // A known position, so that a refused restore can be seen to leave the widget where it
        // was.
        other.move(5, 6);
        EXPECT_FALSE(editor::ui::FrameAutosave::restore(other, "Bad"));
        EXPECT_EQ(other.pos(), QPoint(5, 6));
    }
}

TEST_F(WidgetKitTest, APopUpSelectsAndSendsByItemTag)
{
    editor::ui::PopUpButton popUp;
    // This tag belongs to the button itself and stays apart from its items' tags, as the last
    // check shows.
    popUp.setTag(7);
    popUp.addItemWithTag("Off", 0);
    popUp.addItemWithTag("Red", 16);
    std::vector<int> sent;
    QObject::connect(&popUp, &editor::ui::PopUpButton::tagActivated, [&](int tag) { sent.push_back(tag); });
    // Tag 16 sits at index 1, so finding it shows that the lookup goes by tag and not by position.
    EXPECT_TRUE(popUp.selectItemWithTag(16));
    EXPECT_FALSE(popUp.selectItemWithTag(3));
    EXPECT_EQ(popUp.selectedItemTag(), 16);
    EXPECT_TRUE(sent.empty()) << "selection from code sends nothing";
    // Emitted by hand, because selecting from code stays silent. The argument is index 0, the item
    // Off, and its tag 0 is what goes out.
    Q_EMIT popUp.activated(0); // as the user's choice
    EXPECT_EQ(sent, std::vector<int>({0}));
    EXPECT_EQ(popUp.tag(), 7);
}

} // namespace
