/*
 * Checks how surface messages become a group, a control and a value, and which switch numbers
 * answer to MIDI. One test sends whole messages through the decoder, including malformed ones that
 * must give no event. The others call the switch lookups directly, number by number, and compare
 * them with ranges written out here. Changing a lookup therefore means changing the matching
 * range, and often a decoder case as well.
 */
#include "driver/model/VYR7100Codec.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Control counts of the main unit's groups in the driver's layer.
const std::map<std::uint32_t, std::uint32_t> kGroupSizes = {
    {0, 5},   {1, 7},   {2, 7},   {4, 6},   {5, 8},   {7, 4},   {8, 8},   {13, 16},
    {14, 5},  {15, 2},  {16, 32}, {17, 32}, {18, 32}, {19, 32}, {20, 32}, {21, 32},
};

struct DecodeCase {
    const char* name;
    Bytes msg;
    // Empty when the decoder has to reject the message.
    std::optional<SurfaceEvent> event;
};

TEST(VYR7100Codec, DecodesMainUnitInput)
{
    // A strip's value byte holds the bank in its upper two bits and k in the lower five: the group
    // is 16 + k / 8, the control bank * 8 + k % 8. So 0x5F is bank 2, k 31, which gives group 19,
    // control 23. Encoders, jog and shuttle read the byte as seven-bit two's complement, 0x3F
    // being 63 and 0x40 being -64, while faders keep the plain 0 to 127.
    const DecodeCase cases[] = {
        {"strip press 0x00: bank 1, k 3 is mute", {0xBF, 0x00, 0x23}, SurfaceEvent{16, 11, 1, 0}},
        {"strip press 0x02", {0xBF, 0x02, 0x23}, SurfaceEvent{16, 11, 1, 0}},
        {"strip release 0x01", {0xBF, 0x01, 0x23}, SurfaceEvent{16, 11, 0, 0}},
        {"strip release 0x03", {0xBF, 0x03, 0x23}, SurfaceEvent{16, 11, 0, 0}},
        {"strip bank 2, k 31 is select 23", {0xBF, 0x02, 0x5F}, SurfaceEvent{19, 23, 1, 0}},
        {"strip bank 0, k 8 is solo 0", {0xBF, 0x00, 0x08}, SurfaceEvent{17, 0, 1, 0}},
        {"strip bank 3, k 16 is aux 24", {0xBF, 0x00, 0x70}, SurfaceEvent{18, 24, 1, 0}},
        {"strip last switch", {0xBF, 0x00, 0x7F}, SurfaceEvent{19, 31, 1, 0}},
        {"fader touched", {0xBF, 0x10, 0x05}, SurfaceEvent{20, 5, 1, 0}},
        {"fader released", {0xBF, 0x11, 0x1F}, SurfaceEvent{20, 31, 0, 0}},
        {"other switch F3 pressed", {0xBF, 0x12, 0x02}, SurfaceEvent{5, 2, 1, 0}},
        {"other switch Center released", {0xBF, 0x13, 0x3D}, SurfaceEvent{14, 4, 0, 0}},
        {"other switch 30 rejected", {0xBF, 0x12, 0x1E}, std::nullopt},
        {"other switch 31 rejected", {0xBF, 0x13, 0x1F}, std::nullopt},
        {"other switch 62 rejected", {0xBF, 0x12, 0x3E}, std::nullopt},
        {"other switch 0x3F rejected", {0xBF, 0x12, 0x3F}, std::nullopt},
        {"fader 17 at 64", {0xBF, 0x30, 0x40}, SurfaceEvent{21, 16, 64, 0}},
        {"fader 1 at 127 is never negative", {0xBF, 0x20, 0x7F}, SurfaceEvent{21, 0, 127, 0}},
        {"fader 32", {0xBF, 0x3F, 0x00}, SurfaceEvent{21, 31, 0, 0}},
        {"right encoder 1 up", {0xBF, 0x60, 0x01}, SurfaceEvent{4, 0, 1, 0}},
        {"right encoder 5 down 64", {0xBF, 0x64, 0x40}, SurfaceEvent{4, 4, -64, 0}},
        {"right encoder 5 up 63", {0xBF, 0x64, 0x3F}, SurfaceEvent{4, 4, 63, 0}},
        {"jog -1", {0xBF, 0x65, 0x7F}, SurfaceEvent{1, 5, -1, 0}},
        {"jog +1", {0xBF, 0x65, 0x01}, SurfaceEvent{1, 5, 1, 0}},
        {"shuttle -2", {0xBF, 0x66, 0x7E}, SurfaceEvent{1, 6, -2, 0}},
        {"controller 0x04 is no main-unit message", {0xBF, 0x04, 0x01}, std::nullopt},
        {"controller 0x14", {0xBF, 0x14, 0x01}, std::nullopt},
        {"controller 0x40", {0xBF, 0x40, 0x01}, std::nullopt},
        {"controller 0x67", {0xBF, 0x67, 0x01}, std::nullopt},
        {"channel 1", {0xB0, 0x60, 0x01}, std::nullopt},
        {"four bytes", {0xBF, 0x60, 0x01, 0x00}, std::nullopt},
        {"no fader 33 to touch", {0xBF, 0x10, 0x20}, std::nullopt},
        {"a status byte is no value", {0xBF, 0x65, 0x81}, std::nullopt},
        {"a status byte is no controller", {0xBF, 0xE0, 0x01}, std::nullopt},
        {"two bytes", {0xBF, 0x60}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto event = VYR7100MsgToGroupControlAndValue(c.msg);
        // Fatal on a mismatch, because the comparison below dereferences both optionals.
        ASSERT_EQ(event.has_value(), c.event.has_value()) << c.name;
        if (event) {
            EXPECT_EQ(*event, *c.event) << c.name;
        }
    }
}

TEST(VYR7100Codec, OtherSwitchTableFollowsItsRuns)
{
    // The runs of the translation table: first switch, last switch, group,
    // control of the first switch.
    struct Run {
        // Both ends are inclusive, so a run of one switch repeats its number.
        std::uint8_t first, last;
        std::uint32_t group, firstControl;
    };
    const Run runs[] = {
        {0x00, 0x07, 5, 0},  {0x08, 0x0E, 2, 0},  {0x0F, 0x13, 0, 0},  {0x14, 0x14, 15, 0}, {0x15, 0x15, 14, 3},
        {0x16, 0x16, 14, 1}, {0x17, 0x17, 14, 0}, {0x18, 0x18, 14, 2}, {0x19, 0x1C, 7, 0},  {0x1D, 0x1D, 15, 1},
        {0x20, 0x27, 8, 0},  {0x28, 0x37, 13, 0}, {0x38, 0x3C, 1, 0},  {0x3D, 0x3D, 14, 4},
    };
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> seen;
    // The counter is wider than the byte it tests; an 8-bit one would wrap to 0 after 255 and
    // never end the loop.
    for (unsigned d = 0; d < 256; ++d) {
        const auto control = MiscSwitchToGroupAndControl(std::uint8_t(d));
        const Run* run = nullptr;
        for (const auto& r : runs) {
            if (d >= r.first && d <= r.last)
                run = &r;
        }
        // The gaps are 0x1E, 0x1F and everything from 0x3E up.
        if (!run) {
            EXPECT_FALSE(control) << "switch " << d << " names no control";
            continue;
        }
        ASSERT_TRUE(control) << "switch " << d;
        EXPECT_EQ(control->group, run->group) << "switch " << d;
        // Switch 0x2A lies in the run from 0x28, so it is control 0x2A - 0x28 + 0 = 2 of group 13.
        // Switch 0x3D starts its own run at control 4 of group 14.
        EXPECT_EQ(control->control, d - run->first + run->firstControl) << "switch " << d;
        EXPECT_LT(control->control, kGroupSizes.at(control->group)) << "switch " << d << " stays inside its group";
        const auto key = std::make_pair(control->group, control->control);
        // A new key starts at 0, so the first switch to reach a control counts 1 and a second one
        // fails with 2.
        EXPECT_EQ(++seen[key], 1) << "switch " << d << " shares its control";
    }
    EXPECT_EQ(seen.size(), 60u) << "60 of the 62 switch numbers name a control";
}

TEST(VYR7100Codec, ChannelStripsCoverFourGroupsOfThirtyTwoOnce)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> seen;
    for (unsigned d = 0; d < 128; ++d) {
        const auto control = ChannelSwitchToGroupAndControl(std::uint8_t(d));
        EXPECT_GE(control.group, 16u);
        EXPECT_LE(control.group, 19u);
        EXPECT_LT(control.control, 32u);
        ++seen[{control.group, control.control}];
    }
    // The range checks leave 4 * 32 = 128 possible pairs, so 128 different ones from 128 switches
    // mean that no pair is shared and none is left out.
    EXPECT_EQ(seen.size(), 128u) << "every strip switch has its own control";
}

TEST(VYR7100Codec, OnlySwitchesWithLampsRespondToMIDI)
{
    // Inclusive ranges that can span groups: 0x0F to 0x14 is group 0 plus control 0 of group 15.
    // Groups 2, 13 and 14 have no switch in here.
    const std::pair<std::uint8_t, std::uint8_t> responding[] = {
        {0x00, 0x07}, {0x0F, 0x14}, {0x19, 0x1D}, {0x20, 0x27}, {0x38, 0x3C}};
    for (unsigned d = 0; d < 256; ++d) {
        bool expected = false;
        for (const auto& [first, last] : responding)
            expected = expected || (d >= first && d <= last);
        EXPECT_EQ(VYR7kSwitchRespondsToMIDI(std::uint8_t(d)), expected) << "switch " << d;
    }
}

} // namespace
