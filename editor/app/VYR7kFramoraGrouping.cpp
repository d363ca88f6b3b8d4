/*
 * Keeps a picked list of LCD buttons and turns menu commands on it into changes of the selected
 * keyset's groups. Clicks build the list through toggleSelection, and each command reads it back
 * through framoraSelection, which first drops handles whose control is gone. A group command
 * changes the keyset first and then sends the result to the driver if a messenger exists. The
 * picked list and the buttons' own selected flags hold the same fact twice, so code here changes
 * both together. Menu tags are group indexes, which is why the submenus are rebuilt after groups
 * are created, removed from or deleted.
 */
#include "editor/app/VYR7kFramoraGrouping.h"

#include "editor/app/QNLNotificationNames.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/app/VYR7k_Messenger.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"

#include "platform/app/Dialogs.h"
#include "platform/app/NotificationCenter.h"

#include <algorithm>

namespace editor {

namespace {
namespace note = notification;
namespace key = notification_key;
using Action = QNLMenuAction;
using platform::app::Dialogs;

// Gives null for a null control or one of another type, so callers can pass whatever was clicked
// and test only the result.
QNLFramoraLCDButtonControl* asPanelButton(QNLControl* control)
{
    if (!control || control->qnlControlType() != control_type::kFramoraLCDButton)
        return nullptr;
    return dynamic_cast<QNLFramoraLCDButtonControl*>(control);
}

std::vector<std::uint32_t> controlIndexes(const std::vector<QNLFramoraLCDButtonControl*>& buttons)
{
    std::vector<std::uint32_t> ids;
    for (const QNLFramoraLCDButtonControl* b : buttons)
        ids.push_back(std::uint32_t(b->controlIndex()));
    return ids;
}
} // namespace

// The submenus are attached by address and later refilled in place, so they must stay members of
// this object and never be replaced by new menus.
VYR7kFramoraGrouping::VYR7kFramoraGrouping(VYR7100Controller& controller) : controller_(controller)
{
    QNLMenuTarget* target = &controller;
    framoraMenu_.addItem(menuItem("New Group...", Action::HandleFramoraMenuItems, target, kNewGroupTag));
    framoraMenu_.addItem(submenuItem("Add to Group", &addToGroupMenu_, kAddToGroupTag));
    framoraMenu_.addItem(menuItem("Remove from Groups", Action::HandleFramoraMenuItems, target, kRemoveFromGroupsTag));
    framoraMenu_.addItem(submenuItem("Delete Group", &deleteGroupMenu_, kDeleteGroupTag));
    framoraMenu_.addItem(submenuItem("Select Group", &selectGroupMenu_, kSelectGroupTag));
    framoraMenu_.addItem(menuItem("Deselect All", Action::HandleFramoraMenuItems, target, kDeselectAllTag));
}

// Null without a model, without a selected keyset, or when that keyset is of another class. It is
// looked up afresh on each call because the selected keyset can change between commands.
VYR7100Keyset* VYR7kFramoraGrouping::keyset() const
{
    QNLModelData* model = controller_.modelData();
    return model ? dynamic_cast<VYR7100Keyset*>(model->selectedKeyset()) : nullptr;
}

// Pruning happens on the stored list itself, not only on the result, so afterwards position i in
// the returned vector and in selection_ is the same button. toggleSelection depends on that.
std::vector<QNLFramoraLCDButtonControl*> VYR7kFramoraGrouping::framoraSelection()
{
    std::erase_if(selection_, [](const WeakHandle<QNLControl>& h) { return !h; });
    std::vector<QNLFramoraLCDButtonControl*> buttons;
    for (const WeakHandle<QNLControl>& h : selection_)
        buttons.push_back(asPanelButton(h.get()));
    return buttons;
}

void VYR7kFramoraGrouping::toggleSelection(std::int32_t controlIndex, QNLControl* control)
{
    QNLFramoraLCDButtonControl* button = asPanelButton(control);
    if (!button)
        return;
    // The flag is flipped first and the list then follows it. Testing both the flag and the
    // presence in the list keeps a button from being entered twice.
    button->toggleIsSelected();
    const std::vector<QNLFramoraLCDButtonControl*> current = framoraSelection();
    const auto at = std::find(current.begin(), current.end(), button);
    if (button->isSelected() && at == current.end())
        selection_.push_back(button->weakHandle());
    else if (!button->isSelected() && at != current.end())
        selection_.erase(selection_.begin() + (at - current.begin()));
    platform::app::UserInfo info;
    info.set(key::kControlIndex, std::int64_t(controlIndex)).setObject<QNLControl>(key::kControlObject, control);
    platform::app::NotificationCenter::defaultCenter().post(note::kFramoraButtonSelectionChange, &controller_,
                                                            std::move(info));
}

void VYR7kFramoraGrouping::handleFramoraMenuItems(std::int64_t tag)
{
    switch (tag) {
    case kNewGroupTag:
        openGroupNameDialog();
        break;
    case kRemoveFromGroupsTag:
        removeSelectedButtonsFromGroups();
        break;
    case kDeselectAllTag:
        handleDeselectAllFramoraButtonsMenu();
        break;
    // The tags of the three submenu entries end here, since their work arrives through handlers of
    // their own with a group index.
    default:
        break;
    }
}

// The panel's address identifies the sheet, so ending it must pass the same pointer. The callback
// captures this object, which therefore has to outlive the sheet.
void VYR7kFramoraGrouping::openGroupNameDialog()
{
    Dialogs::current().beginSheet(groupNamePanel(), controller_.peripheralWindow(VYR7100Controller::kFramoraIndex),
                                  [this](int code) { groupDialogDidEnd(code); });
}

void VYR7kFramoraGrouping::okGroupNameDialog() { Dialogs::current().endSheet(groupNamePanel(), 1); }

void VYR7kFramoraGrouping::cancelGroupNameDialog() { Dialogs::current().endSheet(groupNamePanel(), 0); }

// Only code 1, sent by the OK handler, creates a group; Cancel's 0, an empty name or a missing
// keyset leaves everything as it was.
void VYR7kFramoraGrouping::groupDialogDidEnd(int returnCode)
{
    VYR7100Keyset* k = keyset();
    if (returnCode != 1 || groupNameField_.text().empty() || !k)
        return;
    k->createFramoraButtonGroupFromSelectionWithName(framoraSelection(), groupNameField_.text());
    updateGroupMenus();
    // The member IDs are read back from the last group, so this relies on the keyset appending a
    // new group at the end: with three groups afterwards, index 2 is read.
    const std::vector<std::uint32_t> members = k->framoraGroupMemberIDsForGroup(k->numberOfFramoraGroups() - 1);
    VYR7k_Messenger* link = controller_.consoleMessenger();
    if (link && !members.empty())
        link->sendCreateFramoraGroupMessageLength(members);
}

void VYR7kFramoraGrouping::removeSelectedButtonsFromGroups()
{
    VYR7100Keyset* k = keyset();
    if (!k)
        return;
    // One snapshot serves both the keyset and the driver, so both act on the same buttons. An
    // empty one sends nothing.
    const std::vector<QNLFramoraLCDButtonControl*> buttons = framoraSelection();
    k->removeSelectedFramoraButtonsFromGroups(buttons);
    updateGroupMenus();
    VYR7k_Messenger* link = controller_.consoleMessenger();
    if (link && !buttons.empty())
        link->sendRemoveFromFramoraGroupsMessageLength(controlIndexes(buttons));
}

void VYR7kFramoraGrouping::handleAddToGroupMenu(std::int32_t group)
{
    VYR7100Keyset* k = keyset();
    if (!k)
        return;
    k->addSelectedFramoraButtonsToButtonGroupAt(framoraSelection(), group);
    // The driver gets the group's full membership after the addition, not just the added buttons.
    const std::vector<std::uint32_t> members = k->framoraGroupMemberIDsForGroup(group);
    VYR7k_Messenger* link = controller_.consoleMessenger();
    if (link && !members.empty())
        link->sendUpdateFramoraGroupMessageLengthAt(members, std::uint32_t(group));
}

void VYR7kFramoraGrouping::handleDeleteGroupMenu(std::int32_t group)
{
    VYR7100Keyset* k = keyset();
    const FramoraButtonGroup* doomed = k ? k->framoraButtonGroupAt(group) : nullptr;
    if (!doomed)
        return;
    // Members leave the selection while the group still exists, because its member list is needed
    // to find them. Picked buttons outside the group stay picked.
    for (QNLFramoraLCDButtonControl* member : doomed->members) {
        if (!member->isSelected())
            continue;
        member->setIsSelected(false);
        std::erase_if(selection_, [member](const WeakHandle<QNLControl>& h) { return h.get() == member; });
    }
    postSelectGroup();
    // The group pointer must not be used past this point. Menus are rebuilt because later indexes
    // move down: after deleting group 1 of three, the remaining items carry tags 0 and 1. The
    // driver is told the index from before the deletion.
    k->removeFramoraButtonGroup(group);
    updateGroupMenus();
    if (VYR7k_Messenger* link = controller_.consoleMessenger())
        link->sendDeleteFramoraGroupMessage(std::uint32_t(group));
}

void VYR7kFramoraGrouping::handleSelectGroupMenu(std::int32_t group)
{
    // Clearing first makes the group replace the earlier picks and keeps a button that was already
    // picked from being listed twice.
    clearSelection();
    VYR7100Keyset* k = keyset();
    const FramoraButtonGroup* chosen = k ? k->framoraButtonGroupAt(group) : nullptr;
    if (!chosen)
        return;
    for (QNLFramoraLCDButtonControl* member : chosen->members) {
        member->setIsSelected(true);
        selection_.push_back(member->weakHandle());
    }
    postSelectGroup();
}

void VYR7kFramoraGrouping::handleDeselectAllFramoraButtonsMenu()
{
    clearSelection();
    postSelectGroup();
}

// Flags must go along with the list. A button left flagged but unlisted would be switched off by
// the next click instead of being picked.
void VYR7kFramoraGrouping::clearSelection()
{
    for (QNLFramoraLCDButtonControl* button : framoraSelection())
        button->setIsSelected(false);
    selection_.clear();
}

void VYR7kFramoraGrouping::postSelectGroup()
{
    platform::app::NotificationCenter::defaultCenter().post(note::kSelectFramoraGroup, &controller_);
}

void VYR7kFramoraGrouping::updateGroupMenus()
{
    const VYR7100Keyset* k = keyset();
    // Without a keyset the count is 0, so all items are removed and groupItem, which dereferences
    // the keyset, is never called.
    const int n = k ? k->numberOfFramoraGroups() : 0;
    struct Submenu {
        QNLMenu& menu;
        Action action;
    };
    const Submenu submenus[] = { { addToGroupMenu_, Action::HandleAddToGroupMenu },
                                 { deleteGroupMenu_, Action::HandleDeleteGroupMenu },
                                 { selectGroupMenu_, Action::HandleSelectGroupMenu } };
    for (const Submenu& s : submenus) {
        const auto groupItem = [&](int i) { return menuItem(k->framoraButtonGroupAt(i)->name, s.action, &controller_, i); };
        // Items of groups that remain are renamed in place, the rest follow.
        for (int i = 0; i < std::min(n, s.menu.numberOfItems()); ++i)
            s.menu.items()[std::size_t(i)] = groupItem(i);
        // Removing at n repeatedly trims the tail: with five items and n = 3, index 3 is removed
        // twice. With one item and n = 3 this loop is idle and the next adds items 1 and 2.
        while (s.menu.numberOfItems() > n)
            s.menu.removeItemAtIndex(n);
        for (int i = s.menu.numberOfItems(); i < n; ++i)
            s.menu.addItem(groupItem(i));
        if (s.menu.changed)
            s.menu.changed();
    }
}

} // namespace editor
