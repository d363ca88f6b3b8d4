/*
 * Reads, checks and builds packet lists directly in their little-endian wire form, so a list needs
 * no conversion before it is sent. fromBytes() walks a foreign buffer once and checks its lengths;
 * the iterator then walks the same layout without bounds checks and relies on that. The builder
 * appends packets and keeps the leading count in step.
 */
#include "platform/midi/MidiPacketList.h"

#include <algorithm>
#include <cstring>

namespace platform::midi {

namespace {

// Goes from the last byte down, so bytes 34 12 give 0x12, then 0x1234. Reading bytewise also means
// packets need no alignment.
std::uint64_t readLe(const std::uint8_t* p, int n)
{
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

void writeLe(std::uint8_t* p, std::uint64_t v, int n)
{
    for (int i = 0; i < n; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

} // namespace

MidiPacketList::MidiPacketList() : bytes_(kHeaderBytes, 0) {}

Expected<MidiPacketList> MidiPacketList::fromBytes(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kHeaderBytes)
        return Error { "packet list shorter than its header" };
    // The count is only a claim, but each round uses at least 10 bytes or fails, so a huge count
    // ends with the buffer.
    std::uint64_t count = readLe(bytes.data(), 4);
    std::size_t at = kHeaderBytes;
    for (std::uint64_t i = 0; i < count; ++i) {
        // `at` never passes the size, so the subtraction cannot wrap, whereas adding a length to
        // `at` first would need its own overflow check.
        if (bytes.size() - at < kPacketHeaderBytes)
            return Error { "packet header past the end of the list" };
        std::size_t length = std::size_t(readLe(bytes.data() + at + 8, 2));
        at += kPacketHeaderBytes;
        if (bytes.size() - at < length)
            return Error { "packet data past the end of the list" };
        at += length;
    }
    if (at != bytes.size())
        return Error { "bytes after the last packet" };
    MidiPacketList list;
    list.bytes_.assign(bytes.begin(), bytes.end());
    return list;
}

std::uint32_t MidiPacketList::numPackets() const { return std::uint32_t(readLe(bytes_.data(), 4)); }

MidiPacketList::Iterator MidiPacketList::begin() const { return Iterator(bytes_.data() + kHeaderBytes, numPackets()); }

// Equality compares only the packets remaining, so a null position with 0 left matches an
// exhausted iterator.
MidiPacketList::Iterator MidiPacketList::end() const { return Iterator(nullptr, 0); }

MidiPacketList::Iterator::Iterator(const std::uint8_t* at, std::uint32_t remaining) : at_(at), remaining_(remaining)
{
    load();
}

void MidiPacketList::Iterator::load()
{
    if (remaining_ == 0) {
        packet_ = {};
        return;
    }
    std::size_t length = std::size_t(readLe(at_ + 8, 2));
    packet_ = { readLe(at_, 8), { at_ + kPacketHeaderBytes, length } };
}

MidiPacketList::Iterator& MidiPacketList::Iterator::operator++()
{
    // The step uses the length of the packet just shown, so it must come before load() replaces
    // packet_.
    at_ += kPacketHeaderBytes + packet_.data.size();
    --remaining_;
    load();
    return *this;
}

MidiPacketListBuilder::MidiPacketListBuilder(std::size_t byteBudget)
    : budget_(std::max(byteBudget, MidiPacketList::kHeaderBytes))
{
}

bool MidiPacketListBuilder::add(std::uint64_t timeStamp, std::span<const std::uint8_t> data)
{
    // The header check comes first so that the second subtraction cannot wrap. With 20 bytes left,
    // 10 data bytes fit exactly and 11 are refused.
    if (data.size() > MidiPacketList::kMaxPacketBytes || bytesLeft() < MidiPacketList::kPacketHeaderBytes
        || bytesLeft() - MidiPacketList::kPacketHeaderBytes < data.size())
        return false;
    auto& bytes = list_.bytes_;
    std::size_t at = bytes.size();
    bytes.resize(at + MidiPacketList::kPacketHeaderBytes + data.size());
    writeLe(bytes.data() + at, timeStamp, 8);
    writeLe(bytes.data() + at + 8, data.size(), 2);
    if (!data.empty())
        std::memcpy(bytes.data() + at + MidiPacketList::kPacketHeaderBytes, data.data(), data.size());
    writeLe(bytes.data(), list_.numPackets() + 1u, 4);
    return true;
}

MidiPacketList MidiPacketListBuilder::take()
{
    MidiPacketList out = std::move(list_);
    // The moved-from list may have lost its 4-byte header, which add() and numPackets() need, so a
    // fresh list replaces it.
    list_ = MidiPacketList();
    return out;
}

} // namespace platform::midi
