// Builders and readers of the expander units' system-exclusive and lamp
// messages, byte for byte, for each attachment.
#include "driver/model/VYR7kPeripheralStatus.h"
#include "driver/model/FramoraCodec.h"
#include "driver/model/SpanloCodec.h"
#include "driver/model/WayvernCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Output space for one message. It starts zeroed and is larger than the longest message expected
// here, so a builder is not turned away for lack of room.
struct Buffer {
    std::array<std::uint8_t, 64> bytes{};
    // Copies the n bytes a builder reports as written, where n must not exceed 64. A builder that
    // returns 0 yields an empty vector, which is how "no message" is compared.
    Bytes first(std::uint32_t n) const { return Bytes(bytes.begin(), bytes.begin() + n); }
};

struct ColourCase {
    std::uint32_t colour, status;
    Bytes expected; // empty: no message
};

// Colours 1, 2 and 3 select LED 0x0B, 0x0C and 0x0A with a flag byte of 0. Colour 0 reuses LED
// 0x0A with the flag set to 1, so the flag alone tells it from colour 3. A lone unit gets a
// three-byte message with the flag before the LED, the reverse of the system-exclusive order. An
// unknown colour or a status above 3 gives no message, unlike the decoder, which treats such a
// status as 0.
TEST(WayvernMessages, RingColourForEachColourAndAttachment)
{
    const ColourCase cases[] = {
        {2, 2, {0xF0, 0x15, 0x25, 0x56, 0x03, 0x0C, 0x00, 0xF7}},
        {1, 2, {0xF0, 0x15, 0x25, 0x56, 0x03, 0x0B, 0x00, 0xF7}},
        {3, 2, {0xF0, 0x15, 0x25, 0x56, 0x03, 0x0A, 0x00, 0xF7}},
        {0, 2, {0xF0, 0x15, 0x25, 0x56, 0x03, 0x0A, 0x01, 0xF7}},
        {1, 0, {0xF0, 0x15, 0x25, 0x56, 0x03, 0x0B, 0x00, 0xF7}},
        {0, 1, {0x80, 0x01, 0x0A}},
        {2, 1, {0x80, 0x00, 0x0C}},
        {1, 3, {0xF0, 0x15, 0x28, 0x06, 0x0B, 0x00, 0xF7}},
        {0, 3, {0xF0, 0x15, 0x28, 0x06, 0x0A, 0x01, 0xF7}},
        {4, 2, {}},
        {1, 4, {}},
    };
    for (const ColourCase& c : cases) {
        Buffer out;
        // The capacity travels with the buffer and the return value is the length written, so the
        // bytes behind it are not compared.
        const std::uint32_t n = WayvernTrackballColorMessageForStatus(c.colour, c.status, out.bytes);
        EXPECT_EQ(out.first(n), c.expected) << "colour " << c.colour << " status " << c.status;
    }
}

TEST(WayvernMessages, RingColourReadsBackWhatWasBuilt)
{
    for (std::uint32_t status : {0u, 1u, 2u, 3u}) {
        for (std::uint32_t colour = 0; colour < 4; ++colour) {
            Buffer out;
            const std::uint32_t n = WayvernTrackballColorMessageForStatus(colour, status, out.bytes);
            const auto read =
                WayvernTrackballColorMessageToColorAndTrackball(status, std::span(out.bytes.data(), n));
            ASSERT_TRUE(read) << "colour " << colour << " status " << status;
            // Colour 0 must come back as 0 with the flag false, although it shares its LED with
            // colour 3. The last field is 3 for each attachment, the control number the trackball
            // also has in the decoder.
            EXPECT_EQ(*read, (TrackballColour{colour, colour != 0, 3})) << "colour " << colour << " status "
                                                                        << status;
        }
    }
}

