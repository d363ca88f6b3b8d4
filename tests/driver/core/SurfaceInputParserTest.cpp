// The cutting of the surface's byte stream into whole messages.
#include "driver/core/QNL_SurfaceInputParser.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every message that comes out after each chunk goes in.
std::vector<Bytes> parse(const std::vector<Bytes>& chunks)
{
    // One parser takes all chunks of a case, so a message begun in one chunk can end in the next.
    QNL_SurfaceInputParser parser;
    std::vector<Bytes> messages;
    std::array<std::uint8_t, kMaxSysexLength> out;
    for (const Bytes& chunk : chunks) {
        std::span<const std::uint8_t> rest(chunk);
        while (!rest.empty()) {
            // Takes as many bytes as there is room for, which may be fewer than offered; the
            // remainder is offered again on the next round.
            const std::uint32_t taken = parser.Append(rest);
            EXPECT_GT(taken, 0u) << "the parser always makes room";
            // The expectation above only records the failure, so without this exit a parser that
            // takes nothing would loop here for ever.
            if (taken == 0)
                break;
            rest = rest.subspan(taken);
            // Next gives the length of one whole message, or 0 when none is ready. Draining here
            // also frees the room that the next Append needs.
            while (const std::uint32_t n = parser.Next(out))
                messages.emplace_back(out.begin(), out.begin() + n);
        }
    }
    return messages;
}

// The parentheses choose the constructor with count and value; braces would mean a list of two
// elements.
Bytes repeated(std::uint8_t byte, std::size_t count) { return Bytes(count, byte); }

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(SurfaceInputParser, CutsTheStreamIntoWholeMessages)
{
    // A complete control change, placed after damaged input in several cases to show that the
    // parser finds its way back to the next message.
    const Bytes press = {0xBF, 0x00, 0x23};
    // Eleven bytes from start to end byte; one case cuts it after the fourth.
    const Bytes identity = {0xF0, 0x15, 0x25, 0x03, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xF7};
    // The length limit is tested from both sides. 0xF0, 62 data bytes and 0xF7 make 64 bytes and
    // pass whole, while 0xF0 with 100 data bytes and no end byte is dropped and the message behind
    // it still comes out.
    struct Case {
        const char* rule;
        std::vector<Bytes> chunks;
        std::vector<Bytes> messages;
    } const cases[] = {
        {"running status repeats the status", {{0xB0, 0x10, 0x05, 0x11, 0x06}}, {{0xB0, 0x10, 0x05}, {0xB0, 0x11, 0x06}}},
        {"a message split across reads comes out once", {{0xB0, 0x10}, {0x05}}, {{0xB0, 0x10, 0x05}}},
        {"a system-exclusive message in one chunk", {identity}, {identity}},
        {"a system-exclusive message split after its command",
         {Bytes(identity.begin(), identity.begin() + 4), Bytes(identity.begin() + 4, identity.end())}, {identity}},
        {"a clock byte is consumed", {{0xF8, 0xB0, 0x10, 0x05}}, {{0xB0, 0x10, 0x05}}},
        {"a data byte without a status is dropped", {{0x05, 0xB0, 0x10, 0x05}}, {{0xB0, 0x10, 0x05}}},
        {"a stray end byte is dropped alone", {{0xF7, 0xB0, 0x10, 0x05}}, {{0xB0, 0x10, 0x05}}},
        {"a system-exclusive message without its end byte is dropped",
         {concat({{0xF0}, repeated(0x11, 100), press})}, {press}},
        {"the same, arriving a byte at a time",
         [&] {
             std::vector<Bytes> bytes;
             // Makes 1 + 100 + 3 = 104 chunks of one byte, so the parser has to remember across
             // calls that it is inside a message it will drop.
             for (std::uint8_t b : concat({{0xF0}, repeated(0x11, 100), press}))
                 bytes.push_back({b});
             return bytes;
         }(),
         {press}},
        {"a status byte cuts a system-exclusive message short", {{0xF0, 0x15, 0x25, 0xBF, 0x00, 0x23}}, {press}},
        {"a real-time byte inside a system-exclusive message stays in it", {{0xF0, 0x01, 0xF8, 0x02, 0xF7}},
         {{0xF0, 0x01, 0xF8, 0x02, 0xF7}}},
        {"a real-time byte inside a channel message leaves it whole", {{0x90, 0x3C, 0xF8, 0x7F}}, {{0x90, 0x3C, 0x7F}}},
        {"the same, split after the real-time byte", {{0x90, 0x3C, 0xF8}, {0x7F}}, {{0x90, 0x3C, 0x7F}}},
        {"real-time bytes keep the running status", {{0x90, 0x3C, 0x7F, 0xF8, 0x3D, 0xFE, 0x00}},
         {{0x90, 0x3C, 0x7F}, {0x90, 0x3D, 0x00}}},
        {"a message that real-time bytes keep from its end past the window is dropped",
         {concat({{0x90, 0x3C}, repeated(0xF8, 70), {0x7F}, press})}, {press}},
        {"a status byte cuts a channel message short", {{0xB0, 0x10, 0xB0, 0x11, 0x06}}, {{0xB0, 0x11, 0x06}}},
        {"the longest system-exclusive message passes", {concat({{0xF0}, repeated(0x01, 62), {0xF7}})},
         {concat({{0xF0}, repeated(0x01, 62), {0xF7}})}},
        {"a program change has one data byte", {{0xC3, 0x05, 0x06}}, {{0xC3, 0x05}, {0xC3, 0x06}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.chunks), c.messages) << c.rule;
}

TEST(SurfaceInputParser, InputLargerThanTheRingIsParsedWhole)
{
    // 20000 messages of three bytes make 60000 bytes in one chunk. The mask keeps the second byte
    // below 0x80, where it is data; a higher value would be read as a status.
    Bytes flood;
    for (int i = 0; i < 20000; ++i)
        flood.insert(flood.end(), {0xBF, std::uint8_t(i & 0x7F), 0x01});
    const std::vector<Bytes> messages = parse({flood});
    // Has to stop the test on failure, since back() on an empty list is undefined.
    ASSERT_EQ(messages.size(), 20000u) << "every message of a chunk past the ring's size";
    // 19999 & 0x7F is 31, so the last message is 0xBF 0x1F 0x01.
    EXPECT_EQ(messages.back(), (Bytes {0xBF, std::uint8_t(19999 & 0x7F), 0x01}));
}

TEST(SurfaceInputParser, ResetForgetsPartialInputAndRunningStatus)
{
    QNL_SurfaceInputParser parser;
    std::array<std::uint8_t, kMaxSysexLength> out;
    // One whole message and the first two bytes of another.
    const Bytes partial = {0xB0, 0x10, 0x05, 0xB0, 0x11};
    ASSERT_EQ(parser.Append(partial), partial.size());
    EXPECT_EQ(parser.Next(out), 3u);
    // The two bytes left over wait for their third.
    EXPECT_EQ(parser.Next(out), 0u);
    parser.Reset();
    // Without the reset, 0x06 would complete 0xB0 0x11 0x06, and 0x12 0x07 would become 0xB0 0x12
    // 0x07 by running status. With both forgotten, these are data bytes without a status.
    const Bytes rest = {0x06, 0x12, 0x07};
    ASSERT_EQ(parser.Append(rest), rest.size());
    EXPECT_EQ(parser.Next(out), 0u) << "nothing of the link that went down completes a message";
}

} // namespace
