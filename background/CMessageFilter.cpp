/*
 * Cuts a byte buffer into MIDI messages, keeping no state between calls. NextMessage() finds one
 * message and leaves it to the caller to advance past it; IncompleteTailStart() repeats that until
 * no whole message is left and then looks for a status byte in the rest.
 */
#include "background/CMessageFilter.h"

namespace {

constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExEnd = 0xF7;

// Data bytes that follow a complete message are skipped too, so running status is not expanded: in
// 90 3C 40 3E 40 the last two bytes belong to no message.
bool isSkipped(std::uint8_t byte) { return byte < 0x80 || byte == kSysExEnd; }

// The length of a message starting with `status` other than system
// exclusive.
long lengthForStatus(std::uint8_t status)
{
    // Below F0 the low four bits are the channel and do not affect the length: C5 >> 4 is C, which
    // gives two bytes.
    if (status < 0xF0) {
        switch (status >> 4) {
        case 0xC:
        case 0xD:
            return 2;
        default:
            return 3;
        }
    }
    if (status == 0xF2)
        return 3;
    if (status == 0xF3)
        return 2;
    return 1;
}

// The first byte of `buffer` that may start a message, or `length`.
long firstStatus(const std::uint8_t* buffer, long length)
{
    long at = 0;
    while (at < length && isSkipped(buffer[at]))
        ++at;
    return at;
}

} // namespace

bool CMessageFilter::NextMessage(const std::uint8_t* buffer, long length, const std::uint8_t*& messageStart,
                                 long& messageLength)
{
    if (!buffer || length <= 0)
        return false;
    const long start = firstStatus(buffer, length);
    if (start == length)
        return false;
    long size = 0;
    if (buffer[start] == kSysExStart) {
        long end = start + 1;
        while (end < length && buffer[end] != kSysExEnd)
            ++end;
        if (end == length)
            return false;
        size = end - start + 1;
    } else {
        size = lengthForStatus(buffer[start]);
    }
    if (size > length - start)
        return false;
    messageStart = buffer + start;
    messageLength = size;
    return true;
}

long CMessageFilter::IncompleteTailStart(const std::uint8_t* buffer, long length)
{
    long at = 0;
    const std::uint8_t* message = nullptr;
    long size = 0;
    // message points into buffer, so the difference is an offset from its start. For 90 3C 40 05
    // 90 3C the loop ends with at = 3; then 05 is skipped and 4 is returned.
    while (NextMessage(buffer + at, length - at, message, size))
        at = (message - buffer) + size;
    if (at >= length)
        return length;
    return at + firstStatus(buffer + at, length - at);
}
