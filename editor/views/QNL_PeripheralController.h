// QNL_PeripheralController: the window of one peripheral unit (the
// Irisyne, Wayvern, Drevik and Ostrel units; the Framora panel's window
// controller derives from it). The console's controller makes one per unit
// through the window factory, the first time the unit's window is opened,
// and keeps it until it quits; closing the window only hides it.
//
//   auto unit = std::make_unique<QNL_PeripheralController>(layout, "VYR7kIrisyne", controller);
//   unit->makeKeyAndOrderFront();   // loads the window, then shows it
//
// The window is made from the unit's layout file (`nibName`.plist, see
// editor/ui/WindowLayout.h) on the picture of the same name, the first time
// it is asked for (window(), or the first showing): its matrices of
// controls, display matrices of LCD lines, multi-state widgets and display
// views. Every view reports to this controller, which passes the click on
// to the application controller (`master`), each as one user event:
//   a matrix cell         handleQNLControl(cell tag, matrix tag, modifiers)
//   a multi-state widget  handleMultiStateQNLButton: the widget's tag, its part
//   a display-matrix cell handleQNLDisplay(cell tag): that display of the
//                         surface description's LCD display group
//   a display view        handleDisplayInGroup(index, group)
// A subclass changes the numbers by overriding handleQNLControl or
// handleDisplayInGroup, makes views of its own classes in makeView, and
// finishes its set-up in awakeFromNib.
//
// Frames are kept under "QNL" + nib name + "WindPos" (QNLVYR7kIrisyneWindPos).
// Activating the window posts the window's became-main and became-key
// notifications with this window model as sender. The model follows the
// Qt window: key while it is active, hidden once its close box closed it.
//
// Main thread only; the application controller outlives its windows.
#pragma once

#include "editor/ui/QtWindowController.h"
#include "editor/ui/WindowLayout.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace editor {
class QNLController;
}

namespace editor::ui {
class DisplayView;
class QNLDisplayMatrix;
class QNLMultiStateButton;
} // namespace editor::ui

namespace editor::views {

class QNLMatrix;

class QNL_PeripheralController : public ui::QtWindowController {
    Q_OBJECT

public:
    QNL_PeripheralController(ui::WindowLayout layout, const std::string& nibName, QNLController& master);
    ~QNL_PeripheralController() override;

    // "QNL" + `nibName` + "WindPos".
    static std::string autosaveNameForNib(const std::string& nibName);

    void makeKeyAndOrderFront() override;
    // The close box always closes.
    bool windowShouldClose() const { return true; }

    QNLController& master() const { return master_; }
    // The Qt window, loaded on first use.
    QWidget& window();
    bool isWindowLoaded() const { return window_ != nullptr; }
    bool isAwake() const { return awake_; }

    // The views of the window (empty before it is loaded).
    const std::vector<QNLMatrix*>& matrices() const { return matrices_; }
    QNLMatrix* matrixWithTag(int tag) const;
    const std::vector<ui::QNLDisplayMatrix*>& displayMatrices() const { return displayMatrices_; }
    ui::QNLDisplayMatrix* displayMatrixWithTag(int tag) const;
    const std::vector<ui::QNLMultiStateButton*>& multiStateButtons() const { return buttons_; }
    ui::QNLMultiStateButton* multiStateButtonWithTag(int tag) const;

    // What the views call.
    virtual void handleQNLControl(int cellTag, int group, std::uint64_t modifierFlags);
    void handleMultiStateQNLButton(const ui::QNLMultiStateButton& button);
    void handleQNLDisplay(int cellTag);
    virtual void handleDisplayInGroup(int display, int group);

protected:
    // A view of the layout that the base does not make; none leaves the
    // view out (logged). The view belongs to `window`.
    virtual QWidget* makeView(const ui::ViewLayout& view, QWidget& window);
    // Once, at the first showing, after the base woke every view.
    virtual void awakeFromNib() {}

    const ui::WindowLayout& layout() const { return layout_; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadWindow();
    QWidget* makeBaseView(const ui::ViewLayout& view, QWidget& window);
    void wake();
    void userEvent(const std::function<void()>& event) const;

    ui::WindowLayout layout_;
    QNLController& master_;
    std::unique_ptr<QWidget> window_;
    std::vector<QNLMatrix*> matrices_;
    std::vector<ui::QNLDisplayMatrix*> displayMatrices_;
    std::vector<ui::QNLMultiStateButton*> buttons_;
    std::vector<ui::DisplayView*> displayViews_;
    bool awake_ = false;
};

// The plain picture of a unit's window of `size` when its own is missing:
// the unit's dark panel.
QPixmap plainUnitPicture(QSize size);

} // namespace editor::views
