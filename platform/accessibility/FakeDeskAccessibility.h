// FakeDeskAccessibility: the element tree of a vyr7k-fakedesk, reached over
// its socket. A fake desktop that cannot be reached answers CannotComplete.
#pragma once

#include "platform/accessibility/Accessibility.h"

#include <memory>

namespace platform::fakedesk {
// Declared, not included, so that users of this header do not depend on the socket client's own
// header.
class FakeDeskClient;
}

namespace platform::ax {

class FakeDeskAccessibility final : public Accessibility {
public:
    // Explicit, so a plain string is not turned into a connection by accident.
    explicit FakeDeskAccessibility(const std::string& socketPath);
    // Must be defined where FakeDeskClient is a complete type: destroying client_ deletes it, and
    // here the type is only declared.
    ~FakeDeskAccessibility() override;

    bool isProcessTrusted() override;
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
    // Sole owner of the client; holding it by unique_ptr also means this object cannot be copied.
    std::unique_ptr<fakedesk::FakeDeskClient> client_;
};

} // namespace platform::ax
