/*
 * Lets QLineEdit handle the event before the callback runs, so the callback sees the updated text;
 * an unset callback is skipped.
 */
#include "editor/views/QNLUpdateOnKeyDownTextField.h"

namespace editor::views {

void QNLUpdateOnKeyDownTextField::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    report();
}

void QNLUpdateOnKeyDownTextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    report();
}

void QNLUpdateOnKeyDownTextField::report()
{
    if (appPortChanged)
        appPortChanged();
}

} // namespace editor::views
