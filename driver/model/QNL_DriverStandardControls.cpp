/*
 * Turns a numeric type code into a control or display object by looking it up in one of two
 * constant tables. Each table entry pairs a code with two ways of making its class: fresh from a
 * type and name, or from an archive dictionary. The create methods share one pattern: find the
 * maker, then call it, or answer null when no entry matches. The current factory is a single
 * registered instance, which QNL_DriverLayer fetches through ControlCreator() while building its
 * groups.
 */
#include "driver/model/QNL_DriverStandardControls.h"

#include "driver/model/QNL_Driver4WayControl.h"
#include "driver/model/QNL_DriverButtonControl.h"
#include "driver/model/QNL_DriverDisplayControl.h"
#include "driver/model/QNL_DriverEncoderControl.h"
#include "driver/model/QNL_DriverFaderControl.h"
#include "driver/model/QNL_DriverJogControl.h"
#include "driver/model/QNL_DriverShuttleControl.h"
#include "ipc/ArchiveKeys.h"
#include "platform/base/CurrentInstance.h"
#include "platform/plist/Plist.h"

#include <algorithm>

namespace {

using Current = platform::CurrentInstance<QNL_DriverStandardControls>;

// The control classes every surface shares, by control type code.
constexpr std::uint32_t kButtonType = 0;
constexpr std::uint32_t kEncoderType = 1;
constexpr std::uint32_t kFourWayType = 2;
constexpr std::uint32_t kShuttleType = 3;
constexpr std::uint32_t kJogType = 4;
// Codes 5 and 6 are left out of the control codes because the display table below uses them.
constexpr std::uint32_t kFaderType = 7;
constexpr std::uint32_t kJoystickType = 8;

// A new shared control class needs an entry here as well as a code, since lookup goes through this
// table alone.
const QNL_DriverControlMaker kSharedControls[] = {
    QNL_DriverControlMakerOf<QNL_DriverButtonControl>(kButtonType),
    QNL_DriverControlMakerOf<QNL_DriverEncoderControl>(kEncoderType),
    QNL_DriverControlMakerOf<QNL_Driver4WayControl>(kFourWayType),
    QNL_DriverControlMakerOf<QNL_DriverShuttleControl>(kShuttleType),
    QNL_DriverControlMakerOf<QNL_DriverJogControl>(kJogType),
    QNL_DriverControlMakerOf<QNL_DriverFaderControl>(kFaderType),
    QNL_DriverControlMakerOf<QNL_Driver_JoystickControl>(kJoystickType),
};

const QNL_DriverControlMaker* FindMaker(std::uint32_t type)
{
    return QNL_DriverFindMaker(kSharedControls, type);
}

// The display classes every surface shares: the LCD line and the timecode
// display.
constexpr std::uint32_t kLCDLineType = 5;
constexpr std::uint32_t kTimecodeType = 6;

// Kept apart from the controls so that a code resolves only in its own role:
// CreateControlFromType() with 5 finds no maker and answers null, while CreateDisplayFromType()
// with 5 makes the LCD line.
const QNL_DriverControlMaker kSharedDisplays[] = {
    QNL_DriverDisplayMakerOf<QNL_DriverLCDDisplayControl>(kLCDLineType),
    QNL_DriverDisplayMakerOf<QNL_DriverTimecodeDisplayControl>(kTimecodeType),
};

} // namespace

QNL_DriverStandardControls::~QNL_DriverStandardControls()
{
    Current::release(this);
}

// Callers must handle null, as QNL_DriverLayer does by leaving the position empty.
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
    // Read as a signed number and then converted, so an archived -1 becomes 4294967295, which
    // matches no entry in either table. An absent type stays distinct from type 0, which is the
    // button.
    const auto type = dictionary.number<std::int32_t>(archive_keys::control::kType);
    return type ? std::optional(std::uint32_t(*type)) : std::nullopt;
}

std::unique_ptr<QNL_DriverControl> QNL_DriverStandardControls::CreateControlFromType(
    std::uint32_t type, const char* name, const QNL_DriverControlPlace& p, bool respondsToMIDI)
{
    const QNL_DriverControlMaker* maker = FindMaker(type);
    // The type is handed on to the maker as well as being used to find it.
    return maker ? maker->fresh(type, name, p, respondsToMIDI) : nullptr;
}

std::unique_ptr<QNL_DriverControl> QNL_DriverStandardControls::CreateControlFromArchive(
    const platform::PlistDictionary& control, const QNL_DriverControlPlace& p, bool respondsToMIDI)
{
    const auto type = archivedType(control);
    // A dictionary without a type and one with an unknown type end the same way, with null.
    const QNL_DriverControlMaker* maker = type ? FindMaker(*type) : nullptr;
    return maker ? maker->archived(control, p, respondsToMIDI) : nullptr;
}

std::unique_ptr<QNL_DriverControl> QNL_DriverStandardControls::CreateDisplayFromType(std::uint32_t type,
                                                                                     const char* name,
                                                                                     const QNL_DriverControlPlace& p)
{
    const QNL_DriverControlMaker* maker = QNL_DriverFindMaker(kSharedDisplays, type);
    // Controls and displays share one maker signature that includes the respondsToMIDI argument.
    // Displays have no such flag to pass on, so it is always true here and in
    // CreateDisplayFromArchive().
    return maker ? maker->fresh(type, name, p, true) : nullptr;
}

std::unique_ptr<QNL_DriverControl> QNL_DriverStandardControls::CreateDisplayFromArchive(
    const platform::PlistDictionary& display, const QNL_DriverControlPlace& p)
{
    const auto type = archivedType(display);
    // The type is tested before it is dereferenced, so a display without one never reaches the
    // table.
    const QNL_DriverControlMaker* maker = type ? QNL_DriverFindMaker(kSharedDisplays, *type) : nullptr;
    return maker ? maker->archived(display, p, true) : nullptr;
}
