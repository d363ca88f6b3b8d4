/*
 * Translates between the cells of the window's matrices and the panel's full control numbers,
 * using three bank numbers as shared state. makeView() creates the views and keeps pointers to
 * some of them; awakeFromNib() then needs those pointers to set the first highlights, and
 * registers the observers. Clicks update a bank, announce it, tell the driver and go on to the
 * base class with the full number. Remote notifications take the reverse path, deriving banks from
 * a number or reading them directly, and send no bank message from here.
 */
#include "editor/views/QNL_FramoraWindowController.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/app/QNL_PrivateMessenger.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLModelData.h"
#include "editor/ui/QNLDisplayMatrix.h"
#include "editor/views/QNLBankSelectMatrix.h"
#include "editor/views/QNLMatrix.h"
#include "editor/views/QNL_Framora_LCD_Button_Display.h"

#include "platform/app/NotificationCenter.h"

#include <QLabel>

#include <optional>

namespace editor::views {

namespace {

namespace note = editor::notification;
namespace key = editor::notification_key;
using platform::app::Notification;

// On-screen groups of the panel's window.
constexpr int kLCDButtons = 44;
constexpr int kBankButtons = 45;
constexpr int kFKeys1To4 = 46;
constexpr int kFKeys5To8 = 47;
constexpr int kParamButtons = 48;
constexpr int kActionButtons = 49;
// The data group of the F keys and the display group of the button displays.
constexpr int kFKeyDataGroup = 38;
constexpr int kButtonDisplays = QNL_Framora_LCD_Button_Display::kDisplayGroup;
constexpr int kButtonsPerBank = QNL_Framora_LCD_Button_Display::kButtonsPerBank;
constexpr int kParamButtonsPerFKey = QNL_FramoraWindowController::kActionBankCount;
constexpr int kActionButtonsPerParamButton = 4;
// 5 x 4 = 20 action buttons belong to one F key.
constexpr int kActionButtonsPerFKey = kParamButtonsPerFKey * kActionButtonsPerParamButton;

const QColor kChosenLabelColour = Qt::red;

// The upper bound is excluded: with a count of 8, 7 passes and 8 does not.
bool inRange(std::int64_t value, int count) { return value >= 0 && value < count; }

// The notification's "QNLBank" when it is one of `count` banks.
std::optional<std::int32_t> bankOf(const Notification& n, int count)
{
    // The range is checked at 64 bits before the value is narrowed, so a large number cannot wrap
    // round into a valid bank. A missing value and one out of range both give no bank.
    const auto bank = n.userInfo.intValue(key::kBank);
    if (!bank || !inRange(*bank, count))
        return std::nullopt;
    return std::int32_t(*bank);
}

QString fKeyTitle(int index, const QNLControl& fKey)
{
    // Index 0 without a user name gives "F1".
    return fKey.userName().empty() ? QStringLiteral("F%1").arg(index + 1) : QString::fromStdString(fKey.userName());
}

void setTextColour(QLabel& label, const QColor& colour)
{
    // Starting from the label's own palette keeps its other colours.
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

} // namespace

QNL_FramoraWindowController::QNL_FramoraWindowController(ui::WindowLayout layout, QNLController& master)
    : QNL_PeripheralController(std::move(layout), kNibName, master)
{
}

QNL_FramoraWindowController::~QNL_FramoraWindowController()
{
    // Each observer's lambda holds this and must not outlive the controller.
    platform::app::NotificationCenter::defaultCenter().removeObserversOf(this);
}

QLabel* QNL_FramoraWindowController::paramBankLabel(int index) const
{
    return inRange(index, kParamBankCount) ? paramBankLabels_[std::size_t(index)] : nullptr;
}

// Views ---------------------------------------------------------------------

QWidget* QNL_FramoraWindowController::makeView(const ui::ViewLayout& view, QWidget& window)
{
    const int height = window.height();
    if (view.className == QLatin1String("QNL_Framora_LCD_Button_Display")) {
        auto* display = new QNL_Framora_LCD_Button_Display(&window, view.tag);
        display->setGeometry(view.frame(height));
        // The display gets a function rather than a number, so it reads the bank current at the
        // time it asks. The controller must still exist whenever it does.
        display->setBankSource([this] { return bank_; });
        return display;
    }
    if (view.className == QLatin1String("QNLBankSelectMatrix")) {
        bankSelector_ = new QNLBankSelectMatrix(&window);
        placeMatrix(*bankSelector_, view, height);
        bankSelector_->setTag(view.tag);
        // With this as the context object, Qt drops the connection when the controller is
        // destroyed.
        connect(bankSelector_, &ui::Matrix::activated, this,
                [this](int bank) { master().userEvent([&] { handleFramoraBank(bank); }); });
        return bankSelector_;
    }
    if (view.className == QLatin1String("QNLFKeyLabel")) {
        auto* label = new QLabel(view.title, &window);
        label->setGeometry(view.frame(height));
        label->setAlignment(Qt::AlignCenter);
        setTextColour(*label, Qt::white);
        // A label whose tag is not an F key index is still shown, but it is never renamed or
        // highlighted because no pointer to it is kept.
        if (inRange(view.tag, kParamBankCount))
            paramBankLabels_[std::size_t(view.tag)] = label;
        return label;
    }
    if (view.className == QLatin1String("QNL_Framora_LCD_Display")) {
        lcdLines_ = new ui::QNL_Framora_LCD_Display(&window);
        placeMatrix(*lcdLines_, view, height);
        lcdLines_->setAction([this](std::int32_t cellTag) { master().userEvent([&] { handleQNLDisplay(cellTag); }); });
        return lcdLines_;
    }
    return nullptr;
}

void QNL_FramoraWindowController::observe(const char* name,
                                          void (QNL_FramoraWindowController::*handler)(const Notification&))
{
    platform::app::NotificationCenter::defaultCenter().addObserver(
        name, platform::app::kAnySender, this, [this, handler](const Notification& n) { (this->*handler)(n); });
}

void QNL_FramoraWindowController::awakeFromNib()
{
    if (lcdLines_)
        lcdLines_->awakeFromNib();
    // The state is set only if a cell with the bank's tag exists, as it acts on the selected cell.
    if (bankSelector_ && bankSelector_->selectCellWithTag(bank_))
        bankSelector_->setStateOfSelectedCell(1);
    // Read before any label turns red, because this colour is what a label returns to when another
    // F key is chosen.
    if (QLabel* first = paramBankLabels_[0])
        paramBankLabelUnselectedColor_ = first->palette().color(QPalette::WindowText);
    updateParamBankLabels();
    // F1's label is drawn chosen.
    paramBank_ = -1;
    // paramBank_ starts at 0, and highlighting the current bank returns at once; the -1 set just
    // before makes this call really colour the label.
    highlightParamBankLabel(0);
    observe(note::kRemoteSelectionChange, &QNL_FramoraWindowController::handleRemoteSelectionChange);
    observe(note::kShowUserNameChange, &QNL_FramoraWindowController::handleControlUserNameChange);
    observe(note::kSelectedLayerChange, &QNL_FramoraWindowController::handleKeysetOrLayerChange);
    observe(note::kSelectedKeysetChange, &QNL_FramoraWindowController::handleKeysetOrLayerChange);
    observe(note::kRemoteClipBankChange, &QNL_FramoraWindowController::handleRemoteBankChange);
    observe(note::kRemoteClipParamBankChange, &QNL_FramoraWindowController::handleRemoteParamBankChange);
    observe(note::kRemoteClipActBankChange, &QNL_FramoraWindowController::handleRemoteActionBankChange);
}

// Clicks --------------------------------------------------------------------

void QNL_FramoraWindowController::handleQNLControl(int cellTag, int group, std::uint64_t modifierFlags)
{
    int index = cellTag;
    switch (group) {
    case kLCDButtons:
        // Bank 2, cell 7 gives 2 x 40 + 7 = 87.
        index = bank_ * kButtonsPerBank + cellTag;
        break;
    case kFKeys1To4:
    case kFKeys5To8:
        // The cell tag is itself the parameter bank. Pressing the F key already chosen changes no
        // label, but the notification and the driver message still go out.
        highlightParamBankLabel(cellTag);
        postParamBankChange();
        sendToDriver(&QNL_CarbonCocoaMessenger::sendChangeFramoraParamBankMessage, paramBank_);
        break;
    case kParamButtons:
        // The bank is stored before the post because the notification carries no numbers:
        // observers have to ask for the banks. With parameter bank 2, cell 3 gives index 2 x 5 + 3
        // = 13 and action bank 3.
        actionBank_ = cellTag;
        index = paramBank_ * kParamButtonsPerFKey + cellTag;
        postParamBankChange();
        sendToDriver(&QNL_CarbonCocoaMessenger::sendChangeFramoraActionBankMessage, actionBank_);
        break;
    case kActionButtons:
        // Parameter bank 2, action bank 3 and cell 1 give 2 x 20 + 3 x 4 + 1 = 53.
        index = paramBank_ * kActionButtonsPerFKey + actionBank_ * kActionButtonsPerParamButton + cellTag;
        break;
    default:
        break;
    }
    QNL_PeripheralController::handleQNLControl(index, group, modifierFlags);
}

void QNL_FramoraWindowController::handleDisplayInGroup(int display, int group)
{
    // Displays of other groups keep their number; only the button displays are banked.
    if (group == kButtonDisplays)
        display += bank_ * kButtonsPerBank;
    QNL_PeripheralController::handleDisplayInGroup(display, group);
}

void QNL_FramoraWindowController::handleFramoraBank(int bank)
{
    // setBank() checks the range too, but it ignores a bad bank silently, and the driver message
    // below would still be sent.
    if (!inRange(bank, kBankCount))
        return;
    setBank(bank);
    sendToDriver(&QNL_CarbonCocoaMessenger::sendChangeFramoraBankMessage, bank);
}

void QNL_FramoraWindowController::sendToDriver(bool (QNL_CarbonCocoaMessenger::*send)(std::uint32_t),
                                               std::int32_t bank) const
{
    // Without a messenger nothing is sent. A negative bank, meaning none chosen, is held back
    // because it would become a huge unsigned number. The result of the send is not used.
    if (QNL_PrivateMessenger* link = master().messenger(); link && bank >= 0)
        (link->*send)(std::uint32_t(bank));
}

// Banks ---------------------------------------------------------------------

bool QNL_FramoraWindowController::reselectButtonDisplay()
{
    QNLController& m = master();
    if (!m.displaySelected() || m.selectedDisplayGroup() != kButtonDisplays || m.selectedDisplay() < 0)
        return false;
    // Goes to the master with the full number, since this class's own handleDisplayInGroup() would
    // add the bank again. With bank_ 3, display 45 becomes 3 x 40 + 45 % 40 = 125.
    m.handleDisplayInGroup(bank_ * kButtonsPerBank + m.selectedDisplay() % kButtonsPerBank, kButtonDisplays);
    return true;
}

void QNL_FramoraWindowController::setBank(std::int32_t bank)
{
    // Returning on an unchanged bank also ends any call that comes back here through a
    // notification raised below.
    if (bank == bank_ || !inRange(bank, kBankCount))
        return;
    // Must precede reselectButtonDisplay(), which computes the new display from bank_.
    bank_ = bank;
    if (bankSelector_)
        bankSelector_->setBank(bank);
    QNLController& m = master();
    m.setSelectedBank(bank);
    // A selected button display takes precedence; only without one does a selected LCD button move
    // to the new bank. Control 85 in bank 5 becomes 5 x 40 + 85 % 40 = 205.
    if (!reselectButtonDisplay() && m.selectedGroup() == kLCDButtons && m.selectedControl() >= 0)
        m.handleQNLControlGroup(bank * kButtonsPerBank + m.selectedControl() % kButtonsPerBank, kLCDButtons);
    postBankChange();
}

void QNL_FramoraWindowController::postBankChange()
{
    platform::app::UserInfo info;
    info.set(key::kBank, std::int64_t(bank_));
    // The class has several bases, whose addresses may differ from this, so the cast fixes which
    // one is sent as the sender.
    platform::app::NotificationCenter::defaultCenter().post(note::kFramoraBankChange,
                                                            static_cast<editor::QNLWindow*>(this), std::move(info));
}

void QNL_FramoraWindowController::highlightParamBankLabel(std::int32_t bank)
{
    // Only the upper bound is checked: a negative bank is accepted and leaves no label
    // highlighted, because paramBankLabel() returns null for it.
    if (bank == paramBank_ || bank >= kParamBankCount)
        return;
    // The previous label is restored while paramBank_ still names it.
    if (QLabel* previous = paramBankLabel(paramBank_))
        setTextColour(*previous, paramBankLabelUnselectedColor_);
    paramBank_ = bank;
    if (QLabel* chosen = paramBankLabel(bank))
        setTextColour(*chosen, kChosenLabelColour);
}

void QNL_FramoraWindowController::postParamBankChange()
{
    platform::app::NotificationCenter::defaultCenter().post(note::kFramoraParamBankChange,
                                                            static_cast<editor::QNLWindow*>(this));
}

// Labels --------------------------------------------------------------------

void QNL_FramoraWindowController::showFKeyName(int index, const QNLControl& fKey)
{
    if (QLabel* label = paramBankLabel(index))
        label->setText(fKeyTitle(index, fKey));
}

void QNL_FramoraWindowController::updateParamBankLabels()
{
    const QNLModelData* model = master().modelData();
    const QNLLayer* layer = model ? model->selectedLayer() : nullptr;
    // Without a selected layer, or with too few groups in it, the labels keep their present text.
    if (!layer || kFKeyDataGroup >= std::int32_t(layer->groups().size()))
        return;
    const auto& fKeys = layer->groups()[std::size_t(kFKeyDataGroup)];
    // The loop stops at the shorter of the labels and the layer's F keys, and an empty slot leaves
    // its label as it was.
    for (int i = 0; i < kParamBankCount && i < int(fKeys.size()); ++i)
        if (fKeys[std::size_t(i)])
            showFKeyName(i, *fKeys[std::size_t(i)]);
}

void QNL_FramoraWindowController::handleControlUserNameChange(const Notification& n)
{
    const QNLController& m = master();
    const QNLControl* control = n.userInfo.object<QNLControl>(key::kControlObject);
    const QNLModelData* model = m.modelData();
    // A new name counts only while an F key is the selected control and no display is selected.
    if (m.displaySelected() || (m.selectedGroup() != kFKeys1To4 && m.selectedGroup() != kFKeys5To8) || !control
        || !model)
        return;
    const QNLKeyset* keyset = model->selectedKeyset();
    // The labels show the selected layer of the selected keyset, so a control from elsewhere must
    // not change them. The null test is needed because two null keysets would compare equal.
    if (control->keyset() != keyset || !keyset || control->layer() != model->selectedLayer()
        || control->groupID() != kFKeyDataGroup || !inRange(control->controlIndex(), kParamBankCount))
        return;
    showFKeyName(control->controlIndex(), *control);
}

void QNL_FramoraWindowController::handleKeysetOrLayerChange(const Notification&) { updateParamBankLabels(); }

// The hardware's banks ------------------------------------------------------

void QNL_FramoraWindowController::handleRemoteBankChange(const Notification& n)
{
    // An invalid bank is dropped here; setBank() does nothing for the one already shown.
    if (const auto bank = bankOf(n, kBankCount))
        setBank(*bank);
}

void QNL_FramoraWindowController::handleRemoteParamBankChange(const Notification& n)
{
    if (const auto bank = bankOf(n, kParamBankCount)) {
        highlightParamBankLabel(*bank);
        // Posted even when the bank is the one already highlighted.
        postParamBankChange();
    }
}

void QNL_FramoraWindowController::handleRemoteActionBankChange(const Notification& n)
{
    if (const auto bank = bankOf(n, kActionBankCount)) {
        actionBank_ = *bank;
        postParamBankChange();
    }
}

void QNL_FramoraWindowController::handleRemoteSelectionChange(const Notification&)
{
    QNLController& m = master();
    const std::int32_t s = m.selectedControl();
    switch (m.selectedGroup()) {
    case kLCDButtons:
        // The range test comes before the division because a selected control of -1 would divide
        // to 0 and pass for bank 0. Control 125 gives bank 3.
        if (inRange(s, kBankCount * kButtonsPerBank) && s / kButtonsPerBank != bank_)
            setBank(s / kButtonsPerBank);
        break;
    case kBankButtons:
        if (!inRange(s, kBankCount))
            break;
        setBank(s);
        // setBank() returns early if this bank is already shown, so the selector, the display
        // selection and the notification are handled here as well.
        if (bankSelector_)
            bankSelector_->setBank(s);
        reselectButtonDisplay();
        postBankChange();
        break;
    case kParamButtons:
        if (!inRange(s, kParamBankCount * kParamButtonsPerFKey))
            break;
        // Parameter button 13 gives F key index 13 / 5 = 2.
        highlightParamBankLabel(s / kParamButtonsPerFKey);
        postParamBankChange();
        break;
    case kActionButtons:
        if (!inRange(s, kParamBankCount * kActionButtonsPerFKey))
            break;
        highlightParamBankLabel(s / kActionButtonsPerFKey);
        // The reverse of the sum in handleQNLControl(): 53 / 20 = 2 is the parameter bank, and the
        // remainder 13 / 4 = 3 is the action bank. Both are set before the one notification is
        // posted.
        actionBank_ = (s % kActionButtonsPerFKey) / kActionButtonsPerParamButton;
        postParamBankChange();
        break;
    default:
        break;
    }
}

} // namespace editor::views
