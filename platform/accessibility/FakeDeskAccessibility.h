// FakeDeskAccessibility: the element tree of a vyr7k-fakedesk, reached over
// its socket. A fake desktop that cannot be reached answers CannotComplete.
//
// NoAccessibility: what a desktop without an assistive interface offers:
// nothing is trusted and every call fails with ApiDisabled.
#pragma once

#include "platform/accessibility/Accessibility.h"

#include <memory>

namespace platform::fakedesk {
class FakeDeskClient;
}

namespace platform::ax {

class FakeDeskAccessibility final : public Accessibility {
public:
    explicit FakeDeskAccessibility(const std::string& socketPath);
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

private:
    std::unique_ptr<fakedesk::FakeDeskClient> client_;
};

class NoAccessibility final : public Accessibility {
public:
    bool isProcessTrusted() override { return false; }
    Element applicationElement(int) override { return {}; }
    Element systemWideElement() override { return {}; }
    AXError copyAttributeValue(Element, std::string_view, Value&) override { return AXError::ApiDisabled; }
    AXError copyMultipleAttributeValues(Element, std::span<const std::string>, std::vector<Value>&) override
    {
        return AXError::ApiDisabled;
    }
    AXError copyAttributeNames(Element, std::vector<std::string>&) override { return AXError::ApiDisabled; }
    AXError setAttributeValue(Element, std::string_view, const Value&) override { return AXError::ApiDisabled; }
    AXError copyActionNames(Element, std::vector<std::string>&) override { return AXError::ApiDisabled; }
    AXError performAction(Element, std::string_view) override { return AXError::ApiDisabled; }
    AXError copyElementAtPosition(Element, Point, Element&) override { return AXError::ApiDisabled; }
};

} // namespace platform::ax
