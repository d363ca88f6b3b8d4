// The console's control message tables: lamp and ring messages, the
// surface's own messages for hosts, and the invariants that hold for every
// row under every attachment of the expander units.
#include "driver/model/VYR7kPeripheralStatus.h"
#include "driver/model/VYR7k_Driver_Constants.h"
#include "driver/model/VYR7kSurfaceMessageTables.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The numbers say how each expander unit is attached: 0 not at all, 1 alone, 2 behind the console.
// The last unit can also be 3, behind a lone colour unit.
struct Statuses {
    std::uint32_t irisyne = 0, framora = 0, wayvern = 0;
};

// The last two fields are separate results: the bytes that are built, and whether the call says to
// send them. A control without a lamp can still have bytes, as Jog does.
struct OutgoingCase {
    const char* what;
    Statuses statuses;
    std::uint32_t group, control;
    int value;
    bool on;
    Bytes expected;
    bool send;
};

constexpr Statuses kNone{};
constexpr Statuses kAlone{1, 1, 1};
constexpr Statuses kBehind{2, 2, 2};
// Status 3 goes together with irisyne 1 here, since the unit's messages then travel in the colour
// unit's own format.
constexpr Statuses kBehindLoneIrisyne{1, 0, 3};

TEST(ControlMessages, LampRingAndLEDMessagesByteForByte)
{
    // In the three-byte lamp messages the second byte tells on from off, as 0x12 and 0x13 do for
    // M1. The expander units' system exclusive lamps end in 0x00 for on and 0x01 for off. The ring
    // value 0x85 goes out as 0x05, because a data byte has only seven bits. Panel button 44 is
    // place 44 - 40 = 4, and its off form adds 0x40 to give 0x44. Index 399 is place 399 - 9 * 40
    // = 39, or 0x27, and the bank keys follow the 40 places from 0x28.
    const OutgoingCase cases[] = {
        {"M1 on", kNone, 0, 0, 1, true, {0xBF, 0x12, 0x0F}, true},
        {"M1 off", kNone, 0, 0, 0, true, {0xBF, 0x13, 0x0F}, true},
        {"Record", kNone, 1, 4, 1, true, {0xBF, 0x12, 0x3C}, true},
        {"Jog has no lamp", kNone, 1, 5, 1, true, {0xBF, 0x12, 0x65}, false},
        {"W7", kNone, 2, 6, 1, true, {0xBF, 0x12, 0x0E}, false},
        {"Left Encoder 1 ring", kNone, 3, 0, 9, true, {0xB6, 0x03, 0x09}, false},
        {"Right Encoder 5 ring", kNone, 4, 4, 0x85, true, {0xBF, 0x14, 0x05}, false},
        {"Right Encoder 6 has no message", kNone, 4, 5, 1, true, {}, false},
        {"F8", kNone, 5, 7, 1, true, {0xBF, 0x12, 0x07}, true},
        {"Left Page 2 on a lone colour unit", kAlone, 6, 1, 1, true, {0xF0, 0x15, 0x28, 0x03, 0x01, 0x00, 0xF7}, true},
        {"Left Page 2 behind the console", kBehind, 6, 1, 1, true,
         {0xF0, 0x15, 0x25, 0x55, 0x03, 0x01, 0x00, 0xF7}, true},
        {"Left Page 8 off", kBehind, 6, 7, 0, true, {0xF0, 0x15, 0x25, 0x55, 0x03, 0x07, 0x01, 0xF7}, true},
        {"Bank 4", kNone, 7, 3, 1, true, {0xBF, 0x12, 0x1C}, true},
        {"Right Page 8", kNone, 8, 7, 1, true, {0xBF, 0x12, 0x27}, true},
        {"R3", kAlone, 9, 2, 1, true, {0xF0, 0x15, 0x28, 0x03, 0x10, 0x00, 0xF7}, true},
        {"B2", kAlone, 10, 1, 0, true, {0xF0, 0x15, 0x28, 0x03, 0x0D, 0x01, 0xF7}, true},
        {"Trackball 4", kNone, 11, 3, 5, true, {0xB5, 0x0F, 0x05}, false},
        {"Trackball Ring 1", kNone, 12, 0, 5, true, {0xB6, 0x10, 0x05}, false},
        {"keypad Last", kNone, 13, 15, 1, true, {0xBF, 0x12, 0x37}, false},
        {"Left arrow key has no lamp", kNone, 14, 3, 1, true, {0xBF, 0x12, 0x15}, false},
        {"Center has no message", kNone, 14, 4, 1, true, {}, false},
        {"Assign/Utility", kNone, 15, 1, 1, true, {0xBF, 0x12, 0x1D}, true},
        {"Mute 9 on", kNone, 16, 8, 1, true, {0xBF, 0x00, 0x20}, true},
        {"Select 32 off", kNone, 19, 31, 0, true, {0xBF, 0x01, 0x7F}, true},
        {"Fader Touch 1 off", kNone, 20, 0, 0, true, {0xBF, 0x11, 0x00}, false},
        {"Fader 3 at 100", kNone, 21, 2, 100, true, {0xBF, 0x22, 0x64}, true},
        {"Fader 32 at 127", kNone, 21, 31, 127, true, {0xBF, 0x3F, 0x7F}, true},
        {"trackball unit encoders have no message", kNone, 22, 0, 1, true, {0x00, 0x00, 0x00}, false},
        {"Wayvern S3 behind the console", kBehind, 23, 2, 1, true,
         {0xF0, 0x15, 0x25, 0x56, 0x03, 0x02, 0x00, 0xF7}, true},
        {"Wayvern S3 behind a lone colour unit", kBehindLoneIrisyne, 23, 2, 0, true,
         {0xF0, 0x15, 0x28, 0x06, 0x02, 0x01, 0xF7}, true},
        {"Drevik Select", kNone, 24, 8, 1, true, {0xBE, 0x00, 0x08}, true},
        {"Drevik Stick has no lamp", kNone, 24, 9, 1, true, {0xBE, 0x00, 0x09}, false},
        {"Track Arm 1", kNone, 28, 0, 1, true, {0xB8, 0x40, 0x47}, true},
        {"Ostrel Bank off", kNone, 29, 5, 0, true, {0xB8, 0x41, 0x45}, true},
        {"Spanlo LCD Button 10", kNone, 32, 9, 5, true, {0xF0, 0x15, 0x25, 0x51, 0x21, 0x00, 0x05, 0xF7}, true},
        {"panel button 5 of bank 2 alone", kAlone, 36, 44, 3, true,
         {0xF0, 0x15, 0x27, 0x04, 0x04, 0x00, 0x03, 0xF7}, true},
        {"panel button 5 of bank 2 alone, off form", kAlone, 36, 44, 3, false,
         {0xF0, 0x15, 0x27, 0x04, 0x44, 0x00, 0x03, 0xF7}, true},
        {"panel button 40 of bank 10 behind the console", kBehind, 36, 399, 1, true,
         {0xF0, 0x15, 0x25, 0x54, 0x04, 0x27, 0x00, 0x01, 0xF7}, true},
        {"Framora Bank 1 off behind the console", kBehind, 37, 0, 0, true,
         {0xF0, 0x15, 0x25, 0x54, 0x03, 0x28, 0x01, 0xF7}, true},
        {"Framora F8 alone", kAlone, 38, 7, 1, true, {0xF0, 0x15, 0x27, 0x03, 0x39, 0x00, 0xF7}, true},
        {"Framora Parameter 3 (F2) alone", kAlone, 39, 7, 1, true, {0x80, 0x40, 0x3C}, false},
        {"Framora Enter  F8-P5 behind", kBehind, 40, 159, 0, true, {0xB7, 0x41, 0x42}, false},
        {"past the last M key", kNone, 0, 5, 1, true, {}, false},
        {"past the last panel action", kNone, 40, 160, 1, true, {}, false},
    };
    for (const OutgoingCase& c : cases) {
        // This object is not passed to the call below: constructing it is what puts the statuses
        // into effect. Each case makes its own, so no attachment carries over from the row before.
        VYR7kPeripheralStatus statuses(c.statuses.irisyne, c.statuses.framora, c.statuses.wayvern);
        std::array<std::uint8_t, 16> out{};
        // The starting length is one no message has, so a call that forgets to write it cannot
        // pass for a row that expects no bytes.
        std::uint32_t length = 99;
        const bool send = gDriverConstants.ControlAndGroupToOutgoingMIDIMessage(c.group, c.control, c.value,
                                                                                out.data(), &length, c.on);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + length), c.expected) << c.what;
        EXPECT_EQ(send, c.send) << c.what;
    }
}

