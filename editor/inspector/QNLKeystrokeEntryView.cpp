/*
 * Turns a key press into a CapturedKeystroke, shows its name and reports it. A press first reaches
 * event() as a shortcut override; once that is accepted, Qt delivers it to keyPressEvent, where
 * keyPressOf copies the Qt event for captureKeystroke. The resulting name is stored for painting
 * before the signal goes out. The lock flag, set by a direct call or by the lock notification,
 * stops the press at both steps.
 */
#include "editor/inspector/QNLKeystrokeEntryView.h"

#include "editor/app/QNLNotificationNames.h"
#include "editor/ui/EditorFonts.h"
#include "platform/app/Dialogs.h"
#include "platform/app/NotificationCenter.h"

#include <QKeyEvent>
#include <QPainter>

namespace editor::inspector {

namespace {

constexpr int kTextPixelSize = 12;
constexpr qreal kFocusStrokeWidth = 4.0;

KeyPress keyPressOf(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers m = event.modifiers();
    KeyModifiers modifiers;
    modifiers.super = m & Qt::MetaModifier; // Super on X11
    modifiers.control = m & Qt::ControlModifier;
    modifiers.alt = m & Qt::AltModifier;
    modifiers.shift = m & Qt::ShiftModifier;
    // Qt gives a keypad digit the same key() as the one in the top row, so this flag and the scan
    // code tell them apart.
    modifiers.keypad = m & Qt::KeypadModifier;
    return {event.nativeScanCode(), event.key(), event.text().toStdU16String(), modifiers};
}

} // namespace

QNLKeystrokeEntryView::QNLKeystrokeEntryView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent has to cover the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(ui::editorFont(kTextPixelSize));
    platform::app::NotificationCenter::defaultCenter().addObserver(
        notification::kLockStateChange, platform::app::kAnySender, this,
        [this](const platform::app::Notification& n) {
            // A notification without the lock key counts as unlocked.
            setLocked(n.userInfo.boolValue(notification_key::kLock).value_or(false));
        });
}

QNLKeystrokeEntryView::~QNLKeystrokeEntryView()
{
    // The observer's lambda captures this and must not outlive the view.
    platform::app::NotificationCenter::defaultCenter().removeObserversOf(this);
}

// Emits nothing, so an owner can show a stored keystroke without it looking like a typed one.
void QNLKeystrokeEntryView::setString(const QString& string)
{
    string_ = string;
    update();
}

void QNLKeystrokeEntryView::setLocked(bool locked)
{
    locked_ = locked;
    setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
    // A disabled widget takes no focus, not even from setFocus().
    setEnabled(!locked);
}

QSize QNLKeystrokeEntryView::sizeHint() const { return {120, 24}; }

bool QNLKeystrokeEntryView::event(QEvent* event)
{
    // Accepting the override hands the key to keyPressEvent instead of a
    // shortcut.
    if (event->type() == QEvent::ShortcutOverride && !locked_) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// Tab and Backtab are keys to capture, not focus moves.
bool QNLKeystrokeEntryView::focusNextPrevChild(bool) { return false; }

void QNLKeystrokeEntryView::keyPressEvent(QKeyEvent* event)
{
    if (locked_)
        return;
    event->accept();
    const auto keystroke = captureKeystroke(keyPressOf(*event), commandKeyFromEnvironment());
    if (!keystroke) {
        // Stored as code 0 it would type "A"; a key we cannot name is refused.
        platform::app::Dialogs::current().beep();
        return;
    }
    // A key with a code but no name shows as blank and is still reported. The text is set before
    // the signal, so a slot that calls setString has the last word.
    setString(QString::fromStdString(keystroke->name.value_or(std::string())));
    Q_EMIT keystrokeEntered(*keystroke);
}

void QNLKeystrokeEntryView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), bgColor_);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, string_);
    if (hasFocus()) {
        QPen stroke(palette().color(QPalette::Highlight), kFocusStrokeWidth);
        painter.setPen(stroke);
        painter.setBrush(Qt::NoBrush);
        // A pen stroke is centred on its path. Insetting by half of 4.0 puts the path at 2 to 118
        // in a 120 wide field, so the stroke covers 0 to 4 and 116 to 120 and is not clipped.
        painter.drawRect(QRectF(rect()).adjusted(kFocusStrokeWidth / 2, kFocusStrokeWidth / 2, -kFocusStrokeWidth / 2,
                                                 -kFocusStrokeWidth / 2));
    }
}

void QNLKeystrokeEntryView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void QNLKeystrokeEntryView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace editor::inspector
