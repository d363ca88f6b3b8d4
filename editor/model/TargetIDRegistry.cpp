/*
 * Holds the one registry, built on the first shared() call.
 */
#include "editor/model/TargetIDRegistry.h"

namespace editor {

TargetIDRegistry& TargetIDRegistry::shared()
{
    static TargetIDRegistry registry;
    return registry;
}

} // namespace editor
