// The hardware-constants object: registration, limits, touch-sense state and
// the trackball ring colour and brightness messages of both trackball units.
#include "driver/model/VYR7kPeripheralStatus.h"
#include "driver/model/VYR7k_Driver_Constants.h"
#include "tests/driver/model/BuiltMessage.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// No setup is done here, so the object must have registered itself before the test runs. The
// limits are read through the base pointer, the way other code reaches them.
TEST(DriverConstants, TheConsolesObjectIsTheRegisteredImplementation)
{
    QNL_Driver_Constants* constants = QNL_Driver_Constants::DriverConstants();
    ASSERT_EQ(constants, &gDriverConstants);
    EXPECT_EQ(constants->MaxControlsPerGroup(), 400u);
    EXPECT_EQ(constants->MaxDisplaysPerGroup(), 400u);
    EXPECT_EQ(constants->MaxChannels(), 32u);
    EXPECT_EQ(constants->MainDisplayGroupID(), 0u);
}

// Channels outside the range are ignored when written and read as 0. If the index were cut to five
// bits, 32 would land on channel 0 and 0xFFFFFFFF on channel 31, and the reads would give 9
// instead of 1 and 7.
TEST(DriverConstants, TouchSenseStateIsKeptForChannels0To31Only)
{
    QNL_Driver_Constants& constants = gDriverConstants;
    EXPECT_EQ(constants.TouchSenseStateForChannel(0), 0);
    constants.SetTouchSenseStateForChannel(0, 1);
    constants.SetTouchSenseStateForChannel(31, 7);
    constants.SetTouchSenseStateForChannel(32, 9);
    constants.SetTouchSenseStateForChannel(0xFFFFFFFF, 9);
    EXPECT_EQ(constants.TouchSenseStateForChannel(0), 1);
    EXPECT_EQ(constants.TouchSenseStateForChannel(31), 7);
    EXPECT_EQ(constants.TouchSenseStateForChannel(30), 0);
    EXPECT_EQ(constants.TouchSenseStateForChannel(32), 0);
    EXPECT_EQ(constants.TouchSenseStateForChannel(0xFFFFFFFF), 0);
    // The constants object is shared by all tests in the program, so the channels go back to the 0
    // that the first check relies on.
    constants.SetTouchSenseStateForChannel(0, 0);
    constants.SetTouchSenseStateForChannel(31, 0);
}

// One message to build. The two statuses choose the layout: in these tables 0 is absent, 1 is a
// unit on its own and 2 is behind the console. setting is a colour or a brightness, and trackball
// counts from 0.
struct BuildCase {
    const char* what;
    std::uint32_t irisyne, wayvern;
    std::uint32_t trackball, setting;
    std::uint32_t capacity;
    Bytes expected;
    bool result;
};

// Trackballs 1 to 3 have two LEDs, numbered 0x0A + 4 * index and the one after it. Colour bit 0
// drives the first and bit 1 the second, with data 0 for on. Colour 6 on index 2 is binary 110:
// LED 0x12 gets 1 (off) and LED 0x13 gets 0 (on). Trackball 4 instead gets one message for LED
// 0x0A + colour.
TEST(TrackballMessages, RingColoursOfBothUnits)
{
    // Room is checked for both LED messages together: 7 + 7 = 14 bytes alone, 8 + 8 = 16 behind
    // the console, so 15 fails there. Trackball 4 asks for 24 bytes even though its message has 8.
    const BuildCase cases[] = {
        {"trackball 2, colour 3, colour unit alone", 1, 0, 1, 3, 64,
         {0xF0, 0x15, 0x28, 0x03, 0x0E, 0x00, 0xF7, 0xF0, 0x15, 0x28, 0x03, 0x0F, 0x00, 0xF7}, true},
        {"trackball 2, colour 1, behind the console", 2, 0, 1, 1, 64,
         {0xF0, 0x15, 0x25, 0x55, 0x03, 0x0E, 0x00, 0xF7, 0xF0, 0x15, 0x25, 0x55, 0x03, 0x0F, 0x01, 0xF7}, true},
        {"trackball 1 off", 2, 0, 0, 0, 16,
         {0xF0, 0x15, 0x25, 0x55, 0x03, 0x0A, 0x01, 0xF7, 0xF0, 0x15, 0x25, 0x55, 0x03, 0x0B, 0x01, 0xF7}, true},
        {"trackball 3 uses only colour bits 0 and 1", 1, 0, 2, 6, 14,
         {0xF0, 0x15, 0x28, 0x03, 0x12, 0x01, 0xF7, 0xF0, 0x15, 0x28, 0x03, 0x13, 0x00, 0xF7}, true},
        {"two LED messages need their room", 2, 0, 0, 3, 15, {}, false},
        {"trackball 4 through the trackball unit", 0, 2, 3, 2, 64, {0xF0, 0x15, 0x25, 0x56, 0x03, 0x0C, 0x00, 0xF7}, true},
        {"trackball 4 alone", 0, 1, 3, 0, 64, {0x80, 0x01, 0x0A}, true},
        {"trackball 4 needs 24 bytes of room", 0, 2, 3, 2, 23, {}, false},
        {"trackball 4 has colours 0 to 3", 0, 2, 3, 4, 64, {}, false},
        {"there is no fifth trackball", 2, 2, 4, 1, 64, {}, false},
    };
    for (const BuildCase& c : cases) {
        // While it lives, this object is the current status that the constants consult. A new one
        // for each case keeps the layouts apart.
        VYR7kPeripheralStatus statuses(c.irisyne, 0, c.wayvern);
        tests::expectBuiltMessage(c.what, c.capacity, c.expected, c.result, [&](auto* out, auto* length) {
            return gDriverConstants.GetTrackballColorMessage(c.trackball, c.setting, out, length);
        });
    }
}