// Each message is close to a valid one: it is cut short, has one wrong byte, has two bytes swapped
// or belongs to another status. The reader has to check length, header and LED before it returns a
// colour.
TEST(WayvernMessages, ReadersRejectForeignAndCutMessages)
{
    const struct {
        const char* what;
        std::uint32_t status;
        Bytes msg;
    } cases[] = {
        {"header only", 2, {0xF0, 0x15, 0x25, 0x56, 0x03, 0x0C}},
        {"other unit", 2, {0xF0, 0x15, 0x25, 0x55, 0x03, 0x0C, 0x00, 0xF7}},
        {"LED 0x0D", 2, {0xF0, 0x15, 0x25, 0x56, 0x03, 0x0D, 0x00, 0xF7}},
        {"alone, LED first", 1, {0x80, 0x0A, 0x00}},
        {"other status's header", 3, {0xF0, 0x15, 0x25, 0x56, 0x03, 0x0C, 0x00, 0xF7}},
        {"status without a header", 5, {0x0C, 0x00, 0xF7}},
        {"empty", 2, {}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(WayvernTrackballColorMessageToColorAndTrackball(c.status, c.msg)) << c.what;
}

// The brightness is reduced to its low seven bits, so 0x1FF is sent as 0x7F and no data byte can
// have the top bit set. A lone unit gets the brightness as the second byte, followed by a fixed
// 0x40. The other attachments put it between their header and 0xF7.
TEST(WayvernMessages, BrightnessForEachAttachmentAndItsReader)
{
    const struct {
        std::uint32_t brightness, status;
        Bytes expected;
    } cases[] = {
        {0x40, 2, {0xF0, 0x15, 0x25, 0x56, 0x04, 0x00, 0x40, 0xF7}},
        {0x7F, 0, {0xF0, 0x15, 0x25, 0x56, 0x04, 0x00, 0x7F, 0xF7}},
        {0x10, 1, {0x80, 0x10, 0x40}},
        {0x05, 3, {0xF0, 0x15, 0x28, 0x07, 0x00, 0x05, 0xF7}},
        {0x1FF, 2, {0xF0, 0x15, 0x25, 0x56, 0x04, 0x00, 0x7F, 0xF7}},
        {0x10, 4, {}},
    };
    for (const auto& c : cases) {
        Buffer out;
        const std::uint32_t n = WayvernTrackballBrightnessMessageForStatus(c.brightness, c.status, out.bytes);
        EXPECT_EQ(out.first(n), c.expected) << "brightness " << c.brightness << " status " << c.status;
        // Status 4 has no message, so there is nothing to read back.
        if (n == 0)
            continue;
        // Reads the expected bytes, not the built ones, so a mistake made alike in builder and
        // reader cannot cancel itself out.
        const auto read = WayvernTrackballBrightnessMessageToBrightnessAndTrackball(c.status, c.expected);
        ASSERT_TRUE(read);
        // The value read is the masked one: for 0x1FF that is 0x7F, not the number passed to the
        // builder.
        EXPECT_EQ(*read, (TrackballBrightness{c.brightness & 0x7F, 3}));
    }
    EXPECT_FALSE(WayvernTrackballBrightnessMessageToBrightnessAndTrackball(1, Bytes{0x80, 0x10, 0x41}))
        << "alone, the byte after the brightness must be 0x40";
    EXPECT_FALSE(WayvernTrackballBrightnessMessageToBrightnessAndTrackball(2, Bytes{0xF0, 0x15, 0x25, 0x56, 0x04, 0x00}))
        << "no brightness behind the header";
}

TEST(WayvernMessages, BuildersNeedTheirRoom)
{
    std::array<std::uint8_t, 24> room{};
    // The colour builder asks for 24 bytes of room although this message takes 8, so 23 are
    // refused. The brightness builder needs just the 8 bytes it writes. A refusal returns 0, the
    // same as for an unknown status.
    EXPECT_EQ(WayvernTrackballColorMessageForStatus(1, 2, std::span(room).first(23)), 0u);
    EXPECT_EQ(WayvernTrackballColorMessageForStatus(1, 2, room), 8u);
    EXPECT_EQ(WayvernTrackballBrightnessMessageForStatus(1, 2, std::span(room).first(7)), 0u);
    EXPECT_EQ(WayvernTrackballBrightnessMessageForStatus(1, 2, std::span(room).first(8)), 8u);
}

TEST(WayvernMessages, HeadersPerStatus)
{
    const struct {
        std::uint32_t status;
        Bytes led, brightness;
    } cases[] = {
        {0, {0xF0, 0x15, 0x25, 0x56, 0x03}, {0xF0, 0x15, 0x25, 0x56, 0x04, 0x00}},
        {1, {0x80}, {0x80}},
        {2, {0xF0, 0x15, 0x25, 0x56, 0x03}, {0xF0, 0x15, 0x25, 0x56, 0x04, 0x00}},
        {3, {0xF0, 0x15, 0x28, 0x06}, {0xF0, 0x15, 0x28, 0x07, 0x00}},
        {4, {}, {}},
    };
    for (const auto& c : cases) {
        Buffer out;
        // The header functions take a bare pointer without a size, so the caller must provide
        // enough room. Both calls write to the same buffer. That works because first() copies the
        // bytes out before the second call overwrites them.
        EXPECT_EQ(out.first(WayvernLEDMessageHeaderForStatus(c.status, out.bytes.data())), c.led) << c.status;
        EXPECT_EQ(out.first(WayvernBrightnessMessageHeaderForStatus(c.status, out.bytes.data())), c.brightness)
            << c.status;
    }
}

TEST(SpanloMessages, ScreenAndLineDefinitions)
{
    const struct {
        const char* what;
        // A plain function pointer is enough, because the lambdas capture nothing and get their
        // buffer as an argument.
        std::uint32_t (*build)(Buffer&);
        Bytes expected;
    } cases[] = {
        {"screen definition of display 9",
         [](Buffer& b) { return VYR_Spanlo_GetScreenDefMessage(9, 3, b.bytes); },
         {0xF0, 0x15, 0x25, 0x51, 0x11, 0x01, 0x03, 0xF7}},
        {"screen definition of display 31",
         [](Buffer& b) { return VYR_Spanlo_GetScreenDefMessage(31, 0, b.bytes); },
         {0xF0, 0x15, 0x25, 0x51, 0x37, 0x01, 0x00, 0xF7}},
        {"line definition of display 8, line 2",
         [](Buffer& b) { return VYR_Spanlo_GetLineDefMessage(8, 2, 1, b.bytes); },
         {0xF0, 0x15, 0x25, 0x51, 0x10, 0x02, 0x41, 0xF7}},
        {"a definition never ends the message early",
         [](Buffer& b) { return VYR_Spanlo_GetScreenDefMessage(0, 0xF7, b.bytes); },
         {0xF0, 0x15, 0x25, 0x51, 0x00, 0x01, 0x77, 0xF7}},
    };
    for (const auto& c : cases) {
        Buffer out;
        // The display number is sent as its row and column byte, so display 9 becomes 0x11.
        // Definition bytes are cut to seven bits: 0xF7 would end the system-exclusive message
        // where it stands and is sent as 0x77.
        EXPECT_EQ(out.first(c.build(out)), c.expected) << c.what;
    }
    // One byte less than the eight-byte screen definition needs, so the builder must return 0.
    std::array<std::uint8_t, 7> small{};
    EXPECT_EQ(VYR_Spanlo_GetScreenDefMessage(0, 0, small), 0u);
}

TEST(SpanloMessages, DisplayBytesRunInRowsOfSixteen)
{
    // Each row holds eight displays but takes up sixteen byte values: the byte is display / 8 * 16
    // + display % 8. Display 15 gives 16 + 7 = 0x17, and 31 gives 48 + 7 = 0x37.
    const std::pair<std::uint32_t, std::uint8_t> cases[] = {{0, 0x00}, {7, 0x07}, {8, 0x10}, {15, 0x17},
                                                            {16, 0x20}, {24, 0x30}, {31, 0x37}};
    for (const auto& [display, byte] : cases)
        EXPECT_EQ(SpanloDisplayByte(display), byte) << "display " << display;
}

struct PanelCase {
    const char* what;
    // Not handed to the builder: the panel builders take no status argument and look up the
    // current one themselves.
    std::uint32_t status;
    std::uint32_t (*build)(Buffer&);
    Bytes expected;
};

TEST(FramoraMessages, FollowThePanelsCurrentAttachment)
{
    // Screen and icon numbers are reduced to the 40 buttons of a bank: 45 is sent as 5 and 40 as
    // 0, while 39 stays 0x27. A bank above 9 is sent as 0, and 0x40 is added when the bank is not
    // up to date, so bank 12 becomes 0x40 and bank 3 becomes 0x43. Behind the main unit the header
    // is one byte longer.
    const PanelCase cases[] = {
        {"screen definition alone", 1, [](Buffer& b) { return VYR_Framora_GetScreenDefMessage(45, 0x40, b.bytes); },
         {0xF0, 0x15, 0x27, 0x04, 0x05, 0x01, 0x40, 0xF7}},
        {"screen definition behind the main unit", 2,
         [](Buffer& b) { return VYR_Framora_GetScreenDefMessage(45, 0, b.bytes); },
         {0xF0, 0x15, 0x25, 0x54, 0x04, 0x05, 0x01, 0x00, 0xF7}},
        {"icon data alone", 1, [](Buffer& b) { return VYR_Framora_GetIconDataMessage(39, 12, b.bytes); },
         {0xF0, 0x15, 0x27, 0x04, 0x27, 0x03, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7}},
        {"icon data behind the main unit", 2, [](Buffer& b) { return VYR_Framora_GetIconDataMessage(40, 1, b.bytes); },
         {0xF0, 0x15, 0x25, 0x54, 0x04, 0x00, 0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7}},
        {"bank 12 not up to date alone", 1, [](Buffer& b) { return VYR_FramoraGetBankMessage(12, false, b.bytes); },
         {0xF0, 0x15, 0x27, 0x07, 0x40, 0xF7}},
        {"bank 9 up to date alone", 1, [](Buffer& b) { return VYR_FramoraGetBankMessage(9, true, b.bytes); },
         {0xF0, 0x15, 0x27, 0x07, 0x09, 0xF7}},
        {"bank 3 not up to date behind the main unit", 2,
         [](Buffer& b) { return VYR_FramoraGetBankMessage(3, false, b.bytes); },
         {0xF0, 0x15, 0x25, 0x54, 0x07, 0x43, 0xF7}},
        {"bank 10 is sent as 0", 2, [](Buffer& b) { return VYR_FramoraGetBankMessage(10, true, b.bytes); },
         {0xF0, 0x15, 0x25, 0x54, 0x07, 0x00, 0xF7}},
    };
    for (const PanelCase& c : cases) {
        // Looks unused, but the builders find the panel's status through this object. It must
        // exist before the build call, and its scope ends with each case so that the next one sets
        // its own status.
        VYR7kPeripheralStatus statuses(0, c.status, 0);
        Buffer out;
        EXPECT_EQ(out.first(c.build(out)), c.expected) << c.what;
    }
}

TEST(FramoraMessages, WithoutAStatusObjectThePanelCountsAsAbsent)
{
    // The test means something only while no status object is alive, so it stops here if one has
    // been left current. The bytes expected below are those of a panel behind the main unit.
    ASSERT_EQ(VYR7kPeripheralStatus::Current(), nullptr);
    Buffer out;
    EXPECT_EQ(out.first(VYR_FramoraGetBankMessage(2, true, out.bytes)), (Bytes{0xF0, 0x15, 0x25, 0x54, 0x07, 0x02, 0xF7}));
}

TEST(FramoraMessages, BuildersNeedTheirRoom)
{
    VYR7kPeripheralStatus statuses(0, 2, 0);
    std::array<std::uint8_t, 16> room{};
    // With status 2 the icon message has 16 bytes, one more than for a lone panel, so 15 bytes of
    // room are one too few.
    EXPECT_EQ(VYR_Framora_GetIconDataMessage(0, 0, std::span(room).first(15)), 0u);
    EXPECT_EQ(VYR_Framora_GetIconDataMessage(0, 0, room), 16u);
}

TEST(FramoraMessages, IdentityReplyIsTwelveBytesFromTheLonePanel)
{
    // The seven bytes between the header and 0xF7 are arbitrary filler. The checks below vary the
    // length and the third byte, which is 0x27 for the lone panel and 0x25 for the main unit.
    const Bytes reply = {0xF0, 0x15, 0x27, 0x08, 1, 2, 3, 4, 5, 6, 7, 0xF7};
    EXPECT_TRUE(MessageIsVYRFramoraIDReply(reply));
    EXPECT_FALSE(MessageIsVYRFramoraIDReply(Bytes(reply.begin(), reply.end() - 1)));
    Bytes mainUnit = reply;
    mainUnit[2] = 0x25;
    EXPECT_FALSE(MessageIsVYRFramoraIDReply(mainUnit));
    EXPECT_FALSE(MessageIsVYRFramoraIDReply({}));
}

TEST(FramoraMessages, StatusBytesAndPressCodes)
{
    EXPECT_EQ(FramoraStatusByteForStatus(1), 0x80);
    EXPECT_EQ(FramoraSwitchPressCodeForStatus(1), 0x00);
    // Status 1 is the exception and the rest share the main unit's values. 7 stands for a number
    // outside the known range, which falls back in the same way as 0.
    for (std::uint32_t status : {0u, 2u, 7u}) {
        EXPECT_EQ(FramoraStatusByteForStatus(status), 0xB7) << status;
        EXPECT_EQ(FramoraSwitchPressCodeForStatus(status), 0x40) << status;
    }
}

} // namespace
