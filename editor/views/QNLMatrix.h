// QNLMatrix: a matrix of the surface's picture whose lit cell follows the
// editor's selection. Its tag is the on-screen group of its controls, each
// cell's tag the on-screen control index; the matrix never maps numbers
// itself, the controller does.
//
// awakeFromLayout() (once the window's views are made) darkens the matrix
// unless its tag is 0, and observes, for any sender:
//   "QNLSelectedGroupChange"            another group selected: dark
//   "QNLRemoteSelectionChange"          see handleRemoteSelectionChange
//   "QNLDisplaySelectionChange" and
//   "QNLRemoteDisplaySelectionChange"   a display selected: dark
// The observers go with the matrix.
//
// A click selects the cell and reaches the controller with the cell's
// tag, the matrix's tag and the click's modifiers (Ctrl as Command), as one
// user event. The reduced variants show one bank of a larger range: they
// light the cell of the selected control modulo 5 or 4 (the panel's LCD
// buttons, modulo 40, are QNLFramoraLCDButtonMatrix).
#pragma once

#include "editor/ui/Matrix.h"

#include <functional>
#include <memory>

namespace platform::app {
struct Notification;
}

namespace editor {
class QNLController;
}

namespace editor::ui {
struct ViewLayout;
}

namespace editor::views {

class QNLMatrix : public ui::Matrix {
    Q_OBJECT

public:
    // Where a click goes: cell tag, matrix tag, the platform's modifier
    // flags. The default sends it to the application controller.
    using ControlHandler = std::function<void(int cellTag, int group, std::uint64_t modifierFlags)>;

    explicit QNLMatrix(QWidget* parent = nullptr);
    ~QNLMatrix() override;

    virtual void awakeFromLayout();
    void setControlHandler(ControlHandler handler) { handler_ = std::move(handler); }

    // The selected cell's state off; the selection stays.
    void deselectCurrentCell() { setStateOfSelectedCell(0); }
    void handleSelectedGroupChange(const platform::app::Notification& note);
    void handleRemoteSelectionChange(const platform::app::Notification& note);
    void handleDisplayChange(const platform::app::Notification& note);

protected:
    // The cell that shows the selected control `control` of this group.
    virtual int cellForControl(int control) const { return control; }
    void mousePressEvent(QMouseEvent* event) override;

private:
    void clicked(int cellTag);

    ControlHandler handler_;
    std::uint64_t pressModifiers_ = 0;
};

// The panel's parameter buttons: five to a bank.
class QNLFramoraParamButtonMatrix : public QNLMatrix {
    Q_OBJECT
public:
    using QNLMatrix::QNLMatrix;

protected:
    int cellForControl(int control) const override { return control % 5; }
};

// The panel's action buttons: four to a bank.
class QNLFramoraActionButtonMatrix : public QNLMatrix {
    Q_OBJECT
public:
    using QNLMatrix::QNLMatrix;

protected:
    int cellForControl(int control) const override { return control % 4; }
};

// The F keys: the base behaviour.
class QNLFramoraFButtonMatrix : public QNLMatrix {
    Q_OBJECT
public:
    using QNLMatrix::QNLMatrix;
};

// A click on cell `cellTag` of group `group` with these modifier flags, as
// `controller` takes it (the console's controller also reads the flags).
void handleQNLControlWithModifiers(QNLController& controller, int cellTag, int group, std::uint64_t modifierFlags);

// The matrix of a layout's class ("QNLMatrix", "QNLFramoraLCDButtonMatrix",
// ...); none for another class.
std::unique_ptr<QNLMatrix> makeMatrix(const QString& className, QWidget* parent);
// Gives `matrix` the layout's tag, grid, cells and place in a window of
// `windowHeight`, its titles white on the dark picture.
void placeMatrix(ui::Matrix& matrix, const ui::ViewLayout& view, int windowHeight);

// The platform's modifier flags (Shift, Option, and Command from Ctrl) of
// Qt's keyboard modifiers.
std::uint64_t platformModifierFlags(Qt::KeyboardModifiers modifiers);

} // namespace editor::views
