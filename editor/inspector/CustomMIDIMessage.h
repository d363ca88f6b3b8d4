// CustomMIDIMessage: the rules by which the MIDI page turns its controls
// (status pop-up, channel, two data bytes with their follows-value boxes)
// into the bytes of a custom MIDI message, and a stored message back into
// those controls.
//
// The page clamps what it stores: the channel to 1-16 and each data byte
// to 0-127, so a typed 241 stores 127 (never the value placeholder 0xF1)
// and a channel of 17 never spills into the status nibble.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace editor::inspector {

// What the page's custom-message controls show.
struct CustomMIDIFields {
    std::uint8_t status = 0x80; // tag of the pop-up item: status with channel bits 0
    std::int32_t channel = 1;   // shown 1 to 16
    std::int32_t data1 = 0;
    bool data1FollowsValue = false;
    std::int32_t data2 = 0;
    bool data2FollowsValue = false;
    bool operator==(const CustomMIDIFields&) const = default;
};

struct CustomMIDIBytes {
    std::array<std::uint8_t, 3> bytes {};
    std::uint32_t size = 0;
    std::span<const std::uint8_t> span() const { return {bytes.data(), size}; }
};

// Which of the custom controls a message of `message` shows and enables.
struct CustomMIDILayout {
    bool channelAndDataShown = false; // hidden for one-byte messages
    bool data2Shown = false;          // three-byte messages only
    bool data1Enabled = false;        // off while byte 1 follows the value
    bool data2Enabled = false;
    bool operator==(const CustomMIDILayout&) const = default;
};

// Statuses above 0xF2 are one byte; program change and channel pressure
// two; every other channel message three.
std::uint32_t customMessageLength(std::uint8_t status);

// The message of the controls, channel and data clamped.
CustomMIDIBytes buildCustomMIDIMessage(const CustomMIDIFields& fields);

// The controls after reading `message` back: a three-byte message sets
// everything; two bytes keep the second data byte's controls; one byte
// sets only the status; any other length shows status 0x80, channel 1 and
// data 0. A data byte 0xF1 ticks its box and keeps the field's value.
CustomMIDIFields fieldsForCustomMIDIMessage(std::span<const std::uint8_t> message, CustomMIDIFields shown);

CustomMIDILayout layoutForCustomMIDIMessage(std::span<const std::uint8_t> message);

} // namespace editor::inspector
