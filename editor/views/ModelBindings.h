// ModelBindings: Qt widgets that show the controller's view models
// (QNLViewModels.h) and hand the user's input back to them.
//
// - A text field shows the model's text; what the user types goes into the
//   model (typeText, so the model's keyPressed runs); when the model takes
//   the focus (selectText) the field takes it with its whole text selected.
// - A matrix shows the model's cells (title, state, enabled flag) and its
//   selection; a click selects the model's cell, then `clicked` runs with
//   the cell's tag, as one user event.
//
// A binding takes the model's `changed` callback; once the widget is gone
// the callback does nothing.
#pragma once

#include <functional>

class QLineEdit;

namespace editor {
class QNLMatrix;
class QNLTextField;
} // namespace editor

namespace editor::ui {
class Matrix;
}

namespace editor::views {

// Runs `event` as one user event of the controller (one undo step), or
// plainly while there is no controller.
void asUserEvent(const std::function<void()>& event);

void bindTextField(QLineEdit& field, QNLTextField& model);
void bindMatrix(ui::Matrix& matrix, QNLMatrix& model, std::function<void(int tag)> clicked);

} // namespace editor::views
