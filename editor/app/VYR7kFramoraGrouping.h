// VYR7kFramoraGrouping: the grouping of the Framora panel's LCD buttons.
// The user picks buttons with Shift- or Command-clicks (Ctrl on Linux) on
// the panel window; the Framora menu makes a named group of them, adds them
// to a group, takes them out of their groups, deletes a group or selects a
// group's members. Every change of the groups is sent to the driver.
//
// Models for the views: framoraMenu() (shown in the main menu only while
// the panel window is main), its three group submenus, which list the
// selected keyset's groups by name (item tag = group index), and the
// group-name sheet (groupNameField(), okGroupNameDialog(),
// cancelGroupNameDialog(); the sheet is begun through Dialogs on the panel
// window with groupNamePanel() as its identity).
//
// The selection holds weak links: a button whose keyset went away drops
// out of it. Owned by the console's controller; main thread only.
#pragma once

#include "editor/app/QNLMenu.h"
#include "editor/app/QNLViewModels.h"
#include "editor/model/WeakHandle.h"

#include <cstdint>
#include <vector>

namespace editor {

class QNLControl;
class QNLFramoraLCDButtonControl;
class VYR7100Controller;
class VYR7100Keyset;

class VYR7kFramoraGrouping {
public:
    // The Framora menu's commands, by tag.
    static constexpr std::int64_t kNewGroupTag = 0;
    static constexpr std::int64_t kAddToGroupTag = 1;
    static constexpr std::int64_t kRemoveFromGroupsTag = 2;
    static constexpr std::int64_t kDeleteGroupTag = 3;
    static constexpr std::int64_t kSelectGroupTag = 4;
    static constexpr std::int64_t kDeselectAllTag = 5;

    explicit VYR7kFramoraGrouping(VYR7100Controller& controller);
    VYR7kFramoraGrouping(const VYR7kFramoraGrouping&) = delete;
    VYR7kFramoraGrouping& operator=(const VYR7kFramoraGrouping&) = delete;

    QNLMenu& framoraMenu() { return framoraMenu_; }
    QNLMenu& addToGroupMenu() { return addToGroupMenu_; }
    QNLMenu& deleteGroupMenu() { return deleteGroupMenu_; }
    QNLMenu& selectGroupMenu() { return selectGroupMenu_; }
    const void* groupNamePanel() const { return &groupNamePanel_; }
    QNLTextField& groupNameField() { return groupNameField_; }

    // The buttons picked for grouping, in the order they were picked.
    std::vector<QNLFramoraLCDButtonControl*> framoraSelection();

    // A click on the panel's button `controlIndex` with Shift or Command
    // down, after the generic selection made `control` the selected one.
    void toggleSelection(std::int32_t controlIndex, QNLControl* control);

    void handleFramoraMenuItems(std::int64_t tag);
    void handleAddToGroupMenu(std::int32_t group);
    void handleDeleteGroupMenu(std::int32_t group);
    void handleSelectGroupMenu(std::int32_t group);
    void handleDeselectAllFramoraButtonsMenu();
    void removeSelectedButtonsFromGroups();
    void openGroupNameDialog();
    void okGroupNameDialog();
    void cancelGroupNameDialog();
    void groupDialogDidEnd(int returnCode);
    // Rebuilds the three submenus from the selected keyset's groups.
    void updateGroupMenus();

private:
    VYR7100Keyset* keyset() const;
    void clearSelection();
    void postSelectGroup();

    VYR7100Controller& controller_;
    std::vector<WeakHandle<QNLControl>> selection_;
    QNLMenu framoraMenu_ { "Framora" };
    QNLMenu addToGroupMenu_ { "Add to Group" };
    QNLMenu deleteGroupMenu_ { "Delete Group" };
    QNLMenu selectGroupMenu_ { "Select Group" };
    char groupNamePanel_ = 0;
    QNLTextField groupNameField_;
};

} // namespace editor
