// The LCD display matrix: cells titled " " + their lines' texts, refreshed
// by remote selections of their own group only, and a click that selects
// the display through the controller.
#include "editor/ui/QNLDisplayMatrix.h"

#include "editor/app/QNLNotificationNames.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLModelData.h"
#include "platform/app/NotificationCenter.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using editor::ui::QNLDisplayMatrix;

class DisplayMatrixTest : public tests::EditorTest {
protected:
    void SetUp() override { startController(); }

    void setText(int line, const char* text)
    {
        editor::QNLControl* display =
            controller->modelData()->displayForKeysetLayerGroupAtIndex(controller->selectedKeyset(), 0, 0, line);
        ASSERT_TRUE(display);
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
    std::unique_ptr<QNLDisplayMatrix> makeMatrix(int tag, std::vector<int> cellTags)
    {
        auto matrix = std::make_unique<QNLDisplayMatrix>();
        matrix->setTag(tag);
        matrix->setGrid(int(cellTags.size()), 1, QSize(200, 18));
        std::vector<editor::ui::MatrixCell> cells;
        for (int cellTag : cellTags) {
            editor::ui::MatrixCell cell;
            cell.tag = cellTag;
            cells.push_back(cell);
        }
        matrix->setCells(cells);
        matrix->awakeFromNib();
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
    EXPECT_EQ(irisyne->modelDataGroupIndex(), 0);
    EXPECT_EQ(titles(*irisyne), (std::vector<QString> { " Two", " " })) << "a line without function is a blank";

    setText(2, "Changed");
    setText(3, "Three");
    setText(0, "Zero");
    controller->notifyOfRemoteDisplayChange(3, 0, false);
    EXPECT_EQ(titles(*irisyne), (std::vector<QString> { " Two", " Three" }));
    EXPECT_EQ(titles(*main), (std::vector<QString> { " ", " " })) << "another group's matrix is not refreshed";
}

TEST_F(DisplayMatrixTest, AClickSelectsTheDisplayThroughTheController)
{
    auto matrix = makeMatrix(1, { 2, 3 });
    matrix->show();
    notes.clear();
    tests::clickAt(matrix.get(), matrix->cellFrame(1).center());
    EXPECT_EQ(notes.count("QNLDisplaySelectionChange"), 1);
    EXPECT_EQ(controller->modelData()->selectedDisplayControlIndex(), 3);
    EXPECT_EQ(controller->modelData()->selectedDisplayGroupIndex(), 0);
    ASSERT_TRUE(matrix->selectedCell());
    EXPECT_EQ(matrix->selectedCell()->state, 1) << "the selected line stays lit";

    const editor::QNLControl* selected = controller->modelData()->selectedControl();
    ASSERT_TRUE(selected && selected->qnlControlType() != editor::control_type::kLCDLine);
    platform::app::NotificationCenter::defaultCenter().post(editor::notification::kSelectionChange, controller.get());
    EXPECT_EQ(matrix->selectedCell()->state, 0) << "a control of another type darkens it";
}

} // namespace
