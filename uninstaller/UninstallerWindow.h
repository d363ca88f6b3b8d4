// UninstallerWindow: the uninstaller's one window. It asks the question of
// the core (Uninstaller.h), lets an administrator choose to remove the
// application folder too, runs the removals on Uninstall and shows the
// report with a Quit button.
//
//   uninstaller::Uninstaller core;
//   uninstaller::UninstallerWindow window(core);
//   QObject::connect(&window, &UninstallerWindow::terminateRequested, &app, &QApplication::exit);
//   window.show();
//
// Stage 0 shows the question with Uninstall and Cancel; Uninstall moves to
// stage 1, where the window shows the report and Uninstall reads "Quit".
// With a home the core refuses, the window says why and Uninstall stays
// disabled. Main thread only; the core must outlive the window.
#pragma once

#include "uninstaller/Uninstaller.h"

#include <QWidget>

#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;

namespace uninstaller {

class UninstallerWindow : public QWidget {
    Q_OBJECT

public:
    explicit UninstallerWindow(const Uninstaller& core, QWidget* parent = nullptr);

    QLabel* messageField() const { return messageField_; }
    QCheckBox* uninstallAppFolderCheck() const { return uninstallAppFolderCheck_; }
    QPushButton* uninstallButton() const { return uninstallButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QWidget* uninstallAppContainer() const { return uninstallAppContainer_; }

    std::uint64_t uninstallStage() const { return uninstallStage_; }
    bool isRunningAsAdmin() const { return runningAsAdmin_; }
    // 1 once an item could not be removed, else 0.
    int exitStatus() const { return exitStatus_; }

Q_SIGNALS:
    // Cancel, Quit or closing the window: the program ends with `status`.
    void terminateRequested(int status);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void handleUninstallButton();
    void handleCancelButton();
    void handleUninstallAppCheck(bool checked);

    const Uninstaller& core_;
    QLabel* messageField_;
    QCheckBox* uninstallAppFolderCheck_;
    QPushButton* uninstallButton_;
    QPushButton* cancelButton_;
    QWidget* uninstallAppContainer_;
    std::uint64_t uninstallStage_ = 0;
    bool uninstallAppFolder_ = false;
    bool runningAsAdmin_ = false;
    int exitStatus_ = 0;
};

} // namespace uninstaller
