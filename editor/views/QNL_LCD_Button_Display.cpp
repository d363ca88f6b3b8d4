/*
 * Draws the text of one expander button and decides which user-name changes concern it. The window
 * controller supplies the bank, the application controller the model, keyset and layer. Painting
 * and the name test both find their display through buttonDisplay, so they agree on what the
 * button shows. Until setController is called the view stays in bank 0.
 */
#include "editor/views/QNL_LCD_Button_Display.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLModelData.h"
#include "editor/ui/LCDButtonLook.h"
#include "editor/views/ExpanderController.h"
#include "platform/app/NotificationCenter.h"

#include <QPainter>

#include <algorithm>

namespace editor::views {

namespace {

using platform::app::Notification;
using platform::app::NotificationCenter;

// The functions whose text a button shows.
constexpr std::int32_t kDrawnFunctions[] = {
    action_type::kLCDDisplayText,
    action_type::kLCDDisplayEmulation,
    action_type::kSpanloDisplayEncoderName,
    action_type::kSpanloLCDButtonDisplayText,
};

bool isDrawn(std::int32_t type)
{
    // Functions outside the list leave the button with its background only, even if they could
    // supply a text.
    return std::find(std::begin(kDrawnFunctions), std::end(kDrawnFunctions), type) != std::end(kDrawnFunctions);
}

} // namespace

QNL_LCD_Button_Display::QNL_LCD_Button_Display(QWidget* parent, std::int32_t position)
    : ui::QNL_Display(parent), position_(position)
{
    // Virtual calls made while the object is being built stop at this class, so a subclass's own
    // prepareAttributes would not run from here.
    prepareAttributes();
}

void QNL_LCD_Button_Display::prepareAttributes()
{
    setLookColours(ui::lcdButtonDisplayBackground(false), ui::lcdButtonDisplayBackground(true));
    setLookAttributes(ui::lcdButtonDisplayText(false), ui::lcdButtonDisplayText(true));
}

void QNL_LCD_Button_Display::setController(ExpanderController* controller)
{
    controller_ = controller;
    if (!controller)
        return;
    // The lambda keeps the bare controller pointer and passes on the display and group numbers it
    // is given, without adding the bank here.
    setDelegate([controller](std::int32_t display, std::int32_t group) { controller->handleDisplayInGroup(display, group); });
}

void QNL_LCD_Button_Display::awakeFromNib()
{
    ui::QNL_Display::awakeFromNib();
    NotificationCenter::defaultCenter().addObserver(notification::kBankChange, platform::app::kAnySender, this,
                                                    [this](const Notification&) { update(); });
}

std::int32_t QNL_LCD_Button_Display::baseIndexForControl(std::int32_t index) const
{
    // Drops the bank from a display index: 26 and 2 both give position 2, so a selection made in
    // another bank still marks this view.
    return index % ExpanderController::kChannelsPerBank;
}

std::int32_t QNL_LCD_Button_Display::bank() const { return controller_ ? controller_->displayBank() : 0; }

std::int32_t QNL_LCD_Button_Display::bankedIndex() const
{
    // The reverse of baseIndexForControl for the bank shown: position 2 in bank 3 is 2 + 3 * 8 =
    // 26.
    return position_ + bank() * ExpanderController::kChannelsPerBank;
}

QNLControl* QNL_LCD_Button_Display::buttonDisplay() const
{
    const QNLController* c = QNLController::controller();
    const QNLModelData* model = c ? c->modelData() : nullptr;
    if (!model)
        return nullptr;
    return model->displayForKeysetLayerGroupAtIndex(c->selectedKeyset(), c->selectedLayer(), kDisplayGroup,
                                                    bankedIndex());
}

void QNL_LCD_Button_Display::paintEvent(QPaintEvent*)
{
    // The background is filled before any test, so a button without a drawable function still
    // shows its plain or selected ground.
    fillBackground();
    const QNLControl* display = buttonDisplay();
    const QNLAction* function = display ? display->action() : nullptr;
    if (!function || !isDrawn(function->actionType()))
        return;
    const auto text = previewText(function);
    if (!text)
        return;
    QPainter painter(this);
    ui::drawLCDButtonText(painter, QRectF(rect()), QString::fromStdString(*text), currentAttributes());
}

bool QNL_LCD_Button_Display::showsNameOf(const QNLControl* control) const
{
    // The renamed control must sit at the same banked index as this display. With index 26 shown,
    // a new name for control 25 or 27 is turned down before the model is searched.
    if (!isInSelectedLayer(control) || control->controlIndex() != bankedIndex())
        return false;
    const QNLControl* display = buttonDisplay();
    // The cast copes with a missing function as well, since casting a null pointer gives null.
    const auto* names = dynamic_cast<const QNLSpanloDisplayEncoderNameAction*>(display ? display->action() : nullptr);
    if (!names || names->actionType() != action_type::kSpanloDisplayEncoderName)
        return false;
    // Each line may name a different encoder group, and one line with the control's group is
    // enough for the name to count as shown.
    for (std::int32_t line = 0; line < QNLSpanloDisplayEncoderNameAction::kLines; ++line)
        if (names->encoderGroupAtIndex(line) == control->groupID())
            return true;
    return false;
}

} // namespace editor::views
