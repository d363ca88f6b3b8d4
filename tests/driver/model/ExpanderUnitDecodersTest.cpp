// Decoders of the expander units' input: each case names a message, the
// attachment it arrives with and the control it must land on (or none).
#include "driver/model/DrevikCodec.h"
#include "driver/model/FramoraCodec.h"
#include "driver/model/OstrelCodec.h"
#include "driver/model/SpanloCodec.h"
#include "driver/model/WayvernCodec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Event = std::optional<SurfaceEvent>;

// A rejected message is an empty optional, which never equals an event, not even one whose fields
// are all zero.
constexpr Event kRejected = std::nullopt;

// Arguments follow the order group, control, value, axis. The axis defaults to 0, so a case names
// it only for the second axis of a trackball or joystick.
Event ev(std::uint32_t group, std::uint32_t control, std::int32_t value, std::uint32_t axis = 0)
{
    return SurfaceEvent{group, control, value, axis};
}

// Puts the decoded result into the failure text. The empty case must be handled first, because the
// fields of an empty optional must not be read.
std::string describe(const Event& e)
{
    if (!e)
        return "rejected";
    return "group " + std::to_string(e->group) + " control " + std::to_string(e->control) + " value " +
           std::to_string(e->value) + " axis " + std::to_string(e->axis);
}

struct WayvernCase {
    const char* what;
    // In these cases 0 is an absent unit, 1 a unit on its own, 2 one behind the main unit and 3
    // one behind a lone colour unit. Higher values decode like 0.
    std::uint32_t status;
    Bytes msg;
    Event expected;
};

// The attachment decides the status byte and the numbers from which switches and encoders count.
// Behind the main unit encoders start at code 8, so 0x09 is control 1. Behind a lone colour unit
// they start at 32 and switches at 16, so code 0x25 is control 5 and switch 0x13 is control 3.
// Alone, encoders start at 3, so 0x08 is control 5 and 0x09 would be control 6, past the last
// encoder.
TEST(WayvernDecoder, LandsEveryMessageOnItsControlForEachAttachment)
{
    // For switches the second byte is 0x00 for a press and 0x01 for a release, and the third is
    // the switch number. For turns the second byte names the control and the third is a signed
    // seven-bit step: 0x7F is 127 - 128 = -1, and 0x40 is 64 - 128 = -64.
    const WayvernCase cases[] = {
        {"S4 pressed through the main unit", 2, {0xB5, 0x00, 0x03}, ev(23, 3, 1)},
        {"S4 released through the main unit", 2, {0xB5, 0x01, 0x03}, ev(23, 3, 0)},
        {"S8 is the last switch", 2, {0xB5, 0x00, 0x07}, ev(23, 7, 1)},
        {"switch 8 does not exist", 2, {0xB5, 0x00, 0x08}, kRejected},
        {"E2 turned by -1", 2, {0xB5, 0x09, 0x7F}, ev(22, 1, -1)},
        {"E6 is code 0x0D", 2, {0xB5, 0x0D, 0x01}, ev(22, 5, 1)},
        {"the lone-colour-unit encoder codes give no encoder here", 2, {0xB5, 0x20, 0x01}, kRejected},
        {"ring turned", 2, {0xB5, 0x0E, 0x02}, ev(12, 3, 2)},
        {"trackball axis 0 by +5", 2, {0xB5, 0x27, 0x05}, ev(11, 3, 5)},
        {"trackball axis 1", 2, {0xB5, 0x10, 0x40}, ev(11, 3, -64, 1)},
        {"unknown code", 2, {0xB5, 0x11, 0x01}, kRejected},
        {"wrong status byte", 2, {0x80, 0x00, 0x03}, kRejected},
        {"too short", 2, {0xB5, 0x00}, kRejected},
        {"too long", 2, {0xB5, 0x00, 0x03, 0x00}, kRejected},
        {"absent unit uses the through-main bytes", 0, {0xB5, 0x00, 0x00}, ev(23, 0, 1)},
        {"status above 3 behaves like 0", 9, {0xB5, 0x08, 0x03}, ev(22, 0, 3)},
        {"S4 behind a lone colour unit", 3, {0x80, 0x00, 0x13}, ev(23, 3, 1)},
        {"below the first switch number 16", 3, {0x80, 0x00, 0x03}, kRejected},
        {"beyond the eighth switch", 3, {0x80, 0x00, 0x18}, kRejected},
        {"E2 behind a lone colour unit", 3, {0x80, 0x21, 0x01}, ev(22, 1, 1)},
        {"E6 behind a lone colour unit", 3, {0x80, 0x25, 0x01}, ev(22, 5, 1)},
        {"low codes below the first encoder code", 3, {0x80, 0x08, 0x01}, kRejected},
        {"ring behind a lone colour unit", 3, {0x80, 0x26, 0x7E}, ev(12, 3, -2)},
        {"trackball axis 1 behind a lone colour unit", 3, {0x80, 0x28, 0x01}, ev(11, 3, 1, 1)},
        {"alone: switch 0", 1, {0x80, 0x00, 0x00}, ev(23, 0, 1)},
        {"alone: code 0x08 is the sixth encoder", 1, {0x80, 0x08, 0x01}, ev(22, 5, 1)},
        {"alone: code 0x09 would be a seventh encoder", 1, {0x80, 0x09, 0x01}, kRejected},
        {"alone: code 0x20 would be encoder 29", 1, {0x80, 0x20, 0x01}, kRejected},
        {"alone: trackball", 1, {0x80, 0x0F, 0x03}, ev(11, 3, 3)},
    };
    for (const WayvernCase& c : cases) {
        // The same bytes can mean different things per attachment, so the status goes in with the
        // message: 0x80 0x00 0x03 is rejected with status 3, because switch numbers start at 16
        // there.
        const Event got = VYR_WayvernMsgToGroupControlAndValue(c.msg, c.status);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << describe(got);
    }
}

