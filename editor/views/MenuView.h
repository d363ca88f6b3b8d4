// MenuView: the controller's menu model (QNLMenu) as one QMenu tree, the
// context menu that a right click opens in an editor window, and the
// menu's command equivalents as Ctrl shortcuts of that window.
//
//   new MenuView(window, controller.menus().mainMenu());
//
// Before a menu or submenu shows, its items are validated (QNLMenu::update)
// and the QMenu is filled afresh: titles, check marks and enabling are the
// model's of that moment. A chosen item, or a shortcut, runs through
// QNLMenu::perform, which validates again and performs only an enabled
// item, as one user event. An item without a target and action (a label
// such as the connection state) shows disabled. Main thread only; the
// menu model outlives the view (the view is the window's child).
#pragma once

#include <QObject>

#include <string>

class QMenu;
class QWidget;

namespace editor {
class QNLMenu;
struct QNLMenuItem;
enum class QNLMenuAction;
} // namespace editor

namespace editor::views {

class MenuView : public QObject {
    Q_OBJECT

public:
    MenuView(QWidget& window, QNLMenu& root);
    ~MenuView() override;

    // The tree's top menu, filled as it is about to show.
    QMenu* menu() const { return menu_; }
    // Opens the tree at `globalPosition`.
    void popup(QPoint globalPosition);
    // The Ctrl shortcut of an action, empty for none.
    static std::string keyEquivalentOfAction(QNLMenuAction action);

private:
    void fill(QMenu* menu, QNLMenu& model);
    void perform(QNLMenu& model, int index);
    void addShortcuts(QWidget& window);

    QNLMenu& root_;
    QMenu* menu_;
};

} // namespace editor::views
