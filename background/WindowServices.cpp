/*
 * Answers window questions from the accessibility attributes of the front application's windows. A
 * request fetches the window list anew, picks a window by its title and reads that window's
 * position and size. For target windows the wanted titles first pass through the title table of
 * the current language. Failures travel up as empty results, so callers must test each step before
 * using its value.
 */
#include "background/WindowServices.h"

#include "background/AXReads.h"
#include "ipc/CLanguageSupport.h"
#include "platform/desktop/Desktop.h"

#include <cstring>

using platform::ax::Element;

bool MatchWindowTitle(std::string_view title, std::string_view wanted, bool partial)
{
    // The check for an empty text is needed because find("") succeeds at position 0 and would
    // match every title.
    if (partial)
        return !wanted.empty() && title.find(wanted) != std::string_view::npos;
    return title == wanted;
}

WindowServices::WindowServices(platform::desktop::Desktop& desktop, platform::ax::Accessibility& ax,
                               std::function<std::string()> languageCode)
    : desktop_(desktop), ax_(ax), languageCode_(std::move(languageCode))
{
}

platform::Point WindowServices::GetGlobalMouse()
{
    return desktop_.pointerPosition().value_or(platform::Point {});
}

std::optional<std::vector<Element>> WindowServices::CopyApplicationWindowList()
{
    auto front = desktop_.frontApplication();
    if (!front)
        return std::nullopt;
    return axreads::elements(ax_, ax_.applicationElement(front->pid), "AXWindows");
}

Element WindowServices::findWindow(const std::vector<Element>& windows, std::string_view wanted, bool partial)
{
    // An unreadable title ends the search instead of being skipped, so a later window is never
    // chosen past one whose title is unknown.
    for (Element window : windows) {
        auto title = axreads::string(ax_, window, "AXTitle");
        if (!title)
            return {};
        if (MatchWindowTitle(*title, wanted, partial))
            return window;
    }
    return {};
}

Element WindowServices::GetWindowElementWithTitle(std::string_view wanted, bool partial)
{
    auto windows = CopyApplicationWindowList();
    return windows ? findWindow(*windows, wanted, partial) : Element {};
}

std::optional<platform::Rect> WindowServices::GetPosAndSizeForWindowElement(Element window)
{
    auto position = axreads::point(ax_, window, "AXPosition");
    auto size = axreads::size(ax_, window, "AXSize");
    if (!position || !size)
        return std::nullopt;
    return platform::Rect { *position, *size };
}

std::optional<platform::Rect> WindowServices::GetPosAndSizeForWindowName(std::string_view name, bool partial)
{
    Element window = GetWindowElementWithTitle(name, partial);
    if (!window)
        return std::nullopt;
    // The window is made main before its geometry is read, so the frame returned is the one read
    // after that change.
    if (ax_.setAttributeValue(window, "AXMain", platform::ax::Value::boolean(true)) != platform::ax::AXError::Success)
        return std::nullopt;
    return GetPosAndSizeForWindowElement(window);
}

// The language code is asked for at each lookup, so a changed language applies from the next one.
// strnlen keeps the read inside the name's field even if no NUL ends it.
std::optional<std::string> WindowServices::lookUpWindowTitle(const char* targetName) const
{
    // The table takes at most the first 16 characters of the code.
    const std::string code = languageCode_().substr(0, CLanguageSupport::kMaxLanguageLength);
    CLanguageSupport table(code.c_str());
    const std::size_t length = strnlen(targetName, QNL_Driver_TargetWindowInfo::kNameCapacity);
    return table.CopyStringForKey(std::string_view(targetName, length));
}

std::optional<std::uint32_t> WindowServices::GetTargetIndexForWindow(std::string_view title,
                                                                     std::span<const QNL_Driver_TargetWindowInfo> targets)
{
    // Target order decides between several matches, and a name without a table entry is passed
    // over. With looked-up names "Canvas" and "Viewer:", the title "Viewer: Clip" gives index 1.
    for (std::uint32_t i = 0; i < targets.size(); ++i) {
        auto wanted = lookUpWindowTitle(targets[i].name);
        if (wanted && MatchWindowTitle(title, *wanted, true))
            return i;
    }
    return std::nullopt;
}

std::optional<TargetWindowMatch> WindowServices::GetPosAndSizeForTargetWindow(
    std::span<const QNL_Driver_TargetWindowInfo> targets)
{
    auto windows = CopyApplicationWindowList();
    if (!windows)
        return std::nullopt;
    Element chosen;
    std::optional<std::uint32_t> index;
    // Window order comes before target order: with windows "Log", "Canvas" and targets Canvas,
    // Log, the "Log" window is met first and gives index 1.
    for (Element window : *windows) {
        auto title = axreads::string(ax_, window, "AXTitle");
        if (!title)
            return std::nullopt;
        if ((index = GetTargetIndexForWindow(*title, targets))) {
            chosen = window;
            break;
        }
    }
    if (!index)
        return std::nullopt;
    // The alternate replaces the window but not the index, which still names the matched target.
    // It is sought in the same window list, and if it can't be found the request fails rather than
    // falling back to the first window.
    if (const QNL_Driver_TargetWindowInfo& target = targets[*index]; target.hasAlternate) {
        auto alternate = lookUpWindowTitle(target.alternateName);
        if (!alternate)
            return std::nullopt;
        chosen = findWindow(*windows, *alternate, true);
        if (!chosen)
            return std::nullopt;
    }
    auto frame = GetPosAndSizeForWindowElement(chosen);
    if (!frame)
        return std::nullopt;
    return TargetWindowMatch { *index, *frame };
}
