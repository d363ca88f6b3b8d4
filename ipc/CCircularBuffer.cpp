/*
 * Keeps a byte queue in fixed storage, with the write mark moving as bytes are appended and the
 * read mark as they are taken or dropped. A copy that reaches the end of the storage continues
 * from its start. Adding, taking and dropping give up with 0 when busy_ is set; otherwise a
 * BusyScope holds the flag until they return.
 */
#include "ipc/CCircularBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// Sets the flag for the lifetime of one changing operation.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
};

std::uint32_t advance(std::uint32_t mark, std::uint32_t count)
{
    return (mark + count) % CCircularBuffer::kCapacity;
}

} // namespace

CCircularBuffer::~CCircularBuffer() = default;

std::uint32_t CCircularBuffer::AddBytes(std::span<const std::uint8_t> bytes)
{
    // Passing this test bounds the size by kMaxQueued, so the cast below loses nothing and the
    // write mark cannot land on the read mark, which would read as empty.
    if (busy_ || bytes.empty() || bytes.size() > FreeSpace())
        return 0;
    BusyScope scope(busy_);
    const auto count = static_cast<std::uint32_t>(bytes.size());
    // With writeMark_ at 32760 and 20 bytes, 8 go to the end, 12 to the start, and the mark
    // becomes 12. Without a wrap the second copy has length 0.
    const std::uint32_t toEnd = std::min(count, kCapacity - writeMark_);
    std::memcpy(data_ + writeMark_, bytes.data(), toEnd);
    std::memcpy(data_, bytes.data() + toEnd, count - toEnd);
    writeMark_ = advance(writeMark_, count);
    return count;
}

bool CCircularBuffer::AddByte(std::uint8_t byte)
{
    return AddBytes(std::span(&byte, 1)) == 1;
}

std::uint32_t CCircularBuffer::GetBytes(std::span<std::uint8_t> destination)
{
    if (busy_)
        return 0;
    BusyScope scope(busy_);
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(destination.size(), BytesRemaining()));
    if (count == 0)
        return 0;
    const std::uint32_t toEnd = std::min(count, kCapacity - readMark_);
    std::memcpy(destination.data(), data_ + readMark_, toEnd);
    std::memcpy(destination.data() + toEnd, data_, count - toEnd);
    readMark_ = advance(readMark_, count);
    return count;
}

bool CCircularBuffer::GetByte(std::uint8_t& destination)
{
    return GetBytes(std::span(&destination, 1)) == 1;
}

std::uint32_t CCircularBuffer::BytesRemaining() const
{
    if (writeMark_ >= readMark_)
        return writeMark_ - readMark_;
    // The write mark has wrapped: read mark 32760 and write mark 12 give 8 + 12 = 20 bytes.
    return kCapacity - readMark_ + writeMark_;
}

std::uint32_t CCircularBuffer::MoveOutMarkBy(std::uint32_t count)
{
    if (busy_)
        return 0;
    BusyScope scope(busy_);
    // Clamping stops the read mark at the write mark; going past it would make old bytes count as
    // queued.
    const std::uint32_t moved = std::min(count, BytesRemaining());
    readMark_ = advance(readMark_, moved);
    return moved;
}

void CCircularBuffer::Reset(std::uint32_t writeMark, std::uint32_t readMark)
{
    BusyScope scope(busy_);
    writeMark_ = writeMark % kCapacity;
    readMark_ = readMark % kCapacity;
}
