// MidiPacketList: time-stamped MIDI packets in one contiguous buffer.
//
// A list is what a driver receives in Send, what it hands to received(), and
// what clients send and receive. Its bytes are also its wire form, least
// significant byte first:
//   u32 number of packets, then per packet: u64 time stamp (host time, ns),
//   u16 length, the packet's bytes.
// So a list of n packets with d data bytes takes 4 + 10 n + d bytes; the
// byte budget of a builder counts exactly these bytes.
//
//   MidiPacketListBuilder builder(1024);            // the byte budget
//   if (!builder.add(hostTimeNs(), bytes)) ...      // false: does not fit
//   received(source, builder.list());
//   for (const MidiPacket& p : list) use(p.timeStamp, p.data);
//
// fromBytes() checks a buffer from another process before it is used: every
// length must fit inside it and nothing may follow the last packet.
#pragma once

#include "platform/base/Expected.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::midi {

struct MidiPacket {
    std::uint64_t timeStamp = 0;
    std::span<const std::uint8_t> data; // valid while the list lives
};

class MidiPacketList {
public:
    static constexpr std::size_t kHeaderBytes = 4;
    static constexpr std::size_t kPacketHeaderBytes = 10;
    static constexpr std::size_t kMaxPacketBytes = 0xFFFF;

    // An empty list.
    MidiPacketList();
    static Expected<MidiPacketList> fromBytes(std::span<const std::uint8_t> bytes);

    std::uint32_t numPackets() const;
    bool empty() const { return numPackets() == 0; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    class Iterator {
    public:
        using value_type = MidiPacket;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        const MidiPacket& operator*() const { return packet_; }
        const MidiPacket* operator->() const { return &packet_; }
        Iterator& operator++();
        Iterator operator++(int)
        {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& other) const { return remaining_ == other.remaining_; }

    private:
        friend class MidiPacketList;
        Iterator(const std::uint8_t* at, std::uint32_t remaining);
        void load();
        const std::uint8_t* at_ = nullptr;
        std::uint32_t remaining_ = 0;
        MidiPacket packet_;
    };
    Iterator begin() const;
    Iterator end() const;

private:
    friend class MidiPacketListBuilder;
    std::vector<std::uint8_t> bytes_;
};

class MidiPacketListBuilder {
public:
    // `byteBudget` bounds the list's size in bytes (at least the 4-byte header).
    explicit MidiPacketListBuilder(std::size_t byteBudget);

    // Appends one packet; false (and nothing added) when it would pass the
    // budget or is longer than kMaxPacketBytes.
    [[nodiscard]] bool add(std::uint64_t timeStamp, std::span<const std::uint8_t> data);

    // Bytes left for packets (each costs kPacketHeaderBytes + its length).
    std::size_t bytesLeft() const { return budget_ - list_.bytes_.size(); }
    const MidiPacketList& list() const { return list_; }
    MidiPacketList take();

private:
    std::size_t budget_;
    MidiPacketList list_;
};

} // namespace platform::midi
