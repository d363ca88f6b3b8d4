#include "editor/ui/TaggedControls.h"

#include <QEvent>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWidgetAction>

namespace editor::ui {

Stepper::Stepper(QWidget* parent) : Tagged<QSpinBox>(parent)
{
    // Only the arrows: the number is the neighbouring field's. They take
    // the fields' dark text, not a dark window's light one. Digits typed
    // into the hidden text would change the number unseen: the arrows and
    // the arrow keys alone step it, and Return, which Qt takes as a change
    // of the value under keyboard tracking, changes nothing.
    lineEdit()->hide();
    lineEdit()->setReadOnly(true);
    setKeyboardTracking(false);
    QPalette arrows = palette();
    arrows.setColor(QPalette::WindowText, arrows.color(QPalette::Text));
    arrows.setColor(QPalette::ButtonText, arrows.color(QPalette::Text));
    setPalette(arrows);
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
    setFixedWidth(up.width() + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this));
}

PopUpButton::PopUpButton(QWidget* parent) : Tagged<QComboBox>(parent)
{
    connect(this, &QComboBox::activated, this, [this](int index) { Q_EMIT tagActivated(itemData(index).toInt()); });
}

void PopUpButton::addItemWithTag(const QString& title, int itemTag) { addItem(title, itemTag); }

bool PopUpButton::selectItemWithTag(int itemTag)
{
    const int index = findData(itemTag);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

std::optional<int> PopUpButton::selectedItemTag() const
{
    if (currentIndex() < 0)
        return std::nullopt;
    return currentData().toInt();
}

MenuViewButton::MenuViewButton(QWidget* parent) : Tagged<QToolButton>(parent)
{
    auto* menu = new QMenu(this);
    viewAction_ = new QWidgetAction(menu);
    menu->addAction(viewAction_);
    setMenu(menu);
    setPopupMode(QToolButton::InstantPopup);
    menu->installEventFilter(this);
}

bool MenuViewButton::eventFilter(QObject* watched, QEvent* event)
{
    // Qt opens a button's menu below it; this one opens towards the right,
    // its top at the button's, unless that leaves the screen.
    if (watched == menu() && event->type() == QEvent::Show) {
        const QPoint besides = mapToGlobal(rect().topRight() + QPoint(1, 0));
        const QScreen* screen = this->screen();
        if (!screen || screen->availableGeometry().contains(QRect(besides, menu()->size())))
            menu()->move(besides);
    }
    return Tagged<QToolButton>::eventFilter(watched, event);
}

void MenuViewButton::setMenuView(QWidget* view)
{
    // A menu makes the widget of a widget action only when the action is
    // added, so the action goes out and back in with its new view.
    menu()->removeAction(viewAction_);
    viewAction_->setDefaultWidget(view);
    menu()->addAction(viewAction_);
}

QWidget* MenuViewButton::menuView() const { return viewAction_->defaultWidget(); }

void MenuViewButton::closeMenu() { menu()->hide(); }

} // namespace editor::ui
