// QNLMenu: the editor's menus as data: items with a title, a tag, the
// action they send, their target, enabled and check-mark state and an image
// name. The views draw them; before a menu shows, and before a shortcut
// runs its item, they ask the target to validate the items
// (QNLMenuTarget::validateMenuItem), which sets titles, marks and enabling.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace editor {

// The actions that menu items send to the controller.
enum class QNLMenuAction {
    None,
    Undo,
    Redo,
    ShowInspector,
    ShowMainWindow,
    ShowSummary,
    ShowAboutBox,
    HandleEmulationMenu,
    HandleSetAllMenuItems,
    HandleKeysetsMenu,
    HandleEndCapture,
    HandleNewKeyset,
    HandleImportKeyset,
    HandleExportKeyset,
    HandleDeleteKeyset,
    HandleCopyKeyset,
    HandlePasteKeyset,
    HandleClearKeyset,
    HandleLockUnlockMenu,
    HandleSetOneTouchRecord,
    HandleDefaultOneTouchRecord,
    ShowAppPortPanel,
    ShowPreferencePanel,
    AttemptReconnect,
    OpenUserGuide,
    OpenAdditionalUserGuides,
    OpenHardwareUserGuide,
    HandlePeripheralsMenus,
    // The console's own commands.
    ReverseRBButtons,
    ShowExpander,
    HandleFramoraMenuItems,
    HandleAddToGroupMenu,
    HandleDeleteGroupMenu,
    HandleSelectGroupMenu,
};

struct QNLMenuItem;
class QNLMenu;

// Who validates and performs the items.
class QNLMenuTarget {
public:
    virtual ~QNLMenuTarget() = default;
    virtual bool validateMenuItem(QNLMenuItem& item) = 0;
    virtual void performMenuItem(const QNLMenuItem& item) = 0;
};

struct QNLMenuItem {
    std::string title;
    std::int64_t tag = 0;
    QNLMenuAction action = QNLMenuAction::None;
    QNLMenuTarget* target = nullptr;
    bool enabled = true;
    bool state = false;
    std::string image;
    std::string keyEquivalent;
    // The menu this item opens (a menu of the main menu, or a submenu); not owned.
    QNLMenu* submenu = nullptr;
};

// An item that `target` validates and performs.
QNLMenuItem menuItem(std::string title, QNLMenuAction action, QNLMenuTarget* target, std::int64_t tag = 0);
// An item that opens `submenu`.
QNLMenuItem submenuItem(std::string title, QNLMenu* submenu, std::int64_t tag = 0);

class QNLMenu {
public:
    explicit QNLMenu(std::string title = {}) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    std::vector<QNLMenuItem>& items() { return items_; }
    const std::vector<QNLMenuItem>& items() const { return items_; }
    int numberOfItems() const { return int(items_.size()); }
    QNLMenuItem& addItem(QNLMenuItem item);
    // An index past the end appends.
    QNLMenuItem& insertItemAtIndex(QNLMenuItem item, int index);
    void removeItemAtIndex(int index);
    // The index of the first item with this tag (or submenu), or -1.
    int indexOfItemWithTag(std::int64_t tag) const;
    int indexOfItemWithSubmenu(const QNLMenu* submenu) const;
    // The first item with this action (and tag, when given), or null.
    QNLMenuItem* itemWithAction(QNLMenuAction action);
    QNLMenuItem* itemWithActionAndTag(QNLMenuAction action, std::int64_t tag);

    // Before the menu shows: each item with a target is validated.
    void update();
    // A shortcut or a click: validated first, performed only when enabled.
    bool perform(QNLMenuItem& item);

    std::function<void()> changed;

private:
    void notify();

    std::string title_;
    std::vector<QNLMenuItem> items_;
};

} // namespace editor
