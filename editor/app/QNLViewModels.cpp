/*
 * Holds the state that the widgets show and reports changes through callbacks. A setter stores its
 * value before it runs `changed`, so a listener that reads the model back finds the new state. The
 * value setters do not compare old and new, so an equal value notifies too. Callbacks run inside
 * the setter, and a listener that calls the same setter without a condition would recurse.
 */
#include "editor/app/QNLViewModels.h"

#include <algorithm>
#include <charconv>

namespace editor {

namespace {
// Callbacks are optional; calling an unassigned std::function would throw.
void call(const std::function<void()>& callback)
{
    if (callback)
        callback();
}
} // namespace

void QNLWindow::makeKeyAndOrderFront()
{
    visible_ = true;
    key_ = true;
    notify();
}

void QNLWindow::close()
{
    visible_ = false;
    key_ = false;
    notify();
}

void QNLWindow::resignKey()
{
    // A window that is not key has nothing to lose, so its listeners are not woken.
    if (!key_)
        return;
    key_ = false;
    notify();
}

bool QNLWindow::setFrameAutosaveName(const std::string& name)
{
    if (name.empty())
        return false;
    autosaveName_ = name;
    notify();
    return true;
}

void QNLWindow::setFrameOrigin(platform::Point origin)
{
    origin_ = origin;
    notify();
}

void QNLWindow::notify() { call(changed); }

void QNLTextField::setText(std::string text)
{
    text_ = std::move(text);
    call(changed);
}

void QNLTextField::typeText(std::string text)
{
    setText(std::move(text));
    call(keyPressed);
}

std::int64_t QNLTextField::integerValue() const
{
    // Leading digits, as a number formatter reads them; anything else is 0.
    std::int64_t value = 0;
    // from_chars accepts a minus sign but no leading space or plus sign, and stops at the first
    // other character: "80ab" gives 80, " 80" gives 0. A number too large for 64 bits is an error
    // and gives 0 as well.
    const char* begin = text_.data();
    if (std::from_chars(begin, begin + text_.size(), value).ec != std::errc())
        return 0;
    return value;
}

void QNLTextField::selectText()
{
    focused_ = true;
    call(changed);
}

void QNLTextField::resignFocus()
{
    focused_ = false;
    call(changed);
}

void QNLImageView::setIcon(std::optional<KeysetIcon> icon)
{
    generic_ = !icon.has_value();
    icon_ = std::move(icon);
    call(changed);
}

void QNLButton::setState(bool on)
{
    on_ = on;
    call(changed);
}

QNLMatrix::QNLMatrix(std::vector<std::int32_t> tags)
{
    for (std::int32_t tag : tags)
        cells_.push_back(QNLCell { tag, {}, false, true });
}

QNLCell* QNLMatrix::cellWithTag(std::int32_t tag)
{
    // Among equal tags the first cell is found. The pointer leads into cells_, and writing through
    // it does not run `changed` as the setters do.
    auto it = std::find_if(cells_.begin(), cells_.end(), [tag](const QNLCell& c) { return c.tag == tag; });
    return it == cells_.end() ? nullptr : &*it;
}

void QNLMatrix::setTitleOfCellWithTag(std::int32_t tag, std::string title)
{
    if (QNLCell* cell = cellWithTag(tag)) {
        cell->title = std::move(title);
        notify();
    }
}

void QNLMatrix::setStateOfCellWithTag(std::int32_t tag, bool on)
{
    if (QNLCell* cell = cellWithTag(tag)) {
        cell->on = on;
        notify();
    }
}

void QNLMatrix::setEnabledOfCellWithTag(std::int32_t tag, bool enabled)
{
    if (QNLCell* cell = cellWithTag(tag)) {
        cell->enabled = enabled;
        notify();
    }
}

void QNLMatrix::selectCellWithTag(std::int32_t tag)
{
    if (!cellWithTag(tag))
        return;
    // Moves the selection only; the cells' on flags are separate and need setStateOfCellWithTag().
    selected_ = tag;
    notify();
}

void QNLMatrix::notify() { call(changed); }

} // namespace editor
