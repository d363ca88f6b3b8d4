/*
 * Keeps a ring's colour and brightness and sends each through one shared routine, which asks the
 * driver constants for the bytes and passes them to the control's surface gate. The setters store
 * first and send only on request, so a value set while the control is off the surface is shown by
 * the next Display(). The sensitivity table is separate from this state and is reached through a
 * static lookup.
 */
#include "driver/model/QNL_Driver4WayControl.h"

#include "driver/actions/QNL_Driver_Constants.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

#include <algorithm>

// The index is the sensitivity itself, so the order matters. Entry 50 is 0.0166667 + 0.316667 *
// 0.25 = 0.0958333. The square makes the steps shrink towards the fast end: 0 to 1 takes off about
// 0.0063 s, 99 to 100 about 0.00003 s.
const std::array<double, QNL_Driver4WayControl::kMaxSensitivity + 1> k4WayControlSensitivityIntervals = {
    0.333333, 0.327032, 0.320793, 0.314618, 0.308507, 0.302458,
    0.296473, 0.290552, 0.284693, 0.278898, 0.273167, 0.267498,
    0.261893, 0.256352, 0.250873, 0.245458, 0.240107, 0.234818,
    0.229593, 0.224432, 0.219333, 0.214298, 0.209327, 0.204418,
    0.199573, 0.194792, 0.190073, 0.185418, 0.180827, 0.176298,
    0.171833, 0.167432, 0.163093, 0.158818, 0.154607, 0.150458,
    0.146373, 0.142352, 0.138393, 0.134498, 0.130667, 0.126898,
    0.123193, 0.119552, 0.115973, 0.112458, 0.109007, 0.105618,
    0.102293, 0.0990317, 0.0958333, 0.0926983, 0.0896267, 0.0866183,
    0.0836733, 0.0807917, 0.0779733, 0.0752183, 0.0725267, 0.0698983,
    0.0673333, 0.0648317, 0.0623933, 0.0600183, 0.0577067, 0.0554583,
    0.0532733, 0.0511517, 0.0490933, 0.0470983, 0.0451667, 0.0432983,
    0.0414933, 0.0397517, 0.0380733, 0.0364583, 0.0349067, 0.0334183,
    0.0319933, 0.0306317, 0.0293333, 0.0280983, 0.0269267, 0.0258183,
    0.0247733, 0.0237917, 0.0228733, 0.0220183, 0.0212267, 0.0204983,
    0.0198333, 0.0192317, 0.0186933, 0.0182183, 0.0178067, 0.0174583,
    0.0171733, 0.0169517, 0.0167933, 0.0166983, 0.0166667,
};

namespace {

// Room for one ring message.
constexpr std::uint32_t kRingMessageBytes = 64;

} // namespace

QNL_Driver4WayControl::QNL_Driver4WayControl(std::uint32_t type, const char* name, QNL_DriverModelData* model,
                                             QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                             unsigned index, bool respondsToMIDI)
    : QNL_DriverContinuousControl(type, name, model, keyset, layer, group, index, respondsToMIDI)
{
}

QNL_Driver4WayControl::QNL_Driver4WayControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                                             QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                             unsigned index, bool respondsToMIDI)
    : QNL_DriverContinuousControl(archive, model, keyset, layer, group, index, respondsToMIDI)
{
    namespace keys = archive_keys::control;
    // The number is read as signed and cast back, which keeps the bit pattern: -1 becomes
    // 0xFFFFFFFF. Without the key the member's initial value stands.
    if (const auto color = archive.number<std::int32_t>(keys::kColor))
        color_ = std::uint32_t(*color);
    if (const auto brightness = archive.number<std::int32_t>(keys::kBrightness))
        brightness_ = std::uint32_t(*brightness);
}

void QNL_Driver4WayControl::Display()
{
    SendColor();
    SendBrightness();
}

void QNL_Driver4WayControl::SetColor(std::uint32_t color, bool send)
{
    color_ = color;
    if (send)
        SendColor();
}

void QNL_Driver4WayControl::SetBrightness(std::uint32_t brightness, bool send)
{
    brightness_ = brightness;
    if (send)
        SendBrightness();
}

void QNL_Driver4WayControl::SendColor()
{
    SendRingMessage(&QNL_Driver_Constants::GetTrackballColorMessage, color_);
}

void QNL_Driver4WayControl::SendBrightness()
{
    SendRingMessage(&QNL_Driver_Constants::GetTrackballBrightnessMessage, brightness_);
}

// Takes the builder as a member pointer, so both ring messages share one set of checks. Without
// driver constants nothing is sent.
void QNL_Driver4WayControl::SendRingMessage(RingMessage build, std::uint32_t value)
{
    QNL_Driver_Constants* constants = QNL_Driver_Constants::DriverConstants();
    if (!constants)
        return;
    std::uint8_t message[kRingMessageBytes];
    // The length goes in as the room in the buffer and is read back as the message size. The cap
    // below keeps the span inside the buffer whatever comes back.
    std::uint32_t length = kRingMessageBytes;
    if ((constants->*build)(ControlIndex(), value, message, &length) && length != 0)
        SendToSurface(std::span(message, std::min(length, kRingMessageBytes)));
}

double QNL_Driver4WayControl::TimeIntervalFromSensitivity(int sensitivity)
{
    // The table has one entry more than the maximum, so 100 is a valid index; -5 reads entry 0 and
    // 250 reads entry 100.
    return k4WayControlSensitivityIntervals[std::clamp(sensitivity, 0, kMaxSensitivity)];
}
