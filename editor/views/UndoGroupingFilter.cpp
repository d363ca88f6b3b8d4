#include "editor/views/UndoGroupingFilter.h"

#include "editor/app/QNLController.h"

#include <QCoreApplication>
#include <QEvent>

namespace editor::views {

UndoGroupingFilter::UndoGroupingFilter(QObject* parent) : QObject(parent) { QCoreApplication::instance()->installEventFilter(this); }

bool UndoGroupingFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    QNLController* controller = QNLController::controller();
    if (delivering_ || !controller)
        return false;
    // The event is delivered again from inside the user event; this filter
    // lets that delivery pass.
    delivering_ = true;
    controller->userEvent([&] { QCoreApplication::sendEvent(watched, event); });
    delivering_ = false;
    return true;
}

} // namespace editor::views
