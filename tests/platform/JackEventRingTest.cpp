/*
 * Exercises a byte ring that carries MIDI events as records, each a header followed by its data. A
 * push either stores a whole record or refuses it and adds to a drop count, which the reader takes
 * and resets. The reader looks at the front header, copies the data out in one or more pieces, and
 * then pops the record.
 */
#include "platform/midi/JackEventRing.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace platform::midi;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::size_t kHeader = sizeof(JackEventHeader);

// Copies the front record's data without removing it, so the caller still has to pop. An empty
// ring gives no bytes.
Bytes frontBytes(const JackEventRing& ring)
{
    const auto header = ring.front();
    Bytes out(header ? header->size : 0);
    EXPECT_EQ(ring.copyFront(0, out), out.size());
    return out;
}

} // namespace

TEST(JackEventRing, RecordsPassWholeInOrderAndAFullRingDropsAndCountsWholeEvents)
{
    JackEventRing ring(4 * (kHeader + 3));
    EXPECT_FALSE(ring.front()) << "empty";
    std::uint16_t pushed = 0;
    // The header's size is passed as 0 but reads back as 3 below: push() sets it from the data.
    // The loop finds the real capacity, which may exceed the four records asked for.
    while (ring.push({ pushed, std::uint16_t(pushed + 100), 0, 1000u + pushed }, Bytes { 0x90, std::uint8_t(pushed), 0x7F }))
        ++pushed;
    EXPECT_GE(pushed, 4u) << "at least the room asked for";
    EXPECT_FALSE(ring.push({}, Bytes { 0xF8 }));
    EXPECT_EQ(ring.takeDrops(), 2u) << "the refused event and the one after it";
    EXPECT_EQ(ring.takeDrops(), 0u) << "taking the count resets it";

    for (std::uint16_t i = 0; i < pushed; ++i) {
        auto header = ring.front();
        ASSERT_TRUE(header);
        EXPECT_EQ(header->port, i);
        EXPECT_EQ(header->generation, i + 100u);
        EXPECT_EQ(header->size, 3u);
        EXPECT_EQ(header->timeUs, 1000u + i);
        EXPECT_EQ(frontBytes(ring), (Bytes { 0x90, std::uint8_t(i), 0x7F }));
        ring.pop();
    }
    EXPECT_FALSE(ring.front()) << "nothing but whole events went in";
    ring.pop(); // nothing to drop: no harm
    EXPECT_TRUE(ring.push({}, Bytes { 0xF8 })) << "room again";
}

TEST(JackEventRing, RecordsThatWrapAroundTheEndReadBackInPieces)
{
    JackEventRing ring(64);
    // Ten such records, with their headers, are many times the 64 bytes asked for, so the data has
    // to wrap around the end during the rounds.
    Bytes event(40);
    std::iota(event.begin(), event.end(), std::uint8_t(0));
    for (int round = 0; round < 10; ++round) { // every round starts further along the ring
        ASSERT_TRUE(ring.push({ std::uint16_t(round), 0, 0, 0 }, event)) << round;
        EXPECT_EQ(frontBytes(ring), event) << round;
        Bytes tail(5);
        // From offset 37 only three of the 40 bytes remain, so the last two of tail keep their
        // zeros. Offset 40 is the end and gives none.
        EXPECT_EQ(ring.copyFront(37, tail), 3u) << "only what the record holds";
        EXPECT_EQ(tail, (Bytes { 37, 38, 39, 0, 0 }));
        EXPECT_EQ(ring.copyFront(40, tail), 0u);
        ring.pop();
    }
    EXPECT_FALSE(ring.push({}, Bytes(1024))) << "a record larger than the ring never goes in";
    EXPECT_EQ(ring.takeDrops(), 1u);
}
