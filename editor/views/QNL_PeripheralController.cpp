/*
 * Builds a unit's window from its layout and turns clicks on its views into calls on the
 * application controller. Loading and waking are separate steps: loadWindow creates and connects
 * the views and files them in lists by kind, and wake later starts the views in those lists. The
 * Qt window owns the views, while the lists only borrow them for tag lookups and waking. Each view
 * callback goes through userEvent and then a handler method, two of which a subclass can override.
 */
#include "editor/views/QNL_PeripheralController.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLControllerMenus.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/ImageStore.h"
#include "editor/ui/QNLDisplay.h"
#include "editor/ui/QNLDisplayMatrix.h"
#include "editor/ui/QNLMultiStateButton.h"
#include "editor/views/MenuView.h"
#include "editor/views/QNLMatrix.h"
#include "platform/app/NotificationCenter.h"
#include "platform/log/Log.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace editor::views {

namespace {

using ButtonMaker = ui::QNLMultiStateButton* (*)(QWidget* parent);

// Gives every widget class a maker of the same signature, so that the table below can hold them as
// plain function pointers.
template <class Button>
ui::QNLMultiStateButton* make(QWidget* parent)
{
    return new Button(parent);
}

// The multi-state widgets a unit's layout may name.
struct ButtonClass {
    const char* className;
    ButtonMaker make;
};
constexpr ButtonClass kButtonClasses[] = {
    { "TrackballRingControl", make<ui::TrackballRingControl> },
    { "TrackballRingControl2", make<ui::TrackballRingControl2> },
    { "TrackballRingControl3", make<ui::TrackballRingControl3> },
    { "TrackballRingControl4", make<ui::TrackballRingControl4> },
    { "JoystickControl", make<ui::JoystickControl> },
    { "JogShuttleControl", make<ui::JogShuttleControl> },
    { "VStickControl", make<ui::VStickControl> },
};

ui::QNLMultiStateButton* makeButton(const QString& className, QWidget* parent)
{
    // The name must match exactly, including case. A null result tells makeBaseView that the class
    // is not a multi-state widget.
    for (const ButtonClass& c : kButtonClasses)
        if (className == QLatin1String(c.className))
            return c.make(parent);
    return nullptr;
}

template <class View>
View* withTag(const std::vector<View*>& views, int tag)
{
    // When several views share a tag, the one that comes first in the layout is returned.
    for (View* view : views)
        if (view->tag() == tag)
            return view;
    return nullptr;
}

} // namespace

QPixmap plainUnitPicture(QSize size)
{
    // A size with a zero or negative side counts as empty and becomes 400 x 300, because a painter
    // cannot draw on a pixmap without any area.
    QPixmap picture(size.isEmpty() ? QSize(400, 300) : size);
    QPainter painter(&picture);
    QLinearGradient fill(0, 0, 0, picture.height());
    fill.setColorAt(0, QColor(58, 60, 66));
    fill.setColorAt(1, QColor(34, 35, 39));
    painter.fillRect(picture.rect(), fill);
    return picture;
}

QNL_PeripheralController::QNL_PeripheralController(ui::WindowLayout layout, const std::string& nibName,
                                                   QNLController& master)
    : QtWindowController(nibName), layout_(std::move(layout)), master_(master)
{
    setFrameAutosaveName(autosaveNameForNib(nibName));
}

QNL_PeripheralController::~QNL_PeripheralController()
{
    // The notification center outlives this window, so observers registered under this object have
    // to go before it does.
    platform::app::NotificationCenter::defaultCenter().removeObserversOf(this);
}

std::string QNL_PeripheralController::autosaveNameForNib(const std::string& nibName)
{
    return "QNL" + nibName + "WindPos";
}

QWidget& QNL_PeripheralController::window()
{
    // Loading here does not wake the views. A caller may inspect or adjust them before the first
    // showing.
    if (!window_)
        loadWindow();
    return *window_;
}

void QNL_PeripheralController::loadWindow()
{
    // The window is stored before its views are made. They become its children and are deleted
    // with it, so the raw pointers in the lists are good only as long as this window.
    window_ = std::make_unique<QWidget>();
    QWidget& window = *window_;
    window.setWindowTitle(layout_.title);
    const QString nib = QString::fromStdString(nibName());
    const QPixmap own = ui::ImageStore::image(nib);
    const QPixmap picture = own.isNull() ? plainUnitPicture(layout_.size) : own;
    // The layout's size wins over the picture's. With neither a size nor a picture of its own, the
    // window takes the plain picture's 400 x 300.
    window.setFixedSize(layout_.size.isEmpty() ? picture.size() : layout_.size);
    // The background is created first because Qt stacks later siblings above earlier ones. Made
    // after the views, it would cover them.
    auto* background = new QLabel(&window);
    background->setPixmap(picture);
    background->setGeometry(QRect(QPoint(0, 0), picture.size()));
    for (const ui::ViewLayout& view : layout_.views) {
        // The base's own classes are tried first, so makeView is asked only about names that
        // makeBaseView does not make.
        QWidget* made = makeBaseView(view, window);
        if (!made)
            made = makeView(view, window);
        if (!made) {
            platform::log::error("%s: no view of class %s", nibName().c_str(), qPrintable(view.className));
            continue;
        }
        // This test follows both makers, so display views that a subclass creates in makeView are
        // also connected and later woken.
        if (auto* display = dynamic_cast<ui::DisplayView*>(made)) {
            display->setDelegate([this](std::int32_t index, std::int32_t group) {
                userEvent([&] { handleDisplayInGroup(index, group); });
            });
            displayViews_.push_back(display);
        }
    }
    // The editor's menu, with the unit's own items while this window is main.
    new MenuView(window, master_.menus().mainMenu());
    setQtWindow(window, { .postsActivation = true });
}

