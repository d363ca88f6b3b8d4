// MidiMessageSplitter: cuts a MIDI byte stream into whole messages.
//
// The stream comes from a peer and may be anything: bytes can arrive one at
// a time or in any chunks. System-exclusive messages run from F0 to F7 (a
// status byte other than a real-time one ends an unterminated message
// early; a message longer than the cap is cut there). Channel messages take
// their length from the status byte and may use running status. Real-time
// bytes (F8-FF) are messages of their own, also inside a system-exclusive
// message. A data byte without a status to run on comes out alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace surfacesim {

class MidiMessageSplitter {
public:
    using Message = std::vector<std::uint8_t>;
    using Callback = std::function<void(const Message& message)>;

    static constexpr std::size_t kMaxSysexBytes = 64 * 1024;

    explicit MidiMessageSplitter(Callback onMessage);

    void feed(std::span<const std::uint8_t> bytes);

private:
    void feedByte(std::uint8_t byte);
    void emit();

    Callback onMessage_;
    Message pending_;
    std::size_t expected_ = 0;   // length of the pending channel message, 0 for none
    std::uint8_t runningStatus_ = 0;
    bool inSysex_ = false;
};

} // namespace surfacesim