TEST(ControlMessages, OutOfRangeAddressesWriteNothing)
{
    // Groups end at 40 and control places at 399, so 41 and 400 are the first numbers outside. The
    // largest 32-bit number catches a check that adds before it compares, since 0xFFFFFFFF + 1
    // wraps round to 0.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{41, 0}, {0, 400}, {0xFFFFFFFF, 0}, {21, 0xFFFFFFFF}};
    for (const auto& [group, control] : cases) {
        std::array<std::uint8_t, 16> out{};
        std::uint32_t length = 99;
        EXPECT_FALSE(gDriverConstants.ControlAndGroupToOutgoingMIDIMessage(group, control, 1, out.data(), &length,
                                                                           true));
        // A refused address must still set the length to 0, so a caller that looks only at the
        // length sends nothing.
        EXPECT_EQ(length, 0u);
        // The length is set back to 99, otherwise the 0 left by the outgoing call would hide an
        // incoming call that never writes it.
        length = 99;
        EXPECT_FALSE(gDriverConstants.ControlAndGroupToIncomingMIDIMessage(group, control, 1, out.data(), &length));
        EXPECT_EQ(length, 0u);
        // Both calls share the buffer, so this one check shows that neither of them wrote a byte.
        EXPECT_EQ(out, (std::array<std::uint8_t, 16>{})) << group << ", " << control;
    }
}

