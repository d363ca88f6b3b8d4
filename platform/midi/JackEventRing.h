// JackEventRing: a fixed-size lock-free ring of MIDI events between JACK's
// process callback and the MIDI server's run loop.
//
// One side writes, the other reads (a jack_ringbuffer underneath); neither
// side ever allocates, locks or blocks after construction, so either may be
// the process callback. Each record is a header and the event's bytes:
//
//   JackEventRing ring(1 << 18);
//   ring.push({ port, generation, timeUs }, bytes);   // writer: whole or nothing
//   while (auto header = ring.front()) {              // reader
//       ring.copyFront(0, buffer.first(header->size));
//       ring.pop();
//   }
//
// A record that does not fit the free space is not written at all, so the
// reader only ever sees whole events; every such refusal is counted, and
// takeDrops() hands the count over (from either side).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include <jack/ringbuffer.h>

namespace platform::midi {

struct JackEventHeader {
    std::uint16_t port = 0;       // the bridge's port slot
    std::uint16_t generation = 0; // of that slot when the event was queued
    std::uint32_t size = 0;       // event bytes after the header (push() sets it)
    std::uint64_t timeUs = 0;     // JACK time of the event
};

class JackEventRing {
public:
    // Room for `capacity` bytes of records, headers included, less one byte
    // (a ring of a power of two bytes; other sizes round up to one).
    explicit JackEventRing(std::size_t capacity);
    ~JackEventRing();
    JackEventRing(const JackEventRing&) = delete;
    JackEventRing& operator=(const JackEventRing&) = delete;

    // Writer: queues the event whole and returns true, or counts a drop.
    bool push(JackEventHeader header, std::span<const std::uint8_t> bytes);

    // Reader: the oldest record's header once the whole record is readable.
    std::optional<JackEventHeader> front() const;
    // Reader: copies the oldest record's bytes from `offset` on into `out`
    // (as many as fit both); returns the count copied.
    std::size_t copyFront(std::size_t offset, std::span<std::uint8_t> out) const;
    // Reader: drops the oldest record.
    void pop();

    // Records refused since the last call.
    std::uint64_t takeDrops();
    // Empties the ring; only while neither side runs.
    void reset();

private:
    jack_ringbuffer_t* ring_;
    std::atomic<std::uint64_t> drops_ { 0 };
};

} // namespace platform::midi
