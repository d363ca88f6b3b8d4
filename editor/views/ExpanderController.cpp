/*
 * Builds the expander window from its layout and carries clicks and bank changes between its views
 * and QNLController. The constructor only creates and places the views; the wiring waits for the
 * first makeKeyAndOrderFront at which a controller exists. Views know cells 0 to 7, the controller
 * knows channels, and `bank_` is the shared state that turns one into the other. A bank change
 * from either side goes through showBank, but only one made with the bank selector is posted. The
 * views are children of the window, so the pointers kept here do not own them.
 */
#include "editor/views/ExpanderController.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLControllerMenus.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/ImageStore.h"
#include "editor/ui/WindowLayout.h"
#include "editor/views/MainWindow.h"
#include "editor/views/MenuView.h"
#include "editor/views/QNLBankSelectMatrix.h"
#include "editor/views/QNLBankTextMatrix.h"
#include "editor/views/QNLLCDButtonControlMatrix.h"
#include "editor/views/QNL_LCD_Button_Display.h"
#include "platform/app/NotificationCenter.h"

#include <QEvent>

namespace editor::views {

namespace {

namespace note = editor::notification;
using platform::app::NotificationCenter;

// Gives every view class a maker of the same type, so that all fit in one table.
template <class View>
QNL_LCD_Button_Display* make(QWidget* parent)
{
    return new View(parent);
}

// The LCD-button views by class name, positions 0 to 7.
using DisplayMaker = QNL_LCD_Button_Display* (*)(QWidget* parent);
// The row does not decide where a view goes: build() files it under its own displayIndex().
constexpr std::pair<const char*, DisplayMaker> kButtonDisplays[] = {
    { "QNL_LCD_Button_Display", make<QNL_LCD_Button_Display> },
    { "QNL_LCD_Button_Display2", make<QNL_LCD_Button_Display2> },
    { "QNL_LCD_Button_Display3", make<QNL_LCD_Button_Display3> },
    { "QNL_LCD_Button_Display4", make<QNL_LCD_Button_Display4> },
    { "QNL_LCD_Button_Display5", make<QNL_LCD_Button_Display5> },
    { "QNL_LCD_Button_Display6", make<QNL_LCD_Button_Display6> },
    { "QNL_LCD_Button_Display7", make<QNL_LCD_Button_Display7> },
    { "QNL_LCD_Button_Display8", make<QNL_LCD_Button_Display8> },
};

// The name must match exactly. An unknown class gives nullptr, and build() then skips that view.
QNL_LCD_Button_Display* makeButtonDisplay(const QString& className, QWidget* parent)
{
    for (const auto& [name, make] : kButtonDisplays)
        if (className == QLatin1String(name))
            return make(parent);
    return nullptr;
}

} // namespace

ExpanderController::ExpanderController(const ui::WindowLayout& layout)
    : QtWindowController(kNibName), window_(std::make_unique<ExpanderWindow>())
{
    build(layout);
    setQtWindow(*window_, { .postsActivation = true });
    setFrameAutosaveName(kAutosaveName);
}

// The observer's callback holds `this`, so it must not outlive the controller.
ExpanderController::~ExpanderController()
{
    NotificationCenter::defaultCenter().removeObserversOf(this);
}

void ExpanderController::build(const ui::WindowLayout& layout)
{
    // isEmpty() holds when either side is 0 or less, so a layout without a usable size gets 720 x
    // 632. The views are placed from this height, not from layout.size.
    const QSize size = layout.size.isEmpty() ? QSize(720, 632) : layout.size;
    const int height = size.height();
    auto* background = new QNLBGView(window_.get());
    const QPixmap picture = ui::ImageStore::image(QString::fromUtf8(kNibName));
    background->setPicture(picture.isNull() ? consolePicture(size) : picture);
    int texts = 0;
    for (const ui::ViewLayout& view : layout.views) {
        // An LCD button matrix is a channel matrix too: it goes into `matrices_` like the others,
        // so matrixWithTag finds it, and is also kept in `lcdButtons_` for its bank and layer
        // updates.
        if (view.className == "QNLChannelMatrix" || view.className == "QNLLCDButtonControlMatrix") {
            QNLChannelMatrix* matrix = nullptr;
            if (view.className == "QNLLCDButtonControlMatrix")
                matrix = lcdButtons_ = new QNLLCDButtonControlMatrix(window_.get());
            else
                matrix = new QNLChannelMatrix(window_.get());
            placeMatrix(*matrix, view, height);
            matrix->setControlHandler([this](int cell, int group, std::uint64_t) { handleQNLControl(cell, group); });
            matrices_.push_back(matrix);
        } else if (view.className == "QNLBankSelectMatrix") {
            bankSelector_ = new QNLBankSelectMatrix(window_.get());
            placeMatrix(*bankSelector_, view, height);
            // The matrix's `activated` number is taken as the bank itself.
            connect(bankSelector_, &ui::Matrix::activated, this, [this](int bank) { handleQNLBankSelect(bank); });
        } else if (view.className == "QNLBankTextMatrix" && texts < int(bankTexts_.size())) {
            // The first row in the layout becomes bankTextMatrix1, the second bankTextMatrix2. A
            // third fails the test above, matches no LCD view either and is skipped.
            auto* row = new QNLBankTextMatrix(window_.get());
            placeMatrix(*row, view, height);
            // Lets clicks on the numbers through to what lies under them.
            row->setAttribute(Qt::WA_TransparentForMouseEvents);
            bankTexts_[std::size_t(texts++)] = row;
        } else if (QNL_LCD_Button_Display* display = makeButtonDisplay(view.className, window_.get())) {
            display->setGeometry(view.frame(height));
            display->setController(this);
            // One view per position: a second one the layout names is dropped.
            QNL_LCD_Button_Display*& slot = displays_[std::size_t(display->displayIndex())];
            // `slot` is a reference into `displays_`, so the assignment below fills the array. The
            // first view named for a position stays.
            if (slot)
                delete display;
            else
                slot = display;
        }
    }
    // The button texts lie over the buttons' cells.
    for (QNL_LCD_Button_Display* display : displays_)
        if (display)
            display->raise();
}

// The first match in layout order wins when two matrices share a tag.
QNLChannelMatrix* ExpanderController::matrixWithTag(int tag) const
{
    for (QNLChannelMatrix* matrix : matrices_)
        if (matrix->tag() == tag)
            return matrix;
    return nullptr;
}

QNL_LCD_Button_Display* ExpanderController::lcdButtonDisplay(int position) const
{
    return position >= 0 && position < kLCDButtons ? displays_[std::size_t(position)] : nullptr;
}

// Wires the window once. Without a controller it returns with `awake_` still false, so the next
// makeKeyAndOrderFront tries again.
void ExpanderController::connectToController()
{
    if (awake_ || !QNLController::controller())
        return;
    // Set before the wiring, so that a call coming back here during it returns at once.
    awake_ = true;
    // The editor's menu on a right click, as on the main window.
    new MenuView(*window_, QNLController::controller()->menus().mainMenu());
    for (QNLChannelMatrix* matrix : matrices_)
        matrix->awakeFromLayout();
    for (QNL_LCD_Button_Display* display : displays_)
        if (display)
            display->awakeFromNib();
    if (lcdButtons_)
        lcdButtons_->handleLayerChange();
    NotificationCenter::defaultCenter().addObserver(note::kRemoteSelectionChange, platform::app::kAnySender, this,
                                                    [this](const auto&) { handleRemoteSelectionChange(); });
}

// False as well when there is no controller, so callers may use it without testing for one first.
bool ExpanderController::isChannelGroup(std::int32_t group) const
{
    const QNLController* controller = QNLController::controller();
    return controller && controller->constantServer().onscreenGroupContainsChannelControls(group);
}

// `cellTag` is the position within the bank: cell 3 with bank 2 shown selects control 3 + 2 x 8 =
// 19. Groups not numbered by channel are ignored, since adding the bank would make no sense for
// them.
void ExpanderController::handleQNLControl(std::int32_t cellTag, std::int32_t group)
{
    QNLController* controller = QNLController::controller();
    if (!controller || !isChannelGroup(group))
        return;
    controller->userEvent([&] { controller->handleQNLControlGroup(cellTag + bank_ * kChannelsPerBank, group); });
}

// Adds the bank as handleQNLControl does, but without testing the group.
void ExpanderController::handleDisplayInGroup(std::int32_t display, std::int32_t group)
{
    QNLController* controller = QNLController::controller();
    if (!controller)
        return;
    controller->userEvent([&] { controller->handleDisplayInGroup(display + bank_ * kChannelsPerBank, group); });
}

// Choosing the bank already shown does nothing and posts nothing.
void ExpanderController::handleQNLBankSelect(std::int32_t bank)
{
    QNLController* controller = QNLController::controller();
    if (!controller || bank == bank_)
        return;
    // Comes before the selection below, so that a selection change reported back for the new bank
    // finds `bank_` already equal and does not show it a second time.
    showBank(bank);
    controller->userEvent([&] {
        controller->setSelectedBank(bank);
        const std::int32_t group = controller->selectedGroup();
        // Keeps the position and swaps the bank: with control 13 selected, bank 3 gives 13 % 8 + 3
        // x 8 = 29. A selection in another kind of group is left alone.
        if (isChannelGroup(group))
            controller->handleQNLControlGroup(controller->selectedControl() % kChannelsPerBank + bank * kChannelsPerBank,
                                              group);
    });
    // Posted after the user event, when the controller already has the new bank and selection. The
    // sender is this object as an editor::QNLWindow.
    NotificationCenter::defaultCenter().post(note::kBankChange, static_cast<editor::QNLWindow*>(this),
                                             platform::app::UserInfo().set(notification_key::kBank, std::int64_t(bank)));
}

// A negative control means there is no channel to follow, so the bank stays. Control 19 shows bank
// 19 / 8 = 2. The controller's selected bank is not set here.
void ExpanderController::handleRemoteSelectionChange()
{
    const QNLController* controller = QNLController::controller();
    if (!controller || !isChannelGroup(controller->selectedGroup()) || controller->selectedControl() < 0)
        return;
    const std::int32_t bank = controller->selectedControl() / kChannelsPerBank;
    if (bank != bank_)
        showBank(bank);
}

// Only shows the bank: it neither tells the controller nor posts, which is why a selection made
// elsewhere can use it.
void ExpanderController::showBank(std::int32_t bank)
{
    // Set first, as bank() and displayBank() answer from it and the views updated below must find
    // the new value.
    bank_ = bank;
    if (bankSelector_)
        bankSelector_->setBank(bank);
    for (QNLBankTextMatrix* row : bankTexts_)
        if (row)
            row->setBank(bank);
    // The buttons follow the bank shown here, also where no bank change is
    // posted (a control selected on the surface), so that the colours and
    // texts are always those of the channels the numbers name.
    if (lcdButtons_)
        lcdButtons_->setBank(bank);
    for (QNL_LCD_Button_Display* display : displays_)
        if (display)
            display->update();
}

// The wiring comes first, so the views are awake before the window is brought up. Later calls only
// bring it to the front.
void ExpanderController::makeKeyAndOrderFront()
{
    connectToController();
    QtWindowController::makeKeyAndOrderFront();
}

} // namespace editor::views
