/*
 * Reads one attribute of an interface element and converts it to the kind the caller wants; the
 * reads by name share value() for the fetch and differ only in the conversion that follows.
 */
#include "background/AXReads.h"

namespace axreads {

using platform::ax::AXError;
using platform::ax::Element;
using platform::ax::Value;

std::optional<Value> value(platform::ax::Accessibility& ax, Element element, std::string_view attribute)
{
    Value v;
    if (!element || ax.copyAttributeValue(element, attribute, v) != AXError::Success)
        return std::nullopt;
    return v;
}

std::optional<std::string> string(platform::ax::Accessibility& ax, Element element, std::string_view attribute)
{
    auto v = value(ax, element, attribute);
    if (!v || !v->asString())
        return std::nullopt;
    return *v->asString();
}

std::optional<std::vector<Element>> elements(const Value& v)
{
    const Value::Array* items = v.asArray();
    // Only a value that is no array gives nothing here; an empty array gives an empty vector.
    if (!items)
        return std::nullopt;
    std::vector<Element> out;
    out.reserve(items->size());
    for (const Value& item : *items) {
        auto e = item.asElement();
        // One item of another kind drops the whole result: two elements and a string give nothing,
        // not two elements. A returned vector therefore has the array's length and order.
        if (!e)
            return std::nullopt;
        out.push_back(*e);
    }
    return out;
}

std::optional<std::vector<Element>> elements(platform::ax::Accessibility& ax, Element element,
                                             std::string_view attribute)
{
    auto v = value(ax, element, attribute);
    return v ? elements(*v) : std::nullopt;
}

std::optional<platform::Point> point(platform::ax::Accessibility& ax, Element element, std::string_view attribute)
{
    auto v = value(ax, element, attribute);
    return v ? v->asPoint() : std::nullopt;
}

std::optional<platform::Size> size(platform::ax::Accessibility& ax, Element element, std::string_view attribute)
{
    auto v = value(ax, element, attribute);
    return v ? v->asSize() : std::nullopt;
}

} // namespace axreads
