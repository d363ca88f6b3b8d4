/*
 * Builds the console window from a layout description and later binds it to the controller.
 * build() turns each layout entry into a matrix, one of a few known widgets or an empty
 * placeholder that is remembered by class name and tag. connectToController() does its work once:
 * it fills the placeholders, makes the menu, installs change callbacks on the controller's models,
 * shows their current values and wakes the matrices. After that, model changes reach the widgets
 * through the callbacks, and lock button clicks go back through the controller.
 */
#include "editor/views/MainWindow.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLControllerMenus.h"
#include "editor/app/QNLKeysetCommands.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/ui/ImageStore.h"
#include "editor/ui/KeysetIconPicture.h"
#include "editor/views/QNLLayerSelectMatrix.h"
#include "editor/views/SurfaceViews.h"
#include "editor/views/MenuView.h"
#include "editor/views/QNLMatrix.h"
#include "editor/views/QNLWindow.h"
#include "editor/views/SheetViews.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace editor::views {

namespace {

constexpr int kShadow = 8;

} // namespace

QPixmap consolePicture(QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The insets leave exactly the room the shadow needs. At 1000 x 460 the body spans y 4 to 448;
    // the widest shadow, moved down 4 and grown by 8, spans 0 to 460 and just fits.
    const QRectF body = QRectF(picture.rect()).adjusted(kShadow, kShadow / 2.0, -kShadow, -kShadow * 1.5);
    // Eight faint shapes are painted from the largest to the smallest. Their alpha adds up where
    // they overlap, so the shadow is darkest next to the body and fades outwards.
    for (int i = kShadow; i > 0; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(body.translated(0, kShadow / 2.0).adjusted(-i, -i, i, i), 18 + i, 18 + i);
        painter.fillPath(shadow, QColor(0, 0, 0, 10));
    }
    QPainterPath path;
    path.addRoundedRect(body, 18, 18);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, QColor(58, 60, 66));
    fill.setColorAt(1, QColor(34, 35, 39));
    painter.fillPath(path, fill);
    painter.setPen(QPen(QColor(90, 92, 100), 1.5));
    painter.drawPath(path);
    return picture;
}

MainWindow::MainWindow(const ui::WindowLayout& layout)
    : QtWindowController(kNibName), window_(std::make_unique<views::QNLWindow>(Qt::Window))
{
    setQtWindow(*window_, { .postsActivation = true });
    build(layout);
}

MainWindow::~MainWindow() = default;

void MainWindow::build(const ui::WindowLayout& layout)
{
    // A layout without a size falls back to 1000 x 460, so the picture and the frames still have a
    // height to work from.
    const QSize size = layout.size.isEmpty() ? QSize(1000, 460) : layout.size;
    const int height = size.height();
    background_ = new QNLBGView(window_.get());
    QPixmap picture = ui::ImageStore::image("VYR7kMainWindow");
    background_->setPicture(picture.isNull() ? consolePicture(size) : picture);
    for (const ui::ViewLayout& view : layout.views) {
        const QRect frame = view.frame(height);
        // makeMatrix() gives null for a class name that is not a matrix, and the name is then
        // tried against the other kinds.
        if (auto matrix = makeMatrix(view.className, window_.get())) {
            placeMatrix(*matrix, view, height);
            // After release() the unique_ptr no longer deletes the matrix; matrices_ holds a plain
            // pointer for lookup and waking.
            matrices_.push_back(matrix.release());
        } else if (view.className == "QNLLayerSelectMatrix") {
            layerSelector_ = new QNLLayerSelectMatrix(window_.get());
            placeMatrix(*layerSelector_, view, height);
        } else if (view.className == "QNLKeysetNameField") {
            nameField_ = new QLineEdit(window_.get());
            nameField_->setReadOnly(true);
            nameField_->setGeometry(frame);
        } else if (view.className == "QNLKeysetIconView") {
            iconView_ = new QLabel(window_.get());
            iconView_->setGeometry(frame);
            iconView_->setAlignment(Qt::AlignCenter);
        } else if (view.className == "QNLLockButton") {
            lockButton_ = new QPushButton(view.title, window_.get());
            lockButton_->setCheckable(true);
            lockButton_->setGeometry(frame);
        } else {
            auto* place = new QWidget(window_.get());
            place->setGeometry(frame);
            places_.push_back({{view.className, view.tag}, place});
        }
    }
}

QNLMatrix* MainWindow::matrixWithTag(int tag) const
{
    for (QNLMatrix* matrix : matrices_)
        if (matrix->tag() == tag)
            return matrix;
    return nullptr;
}

QWidget* MainWindow::place(const QString& className, int tag) const
{
    for (const auto& [key, widget] : places_)
        if (key.first == className && key.second == tag)
            return widget;
    return nullptr;
}

void MainWindow::connectToController()
{
    QNLController* controller = QNLController::controller();
    // Without a controller awake_ stays false, so the next attempt to show the window tries again.
    if (!controller || awake_)
        return;
    awake_ = true;
    for (const auto& [key, place] : places_)
        fillPlace(key.first, key.second, *place, controller->mainBundle());
    menu_ = new MenuView(*window_, controller->menus().mainMenu());
    if (auto* console = dynamic_cast<VYR7100Controller*>(controller))
        new SheetViews(*console, *window_);
    QNLTextField& name = controller->keysetNameField();
    // The layout may have no name field, lock button or icon, so the callbacks test the widget
    // before they use it.
    name.changed = [this, &name] {
        if (nameField_)
            nameField_->setText(QString::fromStdString(name.text()));
    };
    controller->keysetIcon().changed = [this] { showIcon(); };
    QNLButton& lock = controller->lockButton();
    lock.changed = [this, &lock] {
        if (lockButton_)
            lockButton_->setChecked(lock.state());
    };
    // The callbacks otherwise run only on a later change; calling them by hand fills the widgets
    // with the present values.
    name.changed();
    showIcon();
    lock.changed();
    if (lockButton_) {
        // Qt emits clicked for a press but not for setChecked(), so the lock callback above does
        // not loop back into the controller. The new state is stored before the handler runs.
        connect(lockButton_, &QPushButton::clicked, this, [controller](bool on) {
            controller->userEvent([&] {
                controller->lockButton().setState(on);
                controller->keysetCommands().handleLockUnlockButton();
            });
        });
    }
    if (layerSelector_) {
        // The model's selected layer is copied before the selector is woken; with none selected,
        // the selector's cells are left alone.
        if (auto layer = controller->layerSelectorMatrix().selectedTag()) {
            layerSelector_->selectCellWithTag(*layer);
            layerSelector_->setStateOfSelectedCell(1);
        }
        layerSelector_->awakeFromLayout();
    }
    for (QNLMatrix* matrix : matrices_)
        matrix->awakeFromLayout();
}

void MainWindow::showIcon()
{
    QNLController* controller = QNLController::controller();
    if (!iconView_ || !controller)
        return;
    // The picture is made at the label's size, which comes from the layout frame.
    iconView_->setPixmap(ui::keysetIconPicture(controller->keysetIcon().icon(), iconView_->size()));
}

void MainWindow::makeKeyAndOrderFront()
{
    // Binding comes first, so the window already shows the controller's values when it appears.
    // Later calls pass through without effect.
    connectToController();
    QtWindowController::makeKeyAndOrderFront();
}

} // namespace editor::views
