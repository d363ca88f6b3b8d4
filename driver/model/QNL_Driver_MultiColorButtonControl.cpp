/*
 * Turns the button's value into one of two stored colours and sends that colour as a lamp value.
 * Colours are stored as given and limited to the valid range only in LampValueOfColor(), so the
 * getters can return a number outside it. The setters redraw through the virtual Display(), so a
 * derived class's condition for drawing applies to colour changes too.
 */
#include "driver/model/QNL_Driver_MultiColorButtonControl.h"

#include "driver/actions/QNL_Driver_Constants.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

#include <algorithm>

namespace {

// Room for one lamp message.
constexpr std::uint32_t kLampMessageBytes = 256;

} // namespace

QNL_Driver_MultiColorButtonControl::QNL_Driver_MultiColorButtonControl(std::uint32_t type, const char* name,
                                                                       QNL_DriverModelData* model,
                                                                       QNL_DriverKeyset* keyset,
                                                                       QNL_DriverLayer* layer, unsigned group,
                                                                       unsigned index, bool respondsToMIDI)
    : QNL_DriverButtonControl(type, name, model, keyset, layer, group, index, respondsToMIDI)
{
}

QNL_Driver_MultiColorButtonControl::QNL_Driver_MultiColorButtonControl(const platform::PlistDictionary& archive,
                                                                       QNL_DriverModelData* model,
                                                                       QNL_DriverKeyset* keyset,
                                                                       QNL_DriverLayer* layer, unsigned group,
                                                                       unsigned index, bool respondsToMIDI)
    : QNL_DriverButtonControl(archive, model, keyset, layer, group, index, respondsToMIDI)
{
    namespace keys = archive_keys::control;
    // Without an on colour both colours stay kNoColor, even if the archive holds an off colour.
    const auto on = archive.number<std::int32_t>(keys::kColor);
    if (!on)
        return;
    onColor_ = *on;
    if (const auto off = archive.number<std::int32_t>(keys::kOffColor))
        offColor_ = *off;
}

int QNL_Driver_MultiColorButtonControl::LampValueOfColor(int color)
{
    // The range check comes before the shift, as a negative number would set bits far above the
    // two nibbles. Colour 3 gives 0x33; -1 and 9 both become 7 and give 0x77.
    const int c = color >= 0 && color <= kNoColor ? color : kNoColor;
    return c | (c << 4);
}

void QNL_Driver_MultiColorButtonControl::Display()
{
    QNL_Driver_Constants* constants = QNL_Driver_Constants::DriverConstants();
    if (!constants)
        return;
    std::uint8_t message[kLampMessageBytes];
    std::uint32_t length = 0;
    const int color = Value() != 0 ? onColor_ : offColor_;
    // The reported length is capped at the buffer size, so the span cannot reach past the message
    // array.
    if (constants->ControlAndGroupToOutgoingMIDIMessage(GroupIndex(), ControlIndex(), LampValueOfColor(color), message,
                                                        &length, true))
        SendToSurface(std::span(message, std::min(length, kLampMessageBytes)));
}

bool QNL_Driver_MultiColorButtonControl::SetOnColor(std::uint32_t color)
{
    // A number too large for an int turns negative here and is later shown as no colour.
    onColor_ = static_cast<int>(color);
    // While the button is off the new colour is only stored, and it appears with the first
    // Display() after the value becomes non-zero.
    if (Value() != 0)
        Display();
    return true;
}

bool QNL_Driver_MultiColorButtonControl::SetOffColor(std::uint32_t color)
{
    offColor_ = static_cast<int>(color);
    // The opposite test to SetOnColor(), so for a given value just one of the two setters redraws.
    // The result is true whether or not a redraw happened.
    if (Value() == 0)
        Display();
    return true;
}
