// WindowServices: the pointer and the windows of the application in front,
// as the background assistant answers the driver's QGlM, QWiP and QTWP.
//
// The front application comes from the desktop at the moment of each
// request; its windows are the "AXWindows" of its accessibility element, in
// the order the accessibility interface gives them. Every operation gives
// nothing on any failure (no front application, accessibility refused, an
// attribute missing, no match), and the request then gets no reply.
//
// Target windows are named by language-independent names that the
// window-title table of the assistant's language (CLanguageSupport) turns
// into window titles; the table is read from its file for each window
// examined.
#pragma once

#include "ipc/QNL_Driver_TargetWindowInfo.h"
#include "platform/accessibility/Accessibility.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {
class Desktop;
}

// Partial: `wanted` occurs in `title` (a literal, case-sensitive search; an
// empty text is found nowhere). Otherwise the two are equal.
bool MatchWindowTitle(std::string_view title, std::string_view wanted, bool partial);

struct TargetWindowMatch {
    std::uint32_t index = 0;
    platform::Rect frame;
};

class WindowServices {
public:
    // `languageCode` gives the code of the window-title table to read.
    WindowServices(platform::desktop::Desktop& desktop, platform::ax::Accessibility& ax,
                   std::function<std::string()> languageCode);

    // The pointer in global coordinates (origin at the top left of the main
    // screen, y downward); (0, 0) when the desktop has no pointer.
    platform::Point GetGlobalMouse();
    std::optional<std::vector<platform::ax::Element>> CopyApplicationWindowList();
    // The first window whose title matches; nothing also when a window
    // before it has no readable title.
    platform::ax::Element GetWindowElementWithTitle(std::string_view wanted, bool partial);
    std::optional<platform::Rect> GetPosAndSizeForWindowElement(platform::ax::Element window);
    // QWiP: also makes the window its application's main window; a window
    // that refuses fails the request.
    std::optional<platform::Rect> GetPosAndSizeForWindowName(std::string_view name, bool partial);
    // The first target whose looked-up name occurs in `title`.
    std::optional<std::uint32_t> GetTargetIndexForWindow(std::string_view title,
                                                         std::span<const QNL_Driver_TargetWindowInfo> targets);
    // QTWP: the first window that matches a target; with the target's
    // alternate, the geometry is that of the window matching the alternate.
    std::optional<TargetWindowMatch> GetPosAndSizeForTargetWindow(std::span<const QNL_Driver_TargetWindowInfo> targets);

private:
    platform::ax::Element findWindow(const std::vector<platform::ax::Element>& windows, std::string_view wanted,
                                     bool partial);
    std::optional<std::string> lookUpWindowTitle(const char* targetName) const;

    platform::desktop::Desktop& desktop_;
    platform::ax::Accessibility& ax_;
    std::function<std::string()> languageCode_;
};
