/*
 * Checks the table that ties Mac virtual key codes to evdev codes, and the two lookups between Mac
 * codes and X keycodes. One test walks the raw rows for order and uniqueness, one sends known
 * pairs through both lookups, and one requires a mapping for a list of typed keys. The tests share
 * no state and need no X server.
 */
#include "platform/events/VirtualKeyTable.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace platform::events;

TEST(VirtualKeyTable, SortedByMacCodeAndUniqueInBothColumns)
{
    auto table = virtualKeyTable();
    std::set<unsigned> evdev;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The first row has no predecessor, and i - 1 would wrap around for an unsigned zero. The
        // strict comparison below also rules out a repeated Mac code.
        if (i > 0) {
            EXPECT_LT(table[i - 1].macKeyCode, table[i].macKeyCode) << "row " << table[i].name << " out of order";
        }
        EXPECT_TRUE(evdev.insert(table[i].evdevCode).second) << table[i].name << " shares its evdev code";
        EXPECT_GT(table[i].evdevCode, 0u) << table[i].name;
    }
}

TEST(VirtualKeyTable, LooksUpBothWays)
{
    struct Case {
        std::uint16_t mac;
        unsigned xKeycode;
    } const cases[] = {
        { 0x00, 38 },  // A
        { 0x0C, 24 },  // Q
        { 0x1D, 19 },  // 0
        { 0x24, 36 },  // Return
        { 0x30, 23 },  // Tab
        { 0x31, 65 },  // Space
        { 0x33, 22 },  // Delete (backspace)
        { 0x35, 9 },   // Escape
        { 0x75, 119 }, // forward delete
        { 0x7B, 113 }, // left arrow
        { 0x7E, 111 }, // up arrow
        { 0x7A, 67 },  // F1
        { 0x5A, 198 }, // F20
        { 0x4C, 104 }, // keypad enter
        { 0x52, 90 },  // keypad 0
        { 55, 133 },   // command: Super_L
        { 56, 50 },    // shift
        { 58, 64 },    // option: Alt_L
        { 59, 37 },    // control
    };
    // With evdev keycodes, X adds 8 to the kernel's code: the A key is 30 there and 38 here. Each
    // pair runs both ways, so a row that is right in one direction alone still fails.
    for (const auto& c : cases) {
        EXPECT_EQ(xKeycodeForMacKeyCode(c.mac), c.xKeycode) << "mac key " << c.mac;
        EXPECT_EQ(macKeyCodeForXKeycode(c.xKeycode), c.mac) << "X keycode " << c.xKeycode;
    }
    EXPECT_FALSE(xKeycodeForMacKeyCode(0x34)) << "an unassigned code maps to nothing";
    EXPECT_FALSE(xKeycodeForMacKeyCode(0xFFFF));
    // Mac code 0 is the A key, so a returned zero could not tell a missing key from a real one;
    // the result has to be empty.
    EXPECT_FALSE(macKeyCodeForXKeycode(0));
}

TEST(VirtualKeyTable, CoversEveryKeyClassTheActionsType)
{
    // Letters, digits, function keys F1-F20 and the keypad digits.
    const std::uint16_t required[] = { 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0B, 0x0C, 0x0D,
                                       0x0E, 0x0F, 0x10, 0x11, 0x1F, 0x20, 0x22, 0x23, 0x25, 0x26, 0x28, 0x2D, 0x2E,
                                       0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x19, 0x1A, 0x1C, 0x1D, 0x7A, 0x78, 0x63,
                                       0x76, 0x60, 0x61, 0x62, 0x64, 0x65, 0x6D, 0x67, 0x6F, 0x69, 0x6B, 0x71, 0x6A,
                                       0x40, 0x4F, 0x50, 0x5A, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5B,
                                       0x5C, 0x73, 0x77, 0x74, 0x79 };
    for (auto code : required)
        EXPECT_TRUE(xKeycodeForMacKeyCode(code)) << "mac key " << code;
}

} // namespace