QWidget* QNL_PeripheralController::makeBaseView(const ui::ViewLayout& view, QWidget& window)
{
    // loadWindow has already fixed the window's size, so this height is final when the views are
    // placed.
    const int height = window.height();
    if (auto matrix = makeMatrix(view.className, &window)) {
        placeMatrix(*matrix, view, height);
        matrix->setControlHandler([this](int cellTag, int group, std::uint64_t flags) {
            userEvent([&] { handleQNLControl(cellTag, group, flags); });
        });
        matrices_.push_back(matrix.get());
        // The parent window owns the matrix from here on. Without the release, the unique_ptr
        // would delete it on return and leave a dangling entry in the list.
        return matrix.release();
    }
    if (view.className == QLatin1String("QNLDisplayMatrix")) {
        auto* lines = new ui::QNLDisplayMatrix(&window);
        placeMatrix(*lines, view, height);
        lines->setAction([this](std::int32_t cellTag) { userEvent([&] { handleQNLDisplay(cellTag); }); });
        displayMatrices_.push_back(lines);
        return lines;
    }
    if (ui::QNLMultiStateButton* button = makeButton(view.className, &window)) {
        // The layout's tag stands when the widget's dictionary gives none.
        button->setTag(view.tag);
        button->setGeometry(view.frame(height));
        button->setAction([this](ui::QNLMultiStateButton& pressed) {
            userEvent([&] { handleMultiStateQNLButton(pressed); });
        });
        buttons_.push_back(button);
        return button;
    }
    return nullptr;
}

void QNL_PeripheralController::wake()
{
    if (awake_)
        return;
    // Set before any view is woken, so a showing triggered during the wake-up returns at once and
    // no view is woken twice.
    awake_ = true;
    for (QNLMatrix* matrix : matrices_)
        matrix->awakeFromLayout();
    for (ui::QNLDisplayMatrix* lines : displayMatrices_)
        lines->awakeFromNib();
    // Without a main bundle the multi-state widgets are passed over, and the remaining views and
    // the subclass hook still run.
    if (const platform::Bundle* bundle = master_.mainBundle())
        for (ui::QNLMultiStateButton* button : buttons_)
            button->awakeFromNib(*bundle);
    for (ui::DisplayView* display : displayViews_)
        display->awakeFromNib();
    awakeFromNib();
}

QNLMatrix* QNL_PeripheralController::matrixWithTag(int tag) const { return withTag(matrices_, tag); }

ui::QNLDisplayMatrix* QNL_PeripheralController::displayMatrixWithTag(int tag) const
{
    return withTag(displayMatrices_, tag);
}

ui::QNLMultiStateButton* QNL_PeripheralController::multiStateButtonWithTag(int tag) const
{
    return withTag(buttons_, tag);
}

void QNL_PeripheralController::handleQNLControl(int cellTag, int group, std::uint64_t modifierFlags)
{
    handleQNLControlWithModifiers(master_, cellTag, group, modifierFlags);
}

void QNL_PeripheralController::handleMultiStateQNLButton(const ui::QNLMultiStateButton& button)
{
    master_.handleMultiStateQNLButton(button.tag(), button.intValue());
}

void QNL_PeripheralController::handleQNLDisplay(int cellTag)
{
    // Goes through the virtual handler rather than straight to the master, so a subclass that
    // changes display numbers there also changes them for display-matrix cells.
    handleDisplayInGroup(cellTag, master_.constantServer().lcdDisplayGroupID());
}

void QNL_PeripheralController::handleDisplayInGroup(int display, int group)
{
    master_.handleDisplayInGroup(display, group);
}

QWidget* QNL_PeripheralController::makeView(const ui::ViewLayout&, QWidget&) { return nullptr; }

void QNL_PeripheralController::userEvent(const std::function<void()>& event) const { master_.userEvent(event); }

void QNL_PeripheralController::makeKeyAndOrderFront()
{
    // The order matters: the view lists are empty until the window is loaded, and waking first
    // would mark the controller awake with no view started. The window is shown last, with its
    // views ready.
    window();
    wake();
    QtWindowController::makeKeyAndOrderFront();
}

bool QNL_PeripheralController::eventFilter(QObject* watched, QEvent* event)
{
    // Events of other watched objects get only QObject's default treatment and do not reach the
    // base window controller.
    if (watched != window_.get())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    // The qualified call bypasses this class's override, so an activation updates the window model
    // without loading, waking and showing the window again.
    case QEvent::WindowActivate: {
        // Activated by a click as well as by makeKeyAndOrderFront.
        // The base posts the activation and closes the model with the close box.
        editor::QNLWindow::makeKeyAndOrderFront();
        break;
    }
    case QEvent::WindowDeactivate:
        resignKey();
        break;
    default:
        break;
    }
    // The base sees activation events too, after the model's key state has been updated, and its
    // result decides whether the event goes on to the window.
    return QtWindowController::eventFilter(watched, event);
}

} // namespace editor::views
