/*
 * Pins down the exact bytes of the commands sent to the surface and the way its replies are
 * recognised and read. The reply functions take a whole message and return an empty result when it
 * does not match, so near misses in length, command byte or end byte are tested beside the good
 * ones.
 */
#include "driver/core/VYR7100Protocol.h"

#include "driver/core/SurfaceFraming.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(VYR7100Protocol, LinkCommandsAreExact)
{
    EXPECT_EQ(Bytes(VYR_7100_IDReq_Command.begin(), VYR_7100_IDReq_Command.end()), (Bytes{0xF0, 0x15, 0x25, 0x03, 0xF7}));
    EXPECT_EQ(Bytes(VYR_7100_SpecialMode1_Command.begin(), VYR_7100_SpecialMode1_Command.end()),
              (Bytes{0xF0, 0x15, 0x25, 0x02, 0x01, 0x01, 0x00, 0x00, 0xF7}));
    EXPECT_EQ(Bytes(VYR_7100_ShuttleReq_Command.begin(), VYR_7100_ShuttleReq_Command.end()),
              (Bytes{0xF0, 0x15, 0x25, 0x08, 0xF7}));
    EXPECT_EQ(Bytes(kHUIActiveSensingCommand.begin(), kHUIActiveSensingCommand.end()), (Bytes{0x90, 0x00, 0x00}));

    EXPECT_TRUE(MessageIsVYR7100IDRequest(VYR_7100_IDReq_Command));
    // Each differs from the request in one way: no end byte, one byte too many, another third
    // byte.
    const Bytes notRequests[] = {{0xF0, 0x15, 0x25, 0x03}, {0xF0, 0x15, 0x25, 0x03, 0xF7, 0x00}, {0xF0, 0x15, 0x27, 0x03, 0xF7}};
    for (const auto& msg : notRequests)
        EXPECT_FALSE(MessageIsVYR7100IDRequest(msg));
}

TEST(VYR7100Protocol, ParsesIdentityAndShuttleReplies)
{
    const auto reply = MessageIsVYR7100IDReply(Bytes{0xF0, 0x15, 0x25, 0x03, 0x02, 0x05, 0x0C, 0x0D, 0x0E, 0x0F, 0xF7});
    ASSERT_TRUE(reply);
    // The version is the fifth byte plus hundredths from the sixth: 2 + 5 / 100.
    EXPECT_FLOAT_EQ(reply->version, 2.05f);
    // The four bytes after the version all differ, so a field read from the wrong place would
    // show.
    EXPECT_EQ(reply->cc, 0x0C);
    EXPECT_EQ(reply->ff, 0x0F);
    EXPECT_TRUE(MessageIsVYR7100IDReply(Bytes{0xF0, 0x15, 0x25, 0x03, 1, 0, 0, 0, 0, 0, 0x00}))
        << "only the first four bytes are compared";
    // In order: one byte short, another command byte, and the request itself.
    const Bytes notReplies[] = {
        {0xF0, 0x15, 0x25, 0x03, 0x02, 0x05, 0x00, 0x00, 0x00, 0xF7},
        {0xF0, 0x15, 0x25, 0x0F, 0x02, 0x05, 0x00, 0x00, 0x00, 0x00, 0xF7},
        {0xF0, 0x15, 0x25, 0x03, 0xF7},
    };
    for (const auto& msg : notReplies)
        EXPECT_FALSE(MessageIsVYR7100IDReply(msg));

    // 0x7E is 126 and has bit six set, so it reads as 126 - 128 = -2.
    EXPECT_EQ(MessageIsVYR7100ShuttleReply(Bytes{0xF0, 0x15, 0x25, 0x0F, 0x7E, 0xF7}), -2);
    EXPECT_EQ(MessageIsVYR7100ShuttleReply(Bytes{0xF0, 0x15, 0x25, 0x0F, 0x07, 0xF7}), 7);
    EXPECT_FALSE(MessageIsVYR7100ShuttleReply(Bytes{0xF0, 0x15, 0x25, 0x0F, 0x7E}));
    EXPECT_FALSE(MessageIsVYR7100ShuttleReply(Bytes{0xF0, 0x15, 0x25, 0x0F, 0x85, 0xF7})) << "a status byte is no position";
    // Command 0x08 is that of the request; a reply carries 0x0F.
    EXPECT_FALSE(MessageIsVYR7100ShuttleReply(Bytes{0xF0, 0x15, 0x25, 0x08, 0x7E, 0xF7}));
}

TEST(SurfaceFraming, SevenBitSignedUsesBitSix)
{
    // Both sides of the sign change are covered: 0x3F is the highest value, 63, and 0x40 the
    // lowest, 64 - 128 = -64.
    const std::pair<std::uint8_t, std::int32_t> cases[] = {{0x00, 0}, {0x01, 1}, {0x3F, 63}, {0x40, -64}, {0x7E, -2}, {0x7F, -1}};
    for (const auto& [d, value] : cases)
        EXPECT_EQ(SevenBitSigned(d), value) << int(d);
}

} // namespace
