/*
 * Builds action objects from numeric type codes by looking the code up in three constant tables of
 * creator functions. The main table serves two paths: restoring an action from an archive, where
 * the stored code selects the row, and making a new one from a code and a mode. The two smaller
 * tables make emulation actions and emulated display functions from values the caller passes in. A
 * code without a row gives none on each path, and a created action belongs to the caller. An
 * action class needs a row in the main table before its archives can be restored.
 */
#include "editor/model/QNLStandardActionTypes.h"

#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLBuiltInAction.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLEmulationAction.h"
#include "editor/model/QNLKeySequenceAction.h"
#include "editor/model/QNLMIDIAction.h"
#include "editor/model/QNLMouseAction.h"
#include "editor/model/QNLSpecialAction.h"
#include "ipc/ArchiveKeys.h"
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
    // The default depends on the layer, so a control that is missing or not in a layer gives none
    // here instead of a null dereference below.
    if (!control || !control->layer())
        return nullptr;
    // The layer picks the emulated target itself. This is why the row's creator can leave the mode
    // unused, while createEmulationAction() needs an explicit assignment from its caller.
    return control->layer()->createEmulatedActionForControl(control);
}

// The Set All Controls defaults of the MIDI, special and display codes.
template <class A>
std::unique_ptr<QNLAction> nativeMIDI(std::int32_t mode, QNLControl* control)
{
    // The mode becomes the unsigned first constructor argument, so a negative mode wraps: -1
    // arrives as 4294967295. The pointer and number after it start as null and 0.
    return std::make_unique<A>(static_cast<std::uint32_t>(mode), nullptr, 0, control);
}

// The four-way class needs its own creator because its constructor takes a second pointer and
// number pair before the control, which the nativeMIDI template does not pass. Both pairs start as
// null and 0.
std::unique_ptr<QNLAction> nativeTwoAxisMIDI(std::int32_t mode, QNLControl* control)
{
    return std::make_unique<QNL4WayMIDIAction>(static_cast<std::uint32_t>(mode), nullptr, 0, nullptr, 0, control);
}

// Special action classes take the control first and the mode second, the reverse of the mouse
// classes' order. The mode is stored unchecked, so a number without a name still makes an action,
// one whose descriptor is none.
template <class A>
std::unique_ptr<QNLAction> special(std::int32_t mode, QNLControl* control)
{
    return std::make_unique<A>(control, mode);
}

// Display functions have no mode. The unnamed parameter is there only so that the function fits
// the same creator pointer type as the MIDI and special ones.
template <class A>
std::unique_ptr<QNLAction> displayFunction(std::int32_t, QNLControl* control)
{
    return std::make_unique<A>(control);
}

// Gives the address of the archive function instantiated for one class, converted to the common
// pointer type, so that rows for unrelated classes fit in one array.
template <class A>
constexpr QNLStandardActionTypes::ArchiveCreator fromArchive = QNLAction::createFromArchive<A>;

