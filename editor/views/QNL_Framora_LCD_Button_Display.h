// QNL_Framora_LCD_Button_Display: the small display of one LCD button of
// the clip panel, lying over that button's cell. It shows the display
// function of the button at its position in the bank the panel shows:
// display group 3, index bank x 40 + position. A text is drawn in lines,
// an icon as one of the panel's 40 ROM icon pictures ("rom_icons_01" to
// "rom_icons_40"); any other function draws only the background.
//
//   auto* view = new QNL_Framora_LCD_Button_Display(window, 5); // position 5
//   view->setBankSource([&panel] { return panel.bank(); });
//   view->setDelegate(...);   // the panel adds the bank to a click
//   view->awakeFromNib();     // redraws on selection, model and bank changes
//
// The view is clear with translucent white text, and translucent white with
// black text while selected. A display selected in another bank at the same
// position counts as this view's (the index is taken modulo 40). Changes
// of user names leave it alone: no function it draws shows a name.
// Main thread only.
#pragma once

#include "editor/ui/QNLDisplay.h"

#include <functional>

namespace editor::views {

class QNL_Framora_LCD_Button_Display : public ui::QNL_Display {
public:
    static constexpr std::int32_t kDisplayGroup = 3;
    static constexpr std::int32_t kButtonsPerBank = 40;

    // The display at `position` (0 to 39) of the shown bank.
    explicit QNL_Framora_LCD_Button_Display(QWidget* parent = nullptr, std::int32_t position = 0);

    std::int32_t displayGroup() const override { return kDisplayGroup; }
    std::int32_t displayIndex() const override { return position_; }
    // Where the view reads the shown bank at every redraw; 0 without one.
    void setBankSource(std::function<std::int32_t()> bank) { bank_ = std::move(bank); }
    void awakeFromNib() override;

protected:
    std::int32_t baseIndexForControl(std::int32_t index) const override { return index % kButtonsPerBank; }
    void prepareAttributes() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawIcon(std::int32_t icon);

    std::int32_t position_;
    std::function<std::int32_t()> bank_;
};

} // namespace editor::views
