/*
 * Turns an archived action dictionary into a driver action in two steps: the type code selects a
 * class identifier, then a switch constructs the matching C++ type from the same dictionary and
 * control. One table maps stored codes to classes; a second overrides the type that some classes
 * report. The class choice is a virtual call, so a derived factory can answer with the surface
 * model's own classes, which no code leads to here, and still share the construction switch. The
 * current factory sits in one shared slot, which a derived factory fills and the base destructor
 * gives up.
 */
#include "driver/actions/QNL_DriverStandardActions.h"

#include "driver/actions/QNL_Driver4WayBuiltInProceduralAction.h"
#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_DriverButtonBuiltInProceduralAction.h"
#include "driver/actions/QNL_DriverEncoderBuiltInProceduralAction.h"
#include "driver/actions/QNL_DriverShuttleBuiltInProceduralAction.h"
#include "driver/actions/QNL_DriverEmulationAction.h"
#include "driver/actions/QNL_DriverEmulationDisplayAction.h"
#include "driver/actions/QNL_DriverBuiltInDisplayAction.h"
#include "driver/actions/QNL_DriverDisplayAction.h"
#include "driver/actions/QNL_DriverKeySequenceAction.h"
#include "driver/actions/QNL_DriverMIDIAction.h"
#include "driver/actions/QNL_DriverMouseAction.h"
#include "driver/actions/QNL_DriverSpecialAction.h"
#include "ipc/ArchiveKeys.h"
#include "platform/base/CurrentInstance.h"
#include "platform/plist/Plist.h"

namespace {

using C = QNL_DriverActionClass;

using Current = platform::CurrentInstance<QNL_DriverStandardActions>;

// Columns: action type code, class. Sorted by code. 0x101 (button built-in
// command) depends on "Mode" and is decided in ClassForArchive. Codes the
// editor can store but no class serves (7, 9, 0x306, 0x406, 0x501,
// 0x100004 to 0x100007, 0x100009) are absent on purpose.
struct CodeClass {
    // Unsigned, while the archive reader gives a signed number, so ClassForArchive casts before it
    // compares.
    std::uint32_t code;
    C actionClass;
};
// Read in both directions: ClassForArchive goes from code to class, ActionTypeOfClass from class
// to code. Both stop at the first match, so a second row with the same code or the same class
// would be ignored in that direction.
constexpr CodeClass kBaseClasses[] = {
    { 0x102, C::ButtonKeySequence },
    { 0x103, C::ButtonMouse },
    { 0x104, C::ButtonMIDI },
    { 0x105, C::ButtonSpecial },
    { 0x106, C::ButtonEmulation },
    { 0x201, C::EncoderBuiltInProcedural },
    { 0x202, C::EncoderKeySequence },
    { 0x203, C::EncoderMouse },
    { 0x204, C::EncoderMIDI },
    { 0x205, C::EncoderSpecial },
    { 0x206, C::EncoderEmulation },
    { 0x301, C::FourWayBuiltInProcedural },
    { 0x302, C::FourWayKeySequence },
    { 0x303, C::FourWayMouse },
    { 0x304, C::FourWayMIDI },
    { 0x305, C::FourWaySpecial },
    { 0x401, C::ShuttleBuiltInProcedural },
    { 0x402, C::ShuttleKeySequence },
    { 0x403, C::ShuttleMouse },
    { 0x404, C::ShuttleMIDI },
    { 0x405, C::ShuttleSpecial },
    { 0x502, C::JogKeySequence },
    { 0x503, C::JogMouse },
    { 0x504, C::JogMIDI },
    { 0x505, C::JogSpecial },
    { 0x506, C::JogEmulation },
    { 0x606, C::FaderEmulation },
    { 0x100001, C::LCDTextDisplay },
    { 0x100002, C::LCDEncoderNameDisplay },
    { 0x100003, C::LCDEmulationDisplay },
    { 0x100008, C::BuiltInLCDDisplay },
    { 0x100203, C::TimecodeEmulationDisplay },
    { 0x100208, C::BuiltInTimecodeDisplay },
    { 0x100401, C::LCDButtonDisplayText },
    { 0x100402, C::SpanloDisplayEncoderName },
    { 0x100601, C::SpanloLCDButtonDisplayText },
};

// Columns: class, the ActionType() it reports. The classes whose type is
// not their code in kBaseClasses: the exceptions, and the surface model's
// own classes.
struct ClassType {
    C actionClass;
    // What the class reports at run time, which need not be a code that an archive can hold for
    // it.
    std::uint32_t type;
};
// Searched before kBaseClasses, so a row here wins: EncoderBuiltInProcedural is archived as 0x201
// but reports 0x208. The surface model's classes have no row in kBaseClasses at all, so without
// their rows here ActionTypeOfClass would give 0 for them.
constexpr ClassType kOtherTypes[] = {
    { C::EncoderBuiltInProcedural, 0x208 },
    { C::FourWayBuiltInProcedural, 0x208 },
    { C::ShuttleBuiltInProcedural, 0x208 },
    { C::TimecodeEmulationDisplay, 0x100003 },
    { C::FramoraLCDButtonDisplayText, 0x101001 },
    { C::FramoraLCDButtonDisplayIcon, 0x101007 },
    { C::VYR7kFramoraLCDDisplayButtonName, 0x100006 },
    { C::VYR7kButtonBuiltInProcedural, 0x108 },
    { C::VYR7kRBButtonSpecial, 0x105 },
    { C::VYR7kEncoderBuiltInProcedural, 0x208 },
};

// Signed, unlike the table codes, because it is compared directly with the number read from the
// archive.
constexpr std::int32_t kButtonBuiltInCommand = 0x101;

} // namespace

