/*
 * Each binding stores a callback in the model's `changed` that copies model state into the widget,
 * runs it once for the starting state, then connects the widget's input signal back to the model.
 * The callback watches the widget through a QPointer, but both directions hold the model by
 * reference, so the model has to live as long as the widget can send input.
 */
#include "editor/views/ModelBindings.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLViewModels.h"
#include "editor/ui/Matrix.h"

#include <QLineEdit>
#include <QPointer>

namespace editor::views {

void asUserEvent(const std::function<void()>& event)
{
    if (QNLController* controller = QNLController::controller())
        controller->userEvent(event);
    else
        event();
}

void bindTextField(QLineEdit& field, QNLTextField& model)
{
    QPointer<QLineEdit> guarded(&field);
    auto show = [guarded, &model] {
        if (!guarded)
            return;
        const QString text = QString::fromStdString(model.text());
        // setText moves the cursor to the end and drops the selection, so a field that already
        // shows the model's text is left alone.
        if (guarded->text() != text)
            guarded->setText(text);
        if (model.hasFocus() && !guarded->hasFocus()) {
            guarded->setFocus(Qt::OtherFocusReason);
            guarded->selectAll();
        }
    };
    model.changed = show;
    show();
    // textEdited reports typing only; setText does not emit it, so show() cannot feed the model's
    // own text back.
    QObject::connect(&field, &QLineEdit::textEdited, &field,
                     [&model](const QString& text) { model.typeText(text.toStdString()); });
}

void bindMatrix(ui::Matrix& matrix, QNLMatrix& model, std::function<void(int tag)> clicked)
{
    QPointer<ui::Matrix> guarded(&matrix);
    auto show = [guarded, &model] {
        if (!guarded)
            return;
        std::vector<ui::MatrixCell> cells = guarded->cells();
        if (cells.size() != model.cells().size())
            cells.resize(model.cells().size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const QNLCell& m = model.cells()[i];
            cells[i].tag = m.tag;
            cells[i].title = QString::fromStdString(m.title);
            cells[i].state = m.on ? 1 : 0;
            cells[i].enabled = m.enabled;
        }
        guarded->setCells(cells);
        if (auto selected = model.selectedTag())
            guarded->selectCellWithTag(*selected);
    };
    model.changed = show;
    show();
    QObject::connect(&matrix, &ui::Matrix::activated, &matrix, [&model, clicked](int tag) {
        asUserEvent([&] {
            // The model's selection moves first, so `clicked` already finds the new cell selected.
            model.selectCellWithTag(tag);
            if (clicked)
                clicked(tag);
        });
    });
}

} // namespace editor::views
