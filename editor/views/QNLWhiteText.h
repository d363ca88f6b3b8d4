// QNLWhiteTextButton and QNLWhiteTextMatrix: a check box and a matrix whose
// titles are drawn in white on the dark surface picture. awakeFromLayout()
// recolours the title (every other attribute kept); the matrix leaves its
// transparent cells as they are.
#pragma once

#include "editor/ui/Matrix.h"

#include <QCheckBox>

namespace editor::views {

class QNLWhiteTextButton : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
    void awakeFromLayout();
};

class QNLWhiteTextMatrix : public ui::Matrix {
    Q_OBJECT
public:
    using ui::Matrix::Matrix;
    void awakeFromLayout() { setTitleColorOfOpaqueCells(Qt::white); }
};

} // namespace editor::views