TEST(WayvernDecoder, StatusTableGivesBytesAndBases)
{
    struct Row {
        std::uint32_t status;
        std::uint8_t statusByte, firstSwitch, firstEncoder;
    };
    // The decoder cases rest on these bases. Row 4 pins the fallback: a status outside 1 to 3 gets
    // the same values as 0.
    const Row rows[] = {{0, 0xB5, 0, 8}, {1, 0x80, 0, 3}, {2, 0xB5, 0, 8}, {3, 0x80, 16, 32}, {4, 0xB5, 0, 8}};
    for (const Row& r : rows) {
        EXPECT_EQ(WayvernStatusByteForStatus(r.status), r.statusByte) << "status " << r.status;
        EXPECT_EQ(WayvernBaseSwitchIDforStatus(r.status), r.firstSwitch) << "status " << r.status;
        EXPECT_EQ(WayvernBaseEncoderIDforStatus(r.status), r.firstEncoder) << "status " << r.status;
    }
}

// For the decoders that take no attachment status: the message alone decides the result.
struct UnitCase {
    const char* what;
    Bytes msg;
    Event expected;
};

TEST(DrevikDecoder, LandsEveryMessageOnItsControl)
{
    // Encoder codes start at 0x10, so 0x14 is control 4, the last one. X and Y share one control
    // and differ by axis, while Z has a group of its own. The step 0x41 is 65 - 128 = -63. A third
    // byte with the top bit set, such as 0x85, is not a data byte and must be rejected instead of
    // masked into a step.
    const UnitCase cases[] = {
        {"S1 pressed", {0xBE, 0x00, 0x00}, ev(24, 0, 1)},
        {"Stick released", {0xBE, 0x01, 0x09}, ev(24, 9, 0)},
        {"switch 10 does not exist", {0xBE, 0x00, 0x0A}, kRejected},
        {"joystick X", {0xBE, 0x02, 0x05}, ev(26, 0, 5)},
        {"joystick Y by -63", {0xBE, 0x03, 0x41}, ev(26, 0, -63, 1)},
        {"joystick Z", {0xBE, 0x04, 0x7F}, ev(27, 0, -1)},
        {"E1", {0xBE, 0x10, 0x01}, ev(25, 0, 1)},
        {"E5", {0xBE, 0x14, 0x02}, ev(25, 4, 2)},
        {"past E5", {0xBE, 0x15, 0x01}, kRejected},
        {"code 0x05", {0xBE, 0x05, 0x01}, kRejected},
        {"a status byte is no step", {0xBE, 0x02, 0x85}, kRejected},
        {"other channel", {0xBD, 0x00, 0x00}, kRejected},
        {"too short", {0xBE, 0x00}, kRejected},
    };
    for (const UnitCase& c : cases) {
        const Event got = VYR_DrevikMsgToGroupControlAndValue(c.msg);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << describe(got);
    }
}

