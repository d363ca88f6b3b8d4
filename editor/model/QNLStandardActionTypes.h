// QNLStandardActionTypes: the editor's action factory.
//
// It makes an action from an action dictionary of the archive (the value
// under "QNLAction"), the default action of a type code and a mode (the
// Set All Controls command), and the emulation defaults that a layer's
// tables assign. Which class serves which code is one table in the .cpp;
// a code without a class gives no action, silently.
//
// Every action made here belongs to the caller and names the given control
// as its owning control.
#pragma once

#include "editor/model/QNLAction.h"

#include <cstdint>
#include <memory>
#include <span>

namespace platform {
class PlistDictionary;
}

namespace editor {

class QNLControl;

// One emulation assignment of a layer's default table (and of the
// inspector's emulation pages).
struct EmulationAssignment {
    std::int32_t emulatedGroup = 0;
    std::int32_t emulatedControl = 0;
    bool named = false;
    bool onlyControlInGroup = false;
};

class QNLStandardActionTypes {
public:
    using ArchiveCreator = std::unique_ptr<QNLAction> (*)(const platform::PlistDictionary& archive, QNLControl* control);
    using ModeCreator = std::unique_ptr<QNLAction> (*)(std::int32_t mode, QNLControl* control);
    using EmulationCreator = std::unique_ptr<QNLAction> (*)(QNLControl* control, const EmulationAssignment& assignment);
    using DisplayEmulationCreator = std::unique_ptr<QNLAction> (*)(QNLControl* display, std::int32_t source);

    // One row of the class table: a code, its archive creator and its
    // type-and-mode creator (nullptr: that factory has no class for it).
    struct ActionClass {
        std::int32_t actionType;
        ArchiveCreator fromArchive;
        ModeCreator withMode;
    };
    // Classes of the layer's emulation defaults, by code.
    struct EmulationClass {
        std::int32_t actionType;
        EmulationCreator create;
    };
    struct DisplayEmulationClass {
        std::int32_t actionType;
        DisplayEmulationCreator create;
    };

    // "QNLActnType" (absent or of the wrong kind: 0) chooses the class.
    static std::unique_ptr<QNLAction> createActionFromArchiveAndControl(const platform::PlistDictionary& archive,
                                                                        QNLControl* control);
    static std::unique_ptr<QNLAction> createActionWithTypeModeAndControl(std::int32_t actionType, std::int32_t mode,
                                                                         QNLControl* control);

    // The button, encoder, jog or fader emulation (by code) with the given
    // assignment; none for a code without an emulation class.
    static std::unique_ptr<QNLAction> createEmulationAction(std::int32_t actionType, QNLControl* control,
                                                            const EmulationAssignment& assignment);
    // The LCD-line (with its source) or timecode emulated display function.
    static std::unique_ptr<QNLAction> createEmulatedDisplayFunction(std::int32_t actionType, QNLControl* display,
                                                                    std::int32_t source);

    // The tables, for tests that guard them.
    static std::span<const ActionClass> actionClasses();
    static std::span<const EmulationClass> emulationClasses();
    static std::span<const DisplayEmulationClass> displayEmulationClasses();
};

} // namespace editor
