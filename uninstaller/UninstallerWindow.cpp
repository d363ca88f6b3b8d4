/*
 * Asks whether to uninstall, runs the removals and shows the result in the same window. The
 * constructor takes the permission and any refusal from the core once, and these decide which
 * controls are usable. One button serves both stages, with uninstallStage_ telling its clicks
 * apart. The window does not end the program itself: each way out emits terminateRequested with
 * exitStatus_, which stays 0 until a removal has failed.
 */
#include "uninstaller/UninstallerWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace uninstaller {

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

} // namespace

UninstallerWindow::UninstallerWindow(const Uninstaller& core, QWidget* parent)
    : QWidget(parent)
    , core_(core)
    , messageField_(new QLabel(this))
    , uninstallAppFolderCheck_(new QCheckBox)
    , uninstallButton_(new QPushButton(QStringLiteral("Uninstall")))
    , cancelButton_(new QPushButton(QStringLiteral("Cancel")))
    , uninstallAppContainer_(new QWidget(this))
{
    messageField_->setWordWrap(true);
    messageField_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    messageField_->setMinimumWidth(560);
    auto* containerLayout = new QHBoxLayout(uninstallAppContainer_);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    // The check box and both buttons are created without a parent; the layouts give them one, so
    // they are destroyed with the window.
    containerLayout->addWidget(uninstallAppFolderCheck_);
    // Hidden until the end of the constructor, which shows it only to an administrator and only
    // without a refusal.
    uninstallAppContainer_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(uninstallButton_);
    uninstallButton_->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(messageField_);
    layout->addWidget(uninstallAppContainer_);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(uninstallButton_, &QPushButton::clicked, this, [this] { handleUninstallButton(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { handleCancelButton(); });
    connect(uninstallAppFolderCheck_, &QCheckBox::toggled, this, [this](bool on) { handleUninstallAppCheck(on); });

    runningAsAdmin_ = core_.runningAsAdmin();
    setWindowTitle(qt(uninstaller::windowTitle()));
    // Returning here leaves the check box hidden and Uninstall disabled, while Cancel and closing
    // still work.
    if (auto refusal = core_.refusal()) {
        messageField_->setText(qt(refusalMessage(*refusal)));
        uninstallButton_->setEnabled(false);
        return;
    }
    messageField_->setText(qt(questionMessage(runningAsAdmin_)));
    if (runningAsAdmin_) {
        uninstallAppFolderCheck_->setText(qt(checkBoxTitle()));
        uninstallAppContainer_->show();
    }
}

void UninstallerWindow::handleUninstallButton()
{
    // After the removals this same button reads "Quit", so a second click must leave instead of
    // uninstalling again.
    if (uninstallStage_ == 1) {
        Q_EMIT terminateRequested(exitStatus_);
        return;
    }
    cancelButton_->hide();
    uninstallButton_->hide();
    uninstallAppContainer_->hide();
    // Blocks until every removal is done. uninstallAppFolder_ follows the check box and stays
    // false if it is never toggled.
    const Report report = core_.uninstall(uninstallAppFolder_ && runningAsAdmin_);
    exitStatus_ = uninstaller::exitStatus(report);
    uninstallStage_ = 1;
    messageField_->setText(qt(finishedMessage(report)));
    uninstallButton_->setText(QStringLiteral("Quit"));
    uninstallButton_->show();
    // The report is longer than the question: the window grows to show it.
    adjustSize();
}

void UninstallerWindow::handleCancelButton() { Q_EMIT terminateRequested(exitStatus_); }

void UninstallerWindow::handleUninstallAppCheck(bool checked) { uninstallAppFolder_ = checked; }

// Closing after the removals reports the same status as Quit; closing before them gives 0, like
// Cancel.
void UninstallerWindow::closeEvent(QCloseEvent* event)
{
    Q_EMIT terminateRequested(exitStatus_);
    event->accept();
}

} // namespace uninstaller
