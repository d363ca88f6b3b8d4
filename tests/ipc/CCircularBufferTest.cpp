/*
 * Tests the ring buffer where its marks wrap or meet. Most tests place both marks near the end of
 * the storage, so that a few bytes are enough to wrap, then compare marks, counts and bytes. Equal
 * marks mean an empty buffer, so kMaxQueued has to stay below kCapacity: a completely filled
 * storage would look empty.
 */
#include "ipc/CCircularBuffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// The values are bytes, so a long run goes from 255 back to 0; the tests that queue large runs
// compare only the first byte.
std::vector<std::uint8_t> sequence(std::size_t count, std::uint8_t first = 0)
{
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// Both marks stand `offset` bytes into the storage, nothing queued.
CCircularBuffer emptyBufferAt(std::uint32_t offset)
{
    CCircularBuffer buffer;
    buffer.Reset(offset, offset);
    return buffer;
}

TEST(CCircularBuffer, WriteThatWrapsSplitsAtTheEndAndReadsBackInOrder)
{
    // Five bytes are left before the end, so ten bytes go five there and five to the start, which
    // puts the write mark at 5.
    auto buffer = emptyBufferAt(CCircularBuffer::kCapacity - 5);
    const auto bytes = sequence(10, 1);
    EXPECT_EQ(buffer.AddBytes(bytes), 10u);
    EXPECT_EQ(buffer.GetBufferIn(), 5u);
    EXPECT_EQ(buffer.BytesRemaining(), 10u);

    std::vector<std::uint8_t> out(10);
    EXPECT_EQ(buffer.GetBytes(out), 10u);
    EXPECT_EQ(out, bytes);
    EXPECT_EQ(buffer.GetBufferOut(), 5u);
    EXPECT_TRUE(buffer.IsEmpty());
}

TEST(CCircularBuffer, WriteEndingAtTheEndOfStorageWrapsTheMarkToZero)
{
    // Four bytes end exactly at kCapacity, which is no valid position, so the mark must read 0.
    // The count still has to be 4 although the write mark is now below the read mark.
    auto buffer = emptyBufferAt(CCircularBuffer::kCapacity - 4);
    EXPECT_EQ(buffer.AddBytes(sequence(4)), 4u);
    EXPECT_EQ(buffer.GetBufferIn(), 0u);
    EXPECT_EQ(buffer.BytesRemaining(), 4u);
}

TEST(CCircularBuffer, ReadTakesOnlyWhatIsQueued)
{
    CCircularBuffer buffer;
    ASSERT_EQ(buffer.AddBytes(sequence(3)), 3u);
    // The 0xEE filling shows that the place after the three queued bytes is left untouched.
    std::vector<std::uint8_t> out(8, 0xEE);
    EXPECT_EQ(buffer.GetBytes(out), 3u);
    EXPECT_EQ(std::vector(out.begin(), out.begin() + 4), (std::vector<std::uint8_t>{0, 1, 2, 0xEE}));
    std::uint8_t byte = 0;
    EXPECT_FALSE(buffer.GetByte(byte));
}

TEST(CCircularBuffer, ResetToNotedMarksGivesTakenBytesBack)
{
    auto buffer = emptyBufferAt(CCircularBuffer::kCapacity - 2);
    ASSERT_EQ(buffer.AddBytes(sequence(6, 10)), 6u);
    // The marks are noted after the write and before the read: in is 4, out is kCapacity - 2.
    // Going back to them works because reading moves the mark but leaves the bytes in the storage.
    const auto in = buffer.GetBufferIn();
    const auto out = buffer.GetBufferOut();

    std::vector<std::uint8_t> first(6);
    ASSERT_EQ(buffer.GetBytes(first), 6u);
    buffer.Reset(in, out);
    std::vector<std::uint8_t> again(6);
    EXPECT_EQ(buffer.GetBytes(again), 6u);
    EXPECT_EQ(again, first);

    // Consume only the first four taken bytes (a partial socket write).
    buffer.Reset(in, (out + 4) % CCircularBuffer::kCapacity);
    // The read mark now stands at (kCapacity - 2 + 4) % kCapacity = 2 and the write mark at 4, so
    // the last two bytes, 14 and 15, remain.
    std::vector<std::uint8_t> rest(6);
    EXPECT_EQ(buffer.GetBytes(rest), 2u);
    EXPECT_EQ(rest[0], 14);
    EXPECT_EQ(rest[1], 15);
}

TEST(CCircularBuffer, MoveOutMarkStopsAtTheQueuedCount)
{
    auto buffer = emptyBufferAt(CCircularBuffer::kCapacity - 1);
    ASSERT_EQ(buffer.AddBytes(sequence(7)), 7u);
    // Three steps from kCapacity - 1 lead to 2. Four of the seven bytes are then left, so asking
    // for 100 moves by 4.
    EXPECT_EQ(buffer.MoveOutMarkBy(3), 3u);
    EXPECT_EQ(buffer.GetBufferOut(), 2u) << "the read mark wraps at the end of the storage";
    EXPECT_EQ(buffer.MoveOutMarkBy(100), 4u);
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(buffer.MoveOutMarkBy(1), 0u);
}

TEST(CCircularBuffer, WriteBeyondTheFreeSpaceIsRefusedWhole)
{
    struct Case {
        const char* name;
        std::size_t queued;
        std::size_t adding;
        std::uint32_t taken;
    };
    // `taken` is the whole of `adding` or 0, as a write is never done in part.
    const Case cases[] = {
        {"fills exactly", 0, CCircularBuffer::kMaxQueued, CCircularBuffer::kMaxQueued},
        {"one past full", 0, CCircularBuffer::kCapacity, 0},
        {"far beyond the storage", 0, 3 * CCircularBuffer::kCapacity, 0},
        {"tops up exactly", 100, CCircularBuffer::kMaxQueued - 100, CCircularBuffer::kMaxQueued - 100},
        {"one byte too many", 100, CCircularBuffer::kMaxQueued - 99, 0},
    };
    for (const auto& c : cases) {
        auto buffer = emptyBufferAt(12345);
        ASSERT_EQ(buffer.AddBytes(sequence(c.queued, 7)), c.queued) << c.name;
        EXPECT_EQ(buffer.AddBytes(sequence(c.adding, 9)), c.taken) << c.name;
        EXPECT_EQ(buffer.BytesRemaining(), c.queued + c.taken) << c.name << ": the write mark never passes the read mark";
        std::uint8_t first = 0;
        // The queued run starts with 7 and the added one with 9, so a 7 at the read mark shows
        // that the second write did not reach it.
        if (c.queued) {
            ASSERT_TRUE(buffer.GetByte(first));
            EXPECT_EQ(first, 7) << c.name << ": queued bytes are never overwritten";
        }
    }
    CCircularBuffer full;
    ASSERT_EQ(full.AddBytes(sequence(CCircularBuffer::kMaxQueued)), CCircularBuffer::kMaxQueued);
    EXPECT_FALSE(full.AddByte(1));
    EXPECT_EQ(full.FreeSpace(), 0u);
}

TEST(CCircularBuffer, ResetKeepsMarksInsideTheStorage)
{
    CCircularBuffer buffer;
    // Both marks come back modulo kCapacity: kCapacity + 3 as 3 and kCapacity as 0.
    buffer.Reset(CCircularBuffer::kCapacity + 3, CCircularBuffer::kCapacity);
    EXPECT_EQ(buffer.GetBufferIn(), 3u);
    EXPECT_EQ(buffer.GetBufferOut(), 0u);
    EXPECT_EQ(buffer.BytesRemaining(), 3u);
    EXPECT_FALSE(buffer.IsBusy());
}

} // namespace
