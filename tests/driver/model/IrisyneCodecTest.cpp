/*
 * Checks how the unit's input bytes become control events and which LED message templates go with
 * each way of attaching it. Status 1 means the unit is alone and 2 that it is behind the main
 * unit, while 0 is treated like 2. The status chooses the status byte that input must carry and
 * also the layout of outgoing messages, so both directions have to be asked with the same one. The
 * tables behind the decoder are searched over all byte values, so that no two codes lead to the
 * same control.
 */
#include "driver/model/IrisyneCodec.h"
#include "driver/model/VYR7100Codec.h"
#include "driver/model/VYR7kPeripheralStatus.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// An empty event means that the decoder must refuse the message.
struct Case {
    const char* name;
    std::uint32_t status;
    Bytes msg;
    std::optional<SurfaceEvent> event;
};

TEST(IrisyneCodec, DecodesInputForEachAttachment)
{
    // Events list group, control, value and axis. Switches use second byte 0x00 for pressed and
    // 0x01 for released, with the switch number third. For encoders and trackballs the second byte
    // is the code and the third a signed 7-bit step: 0x05 is 5, 0x7B is 123 - 128 = -5, and 0x40
    // is the lowest, -64.
    const Case cases[] = {
        {"B2 pressed through the main unit", 2, {0xB6, 0x00, 0x0A}, SurfaceEvent{10, 1, 1, 0}},
        {"B2 released through the main unit", 2, {0xB6, 0x01, 0x0A}, SurfaceEvent{10, 1, 0, 0}},
        {"R3 pressed", 2, {0xB6, 0x00, 0x0D}, SurfaceEvent{9, 2, 1, 0}},
        {"Left Page 8", 2, {0xB6, 0x00, 0x07}, SurfaceEvent{6, 7, 1, 0}},
        {"B1", 2, {0xB6, 0x00, 0x08}, SurfaceEvent{10, 0, 1, 0}},
        {"switch 0x0E has no control", 2, {0xB6, 0x00, 0x0E}, std::nullopt},
        {"switch 15 beyond the table", 2, {0xB6, 0x00, 0x0F}, std::nullopt},
        {"trackball 2 axis 1, alone", 1, {0x80, 0x14, 0x7E}, SurfaceEvent{11, 1, -2, 1}},
        {"status byte of the other attachment", 1, {0xB6, 0x14, 0x7E}, std::nullopt},
        {"lone status byte while through the main unit", 2, {0x80, 0x14, 0x7E}, std::nullopt},
        {"status 0 uses the console's status byte", 0, {0xB6, 0x12, 0x01}, SurfaceEvent{11, 0, 1, 0}},
        {"trackball 3 axis 0", 2, {0xB6, 0x18, 0x40}, SurfaceEvent{11, 2, -64, 0}},
        {"ring of trackball 1", 2, {0xB6, 0x10, 0x01}, SurfaceEvent{12, 0, 1, 0}},
        {"ring of trackball 3", 2, {0xB6, 0x16, 0x7F}, SurfaceEvent{12, 2, -1, 0}},
        {"left encoder 1", 2, {0xB6, 0x03, 0x05}, SurfaceEvent{3, 0, 5, 0}},
        {"left encoder 6", 2, {0xB6, 0x08, 0x7B}, SurfaceEvent{3, 5, -5, 0}},
        {"code 2 has no control", 2, {0xB6, 0x02, 0x01}, std::nullopt},
        {"code 9 has no control", 2, {0xB6, 0x09, 0x01}, std::nullopt},
        {"code 25 beyond the table", 2, {0xB6, 0x19, 0x01}, std::nullopt},
        {"two bytes", 2, {0xB6, 0x10}, std::nullopt},
        {"four bytes", 2, {0xB6, 0x10, 0x01, 0x00}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto event = VYRIrisyneMsgToGroupControlValueAndAxis(c.msg, c.status);
        // A mismatch must stop the test here, because the comparison below reads both optionals.
        ASSERT_EQ(event.has_value(), c.event.has_value()) << c.name;
        if (event) {
            EXPECT_EQ(*event, *c.event) << c.name;
        }
    }
}

TEST(IrisyneCodec, TablesNameEachControlOnce)
{
    // Control counts of the unit's groups in the driver's layer.
    const std::map<std::uint32_t, std::uint32_t> sizes = {{3, 6}, {6, 8}, {9, 3}, {10, 3}, {11, 3}, {12, 3}};
    // The axis is part of the key, so the two axes of one trackball count as two controls and not
    // as a duplicate.
    std::map<SurfaceControlAddress, int, bool (*)(const SurfaceControlAddress&, const SurfaceControlAddress&)> seen(
        [](const SurfaceControlAddress& a, const SurfaceControlAddress& b) {
            return std::tie(a.group, a.control, a.axis) < std::tie(b.group, b.control, b.axis);
        });
    // Every byte value is tried, so an entry beyond the tables' ends, 15 switches and 25 codes,
    // would be noticed as well.
    for (unsigned d = 0; d < 256; ++d) {
        if (const auto control = IrisyneSwitchToGroupAndControl(std::uint8_t(d))) {
            EXPECT_LT(d, 15u);
            // A group missing from the sizes makes at() throw, so a control in a group that is not
            // the unit's own also fails the test.
            EXPECT_LT(control->control, sizes.at(control->group)) << "switch " << d;
            EXPECT_EQ(++seen[*control], 1) << "switch " << d;
        }
        if (const auto control = IrisyneEncoderToGroupAndControl(std::uint8_t(d))) {
            EXPECT_LT(d, 25u);
            EXPECT_LT(control->control, sizes.at(control->group)) << "code " << d;
            // Switches and encoders share one map, so a control that appears in both tables is
            // found too.
            EXPECT_EQ(++seen[*control], 1) << "code " << d;
        }
    }
    // The sum is 29. Of the 15 switch numbers one, 0x0E, has no control, which leaves 14.
    EXPECT_EQ(seen.size(), 14u + 6u + 3u + 6u) << "switches, encoders, rings and two axes of three trackballs";
}

TEST(IrisyneCodec, DecodedThroughTheMainUnitOnlyByItsOwnDecoder)
{
    // Through the main unit the unit's input is on channel 7, which the main
    // unit's decoder does not take.
    const Bytes msg = {0xB6, 0x00, 0x0A};
    EXPECT_FALSE(VYR7100MsgToGroupControlAndValue(msg));
    EXPECT_TRUE(VYRIrisyneMsgToGroupControlValueAndAxis(msg, VYR7kPeripheralStatus::kThroughMainUnit));
}

TEST(IrisyneCodec, RingTemplatesAndComponentsFollowTheAttachment)
{
    struct Variant {
        std::uint32_t status;
        std::uint8_t statusByte;
        IrisyneLEDMessageComponents components;
        Bytes brightness, a1, b1;
    };
    // The components are the length and the positions of command, LED and value. Behind the main
    // unit two bytes, 0x25 0x55, stand where the lone unit has 0x28, so the length and each
    // position are one higher: 8, 4, 5, 6 instead of 7, 3, 4, 5.
    const Variant variants[] = {
        {1, 0x80, {7, 3, 4, 5}, {0xF0, 0x15, 0x28, 0x04, 0x00, 0x00, 0xF7}, {0xF0, 0x15, 0x28, 0x03, 0x0A, 0x00, 0xF7},
         {0xF0, 0x15, 0x28, 0x03, 0x0B, 0x00, 0xF7}},
        {2, 0xB6, {8, 4, 5, 6}, {0xF0, 0x15, 0x25, 0x55, 0x04, 0x00, 0x00, 0xF7},
         {0xF0, 0x15, 0x25, 0x55, 0x03, 0x0A, 0x00, 0xF7}, {0xF0, 0x15, 0x25, 0x55, 0x03, 0x0B, 0x00, 0xF7}},
        {0, 0xB6, {8, 4, 5, 6}, {0xF0, 0x15, 0x25, 0x55, 0x04, 0x00, 0x00, 0xF7},
         {0xF0, 0x15, 0x25, 0x55, 0x03, 0x0A, 0x00, 0xF7}, {0xF0, 0x15, 0x25, 0x55, 0x03, 0x0B, 0x00, 0xF7}},
    };
    for (const auto& v : variants) {
        EXPECT_EQ(IrisyneStatusByteForStatus(v.status), v.statusByte) << "status " << v.status;
        const auto components = IrisyneLEDMessageComponentsForStatus(v.status);
        EXPECT_EQ(components, v.components) << "status " << v.status;
        const auto brightness = IrisyneTrackballBrightnessMessageForStatus(v.status);
        const auto a1 = IrisyneTrackballA1ColorMessageForStatus(v.status);
        const auto b1 = IrisyneTrackballB1ColorMessageForStatus(v.status);
        EXPECT_EQ(Bytes(brightness.begin(), brightness.end()), v.brightness) << "status " << v.status;
        EXPECT_EQ(Bytes(a1.begin(), a1.end()), v.a1) << "status " << v.status;
        EXPECT_EQ(Bytes(b1.begin(), b1.end()), v.b1) << "status " << v.status;
        // The positions fit the templates.
        EXPECT_EQ(a1.size(), components.length);
        EXPECT_EQ(a1[components.commandIndex], kIrisyneRingColorCommand);
        EXPECT_EQ(a1[components.ledIndex], kIrisyneRingLEDA1);
        EXPECT_EQ(b1[components.ledIndex], kIrisyneRingLEDB1);
        EXPECT_EQ(brightness[components.commandIndex], kIrisyneBrightnessCommand);
        // The value is the last data byte in both layouts, so the end byte follows it directly.
        EXPECT_EQ(brightness[components.valueIndex + 1], 0xF7);
    }
}

} // namespace
