/*
 * Ties an installer window model to a fixed set of Qt widgets. The constructor lays the widgets
 * out, stores refresh() in the model's changed callback and runs it once; later callbacks copy
 * text, titles and visibility across again. Input goes the other way: buttons and close requests
 * only call the model, and the dialog hides when a refresh finds that the model is no longer
 * visible.
 */
#include "editor/views/InstallWindowView.h"

#include "editor/app/QNLInstallWindow.h"
#include "editor/ui/QtDialogs.h"
#include "editor/ui/WindowPictures.h"
#include "editor/views/SetupPageView.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

namespace editor::views {

namespace {
// The window's layout, top-left origin: the window, the container of the
// message (the message view fills it) and the two buttons under it.
constexpr QSize kWindowSize(480, 250);
// The numbers depend on each other: the container ends at x = 20 + 440 = 460, as does Continue at
// 370 + 90, and the buttons start 16 below its bottom edge at 186.
constexpr QRect kContainerFrame(20, 16, 440, 170);
constexpr QRect kCancelFrame(272, 202, 90, 30);
constexpr QRect kContinueFrame(370, 202, 90, 30);

void showButton(QPushButton& button, const QNLInstallWindow::Button& model)
{
    button.setText(QString::fromStdString(model.title));
    button.setVisible(model.visible);
}
} // namespace

InstallWindowView::InstallWindowView(QNLInstallWindow& window, QWidget* parent)
    : QDialog(parent), window_(window), container_(new QWidget(this)), messageView_(new QTextEdit(container_)),
      cancelButton_(new QPushButton(this)), continueButton_(new QPushButton(this))
{
    ui::setWindowNames(*this, QString::fromStdString(window.nibName()), {});
    setWindowTitle(QStringLiteral("VYR-7100 Ethernet Installer"));
    setFixedSize(kWindowSize);
    container_->setObjectName(QStringLiteral("containerView"));
    container_->setGeometry(kContainerFrame);
    messageView_->setObjectName(QStringLiteral("messageView"));
    messageView_->setGeometry(QRect(QPoint(0, 0), kContainerFrame.size()));
    messageView_->setReadOnly(true);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setGeometry(kCancelFrame);
    // Push buttons in a QDialog are auto-default, so a focused Cancel would take Enter; with this
    // off, Enter stays with Continue.
    cancelButton_->setAutoDefault(false);
    continueButton_->setObjectName(QStringLiteral("continueButton"));
    continueButton_->setGeometry(kContinueFrame);
    continueButton_->setDefault(true);
    connect(cancelButton_, &QPushButton::clicked, this, [this] { window_.pressCancel(); });
    connect(continueButton_, &QPushButton::clicked, this, [this] { window_.pressContinue(); });
    window_.changed = [this] { refresh(); };
    refresh();
}

InstallWindowView::~InstallWindowView() { window_.changed = nullptr; }

void InstallWindowView::refresh()
{
    const QString text = QString::fromStdString(window_.messageText());
    // Setting the text resets the scroll position, so a refresh that only changes a button must
    // not touch it.
    if (messageView_->toPlainText() != text) {
        messageView_->setPlainText(text);
        // The latest step is the one to see.
        messageView_->verticalScrollBar()->setValue(messageView_->verticalScrollBar()->maximum());
    }
    showButton(*cancelButton_, window_.cancelButton());
    showButton(*continueButton_, window_.continueButton());
    if (window_.setupPage() && !setupView_)
        showSetupPage();
    if (!window_.isVisible() && isVisible())
        hide();
}

void InstallWindowView::showSetupPage()
{
    setupView_ = new SetupPageView(*window_.setupPage(), container_);
    // A page 300 high gives grow = 300 - 170 = 130: the window becomes 380 high, the container
    // 300, and the buttons move to y = 332. The caller's setupView_ test keeps this from being
    // added twice.
    const int grow = setupView_->height() - messageView_->height();
    setupView_->move(setupView_->x(), messageView_->y());
    // Downwards: the top edge stays, the buttons keep their place under
    // the container.
    setFixedSize(width(), height() + grow);
    container_->resize(container_->width(), container_->height() + grow);
    for (QPushButton* button : { cancelButton_, continueButton_ })
        button->move(button->x(), button->y() + grow);
    messageView_->hide();
    setupView_->show();
}

// QDialog calls this for Escape; the base version is left out because it would hide the dialog
// without asking the model.
void InstallWindowView::reject() { window_.requestClose(); }

void InstallWindowView::closeEvent(QCloseEvent* event)
{
    // The installer ends the run, or keeps the window.
    event->ignore();
    window_.requestClose();
}

std::shared_ptr<void> makeInstallWindowView(QNLInstallWindow& window)
{
    // The shared_ptr<void> remembers how to delete an InstallWindowView, so dropping the handle
    // runs the full destructor.
    auto view = std::make_shared<InstallWindowView>(window);
    ui::QtDialogs::registerWidget(&window, view.get());
    return view;
}

} // namespace editor::views
