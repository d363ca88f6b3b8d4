#include "driver/model/QNL_DriverStandardControls.h"

#include "driver/model/QNL_DriverButtonControl.h"
#include "ipc/ArchiveKeys.h"
#include "platform/base/CurrentInstance.h"
#include "platform/plist/Plist.h"

namespace {

using Current = platform::CurrentInstance<QNL_DriverStandardControls>;

// The button, the one class of the shared codes (0, 1, 2, 3, 4, 7, 8) built
// so far; the continuous controls and the displays give none until their
// classes exist.
constexpr std::uint32_t kButtonType = 0;

} // namespace

QNL_DriverStandardControls::~QNL_DriverStandardControls()
{
    Current::release(this);
}

QNL_DriverStandardControls* QNL_DriverStandardControls::ControlCreator()
{
    return Current::get();
}

void QNL_DriverStandardControls::setControlCreator(QNL_DriverStandardControls* factory)
{
    Current::set(factory);
}

std::optional<std::uint32_t> QNL_DriverStandardControls::archivedType(const platform::PlistDictionary& dictionary)
{
    const auto type = dictionary.number<std::int32_t>(archive_keys::control::kType);
    return type ? std::optional(std::uint32_t(*type)) : std::nullopt;
}

std::unique_ptr<QNL_DriverControl> QNL_DriverStandardControls::CreateControlFromType(
    std::uint32_t type, const char* name, const QNL_DriverControlPlace& p, bool respondsToMIDI)
{
    if (type == kButtonType)
        return std::make_unique<QNL_DriverButtonControl>(type, name, p.model, p.keyset, p.layer, p.group, p.index,
                                                         respondsToMIDI);
    return nullptr;
}

std::unique_ptr<QNL_DriverControl> QNL_DriverStandardControls::CreateControlFromArchive(
    const platform::PlistDictionary& control, const QNL_DriverControlPlace& p, bool respondsToMIDI)
{
    if (archivedType(control) == kButtonType)
        return std::make_unique<QNL_DriverButtonControl>(control, p.model, p.keyset, p.layer, p.group, p.index,
                                                         respondsToMIDI);
    return nullptr;
}

std::unique_ptr<QNL_DriverControl> QNL_DriverStandardControls::CreateDisplayFromType(std::uint32_t, const char*,
                                                                                     const QNL_DriverControlPlace&)
{
    // The LCD line (5) and the timecode display (6) come with the display
    // classes.
    return nullptr;
}

std::unique_ptr<QNL_DriverControl> QNL_DriverStandardControls::CreateDisplayFromArchive(
    const platform::PlistDictionary&, const QNL_DriverControlPlace&)
{
    return nullptr;
}
