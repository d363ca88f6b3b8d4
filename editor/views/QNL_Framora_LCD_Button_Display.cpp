/*
 * Paints one cell of the clip panel from the model's current state. The constructor hands the base
 * class its plain and selected looks, and awakeFromNib adds bank changes to the reasons for a
 * redraw. No model lookup is kept between paints: paintEvent finds the display again from the
 * selected keyset, the selected layer and the bank source, then draws a text itself or passes an
 * icon number to drawIcon.
 */
#include "editor/views/QNL_Framora_LCD_Button_Display.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLModelData.h"
#include "editor/ui/ImageStore.h"
#include "editor/ui/LCDButtonLook.h"
#include "editor/ui/RomIconNames.h"

#include "platform/app/NotificationCenter.h"

#include <QPainter>

namespace editor::views {

QNL_Framora_LCD_Button_Display::QNL_Framora_LCD_Button_Display(QWidget* parent, std::int32_t position)
    : ui::QNL_Display(parent), position_(position)
{
    prepareAttributes();
}

void QNL_Framora_LCD_Button_Display::prepareAttributes()
{
    setLookColours(ui::lcdButtonDisplayBackground(false), ui::lcdButtonDisplayBackground(true));
    setLookAttributes(ui::lcdButtonDisplayText(false), ui::lcdButtonDisplayText(true));
}

void QNL_Framora_LCD_Button_Display::awakeFromNib()
{
    ui::QNL_Display::awakeFromNib();
    // The handler only asks for a repaint. The new bank is read in paintEvent, through the bank
    // source.
    platform::app::NotificationCenter::defaultCenter().addObserver(
        notification::kFramoraBankChange, platform::app::kAnySender, this,
        [this](const platform::app::Notification&) { update(); });
}

void QNL_Framora_LCD_Button_Display::paintEvent(QPaintEvent* event)
{
    // The base paints first, so an early return below leaves its drawing as the whole picture.
    ui::QNL_Display::paintEvent(event);
    const QNLController* controller = QNLController::controller();
    const QNLModelData* model = controller ? controller->modelData() : nullptr;
    if (!model)
        return;
    // With bank 2 and position 5 the index is 2 * 40 + 5 = 85.
    const std::int32_t bank = bank_ ? bank_() : 0;
    const QNLControl* display = model->displayForKeysetLayerGroupAtIndex(
        controller->selectedKeyset(), controller->selectedLayer(), kDisplayGroup, bank * kButtonsPerBank + position_);
    const QNLAction* function = display ? display->action() : nullptr;
    if (!function)
        return;
    // A function with the text code never reaches the icon branch, even when it has no text to
    // draw.
    if (function->actionType() == action_type::kFramoraLCDButtonDisplayText) {
        const auto* lines = dynamic_cast<const QNLDisplayTextAction*>(function);
        if (const auto text = lines ? lines->text() : std::nullopt) {
            QPainter painter(this);
            ui::drawLCDButtonText(painter, rect(), QString::fromStdString(*text), currentAttributes());
        }
    } else if (const auto* icon = dynamic_cast<const QNLFramoraLCDButtonDisplayIconAction*>(function)) {
        drawIcon(icon->romIcon());
    }
}

void QNL_Framora_LCD_Button_Display::drawIcon(std::int32_t icon)
{
    const QString name = ui::romIconPictureName(ui::RomIconPicture::Display, icon);
    const QPixmap picture = name.isEmpty() ? QPixmap() : ui::ImageStore::image(name);
    if (picture.isNull())
        return;
    QPainter painter(this);
    // The whole picture is stretched to the view's width and to its height less one pixel at top
    // and bottom, without keeping its proportions: a view 60 high gets a picture 58 high from y =
    // 1.
    painter.drawPixmap(QRectF(0, 1, width(), height() - 2.0), picture, QRectF(picture.rect()));
}

} // namespace editor::views