// Brightness takes a single message, 7 bytes alone and 8 behind the console, so a room of 7 is
// enough for the first and too small for the second. Values are cut to 7 bits: 200 is 0xC8, which
// leaves 0x48.
TEST(TrackballMessages, RingBrightnessOfBothUnits)
{
    const BuildCase cases[] = {
        {"trackball 3 behind the console", 2, 0, 2, 0x50, 64, {0xF0, 0x15, 0x25, 0x55, 0x04, 0x02, 0x50, 0xF7}, true},
        {"trackball 1 alone", 1, 0, 0, 0x7F, 7, {0xF0, 0x15, 0x28, 0x04, 0x00, 0x7F, 0xF7}, true},
        {"brightness is 7 bits", 1, 0, 1, 200, 64, {0xF0, 0x15, 0x28, 0x04, 0x01, 0x48, 0xF7}, true},
        {"needs the template's room", 2, 0, 0, 1, 7, {}, false},
        {"trackball 4 alone", 0, 1, 3, 0x20, 64, {0x80, 0x20, 0x40}, true},
        {"trackball 4 behind a lone colour unit", 1, 3, 3, 0x20, 64, {0xF0, 0x15, 0x28, 0x07, 0x00, 0x20, 0xF7}, true},
        {"trackball 4 needs 8 bytes of room", 0, 2, 3, 0x20, 7, {}, false},
        {"there is no fifth trackball", 2, 2, 4, 1, 64, {}, false},
    };
    for (const BuildCase& c : cases) {
        VYR7kPeripheralStatus statuses(c.irisyne, 0, c.wayvern);
        tests::expectBuiltMessage(c.what, c.capacity, c.expected, c.result, [&](auto* out, auto* length) {
            return gDriverConstants.GetTrackballBrightnessMessage(c.trackball, c.setting, out, length);
        });
    }
}

// A message to read back. The colour, on and trackball members count only where result is true.
struct ColourReadCase {
    const char* what;
    std::uint32_t irisyne, wayvern;
    Bytes msg;
    bool result;
    std::uint32_t colour;
    bool on;
    std::uint32_t trackball;
};

