// QNL_SurfaceInputParser: cuts the byte stream from the surface into whole
// MIDI messages.
//
// Bytes go in as they arrive, in chunks of any size (Append), and whole
// messages come out one at a time (Next); a message split across chunks
// comes out once its last byte is in. Channel messages may use running
// status. The input may be corrupt: a data byte without a status, an end
// byte without a start, and a message cut short by another status byte are
// dropped; a system-exclusive message that has no end byte within
// kMaxSysexLength bytes is dropped as far as it was read, so the parser never
// waits on it. Real-time and other bare system bytes carry nothing to decode
// and are consumed. Real-time bytes may stand anywhere, also inside a
// message (90 3C F8 7F gives 90 3C 7F), and leave the running status as it
// was. Parsing takes no allocation.
//
// The I/O processor embeds one. One thread.
#pragma once

#include "driver/core/SurfaceFraming.h"
#include "driver/core/UMIDI.h"
#include "ipc/CCircularBuffer.h"

#include <cstdint>
#include <span>

class QNL_SurfaceInputParser {
public:
    // Appends as much of `bytes` as there is room for; answers the count
    // taken. There is always room once the complete messages are taken out.
    std::uint32_t Append(std::span<const std::uint8_t> bytes);
    // Copies the next whole message to `out` and answers its length; 0 when
    // none is complete yet.
    std::uint32_t Next(std::span<std::uint8_t, kMaxSysexLength> out);
    // Forgets the partial input and the running status (the link went down).
    void Reset();

private:
    static constexpr std::uint8_t kNoRunningStatus = 0xFF;

    // TakeMessage's answers other than a message's length.
    static constexpr std::uint32_t kWaiting = 0;
    static constexpr std::uint32_t kDropped = 0xFFFFFFFF;

    void Consume(std::uint32_t count);
    std::uint32_t TakeMessage(std::span<const std::uint8_t> seen, std::uint32_t from, std::uint32_t need,
                              std::span<std::uint8_t, kMaxSysexLength> out);

    CCircularBuffer ring_;
    std::uint8_t runningStatus_ = kNoRunningStatus;
};
