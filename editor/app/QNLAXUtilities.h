// QNLAXUtilities: what the editor asks the accessibility interface about
// the application and window under a screen point: the mouse editors'
// pointer capture, and the controller's first request of the process, made
// at the main window's first activation, which is what makes the desktop
// ask the user for accessibility permission (its answer is not used).
//
// Points are screen coordinates with the origin at the top left, as the
// desktop gives the pointer. Each question answers its failure value when
// the interface refuses it; nothing throws out of here. The services are
// made on first use and kept. Main thread only.
#pragma once

#include "platform/accessibility/Accessibility.h"
#include "platform/base/Geometry.h"
#include "platform/desktop/Desktop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace editor {

// The result of one lookup; unset until a lookup succeeds.
struct QNLAXObjectInfo {
    std::optional<std::string> appName;
    // '----' when the process's signature cannot be read.
    std::uint32_t appSignature = 0;
    std::optional<std::string> appID;
    // None when the window has no title.
    std::optional<std::string> windowName;
    platform::Point windowPos;
    platform::Size windowSize;
};

class QNLAXUtilities {
public:
    using AccessibilityFactory = std::function<std::unique_ptr<platform::ax::Accessibility>()>;
    using DesktopFactory = std::function<std::unique_ptr<platform::desktop::Desktop>()>;
    // The signature of a process that cannot be read.
    static constexpr std::uint32_t kUnreadableSignature = 0x2D2D2D2D; // '----'

    // An empty factory takes the platform's service.
    explicit QNLAXUtilities(AccessibilityFactory accessibility = {}, DesktopFactory desktop = {});
    ~QNLAXUtilities();
    QNLAXUtilities(const QNLAXUtilities&) = delete;
    QNLAXUtilities& operator=(const QNLAXUtilities&) = delete;

    // Fills every field of `info` for the element under `point`; false,
    // with `info` unchanged, when any step fails.
    bool getAXObjectsUnderMousePtr(QNLAXObjectInfo& info, platform::Point point);
    // The element itself when it is a window (an application), else the
    // nearest such ancestor; none when a role or parent cannot be read.
    platform::ax::Element getAXWindowElementFor(platform::ax::Element element);
    platform::ax::Element getAXApplicationElementFor(platform::ax::Element element);
    // Of the element's process: its signature ('----' when it cannot be
    // read), its bundle identifier and all that the desktop knows of it.
    std::uint32_t getSignatureForAXApplication(platform::ax::Element application);
    std::optional<std::string> getBundleIDForAXApplication(platform::ax::Element application);
    std::optional<platform::desktop::Application> getInfoForAXApplication(platform::ax::Element application);

    // Where the pointer is now, top-left origin; none without a desktop.
    std::optional<platform::Point> pointerLocation();

private:
    platform::ax::Accessibility& accessibility();
    platform::desktop::Desktop& desktop();
    platform::ax::Element ancestorWithRole(platform::ax::Element element, std::string_view role);

    AccessibilityFactory accessibilityFactory_;
    DesktopFactory desktopFactory_;
    std::unique_ptr<platform::ax::Accessibility> accessibility_;
    std::unique_ptr<platform::desktop::Desktop> desktop_;
};

} // namespace editor
