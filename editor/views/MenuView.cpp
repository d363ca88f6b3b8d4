/*
 * Presents a menu model as the window's context menu and gives some of its actions keyboard
 * shortcuts. The Qt menu is only a temporary picture of the model: fill() rebuilds it whenever it
 * is about to open, and submenus likewise when they open. A chosen item and a pressed shortcut
 * both end in the model's perform(), wrapped in asUserEvent().
 */
#include "editor/views/MenuView.h"

#include "editor/app/QNLMenu.h"
#include "editor/ui/ImageStore.h"
#include "editor/views/ModelBindings.h"

#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

namespace editor::views {

namespace {

// Command equivalents, as Ctrl shortcuts: action, key sequence.
constexpr std::pair<QNLMenuAction, const char*> kKeyEquivalents[] = {
    {QNLMenuAction::Undo, "Ctrl+Z"},
    {QNLMenuAction::Redo, "Ctrl+Shift+Z"},
    {QNLMenuAction::HandleEndCapture, "Ctrl+K"},
};

} // namespace

MenuView::MenuView(QWidget& window, QNLMenu& root) : QObject(&window), root_(root), menu_(new QMenu(&window))
{
    connect(menu_, &QMenu::aboutToShow, this, [this] { fill(menu_, root_); });
    window.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&window, &QWidget::customContextMenuRequested, this,
            [this, &window](QPoint at) { popup(window.mapToGlobal(at)); });
    addShortcuts(window);
}

MenuView::~MenuView() = default;

void MenuView::popup(QPoint globalPosition) { menu_->popup(globalPosition); }

std::string MenuView::keyEquivalentOfAction(QNLMenuAction action)
{
    for (const auto& [a, keys] : kKeyEquivalents)
        if (a == action)
            return keys;
    return {};
}

void MenuView::fill(QMenu* menu, QNLMenu& model)
{
    // Clearing first keeps a reopened menu from listing its items twice, and update() must run
    // before the items are read so that titles and states are current.
    menu->clear();
    model.update();
    for (int i = 0; i < model.numberOfItems(); ++i) {
        const QNLMenuItem& item = model.items()[std::size_t(i)];
        const QString title = QString::fromStdString(item.title);
        if (item.submenu) {
            QMenu* sub = menu->addMenu(title);
            // The submenu's model is captured by pointer, since the `item` reference ends with
            // this pass of the loop.
            QNLMenu* subModel = item.submenu;
            connect(sub, &QMenu::aboutToShow, this, [this, sub, subModel] { fill(sub, *subModel); });
            continue;
        }
        QAction* action = menu->addAction(title);
        // An entry can be chosen only if it is enabled, has a target and has a real action;
        // lacking one of them, it is shown greyed.
        action->setEnabled(item.enabled && item.target && item.action != QNLMenuAction::None);
        if (!item.image.empty())
            action->setIcon(QIcon(ui::ImageStore::image(QString::fromStdString(item.image))));
        // An item whose state is off is not checkable either, so it shows no empty check box.
        // Checkable has to be set first, because Qt ignores setChecked() on an action that is not
        // checkable.
        action->setCheckable(item.state);
        action->setChecked(item.state);
        // If this shortcut were active in the window too, Qt would find Ctrl+Z ambiguous and not
        // emit the plain activated signal.
        if (std::string keys = keyEquivalentOfAction(item.action); !keys.empty()) {
            action->setShortcut(QKeySequence(QString::fromStdString(keys)));
            // Shown only: the window's shortcut runs it.
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        // The position is captured, not the item, and perform() checks it against the model's item
        // count when the entry is triggered.
        connect(action, &QAction::triggered, this, [this, &model, i] { perform(model, i); });
    }
}

void MenuView::perform(QNLMenu& model, int index)
{
    if (index < 0 || index >= model.numberOfItems())
        return;
    asUserEvent([&] { model.perform(model.items()[std::size_t(index)]); });
}

void MenuView::addShortcuts(QWidget& window)
{
    for (const auto& [action, keys] : kKeyEquivalents) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), &window);
        shortcut->setContext(Qt::WindowShortcut);
        // A plain copy, because a lambda cannot capture a structured binding before C++20.
        const QNLMenuAction wanted = action;
        connect(shortcut, &QShortcut::activated, this, [this, wanted] {
            // The item of the action wherever it is in the tree, run only
            // when validation enables it now.
            std::function<bool(QNLMenu&)> run = [&](QNLMenu& menu) {
                // The search goes depth first and each true ends the level above as well, so an
                // action listed in two menus runs once. If it is nowhere in the tree, the key
                // press does nothing.
                for (QNLMenuItem& item : menu.items()) {
                    if (item.submenu && run(*item.submenu))
                        return true;
                    if (!item.submenu && item.action == wanted) {
                        asUserEvent([&] { menu.perform(item); });
                        return true;
                    }
                }
                return false;
            };
            run(root_);
        });
    }
}

} // namespace editor::views