TEST(OstrelDecoder, LandsEveryMessageOnItsControl)
{
    // Switch numbers form two ranges with a gap. 0 to 31 land on group 28 unchanged, and 64 to 69
    // land on group 29 after 64 is taken off, so 0x45 gives control 5. The cases at 32, 63 and 70
    // hold the edges of the gap and the upper end.
    const UnitCase cases[] = {
        {"Track Arm 1 pressed", {0xB8, 0x40, 0x00}, ev(28, 0, 1)},
        {"Track Arm 32 released", {0xB8, 0x41, 0x1F}, ev(28, 31, 0)},
        {"switch 32 is rejected", {0xB8, 0x41, 0x20}, kRejected},
        {"switch 63 is rejected", {0xB8, 0x40, 0x3F}, kRejected},
        {"Group 1", {0xB8, 0x40, 0x40}, ev(29, 0, 1)},
        {"Group 2 pressed", {0xB8, 0x40, 0x41}, ev(29, 1, 1)},
        {"Ostrel Bank", {0xB8, 0x41, 0x45}, ev(29, 5, 0)},
        {"switch 70 is rejected", {0xB8, 0x40, 0x46}, kRejected},
        {"other code", {0xB8, 0x42, 0x00}, kRejected},
        {"other status", {0xB9, 0x40, 0x00}, kRejected},
        {"too long", {0xB8, 0x40, 0x00, 0x00}, kRejected},
    };
    for (const UnitCase& c : cases) {
        const Event got = VYR_OstrelMsgToGroupControlAndValue(c.msg);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << describe(got);
    }
}