// Code, archive creator, type-and-mode creator. Codes not listed, and the
// codes 0x306, 0x406, 0x100401, 7 and 9, give no action.
const std::array kActionClasses = {
    QNLStandardActionTypes::ActionClass { kButtonBuiltIn, fromArchive<QNLButtonBuiltInAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kButtonKeySequence, fromArchive<QNLButtonKeySequenceAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kButtonMouse, fromArchive<QNLButtonMouseAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kButtonMIDI, fromArchive<QNLButtonMIDIAction>,
                                          nativeMIDI<QNLButtonMIDIAction> },
    QNLStandardActionTypes::ActionClass { kButtonSpecial, fromArchive<QNLButtonSpecialAction>,
                                          special<QNLButtonSpecialAction> },
    QNLStandardActionTypes::ActionClass { kButtonEmulation, fromArchive<QNLButtonEmulationAction>,
                                          layerDefaultEmulation },
    QNLStandardActionTypes::ActionClass { kEncoderBuiltIn, fromArchive<QNLEncoderBuiltInAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kEncoderKeySequence, fromArchive<QNLEncoderKeySequenceAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kEncoderMouse, fromArchive<QNLEncoderMouseAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kEncoderMIDI, fromArchive<QNLEncoderMIDIAction>,
                                          nativeMIDI<QNLEncoderMIDIAction> },
    QNLStandardActionTypes::ActionClass { kEncoderSpecial, fromArchive<QNLEncoderSpecialAction>,
                                          special<QNLEncoderSpecialAction> },
    QNLStandardActionTypes::ActionClass { kEncoderEmulation, fromArchive<QNLEncoderEmulationAction>,
                                          layerDefaultEmulation },
    QNLStandardActionTypes::ActionClass { kFourWayBuiltIn, fromArchive<QNL4WayBuiltInAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kFourWayKeySequence, fromArchive<QNL4WayKeySequenceAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kFourWayMouse, fromArchive<QNL4WayMouseAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kFourWayMIDI, fromArchive<QNL4WayMIDIAction>, nativeTwoAxisMIDI },
    QNLStandardActionTypes::ActionClass { kFourWaySpecial, fromArchive<QNLSpecial4WayAction>,
                                          special<QNLSpecial4WayAction> },
    QNLStandardActionTypes::ActionClass { kShuttleBuiltIn, fromArchive<QNLShuttleBuiltInAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kShuttleKeySequence, fromArchive<QNLShuttleKeySequenceAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kShuttleMouse, fromArchive<QNLShuttleMouseAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kShuttleMIDI, fromArchive<QNLShuttleMIDIAction>,
                                          nativeMIDI<QNLShuttleMIDIAction> },
    QNLStandardActionTypes::ActionClass { kShuttleSpecial, fromArchive<QNLShuttleSpecialAction>,
                                          special<QNLShuttleSpecialAction> },
    QNLStandardActionTypes::ActionClass { kJogBuiltIn, fromArchive<QNLJogBuiltInAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kJogKeySequence, fromArchive<QNLJogKeySequenceAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kJogMouse, fromArchive<QNLJogMouseAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kJogMIDI, fromArchive<QNLJogMIDIAction>, nativeMIDI<QNLJogMIDIAction> },
    QNLStandardActionTypes::ActionClass { kJogSpecial, fromArchive<QNLSpecialJogAction>,
                                          special<QNLSpecialJogAction> },
    QNLStandardActionTypes::ActionClass { kJogEmulation, fromArchive<QNLJogEmulationAction>, layerDefaultEmulation },
    QNLStandardActionTypes::ActionClass { kFaderEmulation, fromArchive<QNLFaderEmulationAction>,
                                          layerDefaultEmulation },
    QNLStandardActionTypes::ActionClass { kLCDDisplayText, fromArchive<QNLLCDDisplayTextAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kLCDDisplayEncoderName, fromArchive<QNLLCDDisplayEncoderNameAction>,
                                          nullptr },
    QNLStandardActionTypes::ActionClass { kLCDDisplayEmulation, fromArchive<QNLLCDDisplayEmulationAction>, nullptr },
    QNLStandardActionTypes::ActionClass { kLCDDisplayButtonName, fromArchive<QNLLCDDisplayButtonNameAction>,
                                          displayFunction<QNLLCDDisplayButtonNameAction> },
    QNLStandardActionTypes::ActionClass { kBuiltInLCDDisplay, fromArchive<QNLBuiltInLCDDisplayAction>,
                                          displayFunction<QNLBuiltInLCDDisplayAction> },
    QNLStandardActionTypes::ActionClass { kTimecodeDisplayEmulation, fromArchive<QNLTimecodeDisplayEmulationAction>,
                                          nullptr },
    QNLStandardActionTypes::ActionClass { kBuiltInTimecodeDisplay, fromArchive<QNLBuiltInTimecodeDisplayAction>,
                                          displayFunction<QNLBuiltInTimecodeDisplayAction> },
    QNLStandardActionTypes::ActionClass { kSpanloDisplayEncoderName, fromArchive<QNLSpanloDisplayEncoderNameAction>,
                                          displayFunction<QNLSpanloDisplayEncoderNameAction> },
    QNLStandardActionTypes::ActionClass { kSpanloLCDButtonDisplayText,
                                          fromArchive<QNLSpanloLCDButtonDisplayTextAction>,
                                          displayFunction<QNLSpanloLCDButtonDisplayTextAction> },
    QNLStandardActionTypes::ActionClass { kFramoraLCDButtonDisplayText,
                                          fromArchive<QNLFramoraLCDButtonDisplayTextAction>,
                                          displayFunction<QNLFramoraLCDButtonDisplayTextAction> },
    QNLStandardActionTypes::ActionClass { kFramoraLCDButtonDisplayIcon,
                                          fromArchive<QNLFramoraLCDButtonDisplayIconAction>,
                                          displayFunction<QNLFramoraLCDButtonDisplayIconAction> },
    QNLStandardActionTypes::ActionClass { kFramoraLCDDisplayButtonName,
                                          fromArchive<QNLFramoraLCDDisplayButtonNameAction>,
                                          displayFunction<QNLFramoraLCDDisplayButtonNameAction> },
};

// Unpacks one assignment into the constructor arguments. Nothing is looked up in the layer here:
// group, control and both flags come from the caller's row as they are.
template <class A>
std::unique_ptr<QNLAction> emulation(QNLControl* control, const EmulationAssignment& row)
{
    return std::make_unique<A>(control, row.emulatedGroup, row.emulatedControl, row.named, row.onlyControlInGroup);
}

// Code, creator of the emulation classes that the layer's tables name.
const std::array kEmulationClasses = {
    QNLStandardActionTypes::EmulationClass { kButtonEmulation, emulation<QNLButtonEmulationAction> },
    QNLStandardActionTypes::EmulationClass { kEncoderEmulation, emulation<QNLEncoderEmulationAction> },
    QNLStandardActionTypes::EmulationClass { kJogEmulation, emulation<QNLJogEmulationAction> },
    QNLStandardActionTypes::EmulationClass { kFaderEmulation, emulation<QNLFaderEmulationAction> },
};

