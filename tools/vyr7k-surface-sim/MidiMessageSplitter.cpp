#include "tools/vyr7k-surface-sim/MidiMessageSplitter.h"

namespace surfacesim {

namespace {

// Length of a message by its status byte (0 for F0, which runs to F7).
std::size_t messageLength(std::uint8_t status)
{
    if (status < 0xF0) {
        const std::uint8_t kind = status & 0xF0;
        return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
    }
    switch (status) {
    case 0xF0: return 0;
    case 0xF1:
    case 0xF3: return 2;
    case 0xF2: return 3;
    default: return 1;
    }
}

} // namespace

MidiMessageSplitter::MidiMessageSplitter(Callback onMessage) : onMessage_(std::move(onMessage)) {}

void MidiMessageSplitter::feed(std::span<const std::uint8_t> bytes)
{
    for (std::uint8_t b : bytes)
        feedByte(b);
}

void MidiMessageSplitter::emit()
{
    if (!pending_.empty())
        onMessage_(pending_);
    pending_.clear();
    expected_ = 0;
}

void MidiMessageSplitter::feedByte(std::uint8_t byte)
{
    if (byte >= 0xF8) { // real time: never interrupts anything
        onMessage_(Message { byte });
        return;
    }
    if (inSysex_) {
        if (byte < 0x80) {
            pending_.push_back(byte);
            if (pending_.size() >= kMaxSysexBytes) {
                emit();
                inSysex_ = false;
            }
            return;
        }
        inSysex_ = false;
        if (byte == 0xF7) {
            pending_.push_back(byte);
            emit();
            return;
        }
        emit(); // cut short by a new status
    }
    if (byte >= 0x80) {
        emit(); // an unfinished channel message is given out as it is
        if (byte == 0xF7) { // stray end of exclusive
            onMessage_(Message { byte });
            return;
        }
        runningStatus_ = byte < 0xF0 ? byte : 0; // system messages cancel running status
        pending_.push_back(byte);
        expected_ = messageLength(byte);
        if (byte == 0xF0)
            inSysex_ = true;
        else if (expected_ == 1)
            emit();
        return;
    }
    if (pending_.empty()) {
        if (runningStatus_ == 0) {
            onMessage_(Message { byte });
            return;
        }
        pending_.push_back(runningStatus_);
        expected_ = messageLength(runningStatus_);
    }
    pending_.push_back(byte);
    if (pending_.size() >= expected_)
        emit();
}

} // namespace surfacesim
