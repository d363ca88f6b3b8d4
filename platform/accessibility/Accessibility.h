// Accessibility: the user-interface elements of other applications, as the
// assistive interface offers them.
//
// An Element is a handle that is valid with the Accessibility object that
// gave it out. Attributes are named as the system names them ("AXRole",
// "AXChildren", "AXIdentifier", "AXTitle", "AXValue", "AXPosition",
// "AXSize", "AXParent", "AXWindows", "AXMain", ...); actions likewise
// ("AXPress"). Every call returns an AXError; Success is 0.
//
// Backends: makeAccessibility() follows VYR7K_DESKTOP (fake:<socket> reaches
// a vyr7k-fakedesk; x11 offers the windows of the X desktop only
// (X11Accessibility.h); without a desktop nothing is trusted and every
// call fails with ApiDisabled); tests use the in-process InProcessAccessibility.
#pragma once

#include "platform/base/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::ax {

// Values as the assistive interface numbers its errors.
enum class AXError : int {
    Success = 0,
    Failure = -25200,
    IllegalArgument = -25201,
    InvalidElement = -25202,
    CannotComplete = -25204,
    AttributeUnsupported = -25205,
    ActionUnsupported = -25206,
    NotImplemented = -25208,
    ApiDisabled = -25211,
    NoValue = -25212,
};

struct Element {
    std::uint64_t id = 0; // 0: no element
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const Element&, const Element&) = default;
};

// An attribute value. In the answer of several attributes at once, a missing
// attribute is an error placeholder (isError()), which is neither a string
// nor an array.
class Value {
public:
    using Array = std::vector<Value>;

    Value() = default; // no value
    static Value string(std::string s) { return Value(std::move(s)); }
    static Value integer(std::int64_t i) { return Value(i); }
    static Value real(double d) { return Value(d); }
    static Value boolean(bool b) { return Value(b); }
    static Value point(Point p) { return Value(p); }
    static Value size(Size s) { return Value(s); }
    static Value element(Element e) { return Value(e); }
    static Value array(Array a) { return Value(std::move(a)); }
    static Value error(AXError e) { return Value(e); }

    bool isNone() const { return v_.index() == 0; }
    bool isError() const { return std::holds_alternative<AXError>(v_); }
    const std::string* asString() const { return std::get_if<std::string>(&v_); }
    const Array* asArray() const { return std::get_if<Array>(&v_); }
    std::optional<Point> asPoint() const;
    std::optional<Size> asSize() const;
    std::optional<Element> asElement() const;
    std::optional<AXError> asError() const;
    // Integer, real (truncated toward zero) or boolean as an integer.
    std::optional<std::int64_t> asInteger() const;
    std::optional<double> asReal() const;
    std::optional<bool> asBoolean() const;
    bool isNumber() const;

    // "\"text\"", "12", "0.5", "true", "{1, 2}", "#7", "[a, b]", "error -25205", "none".
    std::string describe() const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    using Storage = std::variant<std::monostate, AXError, std::string, std::int64_t, double, bool, Point, Size, Element, Array>;
    template <class T>
    explicit Value(T v) : v_(std::move(v)) {}
    Storage v_;
};

class Accessibility {
public:
    virtual ~Accessibility() = default;

    virtual bool isProcessTrusted() = 0;
    virtual Element applicationElement(int pid) = 0;
    virtual Element systemWideElement() = 0;

    virtual AXError copyAttributeValue(Element element, std::string_view attribute, Value& out) = 0;
    // One value per name, in order; a missing attribute gives an error placeholder.
    virtual AXError copyMultipleAttributeValues(Element element, std::span<const std::string> attributes,
                                                std::vector<Value>& out) = 0;
    virtual AXError copyAttributeNames(Element element, std::vector<std::string>& out) = 0;
    virtual AXError setAttributeValue(Element element, std::string_view attribute, const Value& value) = 0;
    virtual AXError copyActionNames(Element element, std::vector<std::string>& out) = 0;
    virtual AXError performAction(Element element, std::string_view action) = 0;
    // The deepest element under `point` within an application's windows, or,
    // asked of the system-wide element, within the topmost window at the
    // point among all applications (whichever is in front).
    virtual AXError copyElementAtPosition(Element application, Point point, Element& out) = 0;
    // The process id of the application that the element belongs to.
    virtual AXError processIdOfElement(Element element, int& pid) = 0;

protected:
    // copyMultipleAttributeValues for a backend with no batch call of its
    // own: one copyAttributeValue per name, a failure standing in its place
    // as an error placeholder. The caller has checked the element.
    AXError copyEachAttributeValue(Element element, std::span<const std::string> attributes,
                                   std::vector<Value>& out);
};

// What a desktop without an assistive interface offers: nothing is trusted
// and every call fails with ApiDisabled.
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
    AXError processIdOfElement(Element, int&) override { return AXError::ApiDisabled; }
};

std::unique_ptr<Accessibility> makeAccessibility();

} // namespace platform::ax
