// QtWindowController: a window model (editor::QNLWindow) shown by a Qt
// window. Showing the model shows and raises the Qt window, and activates
// it unless the window keeps the focus where it is (a floating panel);
// closing the model hides it; the model's frame autosave name names the Qt
// window (for its pictures) and keeps its frame in the preferences; the
// window's close box closes the model. The Qt window stands for the model
// in the dialogs (sheets, modal runs).
//
//   class MyWindow final : public ui::QtWindowController {
//       MyWindow() : QtWindowController("MyNib"), window_(std::make_unique<QWidget>())
//       {
//           setQtWindow(*window_, { .postsActivation = true });
//           setFrameAutosaveName("QNLMyWindPos");
//       }
//   };
//
// A subclass owns its Qt window; until it sets one, the model alone
// changes. Main thread only.
#pragma once

#include "editor/app/QNLViewModels.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <string>

namespace editor::ui {

class QtWindowController : public QObject, public editor::QNLWindow {
    Q_OBJECT

public:
    struct Behaviour {
        // False for a panel that floats over the others without taking the
        // focus.
        bool activates = true;
        // Activating the window posts the model's became-main and
        // became-key notifications, with the model as sender.
        bool postsActivation = false;
    };

    ~QtWindowController() override;

    void makeKeyAndOrderFront() override;
    void close() override;
    bool setFrameAutosaveName(const std::string& name) override;

protected:
    explicit QtWindowController(std::string nibName);

    // `window` shows this model from now on; it must outlive the controller
    // or be destroyed first.
    void setQtWindow(QWidget& window, Behaviour behaviour);
    // What activating the window does when it posts its activation.
    void postActivation();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    Behaviour behaviour_;
};

} // namespace editor::ui
