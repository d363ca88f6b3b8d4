#include "driver/core/QNL_SurfaceInputParser.h"

#include <algorithm>
#include <cstring>

namespace {

bool isStatus(std::uint8_t byte) { return byte >= 0x80; }
bool isRealTime(std::uint8_t byte) { return byte >= 0xF8; }
bool allData(std::span<const std::uint8_t> bytes) { return std::none_of(bytes.begin(), bytes.end(), isStatus); }

} // namespace

std::uint32_t MIDIDataBytesAfter(std::uint8_t status)
{
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    case 0xF0:
        return status == 0xF1 || status == 0xF3 ? 1 : status == 0xF2 ? 2 : 0;
    default:
        return 2;
    }
}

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

        if (!isStatus(first)) {
            // The first data byte of a message in running status, or nothing.
            if (runningStatus_ == kNoRunningStatus) {
                Consume(1);
                continue;
            }
            const std::uint32_t need = MIDIDataBytesAfter(runningStatus_);
            if (got < need)
                return 0;
            if (!allData(seen.first(need))) {
                Consume(1);
                continue;
            }
            out[0] = runningStatus_;
            std::memcpy(out.data() + 1, head, need);
            Consume(need);
            return need + 1;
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
        if (got < need + 1)
            return 0;
        if (!allData(seen.subspan(1, need))) {
            Consume(1);
            continue;
        }
        std::memcpy(out.data(), head, need + 1);
        Consume(need + 1);
        return need + 1;
    }
}
