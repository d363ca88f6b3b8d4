#include "editor/app/QNLAXUtilities.h"

#include "platform/accessibility/Accessibility.h"

namespace editor {

QNLAXUtilities::QNLAXUtilities(Factory factory) : factory_(std::move(factory)) {}

QNLAXUtilities::~QNLAXUtilities() = default;

void QNLAXUtilities::getAXObjectsUnderMousePtr(platform::Point point)
{
    if (!accessibility_)
        accessibility_ = factory_ ? factory_() : platform::ax::makeAccessibility();
    if (!accessibility_)
        return;
    platform::ax::Element element;
    (void)accessibility_->copyElementAtPosition(accessibility_->systemWideElement(), point, element);
}

} // namespace editor
