// MidiMessageSplitter: cuts a MIDI byte stream into messages.
//
// The stream comes from a peer and may be anything: bytes can arrive one at
// a time or in any chunks. System-exclusive messages run from F0 to F7 (a
// status byte other than a real-time one ends an unterminated message
// early; a message longer than the cap is cut there). Channel messages take
// their length from the status byte and may use running status, which the
// splitter expands: every message it gives out starts with its status.
// Real-time bytes (F8-FF) are messages of their own, also inside a
// system-exclusive or channel message.
//
// What does not make a whole message (a data byte without a status to run
// on, a stray F7, a message cut short by another status or by the cap) is
// given out as it stands with Keep::Everything, for a log of what a peer
// sent, and left out with Keep::WholeMessages, for a receiver that must
// only ever see complete messages.
//
//   MidiMessageSplitter splitter([](const MidiMessageSplitter::Message& m) { use(m); },
//                                MidiMessageSplitter::Keep::WholeMessages);
//   splitter.feed(chunk);   // as often as bytes arrive
//
// The splitter keeps its state (running status, a message begun) from one
// feed() to the next; the callback runs inside feed().
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace platform::midi {

class MidiMessageSplitter {
public:
    using Message = std::vector<std::uint8_t>;
    using Callback = std::function<void(const Message& message)>;

    enum class Keep { Everything, WholeMessages };

    // The most one packet of a packet list holds.
    static constexpr std::size_t kMaxSysexBytes = 0xFFFF;

    explicit MidiMessageSplitter(Callback onMessage, Keep keep = Keep::Everything);

    void feed(std::span<const std::uint8_t> bytes);

private:
    void feedByte(std::uint8_t byte);
    void emit(bool whole);
    void emitByte(std::uint8_t byte, bool whole);

    Callback onMessage_;
    Keep keep_;
    Message pending_;
    std::size_t expected_ = 0;   // length of the pending channel message, 0 for none
    std::uint8_t runningStatus_ = 0;
    bool inSysex_ = false;
};

} // namespace platform::midi
