#include "platform/accessibility/Accessibility.h"

namespace platform::ax {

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

} // namespace platform::ax
