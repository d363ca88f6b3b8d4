// The LCD display matrix: cells titled " " + their lines' texts, refreshed
// by remote selections of their own group only, and a click that selects
// the display through the controller.
#include "editor/ui/QNLDisplayMatrix.h"

#include "editor/app/QNLNotificationNames.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNL_FramoraController.h"
#include "editor/model/QNLModelData.h"
#include "platform/app/NotificationCenter.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using editor::ui::QNLDisplayMatrix;

// Puts texts into the model with setText, builds matrices over those lines with makeMatrix and
// reads the result with titles. Changing the model does not retitle a matrix by itself: a
// notification has to follow, and the tests use that gap to tell which cells were read again. A
// cell's tag is the index of its line in the model, so setText(2, ...) belongs to the cell tagged
// 2 wherever it stands in the grid.
class DisplayMatrixTest : public tests::EditorTest {
protected:
    void SetUp() override { startController(); }

    void setText(int line, const char* text)
    {
        // Writes to layer 0, group 0 of the selected keyset, so a test that selects another layer
        // would not see the text.
        editor::QNLControl* display =
            controller->modelData()->displayForKeysetLayerGroupAtIndex(controller->selectedKeyset(), 0, 0, line);
        ASSERT_TRUE(display);
        // The display takes ownership of the action, which in turn is given the display it belongs
        // to.
        display->adoptAction(std::make_unique<editor::QNLLCDDisplayTextAction>(display, text));
    }

    static std::vector<QString> titles(const QNLDisplayMatrix& matrix)
    {
        std::vector<QString> shown;
        for (const auto& cell : matrix.cells())
            shown.push_back(cell.title);
        return shown;
    }

    // A matrix of `tag` with one cell per tag, titled from the model.
    template <class Matrix = QNLDisplayMatrix>
    std::unique_ptr<Matrix> makeMatrix(int tag, std::vector<int> cellTags)
    {
        auto matrix = std::make_unique<Matrix>();
        matrix->setTag(tag);
        // One cell per tag in a single column: { 2, 3 } makes a 2 by 1 grid of cells 200 wide and
        // 18 high.
        matrix->setGrid(int(cellTags.size()), 1, QSize(200, 18));
        std::vector<editor::ui::MatrixCell> cells;
        for (int cellTag : cellTags) {
            editor::ui::MatrixCell cell;
            cell.tag = cellTag;
            cells.push_back(cell);
        }
        matrix->setCells(cells);
        matrix->awakeFromNib();
        // Sent last, when the cells and their tags are in place, so that the titles can be filled
        // in. The post is not limited to the new matrix: making a second one can also retitle the
        // first.
        platform::app::NotificationCenter::defaultCenter().post(editor::notification::kSelectedLayerChange,
                                                                controller.get());
        return matrix;
    }
};

TEST_F(DisplayMatrixTest, CellsShowTheirLinesAndRemoteSelectionsRetitleTheirOwnCellOnly)
{
    setText(2, "Two");
    auto irisyne = makeMatrix(1, { 2, 3 });
    auto main = makeMatrix(0, { 0, 1 });
    // The matrix has tag 1 but model group 0, so the two numbers must not be taken for one
    // another.
    EXPECT_EQ(irisyne->modelDataGroupIndex(), 0);
    EXPECT_EQ(titles(*irisyne), (std::vector<QString> { " Two", " " })) << "a line without function is a blank";

    setText(2, "Changed");
    setText(3, "Three");
    setText(0, "Zero");
    controller->notifyOfRemoteDisplayChange(3, 0, false);
    EXPECT_EQ(titles(*irisyne), (std::vector<QString> { " Two", " Three" }));
    EXPECT_EQ(titles(*main), (std::vector<QString> { " ", " " })) << "another group's matrix is not refreshed";
}

// The clip panel's window as the model sees it: its parameter bank.
class PanelBanks final : public editor::QNL_FramoraController {
public:
    std::int32_t paramBank() const override { return bank; }
    std::int32_t actionBank() const override { return 0; }
    // Changing this posts nothing, so the test sends the bank notification itself.
    std::int32_t bank = 0;
};

