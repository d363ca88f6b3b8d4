/*
 * Picks the accessibility backend that fits the configured desktop, and supplies a one-by-one
 * attribute query for backends to share.
 */
#include "platform/accessibility/Accessibility.h"

#include "platform/accessibility/FakeDeskAccessibility.h"
#include "platform/accessibility/X11Accessibility.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/X11Desktop.h"

namespace platform::ax {

// Returns Success even if each attribute failed; callers find failures in the placeholders. out
// ends up with exactly one value per name, so index i belongs to attributes[i].
AXError Accessibility::copyEachAttributeValue(Element element, std::span<const std::string> attributes,
                                              std::vector<Value>& out)
{
    out.clear();
    for (const auto& name : attributes) {
        Value v;
        AXError e = copyAttributeValue(element, name, v);
        out.push_back(e == AXError::Success ? v : Value::error(e));
    }
    return AXError::Success;
}

std::unique_ptr<Accessibility> makeAccessibility()
{
    auto backend = desktop::desktopBackendFromEnvironment();
    if (backend.kind == desktop::DesktopBackend::Kind::FakeDesk)
        return std::make_unique<FakeDeskAccessibility>(backend.socketPath);
    if (backend.kind == desktop::DesktopBackend::Kind::X11) {
        if (auto x11 = desktop::X11Desktop::open())
            return std::make_unique<X11Accessibility>(std::move(x11));
    }
    // Also reached when the X11 desktop could not be opened, so callers get an object in each case
    // and never null.
    return std::make_unique<NoAccessibility>();
}

} // namespace platform::ax
