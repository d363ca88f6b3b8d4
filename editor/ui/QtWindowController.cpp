/*
 * Keeps a window model and a Qt window in step in both directions. Calls on the model go to the
 * QNLWindow base first and then to the widget, while an event filter carries the widget's
 * activation and close back to the model. setQtWindow joins the two, and may come before or after
 * the autosave name is set. The widget is held by a guarded pointer, so calls after its
 * destruction change the model alone.
 */
#include "editor/ui/QtWindowController.h"

#include "editor/app/QNLNotificationNames.h"
#include "editor/ui/FrameAutosave.h"
#include "editor/ui/QtDialogs.h"
#include "editor/ui/WindowPictures.h"
#include "platform/app/NotificationCenter.h"

#include <QEvent>

namespace editor::ui {

QtWindowController::QtWindowController(std::string nibName) : editor::QNLWindow(std::move(nibName)) {}

QtWindowController::~QtWindowController()
{
    // The base part's address is the identity, and with two bases it can differ from `this`;
    // registration and removal must use the same cast.
    QtDialogs::registerWidget(static_cast<editor::QNLWindow*>(this), nullptr);
    if (window_)
        window_->removeEventFilter(this);
}

void QtWindowController::setQtWindow(QWidget& window, Behaviour behaviour)
{
    window_ = &window;
    behaviour_ = behaviour;
    const QString autosave = QString::fromStdString(frameAutosaveName());
    setWindowNames(window, QString::fromStdString(nibName()), autosave);
    if (!autosave.isEmpty())
        FrameAutosave::keep(window, autosave);
    window.installEventFilter(this);
    QtDialogs::registerWidget(static_cast<editor::QNLWindow*>(this), &window);
}

void QtWindowController::makeKeyAndOrderFront()
{
    editor::QNLWindow::makeKeyAndOrderFront();
    if (!window_)
        return;
    window_->show();
    window_->raise();
    if (behaviour_.activates)
        window_->activateWindow();
}

void QtWindowController::close()
{
    editor::QNLWindow::close();
    if (window_)
        window_->hide();
}

bool QtWindowController::setFrameAutosaveName(const std::string& name)
{
    if (!editor::QNLWindow::setFrameAutosaveName(name))
        return false;
    if (window_) {
        const QString autosave = QString::fromStdString(name);
        setWindowNames(*window_, QString::fromStdString(nibName()), autosave);
        FrameAutosave::keep(*window_, autosave);
    }
    return true;
}

void QtWindowController::postActivation()
{
    auto& centre = platform::app::NotificationCenter::defaultCenter();
    const void* sender = static_cast<editor::QNLWindow*>(this);
    centre.post(notification::kWindowDidBecomeMain, sender);
    centre.post(notification::kWindowDidBecomeKey, sender);
}

bool QtWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // The qualified close() below changes the model only; the virtual one would also hide the
    // widget in the middle of its own close event.
    if (watched == window_) {
        if (behaviour_.postsActivation && event->type() == QEvent::WindowActivate)
            postActivation();
        // The close box hides the window: the model is closed with it, so
        // the menus offer to show it again.
        if (event->type() == QEvent::Close)
            editor::QNLWindow::close();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace editor::ui
