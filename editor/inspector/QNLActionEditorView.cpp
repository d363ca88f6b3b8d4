/*
 * Common base for action editors: it provides the content area, follows selection and lock
 * notifications, and carries a control's change to the action. A click on a check box passes its
 * tag to handleActionParameterChange(), which lets the editor update the action and then emits
 * actionEdited(). The bodies that a concrete editor has to supply just log an error here.
 */
#include "editor/inspector/QNLActionEditorView.h"

#include "editor/app/QNLNotificationNames.h"
#include "platform/app/NotificationCenter.h"
#include "editor/ui/TaggedControls.h"
#include "platform/log/Log.h"

#include <QVBoxLayout>

namespace editor::inspector {

using platform::app::NotificationCenter;

QNLActionEditorView::QNLActionEditorView(QNLActionContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), content_(new QWidget(this)), contentLayout_(new QVBoxLayout(content_))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(content_);
    auto& centre = NotificationCenter::defaultCenter();
    centre.addObserver(notification::kNewActionSelected, platform::app::kAnySender, this,
                       [this](const platform::app::Notification&) { updateForNewAction(); });
    centre.addObserver(notification::kLockStateChange, platform::app::kAnySender, this,
                       [this](const platform::app::Notification& n) {
                           // A notification without the lock value counts as unlocked.
                           setLocked(n.userInfo.boolValue(notification_key::kLock).value_or(false));
                       });
}

// The observers capture this, so they have to be removed before the object goes away.
QNLActionEditorView::~QNLActionEditorView() { NotificationCenter::defaultCenter().removeObserversOf(this); }

void QNLActionEditorView::setLocked(bool locked)
{
    locked_ = locked;
    QList<QWidget*> children;
    // The object's children include its layout, which the cast filters out. In practice content_
    // is the widget that matters, since the controls sit inside it.
    for (QObject* child : QObject::children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            children.append(widget);
    setLockStateForSubviews(locked, children);
}

void QNLActionEditorView::setLockStateForSubviews(bool locked, const QList<QWidget*>& views)
{
    // A disabled widget disables everything inside it, and enabling it
    // again restores what its children had, so one level is enough.
    for (QWidget* view : views)
        view->setEnabled(!locked);
}

void QNLActionEditorView::updateActionWithDataFromSender(int)
{
    platform::log::error("override [QNLActionEditorView updateActionWithDataFromSender]");
}

void QNLActionEditorView::updateForNewAction() { platform::log::error("override [QNLActionEditorView updateForNewAction]"); }

// The fallback 0 is also what an empty QNLActionContainer reports, so an editor without its own
// version can't be told from no action by type.
std::int32_t QNLActionEditorView::actionType() const
{
    platform::log::error("Override [QNLActionEditorView actionType]");
    return 0;
}

QCheckBox* QNLActionEditorView::addCheckBox(const QString& title, int tag)
{
    auto* box = new ui::CheckBox(title, content_);
    box->setTag(tag);
    // clicked fires for user input but not for setChecked(), so showing an action's values in the
    // box doesn't come back as an edit.
    connect(box, &QCheckBox::clicked, this, [this, tag] { handleActionParameterChange(tag); });
    contentLayout_->addWidget(box);
    return box;
}

// The update must come first, so that whoever receives the signal finds the action already
// changed.
void QNLActionEditorView::handleActionParameterChange(int tag)
{
    updateActionWithDataFromSender(tag);
    Q_EMIT actionEdited();
}

} // namespace editor::inspector