// The source number is handed to the display action unchanged, without a range check.
std::unique_ptr<QNLAction> lcdEmulation(QNLControl* display, std::int32_t source)
{
    return std::make_unique<QNLLCDDisplayEmulationAction>(display, source);
}

// The timecode display has no source to choose, so the number is ignored; the parameter keeps the
// signature equal to that of lcdEmulation().
std::unique_ptr<QNLAction> timecodeEmulation(QNLControl* display, std::int32_t)
{
    return std::make_unique<QNLTimecodeDisplayEmulationAction>(display);
}

// Code, creator of the emulated display functions that the layer's tables name.
const std::array kDisplayEmulationClasses = {
    QNLStandardActionTypes::DisplayEmulationClass { kLCDDisplayEmulation, lcdEmulation },
    QNLStandardActionTypes::DisplayEmulationClass { kTimecodeDisplayEmulation, timecodeEmulation },
};

// Linear search shared by the three tables; it needs only an actionType member in the row type.
// The first match wins, so a second row with the same code would never be reached. The result
// points into the table itself and is null when no row matches.
template <class Row, std::size_t N>
const Row* findRow(const std::array<Row, N>& table, std::int32_t actionType)
{
    auto it = std::find_if(table.begin(), table.end(), [&](const Row& row) { return row.actionType == actionType; });
    return it == table.end() ? nullptr : &*it;
}

} // namespace

// Restores an action from its dictionary. The class is chosen only by the stored type code; the
// creator then gets the whole dictionary to read the remaining keys. The control is passed on
// without a null check.
std::unique_ptr<QNLAction> QNLStandardActionTypes::createActionFromArchiveAndControl(
    const platform::PlistDictionary& archive, QNLControl* control)
{
    // A missing type code is looked up as 0. The code 7 that a QNLNULLAction writes has no row, so
    // such an archive gives none and the caller has to treat that as "no action".
    const std::int32_t type = archive.number<std::int32_t>(archive_keys::action::kType).value_or(0);
    const ActionClass* row = findRow(kActionClasses, type);
    if (!row || !row->fromArchive)
        return nullptr;
    return row->fromArchive(archive, control);
}

// Makes a new action without an archive. What the mode means depends on the row: MIDI and special
// creators pass it to the constructor, while the emulation and display creators ignore it.
std::unique_ptr<QNLAction> QNLStandardActionTypes::createActionWithTypeModeAndControl(std::int32_t actionType,
                                                                                      std::int32_t mode,
                                                                                      QNLControl* control)
{
    const ActionClass* row = findRow(kActionClasses, actionType);
    // A known code can still give none: the built-in, key sequence and mouse rows, among others,
    // have no type-and-mode creator. The caller cannot tell this from an unknown code.
    if (!row || !row->withMode)
        return nullptr;
    return row->withMode(mode, control);
}

// Makes an emulation action for an assignment already chosen by the caller. Only the button,
// encoder, jog and fader emulation codes have rows; display emulation goes through
// createEmulatedDisplayFunction().
std::unique_ptr<QNLAction> QNLStandardActionTypes::createEmulationAction(std::int32_t actionType,
                                                                         QNLControl* control,
                                                                         const EmulationAssignment& assignment)
{
    const EmulationClass* row = findRow(kEmulationClasses, actionType);
    // The creator is called without a null check, unlike in the main table, so each row of this
    // table must have one.
    return row ? row->create(control, assignment) : nullptr;
}

// Covers two codes, the LCD and the timecode emulation. The source matters only for the LCD; for
// the timecode display any value gives the same action.
std::unique_ptr<QNLAction> QNLStandardActionTypes::createEmulatedDisplayFunction(std::int32_t actionType,
                                                                                 QNLControl* display,
                                                                                 std::int32_t source)
{
    const DisplayEmulationClass* row = findRow(kDisplayEmulationClasses, actionType);
    return row ? row->create(display, source) : nullptr;
}

// The span refers to the constant table, not to a copy, and stays valid while the program runs. A
// caller that walks the rows must test withMode before calling it, since many rows leave it null.
std::span<const QNLStandardActionTypes::ActionClass> QNLStandardActionTypes::actionClasses() { return kActionClasses; }

// These rows also appear in the main table under the same codes, but with creators that take an
// assignment instead of a mode.
std::span<const QNLStandardActionTypes::EmulationClass> QNLStandardActionTypes::emulationClasses()
{
    return kEmulationClasses;
}

// Both codes listed here have main table rows with an archive creator only, so a new action of
// these types comes from this table.
std::span<const QNLStandardActionTypes::DisplayEmulationClass> QNLStandardActionTypes::displayEmulationClasses()
{
    return kDisplayEmulationClasses;
}

} // namespace editor
