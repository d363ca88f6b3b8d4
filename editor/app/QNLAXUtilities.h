// QNLAXUtilities: the controller's accessibility requests. The first one
// of the process, made at the main window's first activation, is what makes
// the desktop ask the user for accessibility permission; its answer is not
// used.
#pragma once

#include "platform/base/Geometry.h"

#include <functional>
#include <memory>

namespace platform::ax {
class Accessibility;
}

namespace editor {

class QNLAXUtilities {
public:
    using Factory = std::function<std::unique_ptr<platform::ax::Accessibility>()>;
    // `factory` makes the accessibility service on first use.
    explicit QNLAXUtilities(Factory factory);
    ~QNLAXUtilities();

    // Asks for the element under `point` (screen coordinates).
    void getAXObjectsUnderMousePtr(platform::Point point);

private:
    Factory factory_;
    std::unique_ptr<platform::ax::Accessibility> accessibility_;
};

} // namespace editor
