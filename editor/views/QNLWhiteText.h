// QNLWhiteTextButton and QNLWhiteTextMatrix: a button and a matrix whose
// titles are drawn in white on the dark surface picture. awakeFromLayout()
// recolours the title (every other attribute kept); the matrix leaves its
// transparent cells as they are.
#pragma once

#include "editor/ui/Matrix.h"

#include <QPushButton>

namespace editor::views {

class QNLWhiteTextButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    void awakeFromLayout();
};

class QNLWhiteTextMatrix : public ui::Matrix {
    Q_OBJECT
public:
    using ui::Matrix::Matrix;
    void awakeFromLayout() { setTitleColorOfOpaqueCells(Qt::white); }
};

} // namespace editor::views
