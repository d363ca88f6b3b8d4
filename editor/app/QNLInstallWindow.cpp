/*
 * Stores what the installer writes into its window and calls the view's change callback after each
 * setter; button presses and close requests travel the other way, through callbacks that may be
 * empty.
 */
#include "editor/app/QNLInstallWindow.h"

namespace editor {

void QNLInstallWindow::notify()
{
    if (changed)
        changed();
}

void QNLInstallWindow::setMessageText(std::string text)
{
    messageText_ = std::move(text);
    notify();
}

void QNLInstallWindow::setCancelButton(Button button)
{
    cancel_ = std::move(button);
    notify();
}

void QNLInstallWindow::setContinueButton(Button button)
{
    continue_ = std::move(button);
    notify();
}

void QNLInstallWindow::setSetupPage(QNLSetupViewController* page)
{
    setupPage_ = page;
    notify();
}

void QNLInstallWindow::pressCancel()
{
    // A press on a hidden button is dropped here.
    if (cancel_.visible && cancelPressed)
        cancelPressed();
}

void QNLInstallWindow::pressContinue()
{
    if (continue_.visible && continuePressed)
        continuePressed();
}

void QNLInstallWindow::requestClose()
{
    if (closeRequested)
        closeRequested();
}

} // namespace editor
