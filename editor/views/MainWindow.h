// MainWindow: the editor's main window ("MainMenu") as the controller sees
// it (a QNLWindow model) with its Qt window: the console's picture
// (QNLWindow, QNLBGView) and on it, from the layout file MainMenu.plist,
// the matrices of the on-screen groups, the layer selector, the keyset's
// name, icon and lock button, and the places that the display and the
// jog, shuttle and cursor-stick views fill.
//
// The views are made and placed at construction; they are connected to
// the controller (its view models, its handlers) the first time the
// window is shown, and then awakeFromLayout() runs once on every view
// that has one. While the window lives, activating it posts the window's
// became-main and became-key notifications with the model as sender.
// Main thread only; the controller outlives the window.
#pragma once

#include "editor/ui/QtWindowController.h"
#include "editor/ui/WindowLayout.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace editor::views {

class MenuView;
class QNLBGView;
class QNLLayerSelectMatrix;
class QNLMatrix;
class QNLWindow;

class MainWindow final : public ui::QtWindowController {
    Q_OBJECT

public:
    static constexpr const char* kNibName = "MainMenu";

    explicit MainWindow(const ui::WindowLayout& layout);
    ~MainWindow() override;

    void makeKeyAndOrderFront() override;

    views::QNLWindow& widget() const { return *window_; }
    QNLBGView& background() const { return *background_; }
    const std::vector<QNLMatrix*>& matrices() const { return matrices_; }
    QNLMatrix* matrixWithTag(int tag) const;
    QNLLayerSelectMatrix* layerSelector() const { return layerSelector_; }
    QLineEdit* keysetNameField() const { return nameField_; }
    QLabel* keysetIconView() const { return iconView_; }
    QPushButton* lockButton() const { return lockButton_; }
    // The empty place of a view that another window part fills
    // ("QNLDisplayPlace", "QNLTimecodePlace", "QNLJogShuttlePlace",
    // "QNLCursorStickPlace").
    QWidget* place(const QString& className, int tag) const;
    bool isAwake() const { return awake_; }
    // The context menu (right click) and its shortcuts; none before the
    // window is first shown.
    MenuView* menu() const { return menu_; }

private:
    void build(const ui::WindowLayout& layout);
    void connectToController();
    void showIcon();

    std::unique_ptr<views::QNLWindow> window_;
    QNLBGView* background_ = nullptr;
    std::vector<QNLMatrix*> matrices_;
    QNLLayerSelectMatrix* layerSelector_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QLabel* iconView_ = nullptr;
    QPushButton* lockButton_ = nullptr;
    std::vector<std::pair<std::pair<QString, int>, QWidget*>> places_;
    MenuView* menu_ = nullptr;
    bool awake_ = false;
};

// The console's picture for a window of `size`: a dark rounded body with
// its shadow painted in, transparent outside.
QPixmap consolePicture(QSize size);

} // namespace editor::views