// The expected bytes begin with the code-index byte, followed by the message itself.
struct IncomingCase {
    const char* what;
    Statuses statuses;
    std::uint32_t group, control;
    int value;
    Bytes expected;
    bool flag;
};

TEST(ControlMessages, TheSurfacesOwnMessageAsOneHostRecord)
{
    // The first byte is the high half of the status byte: 0xBF gives 0x0B and 0x80 gives 0x08.
    // Panel button 44 appears as place 4, without its bank. The keys after the 40 places continue
    // the numbering, so bank key 10 is 40 + 9 = 49, or 0x31, and the first F key is 50, or 0x32.
    const IncomingCase cases[] = {
        {"Mute 10 pressed", kNone, 16, 9, 1, {0x0B, 0xBF, 0x00, 0x21}, true},
        {"M1 released", kNone, 0, 0, 0, {0x0B, 0xBF, 0x13, 0x0F}, true},
        {"Right Encoder 1 turned", kNone, 4, 0, 5, {0x0B, 0xBF, 0x60, 0x05}, false},
        {"Left Page 2 pressed", kNone, 6, 1, 1, {0x0B, 0xB6, 0x00, 0x01}, true},
        {"R1 pressed", kNone, 9, 0, 1, {0x0B, 0xB6, 0x00, 0x09}, true},
        {"B3 pressed", kNone, 10, 2, 1, {0x0B, 0xB6, 0x00, 0x0C}, true},
        {"Wayvern E1 turned", kNone, 22, 0, 3, {0x0B, 0xB5, 0x08, 0x03}, false},
        {"Wayvern S8 released", kNone, 23, 7, 0, {0x0B, 0xB5, 0x01, 0x07}, true},
        {"Drevik E5 turned", kNone, 25, 4, 0x7F, {0x0B, 0xBE, 0x14, 0x7F}, false},
        {"Drevik joystick", kNone, 26, 0, 2, {0x0B, 0xBE, 0x02, 0x02}, false},
        {"Drevik Z", kNone, 27, 0, 2, {0x0B, 0xBE, 0x04, 0x02}, false},
        {"Track Arm 32", kNone, 28, 31, 1, {0x0B, 0xB8, 0x40, 0x1F}, true},
        {"Spanlo Switch A 1", kNone, 30, 0, 1, {0x0B, 0xBC, 0x00, 0x00}, false},
        {"Spanlo Switch B 2 released", kNone, 31, 1, 0, {0x0B, 0xBC, 0x03, 0x01}, false},
        {"Spanlo LCD Button 32", kNone, 32, 31, 1, {0x0B, 0xBC, 0x04, 0x1F}, false},
        {"Spanlo Encoder A 9", kNone, 33, 8, 1, {0x0B, 0xBB, 0x20, 0x01}, false},
        {"Spanlo Encoder B 32", kNone, 34, 31, 1, {0x0B, 0xBB, 0x6F, 0x01}, false},
        {"Spanlo Joystick 11", kNone, 35, 10, 1, {0x0B, 0xBB, 0x34, 0x01}, false},
        {"Spanlo Joystick 32", kNone, 35, 31, 1, {0x0B, 0xBB, 0x7E, 0x01}, false},
        {"panel button behind the console", kBehind, 36, 44, 1, {0x0B, 0xB7, 0x40, 0x04}, true},
        // With the panel alone only the status byte changes; the press code
        // stays the one behind the console.
        {"panel button alone", kAlone, 36, 44, 1, {0x08, 0x80, 0x40, 0x04}, true},
        {"Framora Bank 10", kBehind, 37, 9, 1, {0x0B, 0xB7, 0x40, 0x31}, true},
        {"Framora F1", kBehind, 38, 0, 1, {0x0B, 0xB7, 0x40, 0x32}, true},
        {"Center has no message", kNone, 14, 4, 1, {}, false},
        {"past the last fader", kNone, 21, 32, 1, {}, false},
    };
    for (const IncomingCase& c : cases) {
        VYR7kPeripheralStatus statuses(c.statuses.irisyne, c.statuses.framora, c.statuses.wayvern);
        std::array<std::uint8_t, 16> out{};
        // A row that expects no bytes would also pass if the length were left alone. That the call
        // really writes 0 is checked by the test for addresses out of range.
        std::uint32_t length = 0;
        const bool flag =
            gDriverConstants.ControlAndGroupToIncomingMIDIMessage(c.group, c.control, c.value, out.data(), &length);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + length), c.expected) << c.what;
        EXPECT_EQ(flag, c.flag) << c.what;
    }
}

