// RadioMatrix: the radio-button matrices of the action editors (modes,
// directions, axes), made from titles and set from code.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <vector>

namespace editor::ui {
class Matrix;
} // namespace editor::ui

namespace editor::inspector {

struct RadioCell {
    int tag;
    QString title;
};

// One row (or, with `vertical`, one column) of cells of `cellSize`.
enum class RadioLayout { Row, Column };
ui::Matrix* makeRadioMatrix(QWidget* parent, int matrixTag, const std::vector<RadioCell>& cells, QSize cellSize,
                            RadioLayout layout = RadioLayout::Row);
// The cell of `tag` on and selected, every other off; with no such cell
// every cell is off.
void selectRadioCell(ui::Matrix& matrix, int tag);

} // namespace editor::inspector