// The registration is given up here in the base, so a derived factory need not do it. The derived
// destructor body has already run by this point.
QNL_DriverStandardActions::~QNL_DriverStandardActions()
{
    Current::release(this);
}

QNL_DriverStandardActions* QNL_DriverStandardActions::ActionCreator()
{
    return Current::get();
}

// Constructing a factory does not register it; a derived factory has to make this call before
// ActionCreator() can answer it.
void QNL_DriverStandardActions::setActionCreator(QNL_DriverStandardActions* factory)
{
    Current::set(factory);
}

std::optional<std::int32_t> QNL_DriverStandardActions::actionTypeCode(const platform::PlistDictionary& dictionary)
{
    return dictionary.number<std::int32_t>(archive_keys::action::kType);
}

// An empty result is not the same as 0: ClassForArchive accepts a button built-in command only
// when the mode is present and 0.
std::optional<std::int32_t> QNL_DriverStandardActions::mode(const platform::PlistDictionary& dictionary)
{
    return dictionary.number<std::int32_t>(archive_keys::built_in_action::kMode);
}

// ClassForArchive is called virtually, so an override that only changes the class choice still
// gets its objects built here. For example, code 0x101 with mode 0 gives ButtonKeySequence, and
// the switch then builds a QNL_DriverButtonKeySequenceAction.
std::unique_ptr<QNL_DriverAction> QNL_DriverStandardActions::CreateActionFromArchive(
    const platform::PlistDictionary& dictionary, QNL_DriverControl* control)
{
    return createActionOfClass(ClassForArchive(dictionary, control), dictionary, control);
}

// Decides from the dictionary alone; the control is left unnamed because this base version does
// not use it, but an override receives it too.
QNL_DriverActionClass QNL_DriverStandardActions::ClassForArchive(const platform::PlistDictionary& dictionary,
                                                                 const QNL_DriverControl*) const
{
    const auto code = actionTypeCode(dictionary);
    // Must come before the comparisons below, which dereference the optional.
    if (!code)
        return C::None;
    // Decided before the table search, because 0x101 has no row there. A missing mode compares
    // unequal to 0, so it gives None just like a mode of 5 would.
    if (*code == kButtonBuiltInCommand)
        return mode(dictionary) == 0 ? C::ButtonKeySequence : C::None;
    // A plain linear search that does not depend on the sort order. A negative code becomes a very
    // large unsigned number in the cast and matches no row.
    for (const CodeClass& row : kBaseClasses)
        if (row.code == static_cast<std::uint32_t>(*code))
            return row.actionClass;
    return C::None;
}

