// QNL_LCD_Button_Display: the text of one of the expander's eight LCD
// buttons, a view over the button's cell. QNL_LCD_Button_Display shows
// position 0 of the bank, QNL_LCD_Button_Display2 to 8 positions 1 to 7;
// all show display group 2. The display drawn is the one at the position
// in the bank the window controller shows (index position + bank x 8) in
// the selected keyset and layer.
//
//   auto* view = new QNL_LCD_Button_Display3(window);   // position 2
//   view->setController(&expander);   // clicks and the bank
//   view->awakeFromNib();
//
// Drawn transparent with translucent white text, and when selected on a
// translucent white ground with black text. Only custom texts, display
// emulation, the Spanlo encoder names and Spanlo button texts are drawn,
// their lines laid out as LCDButtonLook says. Selection notifications
// name a view by the position of their display index in any bank. The
// view redraws on "QNLBankChange", and on a new user name only when the
// control is the one its encoder-name function lists at its index.
//
// Main thread only; the controller outlives the view.
#pragma once

#include "editor/ui/QNLDisplay.h"

#include <cstdint>

namespace editor::views {

class ExpanderController;

class QNL_LCD_Button_Display : public ui::QNL_Display {
public:
    static constexpr std::int32_t kDisplayGroup = 2;

    explicit QNL_LCD_Button_Display(QWidget* parent = nullptr) : QNL_LCD_Button_Display(parent, 0) {}

    std::int32_t displayGroup() const override { return kDisplayGroup; }
    std::int32_t displayIndex() const override { return position_; }
    // Clicks go to `controller`, whose bank the view shows.
    void setController(ExpanderController* controller);
    void awakeFromNib() override;

    // The model's display at this position in the bank shown; none without
    // a model.
    QNLControl* buttonDisplay() const;

protected:
    QNL_LCD_Button_Display(QWidget* parent, std::int32_t position);

    std::int32_t baseIndexForControl(std::int32_t index) const override;
    void prepareAttributes() override;
    void paintEvent(QPaintEvent* event) override;
    bool showsNameOf(const QNLControl* control) const override;

private:
    std::int32_t bank() const;
    std::int32_t bankedIndex() const;

    std::int32_t position_;
    ExpanderController* controller_ = nullptr;
};

// The view of position `Position` (1 to 7) of the bank.
template <std::int32_t Position>
class QNL_LCD_Button_DisplayAt : public QNL_LCD_Button_Display {
public:
    explicit QNL_LCD_Button_DisplayAt(QWidget* parent = nullptr) : QNL_LCD_Button_Display(parent, Position) {}
};

using QNL_LCD_Button_Display2 = QNL_LCD_Button_DisplayAt<1>;
using QNL_LCD_Button_Display3 = QNL_LCD_Button_DisplayAt<2>;
using QNL_LCD_Button_Display4 = QNL_LCD_Button_DisplayAt<3>;
using QNL_LCD_Button_Display5 = QNL_LCD_Button_DisplayAt<4>;
using QNL_LCD_Button_Display6 = QNL_LCD_Button_DisplayAt<5>;
using QNL_LCD_Button_Display7 = QNL_LCD_Button_DisplayAt<6>;
using QNL_LCD_Button_Display8 = QNL_LCD_Button_DisplayAt<7>;

} // namespace editor::views
