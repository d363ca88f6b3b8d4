#include "driver/actions/VYR7k_DriverStandardActions.h"

#include "driver/model/QNL_DriverControl.h"
#include "platform/plist/Plist.h"

namespace {

using C = QNL_DriverActionClass;

// Columns: action type code, class; the codes this surface serves alone.
struct CodeClass {
    std::int32_t code;
    C actionClass;
};
constexpr CodeClass kModelClasses[] = {
    { 0x201, C::VYR7kEncoderBuiltInProcedural },
    { 0x101001, C::FramoraLCDButtonDisplayText },
    { 0x101007, C::FramoraLCDButtonDisplayIcon },
    { 0x101100, C::VYR7kFramoraLCDDisplayButtonName },
};

constexpr std::int32_t kButtonBuiltInCommand = 0x101;
constexpr std::int32_t kButtonSpecial = 0x105;
// "Mode" of a button built-in command that runs a procedure; any other mode
// is a keystroke, archived like a key sequence.
constexpr std::int32_t kProcedureMode = 1;
// The groups of the R1-R3 and B1-B3 buttons.
constexpr unsigned kRButtonGroup = 9, kBButtonGroup = 10;

} // namespace

VYR7k_DriverStandardActions::VYR7k_DriverStandardActions()
{
    setActionCreator(this);
}

QNL_DriverActionClass VYR7k_DriverStandardActions::ClassForArchive(const platform::PlistDictionary& dictionary,
                                                                   const QNL_DriverControl* control) const
{
    const auto code = actionTypeCode(dictionary);
    if (!code)
        return C::None;
    if (*code == kButtonBuiltInCommand) {
        const auto m = mode(dictionary);
        if (!m)
            return C::None;
        return *m == kProcedureMode ? C::VYR7kButtonBuiltInProcedural : C::ButtonKeySequence;
    }
    if (*code == kButtonSpecial) {
        const unsigned group = control ? control->GroupIndex() : 0;
        return group == kRButtonGroup || group == kBButtonGroup ? C::VYR7kRBButtonSpecial : C::ButtonSpecial;
    }
    for (const CodeClass& row : kModelClasses)
        if (row.code == *code)
            return row.actionClass;
    return QNL_DriverStandardActions::ClassForArchive(dictionary, control);
}
