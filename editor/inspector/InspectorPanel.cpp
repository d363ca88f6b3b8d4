/*
 * Builds a dark tool window and ties its child widgets to the lock notification. The constructor
 * sets palette and opacity, then registers an observer that passes the lock flag to setLocked; the
 * destructor takes that observer away again.
 */
#include "editor/inspector/InspectorPanel.h"

#include "editor/app/QNLNotificationNames.h"
#include "platform/app/NotificationCenter.h"

#include <QPalette>

namespace editor::inspector {

using platform::app::NotificationCenter;

InspectorPanel::InspectorPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.04f, 0.04f, 0.04f, 1.0f));
    // Without a colour group this call sets every group, so the disabled colour has to be set
    // after it.
    palette.setColor(QPalette::WindowText, Qt::white);
    // Disabled labels and check boxes read as disabled on the dark window.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    setPalette(palette);
    setAutoFillBackground(true);
    setWindowOpacity(0.9);
    NotificationCenter::defaultCenter().addObserver(
        notification::kLockStateChange, platform::app::kAnySender, this,
        [this](const platform::app::Notification& n) {
            setLocked(n.userInfo.boolValue(notification_key::kLock).value_or(false));
        });
}

InspectorPanel::~InspectorPanel() { NotificationCenter::defaultCenter().removeObserversOf(this); }

void InspectorPanel::setLocked(bool locked)
{
    locked_ = locked;
    // Children are disabled one by one, so the panel itself stays enabled; children that are
    // windows of their own are skipped.
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            widget->setEnabled(!locked);
}

} // namespace editor::inspector
