// InstallWindowView: the installer's window on Qt, the view of the
// installer's QNLInstallWindow. The message text scrolls in `messageView`
// inside `containerView`; under it sit `cancelButton` and `continueButton`
// with the model's titles and visibility. A press of a button, and closing
// the window by its close box or Escape, go to the model; the installer
// decides what happens and ends the modal run itself.
//
// When the model gets its setup page, the page's view (SetupPageView) takes
// the message view's place in the container: it keeps its own width and
// height, and the window grows by the difference between the page's height
// and the message view's, its top edge staying where it was.
//
// makeInstallWindowView() is what the editor program gives the installer:
// it makes the view and registers it with the dialogs, so that the
// installer's modal run shows it application-modally. The view lives as
// long as the returned handle, which the installer drops before the model.
// Main thread only.
#pragma once

#include <QDialog>

#include <memory>

class QPushButton;
class QTextEdit;

namespace editor {
class QNLInstallWindow;
}

namespace editor::views {

class SetupPageView;

class InstallWindowView : public QDialog {
    Q_OBJECT

public:
    explicit InstallWindowView(QNLInstallWindow& window, QWidget* parent = nullptr);
    ~InstallWindowView() override;

    QWidget* containerView() const { return container_; }
    QTextEdit* messageView() const { return messageView_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* continueButton() const { return continueButton_; }
    // The setup page's view once the model shows its page; none before.
    SetupPageView* setupView() const { return setupView_; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    void showSetupPage();

    QNLInstallWindow& window_;
    QWidget* container_;
    QTextEdit* messageView_;
    QPushButton* cancelButton_;
    QPushButton* continueButton_;
    SetupPageView* setupView_ = nullptr;
};

// The view of `window`, registered with the dialogs under the model's
// identity for as long as the handle lives.
std::shared_ptr<void> makeInstallWindowView(QNLInstallWindow& window);

} // namespace editor::views
