/*
 * Changes two text roles in a copy of the button's own palette, then sets it back.
 */
#include "editor/views/QNLWhiteText.h"

#include <QPalette>

namespace editor::views {

void QNLWhiteTextButton::awakeFromLayout()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
}

} // namespace editor::views