TEST(SpanloDecoder, LandsEveryMessageOnItsControl)
{
    // With status 0xBB the high digit of the code picks the bank. Even digits are encoders: digit
    // times 4 plus the low three bits, with bit 3 choosing row B, so 0x2F is 8 + 7 = 15 on B. Odd
    // digits are joysticks: (digit - 1) times 4 plus half the low digit, whose lowest bit is the
    // axis, so 0x35 is 8 + 2 = 10 on axis 1. With status 0xBC half the code picks the group and an
    // odd code is a release: 0x03 is a release in group 31.
    const UnitCase cases[] = {
        {"encoder A 1", {0xBB, 0x00, 0x01}, ev(33, 0, 1)},
        {"encoder A 8", {0xBB, 0x07, 0x7F}, ev(33, 7, -1)},
        {"encoder B 1", {0xBB, 0x08, 0x01}, ev(34, 0, 1)},
        {"encoder B 16 (bank 8)", {0xBB, 0x2F, 0x01}, ev(34, 15, 1)},
        {"joystick 1 axis 0", {0xBB, 0x10, 0x01}, ev(35, 0, 1)},
        {"joystick 1 axis 1", {0xBB, 0x11, 0x01}, ev(35, 0, 1, 1)},
        {"joystick 11 axis 1", {0xBB, 0x35, 0x7F}, ev(35, 10, -1, 1)},
        {"joystick 32 axis 1", {0xBB, 0x7F, 0x02}, ev(35, 31, 2, 1)},
        {"encoder A 25 (bank 24)", {0xBB, 0x60, 0x03}, ev(33, 24, 3)},
        {"switch A 1 pressed", {0xBC, 0x00, 0x00}, ev(30, 0, 1)},
        {"switch B 5 released", {0xBC, 0x03, 0x04}, ev(31, 4, 0)},
        {"LCD button 32 pressed", {0xBC, 0x04, 0x1F}, ev(32, 31, 1)},
        {"LCD button 1 released", {0xBC, 0x05, 0x00}, ev(32, 0, 0)},
        {"code 6 is not the unit's", {0xBC, 0x06, 0x00}, kRejected},
        {"no switch 33 on a row", {0xBC, 0x00, 0x20}, kRejected},
        {"a status byte is no switch number", {0xBC, 0x04, 0x80}, kRejected},
        {"a status byte is no code", {0xBB, 0xC0, 0x01}, kRejected},
        {"other status", {0xBD, 0x00, 0x00}, kRejected},
        {"too short", {0xBB, 0x00}, kRejected},
    };
    for (const UnitCase& c : cases) {
        const Event got = VYR_SpanloMsgToGroupControlAndValue(c.msg);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << describe(got);
    }
}

struct FramoraCase {
    const char* what;
    // The banks count from 0, so bank 9 is the tenth. The fields stand in another order than the
    // decoder's parameters: status comes first here and last in the call.
    std::uint32_t status, bank, parameterBank, actionBank;
    Bytes msg;
    Event expected;
};

// The panel sends the same few switch numbers whatever it shows, so the caller's banks complete
// the control. LCD buttons give bank * 40 + switch: bank 3, switch 5 is 125. Parameters start at
// 0x3A and give F key * 5 + offset: 2 * 5 + 1 = 11. Actions start at 0x3F and give (F key * 5 +
// parameter) * 4 + offset: (2 * 5 + 4) * 4 + 3 = 59.
TEST(FramoraDecoder, LandsEveryPressOnItsControlWithTheBanks)
{
    // A bank is checked only where the switch needs it. Panel bank 10 rejects an LCD button but
    // not a bank switch, while F key 8 rejects parameters and actions alike. Without these checks
    // an oversized bank would give a control number beyond the group's last one.
    const FramoraCase cases[] = {
        {"LCD button 6 of bank 4", 2, 3, 2, 4, {0xB7, 0x40, 0x05}, ev(36, 125, 1)},
        {"parameter 2 of F3 released", 2, 3, 2, 4, {0xB7, 0x41, 0x3B}, ev(39, 11, 0)},
        {"Enter F3-P5", 2, 3, 2, 4, {0xB7, 0x40, 0x42}, ev(40, 59, 1)},
        {"switch 67 is rejected", 2, 3, 2, 4, {0xB7, 0x40, 0x43}, kRejected},
        {"button 40 of bank 10", 2, 9, 0, 0, {0xB7, 0x40, 0x27}, ev(36, 399, 1)},
        {"Bank 1", 2, 9, 7, 4, {0xB7, 0x40, 0x28}, ev(37, 0, 1)},
        {"Bank 10", 2, 0, 0, 0, {0xB7, 0x41, 0x31}, ev(37, 9, 0)},
        {"F1", 2, 0, 0, 0, {0xB7, 0x40, 0x32}, ev(38, 0, 1)},
        {"F8", 2, 0, 0, 0, {0xB7, 0x40, 0x39}, ev(38, 7, 1)},
        {"parameter 5 of F8", 2, 0, 7, 0, {0xB7, 0x40, 0x3E}, ev(39, 39, 1)},
        {"Left Arrow F1-P1", 2, 0, 0, 0, {0xB7, 0x40, 0x3F}, ev(40, 0, 1)},
        {"Enter F8-P5", 2, 0, 7, 4, {0xB7, 0x40, 0x42}, ev(40, 159, 1)},
        {"panel bank 10 lands nowhere", 2, 10, 0, 0, {0xB7, 0x40, 0x00}, kRejected},
        {"bank switches ignore the panel bank", 2, 10, 0, 0, {0xB7, 0x40, 0x28}, ev(37, 0, 1)},
        {"F key 8 lands nowhere", 2, 0, 8, 0, {0xB7, 0x40, 0x3A}, kRejected},
        {"F key 8 lands nowhere for actions", 2, 0, 8, 0, {0xB7, 0x40, 0x3F}, kRejected},
        {"parameter bank 5 lands nowhere", 2, 0, 0, 5, {0xB7, 0x40, 0x3F}, kRejected},
        {"alone: press", 1, 1, 0, 0, {0x80, 0x00, 0x01}, ev(36, 41, 1)},
        {"alone: release", 1, 0, 0, 0, {0x80, 0x01, 0x01}, ev(36, 1, 0)},
        {"alone: the through-main press code is not one", 1, 0, 0, 0, {0x80, 0x40, 0x01}, kRejected},
        {"alone: the through-main status byte is not one", 1, 0, 0, 0, {0xB7, 0x00, 0x01}, kRejected},
        {"absent: the through-main bytes", 0, 0, 0, 0, {0xB7, 0x40, 0x01}, ev(36, 1, 1)},
        {"too short", 2, 0, 0, 0, {0xB7, 0x40}, kRejected},
    };
    for (const FramoraCase& c : cases) {
        // Status is the last argument, behind three banks of the same integer type, so a swapped
        // argument would still compile.
        const Event got =
            VYR_FramoraMsgToGroupControlAndValue(c.msg, c.bank, c.parameterBank, c.actionBank, c.status);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << describe(got);
    }
}

