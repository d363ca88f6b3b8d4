#include "driver/model/VYR7k_DriverStandardControls.h"

#include "driver/model/QNL_DriverControl.h"
#include "platform/plist/Plist.h"

namespace {

// The console's own control codes; their classes (the touch sensor for
// type 0 in the fader touch group, the multi-colour button, the panel's
// LCD button) are not built yet, so these positions stay empty.
constexpr std::uint32_t kButtonType = 0;
constexpr std::uint32_t kMultiColorButtonType = 9;
constexpr std::uint32_t kFramoraLCDButtonType = 13;

bool IsOwnCode(std::uint32_t type, std::uint32_t group)
{
    return type == kFramoraLCDButtonType || type == kMultiColorButtonType
        || (type == kButtonType && group == VYR7k_DriverStandardControls::kFaderTouchGroup);
}

} // namespace

VYR7k_DriverStandardControls::VYR7k_DriverStandardControls()
{
    setControlCreator(this);
}

std::unique_ptr<QNL_DriverControl> VYR7k_DriverStandardControls::CreateControlFromType(
    std::uint32_t type, const char* name, const QNL_DriverControlPlace& place, bool respondsToMIDI)
{
    if (IsOwnCode(type, place.group))
        return nullptr;
    return QNL_DriverStandardControls::CreateControlFromType(type, name, place, respondsToMIDI);
}

std::unique_ptr<QNL_DriverControl> VYR7k_DriverStandardControls::CreateControlFromArchive(
    const platform::PlistDictionary& control, const QNL_DriverControlPlace& place, bool respondsToMIDI)
{
    const auto type = archivedType(control);
    if (!type || IsOwnCode(*type, place.group))
        return nullptr;
    return QNL_DriverStandardControls::CreateControlFromArchive(control, place, respondsToMIDI);
}
