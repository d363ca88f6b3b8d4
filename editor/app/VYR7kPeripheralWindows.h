// VYR7kPeripheralWindows: the windows of the five peripheral units (0
// Irisyne, 1 Wayvern, 2 Framora, 3 Drevik, 4 Ostrel) and of the channel
// expander. Each is made on first use through the controller's window
// factory, with the nib name the surface description gives, and kept; a
// menu command toggles it (closed when it is the key window, else shown).
// Which windows were open at quit is kept in the editor's preferences and
// reopened at the main window's first activation.
//
// Owned by the console's controller; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace editor {

class QNLController;
class QNLWindow;

class VYR7kPeripheralWindows {
public:
    static constexpr std::int32_t kPeripheralCount = 5;

    // `panelWindowMade` runs once the Framora panel's window exists.
    VYR7kPeripheralWindows(QNLController& controller, std::function<void()> panelWindowMade);
    ~VYR7kPeripheralWindows();
    VYR7kPeripheralWindows(const VYR7kPeripheralWindows&) = delete;
    VYR7kPeripheralWindows& operator=(const VYR7kPeripheralWindows&) = delete;

    // None before the window was first opened, or for an index past 4.
    QNLWindow* peripheralWindow(std::int32_t index) const;
    QNLWindow* expanderWindow() const { return expander_.get(); }
    // The window held at `sender`, or none.
    QNLWindow* windowForSender(const void* sender) const;
    // The window of `index` (an index past 4 is ignored), or the expander's,
    // is made when needed, then toggled.
    void openPeripheralWindow(std::int32_t index);
    void openExpanderWindow();

    void saveOpenStatesForPeripheralWindows() const;
    void setOpenStatesForPeripheralWindows();

private:
    void toggle(QNLWindow& window);

    QNLController& controller_;
    std::function<void()> panelWindowMade_;
    std::array<std::unique_ptr<QNLWindow>, kPeripheralCount> peripherals_;
    std::unique_ptr<QNLWindow> expander_;
};

} // namespace editor