// Controls that the init tables hold but that have no row at all.
const std::set<std::pair<std::uint32_t, std::uint32_t>> kControlsWithoutRow = {{4, 5}, {14, 4}};

TEST(ControlMessageTables, RowsExistExactlyForTheControlsOfEachGroup)
{
    for (std::uint32_t g = 0; g < kControlGroupCount; ++g) {
        // The loop runs over all 400 places of each group, not just the used ones, so a stray row
        // behind a group's last control is found too.
        for (std::uint32_t i = 0; i < kMaxControlsPerGroup; ++i) {
            const bool expected = i < ControlsInGroup(g) && !kControlsWithoutRow.count({g, i});
            // An address within the table's bounds gives a pointer even when there is no control
            // there. Such a row has length 0, and null is kept for addresses outside the table.
            EXPECT_EQ(OutgoingControlMessageInfo(g, i)->length != 0, expected) << "outgoing " << g << ", " << i;
            EXPECT_EQ(IncomingControlMessageInfo(g, i)->length != 0, expected) << "incoming " << g << ", " << i;
        }
    }
    // Each bound is tested on its own, with the other number valid: the first group too many, then
    // the first control too many.
    EXPECT_EQ(OutgoingControlMessageInfo(kControlGroupCount, 0), nullptr);
    EXPECT_EQ(IncomingControlMessageInfo(0, kMaxControlsPerGroup), nullptr);
}

TEST(ControlMessageTables, GroupSizesAreThoseOfTheInitTables)
{
    // The array takes its size from the group count. A list that is too long does not compile, and
    // one that is too short is filled up with zeros, which then fail the comparison.
    const std::uint32_t expected[kControlGroupCount] = {5,  7,  7,  6,  6,  8,  8,  4,  8,  3,  3,  4,  4,  16,
                                                        5,  2,  32, 32, 32, 32, 32, 32, 6,  8,  10, 5,  1,  1,
                                                        32, 6,  32, 32, 32, 32, 32, 32, 400, 10, 8,  40, 160};
    for (std::uint32_t g = 0; g < kControlGroupCount; ++g)
        EXPECT_EQ(ControlsInGroup(g), expected[g]) << "group " << g;
    // The first number past the end counts as an empty group, so a loop over its controls does
    // nothing.
    EXPECT_EQ(ControlsInGroup(kControlGroupCount), 0u);
    const std::uint32_t displays[kDisplayGroupCount] = {8, 1, 32, 400};
    for (std::uint32_t g = 0; g < kDisplayGroupCount; ++g)
        EXPECT_EQ(DisplaysInGroup(g), displays[g]) << "display group " << g;
    EXPECT_EQ(DisplaysInGroup(kDisplayGroupCount), 0u);
}

