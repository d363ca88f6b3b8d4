#include "driver/actions/QNL_MIDIMessage.h"

#include "driver/core/UMIDI.h"

#include <array>
#include <cstring>

namespace {

// Code Index byte that leads a record of a status byte.
std::uint8_t codeIndexFor(std::uint8_t status)
{
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 0x2; // two-byte system common
    case 0xF2:
        return 0x3; // three-byte system common
    case 0xF6:
        return 0x5; // single-byte system common
    default:
        return status >> 4; // channel messages by their high nibble; 0xF single byte
    }
}

bool isStatus(std::uint8_t byte)
{
    return byte >= 0x80;
}

bool isRealTime(std::uint8_t byte)
{
    return byte >= 0xF8;
}

// Walks `bytes` as MIDI messages and hands each complete one, as code index,
// status and data, to `emit`. Running status repeats the last channel status
// for data bytes that follow a complete message. Real-time bytes may come
// anywhere, also between the bytes of a message: each is handed out where it
// stands, before the message it interrupts, which it neither cuts short nor
// ends the running status of. Data bytes without a status and messages cut
// short by the end or by another status byte are skipped.
template <class Emit>
void forEachRecord(std::span<const std::uint8_t> bytes, Emit&& emit)
{
    std::uint8_t runningStatus = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::uint8_t status = bytes[i];
        if (isRealTime(status)) {
            ++i;
            emit(codeIndexFor(status), status, std::span<const std::uint8_t>());
            continue;
        }
        if (isStatus(status)) {
            ++i;
            runningStatus = status < 0xF0 ? status : 0;
        } else if (runningStatus) {
            status = runningStatus;
        } else {
            ++i; // a data byte that belongs to no message
            continue;
        }
        // F0, F4, F5 and F7 inside a message that does not start with F0 start
        // nothing of their own: each travels as a single-byte record.
        const std::uint32_t count = MIDIDataBytesAfter(status);
        std::array<std::uint8_t, 2> data {};
        std::uint32_t have = 0;
        for (; have < count && i < bytes.size(); ++i) {
            if (isRealTime(bytes[i]))
                emit(codeIndexFor(bytes[i]), bytes[i], std::span<const std::uint8_t>());
            else if (isStatus(bytes[i]))
                break;
            else
                data[have++] = bytes[i];
        }
        if (have == count)
            emit(codeIndexFor(status), status, std::span<const std::uint8_t>(data).first(count));
    }
}

} // namespace

QNL_MIDIMessage::~QNL_MIDIMessage() = default;

void QNL_MIDIMessage::SetMessage(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() >= kCapacity) {
        length_ = 0;
        return;
    }
    length_ = static_cast<std::uint32_t>(bytes.size());
    if (length_)
        std::memcpy(data_, bytes.data(), length_);
}

std::uint32_t QNL_MIDIMessage::GetMessage(std::span<std::uint8_t> out) const
{
    if (length_ == 0 || length_ > out.size())
        return 0;
    std::memcpy(out.data(), data_, length_);
    return length_;
}

std::uint32_t QNL_MIDIMessage::GetMessageWithFlag(std::span<std::uint8_t> out) const
{
    if (length_ > 0 && data_[0] == 0xF0)
        return GetSysexWithFlags(out);

    std::size_t size = 0;
    forEachRecord(bytes(), [&](std::uint8_t, std::uint8_t, std::span<const std::uint8_t> data) {
        size += 2 + data.size();
    });
    if (size == 0 || size > out.size())
        return 0;

    std::size_t written = 0;
    forEachRecord(bytes(), [&](std::uint8_t codeIndex, std::uint8_t status, std::span<const std::uint8_t> data) {
        out[written++] = codeIndex;
        out[written++] = status;
        for (std::uint8_t byte : data)
            out[written++] = byte;
    });
    return static_cast<std::uint32_t>(written);
}

std::uint32_t QNL_MIDIMessage::GetSysexWithFlags(std::span<std::uint8_t> out) const
{
    // One code index byte per started group of three.
    const std::size_t size = length_ + (length_ + 2) / 3;
    if (length_ == 0 || size > out.size())
        return 0;
    std::size_t written = 0;
    for (std::uint32_t start = 0; start < length_; start += 3) {
        const std::uint32_t left = length_ - start;
        const std::uint32_t group = left > 3 ? 3 : left;
        out[written++] = left > 3 ? 0x4 : std::uint8_t(0x4 + group);
        std::memcpy(out.data() + written, data_ + start, group);
        written += group;
    }
    return static_cast<std::uint32_t>(written);
}

void QNL_MIDIMessage::Free()
{
    length_ = 0;
    inUse_ = false;
}
