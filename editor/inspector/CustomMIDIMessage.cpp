/*
 * Converts between the MIDI page's control values and the bytes of a custom message. The status
 * alone decides the length when building, while the stored length decides which controls change
 * when reading back. The layout is worked out separately from the same bytes.
 */
#include "editor/inspector/CustomMIDIMessage.h"

#include "editor/inspector/InspectorPageTable.h"
#include "editor/model/QNLMIDIAction.h"

namespace editor::inspector {

namespace {

std::uint8_t dataByte(std::int32_t value, bool followsValue)
{
    return followsValue ? kMIDIValuePlaceholder : std::uint8_t(kMIDIDataRange.clamp(value));
}

// setData1EditorsValue: / setData2EditorsValue:.
void showDataByte(std::uint8_t byte, std::int32_t& value, bool& followsValue)
{
    followsValue = byte == kMIDIValuePlaceholder;
    if (!followsValue)
        value = kMIDIDataRange.clamp(byte);
}

} // namespace

std::uint32_t customMessageLength(std::uint8_t status)
{
    if (status > 0xF2)
        return 1;
    // The comparison is exact, so the status must arrive with its channel bits 0: 0xC0 gives 2,
    // but 0xC3 would give 3.
    return status == 0xC0 || status == 0xD0 ? 2 : 3;
}

CustomMIDIBytes buildCustomMIDIMessage(const CustomMIDIFields& fields)
{
    CustomMIDIBytes out;
    out.size = customMessageLength(fields.status);
    // Here the low nibble belongs to the status itself, so no channel is merged in: 0xF8 stays
    // 0xF8.
    if (out.size == 1) {
        out.bytes[0] = fields.status;
        return out;
    }
    // Channels count from 1 on the page and from 0 in the byte: status 0x90 with channel 3 gives
    // 0x92.
    out.bytes[0] = std::uint8_t((fields.status & 0xF0) | (kMIDIChannelRange.clamp(fields.channel) - 1));
    out.bytes[1] = dataByte(fields.data1, fields.data1FollowsValue);
    if (out.size == 3)
        out.bytes[2] = dataByte(fields.data2, fields.data2FollowsValue);
    return out;
}

CustomMIDIFields fieldsForCustomMIDIMessage(std::span<const std::uint8_t> message, CustomMIDIFields shown)
{
    switch (message.size()) {
    case 3:
        showDataByte(message[2], shown.data2, shown.data2FollowsValue);
        [[fallthrough]];
    case 2:
        // Three-byte messages fall through to here too. 0x92 splits into status 0x90 and channel
        // 3.
        shown.status = message[0] & 0xF0;
        shown.channel = (message[0] & 0x0F) + 1;
        showDataByte(message[1], shown.data1, shown.data1FollowsValue);
        return shown;
    case 1:
        shown.status = message[0];
        return shown;
    default:
        shown.status = 0x80;
        shown.channel = 1;
        shown.data1 = shown.data2 = 0;
        shown.data1FollowsValue = shown.data2FollowsValue = false;
        return shown;
    }
}

CustomMIDILayout layoutForCustomMIDIMessage(std::span<const std::uint8_t> message)
{
    const auto n = message.size();
    CustomMIDILayout layout;
    layout.channelAndDataShown = n != 1;
    layout.data2Shown = n == 3;
    // The length test must come first, as it keeps message[1] from being read in a shorter
    // message.
    layout.data1Enabled = n >= 2 && message[1] != kMIDIValuePlaceholder;
    layout.data2Enabled = n == 3 && message[2] != kMIDIValuePlaceholder;
    return layout;
}

} // namespace editor::inspector