// Works from the class alone, so it cannot tell which code an archive held: a button key sequence
// gives 0x102 even when it was stored as 0x101 with mode 0.
std::uint32_t QNL_DriverStandardActions::ActionTypeOfClass(QNL_DriverActionClass actionClass)
{
    // The exceptions have to be tried first. TimecodeEmulationDisplay is in both tables, and
    // searching the other one first would give its stored code 0x100203 instead of the reported
    // 0x100003.
    for (const ClassType& row : kOtherTypes)
        if (row.actionClass == actionClass)
            return row.type;
    for (const CodeClass& row : kBaseClasses)
        if (row.actionClass == actionClass)
            return row.code;
    // Reached for None, and for a class that was added to the enum without a row in either table.
    return 0;
}

// Every class in the enum except None has a case. A new class needs a case here in addition to its
// table row: the row alone makes ClassForArchive name it, but the control would still get no
// action.
std::unique_ptr<QNL_DriverAction> QNL_DriverStandardActions::createActionOfClass(
    QNL_DriverActionClass actionClass, const platform::PlistDictionary& dictionary, QNL_DriverControl* control)
{
    // Each action family adds the case of its classes here as it is built;
    // until then a class gives no action, silently.
    switch (actionClass) {
    // Codes 0x102 and 0x101 with mode 0 both arrive here. The whole dictionary is passed on, so
    // the constructor can still see which one was stored.
    case C::ButtonKeySequence:
        return std::make_unique<QNL_DriverButtonKeySequenceAction>(dictionary, control);
    case C::EncoderKeySequence:
        return std::make_unique<QNL_DriverEncoderKeySequenceAction>(dictionary, control);
    case C::FourWayKeySequence:
        return std::make_unique<QNL_Driver4WayKeySequenceAction>(dictionary, control);
    case C::ShuttleKeySequence:
        return std::make_unique<QNL_DriverShuttleKeySequenceAction>(dictionary, control);
    case C::JogKeySequence:
        return std::make_unique<QNL_DriverJogKeySequenceAction>(dictionary, control);
    case C::ButtonMIDI:
        return std::make_unique<QNL_DriverButtonMIDIAction>(dictionary, control);
    case C::EncoderMIDI:
        return std::make_unique<QNL_DriverEncoderMIDIAction>(dictionary, control);
    case C::FourWayMIDI:
        return std::make_unique<QNL_Driver4WayMIDIAction>(dictionary, control);
    case C::ShuttleMIDI:
        return std::make_unique<QNL_DriverShuttleMIDIAction>(dictionary, control);
    case C::JogMIDI:
        return std::make_unique<QNL_DriverJogMIDIAction>(dictionary, control);
    case C::ButtonMouse:
        return std::make_unique<QNL_DriverButtonMouseAction>(dictionary, control);
    case C::EncoderMouse:
        return std::make_unique<QNL_DriverEncoderMouseAction>(dictionary, control);
    case C::FourWayMouse:
        return std::make_unique<QNL_Driver4WayMouseAction>(dictionary, control);
    case C::ShuttleMouse:
        return std::make_unique<QNL_DriverShuttleMouseAction>(dictionary, control);
    case C::JogMouse:
        return std::make_unique<QNL_DriverJogMouseAction>(dictionary, control);
    case C::ButtonSpecial:
        return std::make_unique<QNL_DriverButtonSpecialAction>(dictionary, control);
    // A subclass of the button special action that reports the same type, 0x105. No row of
    // kBaseClasses names it, so it is built only when an override of ClassForArchive chooses it.
    case C::VYR7kRBButtonSpecial:
        return std::make_unique<VYR7k_DriverRBButtonSpecialAction>(dictionary, control);
    case C::EncoderSpecial:
        return std::make_unique<QNL_DriverEncoderSpecialAction>(dictionary, control);
    case C::FourWaySpecial:
        return std::make_unique<QNL_Driver4WaySpecialAction>(dictionary, control);
    case C::ShuttleSpecial:
        return std::make_unique<QNL_DriverShuttleSpecialAction>(dictionary, control);
    case C::JogSpecial:
        return std::make_unique<QNL_DriverJogSpecialAction>(dictionary, control);
    // The only class here for a button's built-in procedures. The base answers None for 0x101 with
    // a mode other than 0, so this case too depends on an override.
    case C::VYR7kButtonBuiltInProcedural:
        return std::make_unique<VYR7k_DriverButtonBuiltInProceduralAction>(dictionary, control);
    case C::EncoderBuiltInProcedural:
        return std::make_unique<QNL_DriverEncoderBuiltInProceduralAction>(dictionary, control);
    case C::VYR7kEncoderBuiltInProcedural:
        return std::make_unique<VYR7k_DriverEncoderBuiltInProceduralAction>(dictionary, control);
    case C::FourWayBuiltInProcedural:
        return std::make_unique<QNL_Driver4WayBuiltInProceduralAction>(dictionary, control);
    case C::ShuttleBuiltInProcedural:
        return std::make_unique<QNL_DriverShuttleBuiltInProceduralAction>(dictionary, control);
    case C::ButtonEmulation:
        return std::make_unique<QNL_DriverButtonEmulationAction>(dictionary, control);
    case C::LCDEmulationDisplay:
        return std::make_unique<QNL_DriverLCDEmulationDisplayAction>(dictionary, control);
    // Has its own C++ type although it reports 0x100003, the same as LCDEmulationDisplay, so the
    // reported type does not tell the two apart.
    case C::TimecodeEmulationDisplay:
        return std::make_unique<QNL_DriverTimecodeEmulationDisplayAction>(dictionary, control);
    case C::EncoderEmulation:
        return std::make_unique<QNL_DriverEncoderEmulationAction>(dictionary, control);
    case C::JogEmulation:
        return std::make_unique<QNL_DriverJogEmulationAction>(dictionary, control);
    case C::FaderEmulation:
        return std::make_unique<QNL_DriverFaderEmulationAction>(dictionary, control);
    case C::LCDTextDisplay:
        return std::make_unique<QNL_DriverLCDTextDisplayAction>(dictionary, control);
    case C::LCDButtonDisplayText:
        return std::make_unique<QNL_DriverLCDButtonDisplayTextAction>(dictionary, control);
    case C::SpanloLCDButtonDisplayText:
        return std::make_unique<QNL_DriverSpanloLCDButtonDisplayTextAction>(dictionary, control);
    case C::FramoraLCDButtonDisplayText:
        return std::make_unique<QNL_DriverFramoraLCDButtonDisplayTextAction>(dictionary, control);
    case C::FramoraLCDButtonDisplayIcon:
        return std::make_unique<QNL_DriverFramoraLCDButtonDisplayIconAction>(dictionary, control);
    case C::LCDEncoderNameDisplay:
        return std::make_unique<QNL_DriverLCDEncoderNameDisplayAction>(dictionary, control);
    case C::VYR7kFramoraLCDDisplayButtonName:
        return std::make_unique<VYR7k_Driver_FramoraLCDDisplayButtonNameAction>(dictionary, control);
    case C::SpanloDisplayEncoderName:
        return std::make_unique<QNL_Driver_SpanloDisplayEncoderNameAction>(dictionary, control);
    case C::BuiltInLCDDisplay:
        return std::make_unique<QNL_DriverBuiltInLCDDisplayAction>(dictionary, control);
    case C::BuiltInTimecodeDisplay:
        return std::make_unique<QNL_DriverBuiltInTimecodeDisplayAction>(dictionary, control);
    // Takes None. Because of this default, compilers do not give their usual warning about an enum
    // value without a case, so a forgotten class shows up only as a control that does nothing.
    default:
        return nullptr;
    }
}
