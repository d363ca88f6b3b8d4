// Typed reads of accessibility attributes for the assistant's window and
// element services: each gives nothing when the read fails or the value is
// of another kind, so that callers treat both alike.
#pragma once

#include "platform/accessibility/Accessibility.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace axreads {

std::optional<platform::ax::Value> value(platform::ax::Accessibility& ax, platform::ax::Element element,
                                         std::string_view attribute);
std::optional<std::string> string(platform::ax::Accessibility& ax, platform::ax::Element element,
                                  std::string_view attribute);
// An array attribute ("AXChildren", "AXWindows") whose items are all elements.
std::optional<std::vector<platform::ax::Element>> elements(platform::ax::Accessibility& ax,
                                                           platform::ax::Element element, std::string_view attribute);
// The items of an array value that are all elements.
std::optional<std::vector<platform::ax::Element>> elements(const platform::ax::Value& value);
std::optional<platform::Point> point(platform::ax::Accessibility& ax, platform::ax::Element element,
                                     std::string_view attribute);
std::optional<platform::Size> size(platform::ax::Accessibility& ax, platform::ax::Element element,
                                   std::string_view attribute);

} // namespace axreads