// Every message the tables can produce is one well-formed MIDI message (or
// the three zero bytes of a control without one) and fits the room callers
// give: 9 bytes outgoing, 4 incoming with the code-index byte.
bool wellFormed(const Bytes& m)
{
    // This has to come first, because a leading 0 is no status byte and the next check would
    // refuse it.
    if (m == Bytes{0, 0, 0})
        return true;
    if (m.size() < 3 || m[0] < 0x80)
        return false;
    const bool sysex = m[0] == 0xF0;
    if (sysex && m.back() != 0xF7)
        return false;
    // The closing 0xF7 is left out of the data check below, as it is the only byte after the first
    // that may have its high bit set.
    const std::size_t dataEnd = sysex ? m.size() - 1 : m.size();
    for (std::size_t k = 1; k < dataEnd; ++k) {
        if (m[k] >= 0x80)
            return false;
    }
    // A system exclusive message may have any length that got this far, while the other messages
    // in these tables have exactly three bytes.
    return sysex || m.size() == 3;
}

// The attachment must already be in force when this is called, as the text passed in only names it
// in failure messages. An ASSERT here leaves this function alone, so the caller goes on with its
// next combination.
void expectEveryRowWellFormed(const char* attachment)
{
    for (std::uint32_t g = 0; g < kControlGroupCount; ++g) {
        for (std::uint32_t i = 0; i < ControlsInGroup(g); ++i) {
            // 0 and 1 are the two states of a lamp or switch, and 127 is the largest value that
            // fits in one data byte.
            for (int value : {0, 1, 127}) {
                for (bool on : {true, false}) {
                    // The buffer is larger than the 9 bytes allowed, so a message slightly too
                    // long is reported by the length check instead of being written past the end.
                    std::array<std::uint8_t, 16> out{};
                    std::uint32_t length = 0;
                    gDriverConstants.ControlAndGroupToOutgoingMIDIMessage(g, i, value, out.data(), &length, on);
                    ASSERT_LE(length, 9u) << attachment << ": outgoing " << g << ", " << i;
                    const Bytes outgoing(out.begin(), out.begin() + length);
                    ASSERT_TRUE(length == 0 || wellFormed(outgoing)) << attachment << ": outgoing " << g << ", " << i;
                }
                std::array<std::uint8_t, 16> out{};
                std::uint32_t length = 0;
                gDriverConstants.ControlAndGroupToIncomingMIDIMessage(g, i, value, out.data(), &length);
                ASSERT_LE(length, 4u) << attachment << ": incoming " << g << ", " << i;
                // The code-index byte is skipped before the message is checked. With length 0 the
                // start must stay at the beginning, or it would lie behind the end of the range.
                const Bytes incoming(out.begin() + (length ? 1 : 0), out.begin() + length);
                // The skipped byte is compared with the high half of the status byte, 0xB6 with
                // 0x0B for example. For three zero bytes it must be 0 as well.
                ASSERT_TRUE(length == 0 || (wellFormed(incoming) && out[0] == incoming[0] >> 4))
                    << attachment << ": incoming " << g << ", " << i;
            }
        }
    }
}

TEST(ControlMessageTables, EveryRowBuildsOneWellFormedMessageUnderEveryAttachment)
{
    for (std::uint32_t irisyne = 0; irisyne < 3; ++irisyne) {
        for (std::uint32_t framora = 0; framora < 3; ++framora) {
            // The last unit has four statuses and the others three, which makes 3 * 3 * 4 = 36
            // combinations. Some of them, such as status 3 without a lone colour unit, are odd
            // pairings, and the rows must be well formed even then.
            for (std::uint32_t wayvern = 0; wayvern < 4; ++wayvern) {
                // The object has a name so that it lasts until the end of this pass and covers the
                // call below. An unnamed temporary would be destroyed at the end of its own line.
                VYR7kPeripheralStatus statuses(irisyne, framora, wayvern);
                // The three digits are in constructor order, so "statuses 103" means irisyne 1,
                // framora 0 and wayvern 3.
                const std::string attachment = "statuses " + std::to_string(irisyne) + std::to_string(framora) +
                                               std::to_string(wayvern);
                expectEveryRowWellFormed(attachment.c_str());
            }
        }
    }
}

} // namespace
