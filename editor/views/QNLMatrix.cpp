/*
 * Routes clicks on the surface's matrices to the controller and lights the cell of whatever is
 * selected. A press stores the modifiers, the base matrix's activated signal leads to clicked(),
 * and the handler passes cell, group and flags on inside one user event. In the other direction,
 * notifications bring the selection back, and each matrix compares the controller's selected group
 * with its own tag before it touches its cells. makeMatrix() and placeMatrix() build a matrix from
 * a layout; awakeFromLayout() must follow, because the observers are registered there and the tag
 * must be set by then.
 */
#include "editor/views/QNLMatrix.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/ui/WindowLayout.h"
#include "editor/views/QNLFramoraLCDButtonMatrix.h"
#include "platform/app/NotificationCenter.h"
#include "platform/events/EventPoster.h"

#include <QMouseEvent>

namespace editor::views {

namespace note = editor::notification;
using platform::app::NotificationCenter;

// Modifiers other than these three, such as Meta or the keypad flag, are dropped. Shift with Ctrl
// gives kFlagShift | kFlagCommand.
std::uint64_t platformModifierFlags(Qt::KeyboardModifiers modifiers)
{
    std::uint64_t flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= platform::events::kFlagShift;
    if (modifiers & Qt::AltModifier)
        flags |= platform::events::kFlagOption;
    if (modifiers & Qt::ControlModifier)
        flags |= platform::events::kFlagCommand;
    return flags;
}

namespace {

void sendToController(int cellTag, int group, std::uint64_t flags)
{
    QNLController* controller = QNLController::controller();
    if (!controller)
        return;
    // The lambda captures the arguments by reference, so it is valid only until this function
    // returns.
    controller->userEvent([&] { handleQNLControlWithModifiers(*controller, cellTag, group, flags); });
}

} // namespace

void handleQNLControlWithModifiers(QNLController& controller, int cellTag, int group, std::uint64_t modifierFlags)
{
    // The cast chooses by the controller's run-time type; a controller of another type gets the
    // click without its flags.
    if (auto* console = dynamic_cast<VYR7100Controller*>(&controller))
        console->handleQNLControlGroupWithModifiers(cellTag, group, modifierFlags);
    else
        controller.handleQNLControlGroup(cellTag, group);
}

std::unique_ptr<QNLMatrix> makeMatrix(const QString& className, QWidget* parent)
{
    if (className == "QNLFramoraLCDButtonMatrix")
        return std::make_unique<QNLFramoraLCDButtonMatrix>(parent);
    if (className == "QNLFramoraParamButtonMatrix")
        return std::make_unique<QNLFramoraParamButtonMatrix>(parent);
    if (className == "QNLFramoraActionButtonMatrix")
        return std::make_unique<QNLFramoraActionButtonMatrix>(parent);
    if (className == "QNLFramoraFButtonMatrix")
        return std::make_unique<QNLFramoraFButtonMatrix>(parent);
    if (className == "QNLMatrix")
        return std::make_unique<QNLMatrix>(parent);
    return nullptr;
}

void placeMatrix(ui::Matrix& matrix, const ui::ViewLayout& view, int windowHeight)
{
    matrix.setTag(view.tag);
    matrix.setGrid(view.rows, view.columns, view.cellSize, view.spacing);
    // The cells are set before the title colour, which is applied to the opaque cells of the
    // matrix.
    matrix.setCells(view.cells);
    matrix.setTitleColorOfOpaqueCells(Qt::white);
    // Only the position comes from the frame; the size is left to the grid set above.
    matrix.move(view.frame(windowHeight).topLeft());
}

QNLMatrix::QNLMatrix(QWidget* parent) : ui::Matrix(parent), handler_(sendToController)
{
    connect(this, &ui::Matrix::activated, this, &QNLMatrix::clicked);
}

// The observers' lambdas hold this, so they must be gone before the object is.
QNLMatrix::~QNLMatrix() { NotificationCenter::defaultCenter().removeObserversOf(this); }

void QNLMatrix::awakeFromLayout()
{
    if (tag() != 0)
        deselectCurrentCell();
    auto& centre = NotificationCenter::defaultCenter();
    using platform::app::kAnySender;
    using platform::app::Notification;
    centre.addObserver(note::kSelectedGroupChange, kAnySender, this,
                       [this](const Notification& n) { handleSelectedGroupChange(n); });
    centre.addObserver(note::kRemoteSelectionChange, kAnySender, this,
                       [this](const Notification& n) { handleRemoteSelectionChange(n); });
    for (const char* name : {note::kDisplaySelectionChange, note::kRemoteDisplaySelectionChange})
        centre.addObserver(name, kAnySender, this, [this](const Notification& n) { handleDisplayChange(n); });
}

void QNLMatrix::handleSelectedGroupChange(const platform::app::Notification&)
{
    const QNLController* controller = QNLController::controller();
    // A matrix of the selected group is left alone here; lighting the right cell is the work of
    // handleRemoteSelectionChange().
    if (controller && controller->selectedGroup() != tag())
        deselectCurrentCell();
}

void QNLMatrix::handleRemoteSelectionChange(const platform::app::Notification& n)
{
    const QNLController* controller = QNLController::controller();
    if (!controller)
        return;
    if (controller->selectedGroup() != tag()) {
        deselectCurrentCell();
        return;
    }
    // A true "QNLBOOL" lights the cell again even when it is already the selected one; a missing
    // value counts as false.
    const bool again = n.userInfo.boolValue("QNLBOOL").value_or(false);
    const int cell = cellForControl(controller->selectedControl());
    if (selectedTag() != cell || again) {
        // The old cell goes dark first, since the state calls act on the selected cell and could
        // not reach it after the selection moves. In a parameter matrix, control 13 gives cell 13
        // % 5 = 3. If no cell has that tag, nothing is lit.
        deselectCurrentCell();
        if (selectCellWithTag(cell))
            setStateOfSelectedCell(1);
    }
}

void QNLMatrix::handleDisplayChange(const platform::app::Notification&) { setStateOfSelectedCell(0); }

void QNLMatrix::mousePressEvent(QMouseEvent* event)
{
    // Stored before the base class handles the press, so that clicked() finds the flags of this
    // press if the signal comes from within that call.
    pressModifiers_ = platformModifierFlags(event->modifiers());
    ui::Matrix::mousePressEvent(event);
}

void QNLMatrix::clicked(int cellTag)
{
    if (handler_)
        handler_(cellTag, tag(), pressModifiers_);
}

} // namespace editor::views
