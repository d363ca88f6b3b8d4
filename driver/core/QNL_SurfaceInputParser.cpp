#include "driver/core/QNL_SurfaceInputParser.h"

#include <algorithm>
#include <cstring>

namespace {

bool isStatus(std::uint8_t byte) { return byte >= 0x80; }
bool isRealTime(std::uint8_t byte) { return byte >= 0xF8; }

// The data bytes of a message, read from the start of `seen` into `out`.
// Real-time bytes may stand anywhere, also between the bytes of a message:
// they are passed over (and go with the message when it is taken), so the
// message stays whole.
struct DataBytes {
    enum class State { Complete, Waiting, CutShort } state;
    std::uint32_t span; // bytes of `seen` read
};

DataBytes readDataBytes(std::span<const std::uint8_t> seen, std::uint32_t need, std::uint8_t* out)
{
    std::uint32_t have = 0;
    std::uint32_t at = 0;
    for (; have < need && at < seen.size(); ++at) {
        if (isRealTime(seen[at]))
            continue;
        if (isStatus(seen[at]))
            return {DataBytes::State::CutShort, at};
        out[have++] = seen[at];
    }
    return {have == need ? DataBytes::State::Complete : DataBytes::State::Waiting, at};
}

} // namespace

std::uint32_t QNL_SurfaceInputParser::Append(std::span<const std::uint8_t> bytes)
{
    const std::uint32_t piece = std::min<std::uint32_t>(std::uint32_t(std::min<std::size_t>(bytes.size(), UINT32_MAX)),
                                                        ring_.FreeSpace());
    return piece == 0 ? 0 : ring_.AddBytes(bytes.first(piece));
}

void QNL_SurfaceInputParser::Reset()
{
    ring_.Reset(0, 0);
    runningStatus_ = kNoRunningStatus;
}

void QNL_SurfaceInputParser::Consume(std::uint32_t count)
{
    (void)ring_.MoveOutMarkBy(count);
}

std::uint32_t QNL_SurfaceInputParser::Next(std::span<std::uint8_t, kMaxSysexLength> out)
{
    for (;;) {
        // Look at the head of the ring without taking it; only what makes a
        // message, or must be dropped, is taken.
        std::uint8_t head[kMaxSysexLength];
        const std::uint32_t writeMark = ring_.GetBufferIn();
        const std::uint32_t readMark = ring_.GetBufferOut();
        const std::uint32_t got = ring_.GetBytes(head);
        ring_.Reset(writeMark, readMark);
        if (got == 0)
            return 0;
        const std::span<const std::uint8_t> seen(head, got);
        const std::uint8_t first = head[0];

        if (isRealTime(first)) {
            // Nothing to decode; a running status goes on past it.
            Consume(1);
            continue;
        }
        if (!isStatus(first)) {
            // The first data byte of a message in running status, or nothing.
            if (runningStatus_ == kNoRunningStatus) {
                Consume(1);
                continue;
            }
            out[0] = runningStatus_;
            const std::uint32_t length = TakeMessage(seen, 0, MIDIDataBytesAfter(runningStatus_), out);
            if (length == kWaiting)
                return 0;
            if (length == kDropped)
                continue;
            return length;
        }
        if (first == kSysexStart || first == kSysexEnd)
            runningStatus_ = kNoRunningStatus;
        if (first == kSysexEnd) {
            Consume(1);
            continue;
        }
        if (first == kSysexStart) {
            std::uint32_t k = 1;
            while (k < got && head[k] != kSysexEnd && (!isStatus(head[k]) || isRealTime(head[k])))
                ++k;
            if (k < got && head[k] == kSysexEnd) {
                std::memcpy(out.data(), head, k + 1);
                Consume(k + 1);
                return k + 1;
            }
            if (k < got || got == kMaxSysexLength) {
                Consume(k);
                continue;
            }
            return 0;
        }
        runningStatus_ = first < 0xF0 ? first : kNoRunningStatus;
        const std::uint32_t need = MIDIDataBytesAfter(first);
        if (need == 0) {
            Consume(1);
            continue;
        }
        out[0] = first;
        const std::uint32_t length = TakeMessage(seen, 1, need, out);
        if (length == kWaiting)
            return 0;
        if (length == kDropped)
            continue;
        return length;
    }
}

// out[0] holds the status; the `need` data bytes start at seen[from]. A
// message cut short by another status loses its first byte (the rest is
// looked at again); so does one that waits on a window full of real-time
// bytes, which could not grow.
std::uint32_t QNL_SurfaceInputParser::TakeMessage(std::span<const std::uint8_t> seen, std::uint32_t from,
                                                  std::uint32_t need, std::span<std::uint8_t, kMaxSysexLength> out)
{
    const DataBytes data = readDataBytes(seen.subspan(from), need, out.data() + 1);
    switch (data.state) {
    case DataBytes::State::Complete:
        Consume(from + data.span);
        return need + 1;
    case DataBytes::State::Waiting:
        if (seen.size() < kMaxSysexLength)
            return kWaiting;
        [[fallthrough]];
    case DataBytes::State::CutShort:
        break;
    }
    Consume(1);
    return kDropped;
}
