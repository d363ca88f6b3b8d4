// CellPictures: the names of the pictures that the build draws for the
// cells of a matrix of a given picture style ("style" of a view in a
// window layout) and cell size, so that a layout names no picture files:
//
//   "cell_button_46x24"      the cell at rest
//   "cell_button_46x24_on"   the cell lit
//
// One picture per size keeps the rounded corners true, since a cell's
// picture is drawn to the cell's frame. Styles without drawn pictures (a
// matrix that sets its own images, such as the LCD buttons' "lcd") give
// none, and their cells keep their plain form.
#pragma once

#include <QSize>
#include <QString>

#include <optional>
#include <span>

namespace editor::ui {

struct CellPictureNames {
    QString image;
    QString alternateImage;
};

// "button" (a key with its title), "encoder" (a knob's plate), "layer"
// (the layer selector's small keys).
std::span<const char* const> drawnCellStyles();

std::optional<CellPictureNames> cellPictureNames(const QString& style, QSize cellSize);

} // namespace editor::ui
