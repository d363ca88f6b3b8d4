// SpecialEditing: the special editor without its widgets: the mode radios
// put a special action of the editor's type with the chosen mode into the
// container (changing one that is there in place), and mode 0 removes the
// action. The container must outlive this object (the inspector owns
// both).
#pragma once

#include "editor/inspector/InspectorPageTable.h"

#include <cstdint>

namespace editor::inspector {

class QNLActionContainer;

class SpecialEditing {
public:
    SpecialEditing(EditorFamily family, QNLActionContainer& container);

    // (family << 8) | special kind: 0x105, 0x205, 0x305, 0x405, 0x505.
    std::int32_t actionType() const;
    // The mode whose cell is on: the action's when it is of the editor's
    // type, else 0.
    std::int32_t shownMode() const;
    // The mode radios; returns true: the inspector is to be told.
    bool modeChosen(std::int32_t mode);

private:
    EditorFamily family_;
    QNLActionContainer& container_;
};

} // namespace editor::inspector
