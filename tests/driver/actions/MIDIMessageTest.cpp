/*
 * Checks how MIDI bytes become flagged records, in which one leading byte tells by its low four
 * bits how many message bytes follow, and how messages are handed out by a fixed pool. A message
 * goes through SetMessage and GetMessageWithFlag into a marked buffer, and its records are
 * compared with expected bytes. The stream is then walked back by the same length table that the
 * first test pins down, so writer and reader are held to one rule. The later tests cover what
 * happens at the limits: output one byte short, input too long for a message, and a pool that is
 * exhausted or given back a message twice.
 */
#include "driver/actions/QNL_MIDIMessage.h"
#include "driver/actions/QNL_MIDIMessageZone.h"
#include "driver/core/UMIDI.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(UMIDI, LengthForFlagIsTheCodeIndexTable)
{
    // The index is the flag and the entry is the count of message bytes after it. Flag 0x09 gives
    // 3, so its whole record takes 4 bytes.
    const std::uint32_t expected[16] = {0, 0, 2, 3, 3, 1, 2, 3, 3, 3, 3, 3, 2, 2, 3, 1};
    for (unsigned flag = 0; flag < 16; ++flag)
        EXPECT_EQ(UMIDI::GetLengthForFlag(std::uint8_t(flag)), expected[flag]) << "flag " << flag;
    // The function takes the whole byte and does not mask it, so a caller holding 0x19 must first
    // reduce it to 0x09 to get 3.
    for (unsigned flag = 16; flag < 256; ++flag)
        EXPECT_EQ(UMIDI::GetLengthForFlag(std::uint8_t(flag)), 0u) << "flag " << flag;
    EXPECT_EQ(UMIDI::GetLengthForFlag(0x19 & 0x0F), 3u) << "a stream reader counts by the low four bits";
}

// Walks a record stream the way the driver base does; returns the records.
std::vector<Bytes> records(const Bytes& stream)
{
    std::vector<Bytes> out;
    std::size_t i = 0;
    while (i < stream.size()) {
        const std::uint32_t n = UMIDI::GetLengthForFlag(stream[i] & 0x0F);
        // A length of 0 marks a flag that starts no record, and the second test keeps the copy
        // below inside the stream. Either way the loop stops with i short of the end, which the
        // expectation after it reports.
        if (n == 0 || i + 1 + n > stream.size())
            break;
        out.emplace_back(stream.begin() + i, stream.begin() + i + 1 + n);
        i += 1 + n;
    }
    EXPECT_EQ(i, stream.size()) << "every byte belongs to a complete record";
    return out;
}

// Fills the output with 0xEE first, so that a write beyond the returned count shows. When the
// count is 0 the check covers the whole buffer, so a message refused for lack of room must not
// leave half of its records behind.
Bytes flagged(const Bytes& message, std::size_t room = 256)
{
    QNL_MIDIMessage m;
    m.SetMessage(message);
    Bytes out(room, 0xEE);
    const std::uint32_t written = m.GetMessageWithFlag(out);
    EXPECT_TRUE(std::all_of(out.begin() + written, out.end(), [](std::uint8_t b) { return b == 0xEE; }))
        << "nothing is written past the count";
    out.resize(written);
    return out;
}

