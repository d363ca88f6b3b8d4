/*
 * Makes a frameless window in the shape of a picture and lets the user drag it by that picture. A
 * press stores the pointer's offset from the window's corner, and each move subtracts it from the
 * current pointer position. The background view forwards its mouse events to the same two window
 * methods, so both share one grab point.
 */
#include "editor/views/QNLWindow.h"

#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace editor::views {

QNLWindow::QNLWindow(Qt::WindowFlags requested, QWidget* parent) : QWidget(parent, framelessFlags(requested))
{
    setAttribute(Qt::WA_TranslucentBackground);
}

Qt::WindowFlags QNLWindow::framelessFlags(Qt::WindowFlags requested)
{
    // Title, border and system-menu hints all ask for a frame: none is kept.
    const Qt::WindowFlags frameHints = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint | Qt::WindowShadeButtonHint
        | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    // Clearing the type mask turns a requested dialog or tool into a plain window; unrelated
    // hints, such as staying on top, survive.
    return (requested & ~(frameHints | Qt::WindowType_Mask)) | Qt::Window | Qt::FramelessWindowHint;
}

void QNLWindow::setShapeFromPicture(const QPixmap& picture)
{
    // A null picture leaves size and shape unchanged.
    if (picture.isNull())
        return;
    setFixedSize(picture.size());
    if (picture.hasAlphaChannel())
        setMask(picture.mask());
}

void QNLWindow::mouseDownAt(QPoint globalPosition) { initialLocation_ = globalPosition - frameGeometry().topLeft(); }

QPoint QNLWindow::dragOrigin(QPoint pointer) const
{
    // With the window at (100, 50), a press at (130, 70) stores (30, 20); a pointer at (200, 10)
    // then gives (170, -10), and a screen top of 0 raises y to 0.
    QPoint origin = pointer - initialLocation_;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        origin.setY(std::max(origin.y(), screen->geometry().top()));
    return origin;
}

void QNLWindow::mouseDragged() { move(dragOrigin(QCursor::pos())); }

void QNLWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mouseDownAt(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

void QNLWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        mouseDragged();
    QWidget::mouseMoveEvent(event);
}

// The window must not be null: it is used without a check later.
QNLBGView::QNLBGView(QNLWindow* window) : QLabel(window), window_(window) {}

void QNLBGView::setPicture(const QPixmap& picture)
{
    setPixmap(picture);
    setGeometry(QRect(QPoint(0, 0), picture.size()));
    window_->setShapeFromPicture(picture);
}

void QNLBGView::mousePressEvent(QMouseEvent* event)
{
    // The base handler is not called, so the event stays accepted and does not reach the parent
    // window a second time.
    if (event->button() == Qt::LeftButton)
        window_->mouseDownAt(event->globalPosition().toPoint());
}

void QNLBGView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        window_->mouseDragged();
}

} // namespace editor::views