TEST_F(DisplayMatrixTest, TheClipPanelsLinesTakeTheNamesOfANewParameterBank)
{
    constexpr int kParameterGroup = 39;
    constexpr int kPerBank = 5;
    PanelBanks panel;
    editor::QNLKeyset* keyset = controller->modelData()->selectedKeyset();
    // Names ten controls, P0 to P9. At five per bank, P0 falls in bank 0 and P5 is the first of
    // bank 1, which is what the checks below look for.
    for (int control = 0; control < 2 * kPerBank; ++control)
        keyset->controlForLayerGroupAtIndex(0, kParameterGroup, control)->setUserName("P" + std::to_string(control));
    std::vector<const editor::QNLFramoraLCDDisplayButtonNameAction*> functions;
    for (int line : { 6, 7 }) {
        editor::QNLControl* display = controller->modelData()->displayForKeysetLayerGroupAtIndex(0, 0, 0, line);
        ASSERT_TRUE(display);
        display->adoptAction(std::make_unique<editor::QNLFramoraLCDDisplayButtonNameAction>(display));
        // These pointers do not own the actions; they hold only as long as the displays keep them.
        functions.push_back(dynamic_cast<const editor::QNLFramoraLCDDisplayButtonNameAction*>(display->action()));
    }
    // Works out the titles afresh at each call from the bank then in force, so bank0 has to be
    // stored before the bank changes.
    const auto expected = [&] {
        return std::vector<QString> { " " + QString::fromStdString(functions[0]->text().value_or("")),
                                      " " + QString::fromStdString(functions[1]->text().value_or("")) };
    };
    auto panelLines = makeMatrix<editor::ui::QNL_Framora_LCD_Display>(0, { 6, 7 });
    auto plainLines = makeMatrix(0, { 6, 7 });
    const std::vector<QString> bank0 = expected();
    ASSERT_EQ(titles(*panelLines), bank0);
    // Checks the expectation itself: if both banks gave the same text, comparing titles would
    // prove nothing.
    ASSERT_TRUE(bank0[0].contains("P0") && !bank0[0].contains("P5")) << bank0[0].toStdString();

    // The bank changes before the post, since the lines take their texts from the bank in force
    // when they refresh.
    panel.bank = 1;
    platform::app::NotificationCenter::defaultCenter().post(editor::notification::kFramoraParamBankChange,
                                                            controller.get());
    const std::vector<QString> bank1 = expected();
    ASSERT_TRUE(bank1[0].contains("P5") && !bank1[0].contains("P0")) << bank1[0].toStdString();
    EXPECT_EQ(titles(*panelLines), bank1) << "the panel's lines show the new bank";
    EXPECT_EQ(titles(*plainLines), bank0) << "a plain display matrix waits for a layer or keyset change";
}

TEST_F(DisplayMatrixTest, AClickSelectsTheDisplayThroughTheController)
{
    auto matrix = makeMatrix(1, { 2, 3 });
    matrix->show();
    // Drops what making and showing the matrix recorded, so the count of 1 belongs to the click.
    notes.clear();
    // Cell 1 is the second cell and carries tag 3, the control index expected below.
    tests::clickAt(matrix.get(), matrix->cellFrame(1).center());
    EXPECT_EQ(notes.count("QNLDisplaySelectionChange"), 1);
    EXPECT_EQ(controller->modelData()->selectedDisplayControlIndex(), 3);
    EXPECT_EQ(controller->modelData()->selectedDisplayGroupIndex(), 0);
    ASSERT_TRUE(matrix->selectedCell());
    EXPECT_EQ(matrix->selectedCell()->state, 1) << "the selected line stays lit";

    const editor::QNLControl* selected = controller->modelData()->selectedControl();
    // A precondition for the last check: the line darkens only if the selected control is not
    // itself an LCD line.
    ASSERT_TRUE(selected && selected->qnlControlType() != editor::control_type::kLCDLine);
    platform::app::NotificationCenter::defaultCenter().post(editor::notification::kSelectionChange, controller.get());
    EXPECT_EQ(matrix->selectedCell()->state, 0) << "a control of another type darkens it";
}

} // namespace
