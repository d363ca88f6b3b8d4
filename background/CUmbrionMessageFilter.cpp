/*
 * Cuts a chunk into messages and copies onward those that change a remembered lamp, digit or
 * decimal-point state. Filter takes the messages one by one, Passes recognises the command, and
 * the method for that command compares it with the stored bytes and updates them. The memory lasts
 * from one Filter call to the next until Initialize resets it. Commands too short for their
 * arguments pass without being remembered.
 */
#include "background/CUmbrionMessageFilter.h"

#include <algorithm>
#include <cstring>

namespace {

// Lamp commands: BF 12 s (lamp on) and BF 13 s (lamp off) for switch s.
constexpr std::uint8_t kLampStatus = 0xBF;
constexpr std::uint8_t kLampOnController = 0x12;
constexpr std::uint8_t kLampOffController = 0x13;

// Main-unit system exclusive: F0 15 25 command ...
constexpr std::uint8_t kSysExHeader[] = { 0xF0, 0x15, 0x25 };
constexpr std::size_t kCommandAt = 3;
constexpr std::size_t kArgumentsAt = 4;
constexpr std::uint8_t kSetLampCommand = 0x42;   // switch, state
constexpr std::uint8_t kWriteDigitsCommand = 0x49; // eight digits
constexpr std::uint8_t kWriteDPCommand = 0x4A;   // two bytes

// MIDI data bytes end at 7F, so no valid value equals this and the first command for each item
// passes.
constexpr std::uint8_t kUnknown = 0xFF;

// Switches with a lamp: 0-7, 15-20, 25-29, 32-39 and 56-60.
constexpr std::array<bool, CUmbrionMessageFilter::kMiscSwitchCount> sMiscSwitchRespondsToMIDI = [] {
    std::array<bool, CUmbrionMessageFilter::kMiscSwitchCount> table {};
    // Both ends are included: { 15, 20 } marks six switches and leaves 21 to 24 false. The last
    // number, 60, is also the table's last index.
    constexpr std::pair<int, int> kLit[] = { { 0, 7 }, { 15, 20 }, { 25, 29 }, { 32, 39 }, { 56, 60 } };
    for (auto [first, last] : kLit) {
        for (int number = first; number <= last; ++number)
            table[static_cast<std::size_t>(number)] = true;
    }
    return table;
}();

// Copies the bytes of `message` that differ from `remembered` into it;
// true when any differed.
bool rememberChanges(std::span<std::uint8_t> remembered, const std::uint8_t* message)
{
    bool changed = false;
    // No early exit at the first difference, as the later bytes must be remembered too. `message`
    // must hold at least as many bytes as `remembered`; the callers check this.
    for (std::size_t at = 0; at < remembered.size(); ++at) {
        if (message[at] != remembered[at]) {
            remembered[at] = message[at];
            changed = true;
        }
    }
    return changed;
}

} // namespace

CUmbrionMessageFilter::CUmbrionMessageFilter() { Initialize(); }

void CUmbrionMessageFilter::Initialize()
{
    // Zero would not do as a start value: it is the state of a lamp that is off, so a first "off"
    // command would be dropped.
    miscSwitchStates_.fill(kUnknown);
    digits_.fill(kUnknown);
    decimalPoints_.fill(kUnknown);
}

std::span<const bool, CUmbrionMessageFilter::kMiscSwitchCount> CUmbrionMessageFilter::MiscSwitchRespondsToMIDI()
{
    return sMiscSwitchRespondsToMIDI;
}

// `output` needs room for `length` bytes, the most that can pass. Returns the number written, 0
// when every message was dropped.
long CUmbrionMessageFilter::Filter(const std::uint8_t* input, long length, std::uint8_t* output)
{
    long written = 0;
    const std::uint8_t* rest = input;
    long remaining = length;
    const std::uint8_t* message = nullptr;
    long size = 0;
    while (NextMessage(rest, remaining, message, size)) {
        if (Passes(message, size)) {
            std::memcpy(output + written, message, static_cast<std::size_t>(size));
            written += size;
        }
        // Counts from `rest`, not from `message`, to include bytes before the message: with 10
        // remaining, a message of 3 at offset 2 leaves 5.
        remaining -= (message + size) - rest;
        rest = message + size;
    }
    return written;
}

bool CUmbrionMessageFilter::Passes(const std::uint8_t* message, long length)
{
    if (length == 3 && message[0] == kLampStatus
        && (message[1] == kLampOnController || message[1] == kLampOffController))
        return FilterMiscSwitch(message[2], message[1] == kLampOnController ? 1 : 0);
    // The length test comes first because it guards both the three-byte comparison and the read of
    // the command byte at index 3.
    if (length <= static_cast<long>(kCommandAt)
        || !std::equal(std::begin(kSysExHeader), std::end(kSysExHeader), message))
        return true;
    switch (message[kCommandAt]) {
    case kSetLampCommand:
        if (length < static_cast<long>(kArgumentsAt + 2))
            return true;
        // Both lamp forms share one memory: after F0 15 25 42 05 01 has set switch 5 to 1, BF 12
        // 05 is dropped as no change.
        return FilterMiscSwitch(message[kArgumentsAt], message[kArgumentsAt + 1]);
    case kWriteDigitsCommand:
        return FilterWriteDigitsCommand(message, length);
    case kWriteDPCommand:
        return FilterWriteDPCommand(message, length);
    default:
        return true;
    }
}

bool CUmbrionMessageFilter::FilterMiscSwitch(std::uint8_t switchNumber, std::uint8_t state)
{
    // Numbers beyond the table pass unremembered, whereas known switches without a lamp are
    // dropped whatever their state.
    if (switchNumber >= kMiscSwitchCount)
        return true;
    if (!sMiscSwitchRespondsToMIDI[switchNumber])
        return false;
    const bool changed = miscSwitchStates_[switchNumber] != state;
    miscSwitchStates_[switchNumber] = state;
    return changed;
}

bool CUmbrionMessageFilter::FilterWriteDigitsCommand(const std::uint8_t* message, long length)
{
    // Eight digits after four leading bytes need at least 12 bytes. One changed digit lets the
    // whole command through.
    if (length < static_cast<long>(kArgumentsAt + kDigitCount))
        return true;
    return rememberChanges(digits_, message + kArgumentsAt);
}

bool CUmbrionMessageFilter::FilterWriteDPCommand(const std::uint8_t* message, long length)
{
    if (length < static_cast<long>(kArgumentsAt + kDecimalPointCount))
        return true;
    return rememberChanges(decimalPoints_, message + kArgumentsAt);
}
