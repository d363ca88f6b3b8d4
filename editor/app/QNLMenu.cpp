#include "editor/app/QNLMenu.h"

#include <algorithm>

namespace editor {

QNLMenuItem menuItem(std::string title, QNLMenuAction action, QNLMenuTarget* target, std::int64_t tag)
{
    QNLMenuItem i;
    i.title = std::move(title);
    i.action = action;
    i.target = target;
    i.tag = tag;
    return i;
}

QNLMenuItem submenuItem(std::string title, QNLMenu* submenu, std::int64_t tag)
{
    QNLMenuItem i;
    i.title = std::move(title);
    i.tag = tag;
    i.submenu = submenu;
    return i;
}

QNLMenuItem& QNLMenu::addItem(QNLMenuItem item)
{
    items_.push_back(std::move(item));
    notify();
    return items_.back();
}

QNLMenuItem& QNLMenu::insertItemAtIndex(QNLMenuItem item, int index)
{
    const int at = std::clamp(index, 0, numberOfItems());
    auto it = items_.insert(items_.begin() + at, std::move(item));
    notify();
    return *it;
}

void QNLMenu::removeItemAtIndex(int index)
{
    if (index < 0 || index >= numberOfItems())
        return;
    items_.erase(items_.begin() + index);
    notify();
}

QNLMenuItem* QNLMenu::itemWithAction(QNLMenuAction action)
{
    auto it = std::find_if(items_.begin(), items_.end(), [action](const QNLMenuItem& i) { return i.action == action; });
    return it == items_.end() ? nullptr : &*it;
}

QNLMenuItem* QNLMenu::itemWithActionAndTag(QNLMenuAction action, std::int64_t tag)
{
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const QNLMenuItem& i) { return i.action == action && i.tag == tag; });
    return it == items_.end() ? nullptr : &*it;
}

int QNLMenu::indexOfItemWithTag(std::int64_t tag) const
{
    auto it = std::find_if(items_.begin(), items_.end(), [tag](const QNLMenuItem& i) { return i.tag == tag; });
    return it == items_.end() ? -1 : int(it - items_.begin());
}

int QNLMenu::indexOfItemWithSubmenu(const QNLMenu* submenu) const
{
    auto it = std::find_if(items_.begin(), items_.end(), [submenu](const QNLMenuItem& i) { return i.submenu == submenu; });
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void QNLMenu::update()
{
    for (QNLMenuItem& item : items_) {
        if (item.target)
            item.enabled = item.target->validateMenuItem(item);
    }
    notify();
}

bool QNLMenu::perform(QNLMenuItem& item)
{
    if (!item.target)
        return false;
    item.enabled = item.target->validateMenuItem(item);
    if (!item.enabled)
        return false;
    // The item may go away while it runs (the keysets menu is rebuilt).
    const QNLMenuItem copy = item;
    copy.target->performMenuItem(copy);
    return true;
}

void QNLMenu::notify()
{
    if (changed)
        changed();
}

} // namespace editor
