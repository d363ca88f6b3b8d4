// QNLInstallWindow: the installer's window as a model for the views: the
// message text that grows step by step, the Cancel and Continue buttons
// (title and visibility), the setup page that replaces the message once it
// is shown, and the user's requests (a press of either button, closing the
// window), which go to the installer that owns the window.
//
// The views show messageText() until setupPage() is set, then the page in
// its place, growing the window downwards by the difference in height.
// Main thread only; the installer owns the window and outlives its modal
// run.
#pragma once

#include "editor/app/QNLViewModels.h"

#include <functional>
#include <string>

namespace editor {

class QNLSetupViewController;

class QNLInstallWindow : public QNLWindow {
public:
    struct Button {
        std::string title;
        bool visible = true;
    };

    QNLInstallWindow() : QNLWindow("installWindow") {}

    const std::string& messageText() const { return messageText_; }
    void setMessageText(std::string text);
    const Button& cancelButton() const { return cancel_; }
    const Button& continueButton() const { return continue_; }
    void setCancelButton(Button button);
    void setContinueButton(Button button);
    // None until the installer shows its setup page.
    QNLSetupViewController* setupPage() const { return setupPage_; }
    void setSetupPage(QNLSetupViewController* page);

    // What the user does.
    void pressCancel();
    void pressContinue();
    // The close box: the installer decides how the run ends.
    void requestClose();

    // Set by the installer.
    std::function<void()> cancelPressed;
    std::function<void()> continuePressed;
    std::function<void()> closeRequested;

private:
    void notify();

    std::string messageText_;
    Button cancel_ { "Cancel", true };
    Button continue_ { "Continue", true };
    QNLSetupViewController* setupPage_ = nullptr;
};

} // namespace editor
