// QNL_FramoraWindowController: the clip panel's window. It shows one bank
// of the panel's 40 LCD buttons at a time and the labels of the eight F
// keys, keeps the panel's three bank numbers in step with the hardware,
// tells the driver when the user changes a bank on screen, and turns the
// cell numbers of its matrices into the panel's control numbering:
//
//   on-screen group  controls                     on-screen index
//   44               400 LCD buttons, 10 banks     bank x 40 + cell (0-39)
//   45               10 bank buttons               cell (0-9)
//   46, 47           8 F keys (F1-F4, F5-F8)       cell (0-7) = parameter bank
//   48               40 parameter buttons          paramBank x 5 + cell (0-4)
//   49               160 action buttons            paramBank x 20 + actionBank x 4 + cell (0-3)
// and the LCD buttons' displays, display group 3 at bank x 40 + position.
//
// Only clicks in the window send bank messages to the driver: the bank
// selector sends QCBk (even for the bank shown), an F key QCPB, a parameter
// button QCAB. Banks chosen on the hardware arrive as the console
// controller's remote bank notifications, and a remote selection of an LCD,
// bank, parameter or action button brings its bank along; a bank number
// outside the panel's (LCD bank 0-9, F key 0-7, parameter button 0-4) is
// ignored, wherever it comes from.
//
// Posts (sender: this window model) "QNLFramoraBankChange" {"QNLBank"} when
// the LCD-button bank shown changes, and "QNLFramoraParamBankChange" when
// the parameter or action bank does (the panel's LCD lines list names of
// both). While it exists it is the model's default clip-panel controller.
//
// The F keys' labels show their user names, or "F1" to "F8"; the chosen
// F key's label is red. Main thread only; made by the window factory for
// the nib "VYR7kFramora" and kept by the console's controller.
#pragma once

#include "editor/model/QNL_FramoraController.h"
#include "editor/views/QNL_PeripheralController.h"

#include <QColor>

#include <array>
#include <cstdint>

class QLabel;

namespace platform::app {
struct Notification;
}

namespace editor {
class QNLControl;
class QNL_CarbonCocoaMessenger;
} // namespace editor

namespace editor::ui {
class QNL_Framora_LCD_Display;
}

namespace editor::views {

class QNLBankSelectMatrix;

class QNL_FramoraWindowController final : public QNL_PeripheralController, public editor::QNL_FramoraController {
    Q_OBJECT

public:
    static constexpr const char* kNibName = "VYR7kFramora";
    static constexpr int kBankCount = 10;
    static constexpr int kParamBankCount = 8;
    static constexpr int kActionBankCount = 5;

    QNL_FramoraWindowController(ui::WindowLayout layout, QNLController& master);
    ~QNL_FramoraWindowController() override;

    std::int32_t bank() const { return bank_; }
    std::int32_t paramBank() const override { return paramBank_; }
    std::int32_t actionBank() const override { return actionBank_; }
    void setParamBank(std::int32_t bank) { paramBank_ = bank; }
    void setActionBank(std::int32_t bank) { actionBank_ = bank; }

    // The F key's label (0 to 7); none before the window is loaded.
    QLabel* paramBankLabel(int index) const;
    QNLBankSelectMatrix* bankSelectorMatrix() const { return bankSelector_; }
    ui::QNL_Framora_LCD_Display* lcdLines() const { return lcdLines_; }

    void handleQNLControl(int cellTag, int group, std::uint64_t modifierFlags) override;
    void handleDisplayInGroup(int display, int group) override;
    // A click on the bank selector's cell of `bank`.
    void handleFramoraBank(int bank);
    void setBank(std::int32_t bank);
    void highlightParamBankLabel(std::int32_t bank);
    void updateParamBankLabels();

protected:
    QWidget* makeView(const ui::ViewLayout& view, QWidget& window) override;
    void awakeFromNib() override;

private:
    void observe(const char* name, void (QNL_FramoraWindowController::*handler)(const platform::app::Notification&));
    void handleRemoteSelectionChange(const platform::app::Notification& note);
    void handleControlUserNameChange(const platform::app::Notification& note);
    void handleKeysetOrLayerChange(const platform::app::Notification& note);
    void handleRemoteBankChange(const platform::app::Notification& note);
    void handleRemoteParamBankChange(const platform::app::Notification& note);
    void handleRemoteActionBankChange(const platform::app::Notification& note);
    // Keeps the same button position selected in the shown bank, when a
    // button display of the panel is selected.
    bool reselectButtonDisplay();
    void showFKeyName(int index, const QNLControl& fKey);
    void postBankChange();
    void postParamBankChange();
    void sendToDriver(bool (QNL_CarbonCocoaMessenger::*send)(std::uint32_t), std::int32_t bank) const;

    std::int32_t bank_ = 0;
    std::int32_t paramBank_ = 0;
    std::int32_t actionBank_ = 0;
    std::array<QLabel*, kParamBankCount> paramBankLabels_ {};
    QColor paramBankLabelUnselectedColor_;
    QNLBankSelectMatrix* bankSelector_ = nullptr;
    ui::QNL_Framora_LCD_Display* lcdLines_ = nullptr;
};

} // namespace editor::views
