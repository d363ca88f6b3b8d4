// The bank matrices: the selector lights the cell of the bank shown and
// nothing else; the number rows count the channels of the bank.
#include "editor/views/QNLBankSelectMatrix.h"
#include "editor/views/QNLBankTextMatrix.h"

#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QTest>

namespace editor::views {
namespace {

// Drives the bank selector and the channel number row on their own, without a window or a
// controller. The helpers build cells tagged from 0 with cell 0 lit, which suits a matrix that
// starts on bank 0, and read the states back in cell order. The selector is then moved by setBank
// and by a click, and the number row is checked by its titles.
std::vector<ui::MatrixCell> cellsTagged(int count, const QString& title = {})
{
    std::vector<ui::MatrixCell> cells;
    for (int tag = 0; tag < count; ++tag) {
        ui::MatrixCell cell;
        cell.tag = tag;
        cell.state = tag == 0 ? 1 : 0;
        cell.title = title;
        cells.push_back(cell);
    }
    return cells;
}

std::vector<int> states(const ui::Matrix& matrix)
{
    std::vector<int> result;
    for (const ui::MatrixCell& cell : matrix.cells())
        result.push_back(cell.state);
    return result;
}

class BankMatricesTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is built, and each test builds a
    // matrix as a local.
    BankMatricesTest() { tests::qtApplication(); }
};

TEST_F(BankMatricesTest, TheSelectorLightsOnlyTheBankShown)
{
    QNLBankSelectMatrix selector;
    selector.setGrid(1, 4, QSize(30, 20));
    selector.setCells(cellsTagged(4));
    selector.selectCellWithTag(0);
    EXPECT_EQ(selector.bank(), 0);

    selector.setBank(2);
    EXPECT_EQ(selector.bank(), 2);
    EXPECT_EQ(selector.selectedTag(), 2);
    EXPECT_EQ(states(selector), (std::vector<int> { 0, 0, 1, 0 }));

    // The same bank again changes nothing, even a cell lit meanwhile.
    selector.setStateOfCellWithTag(3, 1);
    selector.setBank(2);
    EXPECT_EQ(states(selector), (std::vector<int> { 0, 0, 1, 1 }));

    // A bank without a cell: the old cell goes dark, the selection stays.
    selector.setBank(9);
    // The bank asked for is kept even without a cell for it. Cell 3 stays lit because just the old
    // bank's cell, 2, is put out.
    EXPECT_EQ(selector.bank(), 9);
    EXPECT_EQ(states(selector), (std::vector<int> { 0, 0, 0, 1 }));
}

TEST_F(BankMatricesTest, AClickOnTheSelectorReportsTheBankOfTheCell)
{
    QNLBankSelectMatrix selector;
    selector.setGrid(1, 4, QSize(30, 20));
    selector.setCells(cellsTagged(4));
    std::vector<int> clicked;
    QObject::connect(&selector, &ui::Matrix::activated, [&](int bank) { clicked.push_back(bank); });
    QTest::mouseClick(&selector, Qt::LeftButton, {}, selector.cellFrame(3).center());
    EXPECT_EQ(clicked, (std::vector<int> { 3 }));
    EXPECT_EQ(selector.bank(), 0) << "the controller decides the bank";
}

TEST_F(BankMatricesTest, TheNumberRowShowsTheChannelsOfTheBankFromItsFirstChange)
{
    QNLBankTextMatrix row;
    row.setGrid(1, 8, QSize(20, 12));
    row.setCells(cellsTagged(8, QStringLiteral("as laid out")));
    row.setBank(0);
    EXPECT_EQ(row.cells()[0].title, "as laid out") << "bank 0 is no change";
    row.setBank(2);
    std::vector<QString> titles;
    for (const ui::MatrixCell& cell : row.cells())
        titles.push_back(cell.title);
    // Bank 2 of eight cells begins at channel 2 * 8 + 1 = 17 and ends at 24.
    EXPECT_EQ(titles, (std::vector<QString> { "17", "18", "19", "20", "21", "22", "23", "24" }));
    row.setBank(0);
    // The laid-out text does not come back: the last cell of bank 0 is counted as 0 * 8 + 7 + 1 =
    // 8.
    EXPECT_EQ(row.cells()[7].title, "8");
}

} // namespace
} // namespace editor::views