TEST(ExpanderSwitches, RespondToMIDIAsTheUnitsLampsDo)
{
    // Runs past the last switch of both units to cover the upper limits. Switch 7 of the trackball
    // unit and switches 8 and 9 of the joystick unit do decode to controls but do not respond to
    // MIDI. The cast to int makes the failure text show a number instead of a character.
    for (std::uint8_t d = 0; d < 20; ++d) {
        EXPECT_EQ(VYR_WayvernSwitchRespondsToMIDI(d), d < 7) << "trackball unit switch " << int(d);
        EXPECT_EQ(VYR_DrevikSwitchRespondsToMIDI(d), d < 8) << "joystick unit switch " << int(d);
    }
    EXPECT_TRUE(VYR_OstrelSwitchRespondsToMIDI(0));
    EXPECT_TRUE(VYR_OstrelSwitchRespondsToMIDI(200));
    // 62 is the last parameter switch and 63 the first action switch in the decoder cases, so the
    // limit falls between these two groups.
    EXPECT_TRUE(VYR_FramoraSwitchRespondsToMIDI(62));
    EXPECT_FALSE(VYR_FramoraSwitchRespondsToMIDI(63));
    // Here the answer depends on status byte and code together. Codes 4 and 5 with 0xBC are the
    // press and release of the LCD buttons, and the same code 4 under 0xBB is refused.
    EXPECT_TRUE(VYR_SpanloSwitchRespondsToMIDI(0xBC, 0x04));
    EXPECT_TRUE(VYR_SpanloSwitchRespondsToMIDI(0xBC, 0x05));
    EXPECT_FALSE(VYR_SpanloSwitchRespondsToMIDI(0xBC, 0x00));
    EXPECT_FALSE(VYR_SpanloSwitchRespondsToMIDI(0xBB, 0x04));
}

} // namespace
