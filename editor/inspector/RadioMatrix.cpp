/*
 * Builds radio matrices from tag and title pairs and sets which cell is on. Callers work with tags
 * throughout, so a cell's position in the grid does not matter to them.
 */
#include "editor/inspector/RadioMatrix.h"

#include "editor/ui/Matrix.h"

namespace editor::inspector {

ui::Matrix* makeRadioMatrix(QWidget* parent, int matrixTag, const std::vector<RadioCell>& cells, QSize cellSize,
                            RadioLayout layout)
{
    // The parent owns the matrix, as usual in Qt; with a null parent the caller does.
    auto* matrix = new ui::Matrix(parent);
    matrix->setTag(matrixTag);
    const int count = int(cells.size());
    if (layout == RadioLayout::Row)
        matrix->setGrid(1, count, cellSize, QSize(4, 0));
    else
        matrix->setGrid(count, 1, cellSize, QSize(0, 2));
    std::vector<ui::MatrixCell> matrixCells;
    for (const RadioCell& c : cells) {
        ui::MatrixCell cell;
        cell.tag = c.tag;
        cell.title = c.title;
        matrixCells.push_back(cell);
    }
    matrix->setCells(std::move(matrixCells));
    return matrix;
}

void selectRadioCell(ui::Matrix& matrix, int tag)
{
    // The tags are copied first, so that the loop changing the states does not walk the matrix's
    // own cell list meanwhile. With cells 1, 2, 3 and tag 2, the states become 0, 1, 0.
    std::vector<int> tags;
    for (const ui::MatrixCell& cell : matrix.cells())
        tags.push_back(cell.tag);
    for (int cellTag : tags)
        matrix.setStateOfCellWithTag(cellTag, cellTag == tag ? 1 : 0);
    matrix.selectCellWithTag(tag);
}

} // namespace editor::inspector
