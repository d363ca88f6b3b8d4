#include "editor/model/QNLStandardActionTypes.h"

#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLLayer.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <array>

namespace editor {

namespace {

using namespace action_type;

// The emulation codes of the Set All Controls command ask the control's
// layer for its default; the mode is not used.
std::unique_ptr<QNLAction> layerDefaultEmulation(std::int32_t, QNLControl* control)
{
    if (!control || !control->layer())
        return nullptr;
    return control->layer()->createEmulatedActionForControl(control);
}

// Code, archive creator, type-and-mode creator. Codes not listed, and the
// codes 0x306, 0x406, 0x100401, 7 and 9, give no action.
const std::array kActionClasses = {
    QNLStandardActionTypes::ActionClass { kButtonEmulation, nullptr, layerDefaultEmulation },
    QNLStandardActionTypes::ActionClass { kEncoderEmulation, nullptr, layerDefaultEmulation },
    QNLStandardActionTypes::ActionClass { kJogEmulation, nullptr, layerDefaultEmulation },
    QNLStandardActionTypes::ActionClass { kFaderEmulation, nullptr, layerDefaultEmulation },
};

// Code, creator of the emulation classes that the layer's tables name.
const std::array<QNLStandardActionTypes::EmulationClass, 0> kEmulationClasses = {};

// Code, creator of the emulated display functions that the layer's tables name.
const std::array<QNLStandardActionTypes::DisplayEmulationClass, 0> kDisplayEmulationClasses = {};

template <class Row, std::size_t N>
const Row* findRow(const std::array<Row, N>& table, std::int32_t actionType)
{
    auto it = std::find_if(table.begin(), table.end(), [&](const Row& row) { return row.actionType == actionType; });
    return it == table.end() ? nullptr : &*it;
}

} // namespace

std::unique_ptr<QNLAction> QNLStandardActionTypes::createActionFromArchiveAndControl(
    const platform::PlistDictionary& archive, QNLControl* control)
{
    const std::int32_t type = archive.number<std::int32_t>(kActionTypeKey).value_or(0);
    const ActionClass* row = findRow(kActionClasses, type);
    if (!row || !row->fromArchive)
        return nullptr;
    return row->fromArchive(archive, control);
}

std::unique_ptr<QNLAction> QNLStandardActionTypes::createActionWithTypeModeAndControl(std::int32_t actionType,
                                                                                      std::int32_t mode,
                                                                                      QNLControl* control)
{
    const ActionClass* row = findRow(kActionClasses, actionType);
    if (!row || !row->withMode)
        return nullptr;
    return row->withMode(mode, control);
}

std::unique_ptr<QNLAction> QNLStandardActionTypes::createEmulationAction(std::int32_t actionType,
                                                                         QNLControl* control,
                                                                         const EmulationAssignment& assignment)
{
    const EmulationClass* row = findRow(kEmulationClasses, actionType);
    return row ? row->create(control, assignment) : nullptr;
}

std::unique_ptr<QNLAction> QNLStandardActionTypes::createEmulatedDisplayFunction(std::int32_t actionType,
                                                                                 QNLControl* display,
                                                                                 std::int32_t source)
{
    const DisplayEmulationClass* row = findRow(kDisplayEmulationClasses, actionType);
    return row ? row->create(display, source) : nullptr;
}

std::span<const QNLStandardActionTypes::ActionClass> QNLStandardActionTypes::actionClasses() { return kActionClasses; }

std::span<const QNLStandardActionTypes::EmulationClass> QNLStandardActionTypes::emulationClasses()
{
    return kEmulationClasses;
}

std::span<const QNLStandardActionTypes::DisplayEmulationClass> QNLStandardActionTypes::displayEmulationClasses()
{
    return kDisplayEmulationClasses;
}

} // namespace editor