TEST(QNL_MIDIMessage, WritesCompleteFlaggedRecords)
{
    struct Case {
        const char* name;
        Bytes message;
        Bytes records;
    };
    // For channel messages the flag is the high half of the status byte: 0xB0 gives 0x0B. Running
    // status repeats the last status, so 3C 00 after 90 3C 7F becomes 09 90 3C 00. Incomplete
    // messages and data bytes without a status produce no record.
    const Case cases[] = {
        {"control change", {0xB0, 0x07, 0x40}, {0x0B, 0xB0, 0x07, 0x40}},
        {"running status is expanded", {0x90, 0x3C, 0x7F, 0x3C, 0x00}, {0x09, 0x90, 0x3C, 0x7F, 0x09, 0x90, 0x3C, 0x00}},
        {"program change", {0xC3, 0x05}, {0x0C, 0xC3, 0x05}},
        {"pitch bend", {0xE0, 0x00, 0x40}, {0x0E, 0xE0, 0x00, 0x40}},
        {"song select", {0xF3, 0x01}, {0x02, 0xF3, 0x01}},
        {"time code quarter frame", {0xF1, 0x11}, {0x02, 0xF1, 0x11}},
        {"song position", {0xF2, 0x01, 0x02}, {0x03, 0xF2, 0x01, 0x02}},
        {"tune request", {0xF6}, {0x05, 0xF6}},
        {"clock", {0xF8}, {0x0F, 0xF8}},
        {"real time inside running status", {0x90, 0x3C, 0x7F, 0xFE, 0x3D, 0x00},
         {0x09, 0x90, 0x3C, 0x7F, 0x0F, 0xFE, 0x09, 0x90, 0x3D, 0x00}},
        {"real time inside a message comes out first and leaves the message whole", {0x90, 0x3C, 0xF8, 0x7F},
         {0x0F, 0xF8, 0x09, 0x90, 0x3C, 0x7F}},
        {"real time before the data of running status", {0x90, 0x3C, 0x7F, 0x3D, 0xFE, 0x00, 0xF8},
         {0x09, 0x90, 0x3C, 0x7F, 0x0F, 0xFE, 0x09, 0x90, 0x3D, 0x00, 0x0F, 0xF8}},
        {"system common ends running status", {0x90, 0x3C, 0x7F, 0xF6, 0x3D, 0x00}, {0x09, 0x90, 0x3C, 0x7F, 0x05, 0xF6}},
        {"message cut short at the end", {0x90, 0x3C, 0x7F, 0x3C}, {0x09, 0x90, 0x3C, 0x7F}},
        {"message cut short by a status", {0x90, 0x3C, 0xB0, 0x10, 0x05}, {0x0B, 0xB0, 0x10, 0x05}},
        {"leading data bytes", {0x3C, 0x7F, 0xB0, 0x10, 0x05}, {0x0B, 0xB0, 0x10, 0x05}},
        {"only data bytes", {0x3C, 0x7F}, {}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        const auto out = flagged(c.message);
        EXPECT_EQ(out, c.records) << c.name;
        // Called for the expectation inside it; the returned list is not needed.
        records(out);
    }
}

TEST(QNL_MIDIMessage, WritesSystemExclusiveInGroupsOfThree)
{
    struct Case {
        const char* name;
        Bytes message;
        Bytes records;
    };
    // Flag 0x04 marks a group of three with more to come. The last group has 0x05, 0x06 or 0x07
    // for one, two or three bytes, so seven bytes split 3, 3, 1 under the flags 4, 4, 5.
    const Case cases[] = {
        {"four bytes", {0xF0, 0x15, 0x25, 0xF7}, {0x04, 0xF0, 0x15, 0x25, 0x05, 0xF7}},
        {"five bytes", {0xF0, 0x15, 0x25, 0x08, 0xF7}, {0x04, 0xF0, 0x15, 0x25, 0x06, 0x08, 0xF7}},
        {"six bytes", {0xF0, 1, 2, 3, 4, 0xF7}, {0x04, 0xF0, 1, 2, 0x07, 3, 4, 0xF7}},
        {"seven bytes", {0xF0, 1, 2, 3, 4, 5, 0xF7}, {0x04, 0xF0, 1, 2, 0x04, 3, 4, 5, 0x05, 0xF7}},
        {"three bytes", {0xF0, 0x01, 0xF7}, {0x07, 0xF0, 0x01, 0xF7}},
    };
    for (const auto& c : cases) {
        const auto out = flagged(c.message);
        EXPECT_EQ(out, c.records) << c.name;
        // Adding 2 before dividing rounds up: 4 bytes need 6 / 3 = 2 records, and 7 bytes need 9 /
        // 3 = 3.
        EXPECT_EQ(records(out).size(), (c.message.size() + 2) / 3) << c.name;
    }
}

TEST(QNL_MIDIMessage, WritesNothingUnlessTheExactSizeFits)
{
    struct Case {
        const char* name;
        Bytes message;
        std::size_t exactSize;
    };
    // The exact size counts one flag per record and the repeated status bytes. Seven bytes of
    // running status become three records of 4, so 12; seven bytes of system exclusive need three
    // flags, so 10.
    const Case cases[] = {
        {"channel message", {0xB0, 0x07, 0x40}, 4},
        {"running status", {0x90, 0x3C, 0x7F, 0x3C, 0x00, 0x3E, 0x10}, 12},
        {"system exclusive", {0xF0, 1, 2, 3, 4, 5, 0xF7}, 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(flagged(c.message, c.exactSize).size(), c.exactSize) << c.name << " fits its exact size";
        EXPECT_TRUE(flagged(c.message, c.exactSize - 1).empty()) << c.name << " one byte short";
    }
}

TEST(QNL_MIDIMessage, KeepsAtMost127Bytes)
{
    QNL_MIDIMessage message;
    const Bytes longest(127, 0x10);
    message.SetMessage(longest);
    EXPECT_EQ(message.length(), 127u);
    // The message still holds the 127 bytes from before, so a length of 0 shows that input which
    // is too long also discards the old content.
    message.SetMessage(Bytes(128, 0x10));
    EXPECT_EQ(message.length(), 0u) << "128 bytes or more leave the message empty";

    message.SetMessage(Bytes{0x90, 0x40, 0x7F});
    // Two bytes of room for a message of three: the answer is 0 and not a shortened copy.
    Bytes out(2);
    EXPECT_EQ(message.GetMessage(out), 0u) << "does not fit";
    out.resize(3);
    EXPECT_EQ(message.GetMessage(out), 3u);
    EXPECT_EQ(out, (Bytes{0x90, 0x40, 0x7F}));
}

TEST(QNL_MIDIMessageZone, HandsOutEachMessageOnceUntilFreed)
{
    QNL_MIDIMessageZone zone;
    std::set<QNL_MIDIMessage*> taken;
    // Collecting the pointers in a set proves that no message is handed out twice while the
    // earlier ones are still in use.
    for (std::uint32_t i = 0; i < QNL_MIDIMessageZone::kPoolSize; ++i) {
        QNL_MIDIMessage* message = zone.UseNextFree();
        ASSERT_NE(message, nullptr) << "call " << i;
        EXPECT_TRUE(message->isInUse());
        EXPECT_EQ(message->nextFree(), QNL_MIDIMessage::kNone);
        EXPECT_TRUE(taken.insert(message).second) << "call " << i;
    }
    EXPECT_EQ(zone.UseNextFree(), nullptr) << "the 129th call finds the pool exhausted";

    // The set is ordered by address, so this is the 41st message by address; which one is taken
    // does not matter to the test.
    QNL_MIDIMessage* some = *std::next(taken.begin(), 40);
    some->SetMessage(Bytes{0x90, 0x40, 0x7F});
    zone.Free(some);
    EXPECT_FALSE(some->isInUse());
    EXPECT_EQ(some->length(), 0u) << "a freed message is emptied";
    zone.Free(some);                   // a second free is ignored
    zone.Free(nullptr);
    QNL_MIDIMessageZone otherZone;
    // Had the zone accepted this foreign message, the last call below would return it instead of
    // null.
    zone.Free(otherZone.UseNextFree()); // not one of the pool's own
    EXPECT_EQ(zone.UseNextFree(), some) << "the freed message is the next one handed out";
    EXPECT_EQ(zone.UseNextFree(), nullptr) << "a double free never hands one message out twice";
}

} // namespace
