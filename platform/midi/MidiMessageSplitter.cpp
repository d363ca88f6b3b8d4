#include "platform/midi/MidiMessageSplitter.h"

namespace platform::midi {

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

MidiMessageSplitter::MidiMessageSplitter(Callback onMessage, Keep keep) : onMessage_(std::move(onMessage)), keep_(keep)
{
}

void MidiMessageSplitter::feed(std::span<const std::uint8_t> bytes)
{
    for (std::uint8_t b : bytes)
        feedByte(b);
}

// Gives out the pending message, or drops it when it is not whole and only
// whole messages are wanted.
void MidiMessageSplitter::emit(bool whole)
{
    if (!pending_.empty() && (whole || keep_ == Keep::Everything))
        onMessage_(pending_);
    pending_.clear();
    expected_ = 0;
}

void MidiMessageSplitter::emitByte(std::uint8_t byte, bool whole)
{
    if (whole || keep_ == Keep::Everything)
        onMessage_(Message { byte });
}

void MidiMessageSplitter::feedByte(std::uint8_t byte)
{
    if (byte >= 0xF8) { // real time: never interrupts anything
        emitByte(byte, true);
        return;
    }
    if (inSysex_) {
        if (byte < 0x80) {
            pending_.push_back(byte);
            if (pending_.size() >= kMaxSysexBytes) {
                emit(false);
                inSysex_ = false;
            }
            return;
        }
        inSysex_ = false;
        if (byte == 0xF7) {
            pending_.push_back(byte);
            emit(true);
            return;
        }
        emit(false); // cut short by a new status
    }
    if (byte >= 0x80) {
        emit(false); // an unfinished channel message
        if (byte == 0xF7) { // stray end of exclusive
            emitByte(byte, false);
            return;
        }
        runningStatus_ = byte < 0xF0 ? byte : 0; // system messages cancel running status
        pending_.push_back(byte);
        expected_ = messageLength(byte);
        if (byte == 0xF0)
            inSysex_ = true;
        else if (expected_ == 1)
            emit(true);
        return;
    }
    if (pending_.empty()) {
        if (runningStatus_ == 0) {
            emitByte(byte, false); // a data byte that belongs to no message
            return;
        }
        pending_.push_back(runningStatus_);
        expected_ = messageLength(runningStatus_);
    }
    pending_.push_back(byte);
    if (pending_.size() >= expected_)
        emit(true);
}

} // namespace platform::midi
