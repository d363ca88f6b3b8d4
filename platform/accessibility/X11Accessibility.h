// X11Accessibility: accessibility elements for the windows of a Desktop
// that has no assistive interface of its own (X11), enough for questions
// that are only about windows: an application's "AXWindows", and each
// window's "AXTitle", "AXPosition", "AXSize" and "AXMain" (setting it true,
// or the action "AXRaise", makes the window main). Windows hold no
// children; the system-wide element gives "AXFocusedApplication", and at a
// point the topmost window there of any application. An element's process
// is its application's.
#pragma once

#include "platform/accessibility/Accessibility.h"

#include <memory>

namespace platform::desktop {
class Desktop;
}

namespace platform::ax {

class X11Accessibility final : public Accessibility {
public:
    explicit X11Accessibility(std::unique_ptr<desktop::Desktop> desktop);
    ~X11Accessibility() override;

    bool isProcessTrusted() override { return true; }
    Element applicationElement(int pid) override;
    Element systemWideElement() override;
    AXError copyAttributeValue(Element element, std::string_view attribute, Value& out) override;
    AXError copyMultipleAttributeValues(Element element, std::span<const std::string> attributes,
                                        std::vector<Value>& out) override;
    AXError copyAttributeNames(Element element, std::vector<std::string>& out) override;
    AXError setAttributeValue(Element element, std::string_view attribute, const Value& value) override;
    AXError copyActionNames(Element element, std::vector<std::string>& out) override;
    AXError performAction(Element element, std::string_view action) override;
    AXError copyElementAtPosition(Element application, Point point, Element& out) override;
    AXError processIdOfElement(Element element, int& pid) override;

private:
    struct Target;
    std::optional<Target> resolve(Element element);
    std::unique_ptr<desktop::Desktop> desktop_;
};

} // namespace platform::ax
