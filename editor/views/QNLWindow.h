// QNLWindow and QNLBGView: the main window is the picture of the console,
// without title bar or frame. Whatever window flags the caller asks for,
// the window is frameless; its shape is the picture's alpha (a mask, so no
// compositor is needed): where the picture is transparent the desktop
// shows and clicks go through.
//
// The background view fills the window with the picture; a press anywhere
// on it stores where the window was grabbed, and each drag moves the
// window so that the grab point stays under the pointer, except that the
// window's top edge never goes above the top of the primary screen.
// Sideways and downwards nothing limits it.
//
//   QNLWindow window;                          // frameless, picture-shaped
//   auto* background = new QNLBGView(&window); // the console's picture
//   background->setPicture(picture);
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

namespace editor::views {

class QNLWindow : public QWidget {
    Q_OBJECT

public:
    explicit QNLWindow(Qt::WindowFlags requested = Qt::Window, QWidget* parent = nullptr);

    // The flags of a frameless top-level window, whatever `requested` holds.
    static Qt::WindowFlags framelessFlags(Qt::WindowFlags requested);

    // Takes the window's shape from `picture`'s alpha and its size.
    void setShapeFromPicture(const QPixmap& picture);

    // A press at `globalPosition`, then drags to the pointer's position now.
    void mouseDownAt(QPoint globalPosition);
    void mouseDragged();
    QPoint initialLocation() const { return initialLocation_; }

    // Where a drag with the pointer at `pointer` puts the window's origin.
    QPoint dragOrigin(QPoint pointer) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint initialLocation_;
};

class QNLBGView : public QLabel {
    Q_OBJECT

public:
    explicit QNLBGView(QNLWindow* window);

    // Shows `picture` and gives the window its shape and size.
    void setPicture(const QPixmap& picture);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QNLWindow* window_;
};

} // namespace editor::views