// Reverses the LED numbering: 0x0E is 14, and 14 - 10 = 4 gives index 1 and its first LED. The
// colour reported is the bit of that one LED, 1 or 2, not the whole ring's colour. Numbers 12 and
// 13 fall in the gap between two rings. For trackball 4 the colour is the LED number less 0x0A,
// and colour 0 reads as off.
TEST(TrackballMessages, ReadsRingColourMessages)
{
    const ColourReadCase cases[] = {
        {"A LED of trackball 2, alone", 1, 0, {0xF0, 0x15, 0x28, 0x03, 0x0E, 0x00, 0xF7}, true, 1, true, 1},
        {"B LED of trackball 2 off, alone", 1, 0, {0xF0, 0x15, 0x28, 0x03, 0x0F, 0x01, 0xF7}, true, 2, false, 1},
        {"A LED of trackball 3 behind the console", 2, 0, {0xF0, 0x15, 0x25, 0x55, 0x03, 0x12, 0x00, 0xF7}, true, 1, true,
         2},
        {"B LED of trackball 3", 2, 0, {0xF0, 0x15, 0x25, 0x55, 0x03, 0x13, 0x00, 0xF7}, true, 2, true, 2},
        {"LED 12 belongs to no ring", 1, 0, {0xF0, 0x15, 0x28, 0x03, 0x0C, 0x00, 0xF7}, false, 0, false, 0},
        {"LED 20 and above", 1, 0, {0xF0, 0x15, 0x28, 0x03, 0x14, 0x00, 0xF7}, false, 0, false, 0},
        {"LED below the rings", 1, 0, {0xF0, 0x15, 0x28, 0x03, 0x09, 0x00, 0xF7}, false, 0, false, 0},
        {"a brightness message", 1, 0, {0xF0, 0x15, 0x28, 0x04, 0x0E, 0x00, 0xF7}, false, 0, false, 0},
        {"too short for the layout", 2, 0, {0xF0, 0x15, 0x25, 0x55, 0x03, 0x12, 0x00}, false, 0, false, 0},
        {"trackball unit first", 2, 2, {0xF0, 0x15, 0x25, 0x56, 0x03, 0x0B, 0x00, 0xF7}, true, 1, true, 3},
        {"trackball unit alone, off", 0, 1, {0x80, 0x01, 0x0A}, true, 0, false, 3},
        {"empty", 2, 2, {}, false, 0, false, 0},
    };
    for (const ColourReadCase& c : cases) {
        VYR7kPeripheralStatus statuses(c.irisyne, 0, c.wayvern);
        // Starts at 99, which is no valid colour or trackball, so an output left unwritten shows
        // up in the comparison.
        std::uint32_t colour = 99, trackball = 99;
        bool on = false;
        const bool result = gDriverConstants.TrackballColorMessageToColorAndTrackball(
            c.msg.data(), std::uint32_t(c.msg.size()), &colour, &on, &trackball);
        // The results must agree before anything else is compared. For refused messages the
        // outputs are not looked at.
        ASSERT_EQ(result, c.result) << c.what;
        if (!result)
            continue;
        EXPECT_EQ(colour, c.colour) << c.what;
        EXPECT_EQ(on, c.on) << c.what;
        EXPECT_EQ(trackball, c.trackball) << c.what;
    }
}

TEST(TrackballMessages, ReadsBrightnessMessagesOfTheColourUnit)
{
    VYR7kPeripheralStatus statuses(1, 0, 0);
    std::uint32_t brightness = 0, trackball = 0;
    const Bytes alone = {0xF0, 0x15, 0x28, 0x04, 0x02, 0x50, 0xF7};
    ASSERT_TRUE(gDriverConstants.TrackballBrightnessMessageToBrightnessAndTrackball(alone.data(), 7, &brightness,
                                                                                    &trackball));
    EXPECT_EQ(brightness, 0x50u);
    EXPECT_EQ(trackball, 2u);
    // The same bytes with a length of 6: the reader must go by the length it is given and refuse a
    // message that is one byte short.
    EXPECT_FALSE(gDriverConstants.TrackballBrightnessMessageToBrightnessAndTrackball(alone.data(), 6, &brightness,
                                                                                     &trackball));
    // Differs from the accepted message only in its fourth byte, 0x03 for colour in place of 0x04
    // for brightness.
    const Bytes colour = {0xF0, 0x15, 0x28, 0x03, 0x02, 0x50, 0xF7};
    EXPECT_FALSE(gDriverConstants.TrackballBrightnessMessageToBrightnessAndTrackball(colour.data(), 7, &brightness,
                                                                                     &trackball));
    // Changing the status of the living object switches the expected layout at once, here to the
    // 8-byte form with one more header byte.
    statuses.SetIrisyneStatus(2);
    const Bytes behind = {0xF0, 0x15, 0x25, 0x55, 0x04, 0x01, 0x22, 0xF7};
    ASSERT_TRUE(gDriverConstants.TrackballBrightnessMessageToBrightnessAndTrackball(behind.data(), 8, &brightness,
                                                                                    &trackball));
    EXPECT_EQ(brightness, 0x22u);
    EXPECT_EQ(trackball, 1u);
}

TEST(TrackballMessages, WithoutAStatusObjectEveryUnitCountsAsAbsent)
{
    // Holds only if the status objects of earlier tests took themselves off when destroyed.
    ASSERT_EQ(VYR7kPeripheralStatus::Current(), nullptr);
    std::array<std::uint8_t, 64> out{};
    std::uint32_t length = out.size();
    // An absent unit does not make the call fail. Index 3 with colour 1 gives LED 0x0A + 1 = 0x0B
    // in the layout used behind the console.
    ASSERT_TRUE(gDriverConstants.GetTrackballColorMessage(3, 1, out.data(), &length));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + length), (Bytes{0xF0, 0x15, 0x25, 0x56, 0x03, 0x0B, 0x00, 0xF7}));
    // The call above replaced the room with the message's size, 8, so it is set back before the
    // buffer is used again.
    length = out.size();
    ASSERT_TRUE(gDriverConstants.ControlAndGroupToOutgoingMIDIMessage(36, 0, 1, out.data(), &length, true));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + length), (Bytes{0xF0, 0x15, 0x25, 0x54, 0x04, 0x00, 0x00, 0x01, 0xF7}));
}

} // namespace
