// ExpanderController: the expander window ("VYR7kX"), the channel strips
// of the surface eight channels (a bank) at a time, as the application
// controller sees it (a QNLWindow model, frame kept as "QNLExpWindPos")
// with its Qt window, an ExpanderWindow. From the layout it holds:
//   - channel matrices (QNLChannelMatrix) of the on-screen groups whose
//     controls are numbered by channel, one cell per position in the bank;
//   - the Spanlo LCD buttons, a QNLLCDButtonControlMatrix, under eight
//     QNL_LCD_Button_Display views (positions 0 to 7);
//   - the bank selector (QNLBankSelectMatrix, a cell per bank) and two
//     rows of channel numbers (QNLBankTextMatrix).
//
// Clicks reach the application controller with the bank added: cell c of
// a channel group g selects on-screen control c + bank x 8 of g, a click
// on LCD-button view d selects display d + bank x 8. The bank selector
// changes the bank, keeps the selected channel's position selected in the
// new bank and posts "QNLBankChange" ("QNLBank"), the only poster of it.
// A control selected elsewhere (the surface, the summary) in a channel
// group shows its bank without posting anything.
//
//   auto expander = std::make_unique<ExpanderController>(layout);
//   expander->makeKeyAndOrderFront();   // wired to the controller once
//
// Main thread only; the application controller outlives the window.
#pragma once

#include "editor/ui/QtWindowController.h"
#include "editor/views/QNLWindow.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace editor::ui {
struct WindowLayout;
}

namespace editor::views {

class QNLBankSelectMatrix;
class QNLBankTextMatrix;
class QNLBGView;
class QNLChannelMatrix;
class QNLLCDButtonControlMatrix;
class QNL_LCD_Button_Display;

// The expander's window: frameless, shaped by its picture and dragged by
// its background as the main window is, its top edge kept on the screen.
class ExpanderWindow final : public QNLWindow {
    Q_OBJECT

public:
    ExpanderWindow() : QNLWindow(Qt::Window) {}
};

class ExpanderController final : public ui::QtWindowController {
    Q_OBJECT

public:
    static constexpr const char* kNibName = "VYR7kX";
    static constexpr const char* kAutosaveName = "QNLExpWindPos";
    static constexpr std::int32_t kChannelsPerBank = 8;
    static constexpr int kLCDButtons = 8;

    explicit ExpanderController(const ui::WindowLayout& layout);
    ~ExpanderController() override;

    void makeKeyAndOrderFront() override;

    // What the views do.
    void handleQNLControl(std::int32_t cellTag, std::int32_t group);
    void handleQNLBankSelect(std::int32_t bank);
    void handleDisplayInGroup(std::int32_t display, std::int32_t group);
    // A control selected elsewhere: its bank is shown when it is a channel.
    void handleRemoteSelectionChange();

    std::int32_t bank() const { return bank_; }
    // The bank the LCD-button views show.
    std::int32_t displayBank() const { return bank_; }

    ExpanderWindow& widget() const { return *window_; }
    QNLBankSelectMatrix* bankSelectorMatrix() const { return bankSelector_; }
    QNLBankTextMatrix* bankTextMatrix1() const { return bankTexts_[0]; }
    QNLBankTextMatrix* bankTextMatrix2() const { return bankTexts_[1]; }
    // The channel matrices, the LCD buttons' among them.
    QNLChannelMatrix* matrixWithTag(int tag) const;
    QNLLCDButtonControlMatrix* lcdButtonMatrix() const { return lcdButtons_; }
    // None for a position the layout has no view for.
    QNL_LCD_Button_Display* lcdButtonDisplay(int position) const;

private:
    void build(const ui::WindowLayout& layout);
    void connectToController();
    bool isChannelGroup(std::int32_t group) const;
    // Every view shows `bank`.
    void showBank(std::int32_t bank);

    std::unique_ptr<ExpanderWindow> window_;
    std::vector<QNLChannelMatrix*> matrices_;
    QNLLCDButtonControlMatrix* lcdButtons_ = nullptr;
    std::array<QNL_LCD_Button_Display*, kLCDButtons> displays_ {};
    QNLBankSelectMatrix* bankSelector_ = nullptr;
    std::array<QNLBankTextMatrix*, 2> bankTexts_ {};
    std::int32_t bank_ = 0;
    bool awake_ = false;
};

} // namespace editor::views
