/*
 * Decides which class is made for a control or display type code. Each of the four creation
 * methods first looks for a maker of this console and calls its fresh or archived function;
 * without one, the call goes on to the base class with the same arguments. Controls and displays
 * use separate tables, and for controls the group can matter as well as the type. The archive
 * methods must read the type from the dictionary before they can choose.
 */
#include "driver/model/VYR7k_DriverStandardControls.h"

#include "driver/model/QNL_DriverDisplayControl.h"
#include "driver/model/QNL_DriverTouchSenseControl.h"
#include "driver/model/QNL_Driver_LCDButtonDisplayControl.h"
#include "driver/model/QNL_Driver_FramoraLCDButtonControl.h"
#include "driver/model/QNL_Driver_MultiColorButtonControl.h"
#include "platform/plist/Plist.h"

namespace {

constexpr std::uint32_t kButtonType = 0;
constexpr std::uint32_t kMultiColorButtonType = 9;
constexpr std::uint32_t kFramoraLCDButtonType = 13;

// Type 0 is left out because its class depends on the group; ConsoleMaker() tests for it before it
// searches this table.
const QNL_DriverControlMaker kConsoleControls[] = {
    QNL_DriverControlMakerOf<QNL_Driver_MultiColorButtonControl>(kMultiColorButtonType),
    QNL_DriverControlMakerOf<QNL_Driver_FramoraLCDButtonControl>(kFramoraLCDButtonType),
};
// A button in the fader touch group is its fader's touch sensor.
constexpr QNL_DriverControlMaker kTouchSensor = QNL_DriverControlMakerOf<QNL_DriverTouchSenseControl>(kButtonType);

// The console's own class for the code in the group, or null for the
// base's.
const QNL_DriverControlMaker* ConsoleMaker(std::uint32_t type, std::uint32_t group)
{
    // Type 0 in group 20 gives the touch sensor, type 0 in group 5 is not in the table and goes to
    // the base, and type 9 in group 20 is still a multi-colour button.
    if (type == kButtonType && group == VYR7k_DriverStandardControls::kFaderTouchGroup)
        return &kTouchSensor;
    return QNL_DriverFindMaker(kConsoleControls, type);
}

constexpr std::uint32_t kLCDButtonDisplayType = 10;
constexpr std::uint32_t kFramoraLCDButtonDisplayType = 11;
constexpr std::uint32_t kFramoraLCDLineType = 12;

const QNL_DriverControlMaker kConsoleDisplays[] = {
    QNL_DriverDisplayMakerOf<QNL_Driver_LCDButtonDisplayControl>(kLCDButtonDisplayType),
    QNL_DriverDisplayMakerOf<QNL_Driver_FramoraLCDButtonDisplayControl>(kFramoraLCDButtonDisplayType),
    QNL_DriverDisplayMakerOf<QNL_Driver_FramoraLCDDisplayControl>(kFramoraLCDLineType),
};

} // namespace

VYR7k_DriverStandardControls::VYR7k_DriverStandardControls()
{
    setControlCreator(this);
}

std::unique_ptr<QNL_DriverControl> VYR7k_DriverStandardControls::CreateControlFromType(
    std::uint32_t type, const char* name, const QNL_DriverControlPlace& place, bool respondsToMIDI)
{
    if (const QNL_DriverControlMaker* maker = ConsoleMaker(type, place.group))
        return maker->fresh(type, name, place, respondsToMIDI);
    return QNL_DriverStandardControls::CreateControlFromType(type, name, place, respondsToMIDI);
}

std::unique_ptr<QNL_DriverControl> VYR7k_DriverStandardControls::CreateControlFromArchive(
    const platform::PlistDictionary& control, const QNL_DriverControlPlace& place, bool respondsToMIDI)
{
    const auto type = archivedType(control);
    // A dictionary without a type gives null, not a default control, so callers must cope with a
    // missing one.
    if (!type)
        return nullptr;
    if (const QNL_DriverControlMaker* maker = ConsoleMaker(*type, place.group))
        return maker->archived(control, place, respondsToMIDI);
    return QNL_DriverStandardControls::CreateControlFromArchive(control, place, respondsToMIDI);
}

std::unique_ptr<QNL_DriverControl> VYR7k_DriverStandardControls::CreateDisplayFromType(
    std::uint32_t type, const char* name, const QNL_DriverControlPlace& place)
{
    // Displays are matched by type alone, whatever their group. The last argument is the maker's
    // respondsToMIDI, which the display methods do not take, so it is fixed to true.
    if (const QNL_DriverControlMaker* maker = QNL_DriverFindMaker(kConsoleDisplays, type))
        return maker->fresh(type, name, place, true);
    return QNL_DriverStandardControls::CreateDisplayFromType(type, name, place);
}

std::unique_ptr<QNL_DriverControl> VYR7k_DriverStandardControls::CreateDisplayFromArchive(
    const platform::PlistDictionary& display, const QNL_DriverControlPlace& place)
{
    const auto type = archivedType(display);
    if (!type)
        return nullptr;
    if (const QNL_DriverControlMaker* maker = QNL_DriverFindMaker(kConsoleDisplays, *type))
        return maker->archived(display, place, true);
    return QNL_DriverStandardControls::CreateDisplayFromArchive(display, place);
}
