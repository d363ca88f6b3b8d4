/*
 * Stores variable-length events as a 16-byte header followed by the payload in a single-writer,
 * single-reader byte ring. push() checks the space for the whole record first; front(),
 * copyFront() and pop() each check that a whole record is readable. The two sides share only the
 * ring and the atomic drop count.
 */
#include "platform/midi/JackEventRing.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform::midi {

namespace {

constexpr std::size_t kHeaderBytes = sizeof(JackEventHeader);
static_assert(kHeaderBytes == 16, "the header has no padding");

// Copies up to `out.size()` readable bytes from `skip` bytes into the ring's
// readable part.
std::size_t copyReadable(const jack_ringbuffer_t* ring, std::size_t skip, std::span<std::uint8_t> out)
{
    // The readable bytes come as two stretches because they may wrap. With 10 bytes in the first
    // and a skip of 16, the first is passed over and copying starts 6 bytes into the second.
    jack_ringbuffer_data_t parts[2];
    jack_ringbuffer_get_read_vector(ring, parts);
    std::size_t copied = 0;
    for (const jack_ringbuffer_data_t& part : parts) {
        if (skip >= part.len) {
            skip -= part.len;
            continue;
        }
        const std::size_t n = std::min(part.len - skip, out.size() - copied);
        std::memcpy(out.data() + copied, part.buf + skip, n);
        copied += n;
        skip = 0;
        if (copied == out.size())
            break;
    }
    return copied;
}

} // namespace

JackEventRing::JackEventRing(std::size_t capacity) : ring_(jack_ringbuffer_create(capacity))
{
    if (!ring_)
        throw std::bad_alloc();
}

JackEventRing::~JackEventRing() { jack_ringbuffer_free(ring_); }

bool JackEventRing::push(JackEventHeader header, std::span<const std::uint8_t> bytes)
{
    // A 3-byte message needs 19 bytes, so a 64-byte ring, which can fill 63, takes three and
    // refuses a fourth with 6 left.
    if (bytes.size() > UINT32_MAX || jack_ringbuffer_write_space(ring_) < kHeaderBytes + bytes.size()) {
        drops_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    header.size = std::uint32_t(bytes.size());
    // The header first, then the bytes: the reader waits until both are in.
    jack_ringbuffer_write(ring_, reinterpret_cast<const char*>(&header), kHeaderBytes);
    jack_ringbuffer_write(ring_, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

std::optional<JackEventHeader> JackEventRing::front() const
{
    const std::size_t readable = jack_ringbuffer_read_space(ring_);
    if (readable < kHeaderBytes)
        return std::nullopt;
    JackEventHeader header;
    copyReadable(ring_, 0, { reinterpret_cast<std::uint8_t*>(&header), kHeaderBytes });
    if (readable - kHeaderBytes < header.size)
        return std::nullopt;
    return header;
}

std::size_t JackEventRing::copyFront(std::size_t offset, std::span<std::uint8_t> out) const
{
    const std::optional<JackEventHeader> header = front();
    if (!header || offset >= header->size)
        return 0;
    // Capped at this record's end, so a large `out` does not pick up the next record's header.
    return copyReadable(ring_, kHeaderBytes + offset, out.first(std::min<std::size_t>(out.size(), header->size - offset)));
}

void JackEventRing::pop()
{
    if (const std::optional<JackEventHeader> header = front())
        jack_ringbuffer_read_advance(ring_, kHeaderBytes + header->size);
}

std::uint64_t JackEventRing::takeDrops() { return drops_.exchange(0, std::memory_order_relaxed); }

// Leaves drops_ as it is, so refusals counted earlier still reach takeDrops().
void JackEventRing::reset() { jack_ringbuffer_reset(ring_); }

} // namespace platform::midi
