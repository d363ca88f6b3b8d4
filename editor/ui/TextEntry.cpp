#include "editor/ui/TextEntry.h"

#include <QLineEdit>

namespace editor::ui {

QMetaObject::Connection onTextEntered(QLineEdit& field, const QObject& context, std::function<void()> entered)
{
    QLineEdit* edited = &field;
    return QObject::connect(edited, &QLineEdit::editingFinished, &context, [edited, entered = std::move(entered)] {
        // Qt marks the text modified when the user changes it and clears the
        // mark when code sets it; the report clears it as well.
        if (!edited->isModified())
            return;
        edited->setModified(false);
        entered();
    });
}

void dropTextEntries(QWidget& view)
{
    for (QLineEdit* field : view.findChildren<QLineEdit*>())
        field->setModified(false);
}

} // namespace editor::ui
