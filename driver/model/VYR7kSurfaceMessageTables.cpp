/*
 * Expands two compact lists of runs into full lookup tables during compilation, then turns a row
 * into the bytes of one surface message. A lookup by group and index yields a row whose index byte
 * is already filled in; ControlMessageInfoToMessageForStatuses later replaces what depends on the
 * moment: the value, the on or off form and the unit bytes. Outgoing and incoming tables come from
 * the same control list, so a run marked Both feeds the two. The tables are constant and the
 * functions share no mutable state; ControlMessageInfoToMessage alone fetches the current
 * peripheral statuses itself.
 */
#include "driver/model/VYR7kSurfaceMessageTables.h"

#include "driver/model/VYR7kPeripheralStatus.h"
#include "driver/model/FramoraCodec.h"

#include <array>
#include <iterator>

namespace {

// Controls and displays per group (the layer's init tables).
constexpr std::uint32_t kControlsInGroup[kControlGroupCount] = {
    5,  7,  7,  6,  6,  8,  8,  4,  8,  3,  3,  4,  4,  16, 5,  2,   32, 32, 32, 32, 32,
    32, 6,  8,  10, 5,  1,  1,  32, 6,  32, 32, 32, 32, 32, 32, 400, 10, 8,  40, 160,
};
constexpr std::uint32_t kDisplaysInGroup[kDisplayGroupCount] = {8, 1, 32, 400};

// How a row's index becomes the byte at the slot of its template (added to
// the template's byte there).
enum class IndexRule : std::uint8_t {
    Index,          // i
    // Index 9 gives 0x20 + 1 = 0x21. The highest index, 31, gives 0x67, and with the largest
    // template byte under this rule, 0x18, that makes 0x7F, still a 7-bit data byte.
    ChannelSwitch,  // (i div 8) x 0x20 + i mod 8: channel-strip switch codes
    // Each index takes two codes: 9 gives 0x20 + 2 = 0x22, and 31 gives 0x60 + 14 = 0x6E, which
    // the template's 0x10 raises to 0x7E.
    SpanloJoystick, // (i div 8) x 0x20 + 2 x (i mod 8): joystick axis codes
    // Index 9 gives 0x10 + 1 = 0x11, and 31 gives 0x37.
    SpanloDisplay,  // (i div 8) x 0x10 + i mod 8: display bytes
    // Index 85 gives 5, the same byte as indexes 5 and 45, so a message under this rule does not
    // by itself tell which bank is meant. The other two remainder rules repeat in the same way.
    Mod40,          // i mod 40: panel button within its bank
    Mod5,           // i mod 5: parameter within its F key
    Mod4,           // i mod 4: action within its parameter
};

// The index counts from the start of the group, not of the run: the run of group 24 that starts at
// 9 with template byte 0x00 yields 0x09. The result is added to a template byte, and the sum has
// to stay below 0x80 unless the template byte is a flag byte, because the message builder treats
// 0x80 to 0xBF specially.
constexpr std::uint8_t indexByte(IndexRule rule, std::uint32_t i)
{
    switch (rule) {
    case IndexRule::Index:
        return std::uint8_t(i);
    case IndexRule::ChannelSwitch:
        return std::uint8_t((i / 8) * 0x20 + i % 8);
    case IndexRule::SpanloJoystick:
        return std::uint8_t((i / 8) * 0x20 + 2 * (i % 8));
    case IndexRule::SpanloDisplay:
        return std::uint8_t((i / 8) * 0x10 + i % 8);
    case IndexRule::Mod40:
        return std::uint8_t(i % 40);
    case IndexRule::Mod5:
        return std::uint8_t(i % 5);
    case IndexRule::Mod4:
        return std::uint8_t(i % 4);
    }
    // Reached only by a value outside the enumeration; adding 0 leaves the template byte as it is.
    return 0;
}

// Negative, because 0 is a valid position in a template.
constexpr int kNoSlot = -1;

// A control whose lamp message differs from its touch message has one Outgoing and one Incoming
// run over the same rows instead of a run marked Both.
enum class Tables : std::uint8_t { Both, Outgoing, Incoming };

// One run stands for count consecutive rows that differ only in the index byte. Group 16, for
// instance, is a single run whose 32 rows go from BF F4 00 to BF F4 67.
struct ControlRun {
    Tables tables;
    std::uint8_t group;
    std::uint16_t first;
    std::uint16_t count;
    std::uint8_t message[8];
    std::uint8_t length;
    int slot;
    IndexRule rule;
    // F4 becomes base for a nonzero value and base + 1 for zero, so each base claims a pair of
    // numbers. The incoming runs of groups 30, 31 and 32 share status BC and the same index bytes;
    // only their bases 0x00, 0x02 and 0x04 tell them apart.
    std::uint8_t base;
    std::uint8_t flag;
};

constexpr auto I = IndexRule::Index;
constexpr auto C = IndexRule::ChannelSwitch;

// The control tables as runs of rows. Columns: tables the run belongs to,
// group, first index, number of rows, template, template length, slot of the
// index byte (kNoSlot: none), index rule, base (controller number of F4),
// flag. Three zero bytes with flag 0 mark a control without such a message;
// rows that no run covers have length 0.
constexpr ControlRun kControlRuns[] = {
    {Tables::Both, 0, 0, 5, {0xBF, 0xF4, 0x0F}, 3, 2, I, 0x12, 1},
    {Tables::Both, 1, 0, 5, {0xBF, 0xF4, 0x38}, 3, 2, I, 0x12, 1},
    {Tables::Both, 1, 5, 1, {0xBF, 0xF4, 0x65}, 3, kNoSlot, I, 0x12, 0},
    {Tables::Both, 1, 6, 1, {0xBF, 0xF4, 0x66}, 3, kNoSlot, I, 0x12, 0},
    {Tables::Both, 2, 0, 7, {0xBF, 0xF4, 0x08}, 3, 2, I, 0x12, 0},
    {Tables::Both, 3, 0, 6, {0xB6, 0x03, 0xF1}, 3, 1, I, 0x00, 0},
    {Tables::Outgoing, 4, 0, 5, {0xBF, 0x10, 0xF1}, 3, 1, I, 0x00, 0},
    {Tables::Incoming, 4, 0, 5, {0xBF, 0x60, 0xF1}, 3, 1, I, 0x00, 0},
    {Tables::Both, 5, 0, 8, {0xBF, 0xF4, 0x00}, 3, 2, I, 0x12, 1},
    {Tables::Outgoing, 6, 0, 8, {0xF0, 0x15, 0xF9, 0x03, 0x00, 0xF4, 0xF7}, 7, 4, I, 0x00, 1},
    {Tables::Incoming, 6, 0, 8, {0xB6, 0xF4, 0x00}, 3, 2, I, 0x00, 1},
    {Tables::Both, 7, 0, 4, {0xBF, 0xF4, 0x19}, 3, 2, I, 0x12, 1},
    {Tables::Both, 8, 0, 8, {0xBF, 0xF4, 0x20}, 3, 2, I, 0x12, 1},
    {Tables::Outgoing, 9, 0, 1, {0xF0, 0x15, 0xF9, 0x03, 0x08, 0xF4, 0xF7}, 7, kNoSlot, I, 0x00, 1},
    {Tables::Outgoing, 9, 1, 1, {0xF0, 0x15, 0xF9, 0x03, 0x0C, 0xF4, 0xF7}, 7, kNoSlot, I, 0x00, 1},
    {Tables::Outgoing, 9, 2, 1, {0xF0, 0x15, 0xF9, 0x03, 0x10, 0xF4, 0xF7}, 7, kNoSlot, I, 0x00, 1},
    {Tables::Incoming, 9, 0, 1, {0xB6, 0xF4, 0x09}, 3, kNoSlot, I, 0x00, 1},
    {Tables::Incoming, 9, 1, 1, {0xB6, 0xF4, 0x0B}, 3, kNoSlot, I, 0x00, 1},
    {Tables::Incoming, 9, 2, 1, {0xB6, 0xF4, 0x0D}, 3, kNoSlot, I, 0x00, 1},
    {Tables::Outgoing, 10, 0, 1, {0xF0, 0x15, 0xF9, 0x03, 0x09, 0xF4, 0xF7}, 7, kNoSlot, I, 0x00, 1},
    {Tables::Outgoing, 10, 1, 1, {0xF0, 0x15, 0xF9, 0x03, 0x0D, 0xF4, 0xF7}, 7, kNoSlot, I, 0x00, 1},
    {Tables::Outgoing, 10, 2, 1, {0xF0, 0x15, 0xF9, 0x03, 0x11, 0xF4, 0xF7}, 7, kNoSlot, I, 0x00, 1},
    {Tables::Incoming, 10, 0, 1, {0xB6, 0xF4, 0x08}, 3, kNoSlot, I, 0x00, 1},
    {Tables::Incoming, 10, 1, 1, {0xB6, 0xF4, 0x0A}, 3, kNoSlot, I, 0x00, 1},
    {Tables::Incoming, 10, 2, 1, {0xB6, 0xF4, 0x0C}, 3, kNoSlot, I, 0x00, 1},
    {Tables::Both, 11, 0, 1, {0xB6, 0x11, 0xF1}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Both, 11, 1, 1, {0xB6, 0x14, 0xF1}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Both, 11, 2, 1, {0xB6, 0x17, 0xF1}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Both, 11, 3, 1, {0xB5, 0x0F, 0xF1}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Both, 12, 0, 1, {0xB6, 0x10, 0xF1}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Both, 12, 1, 1, {0xB6, 0x13, 0xF1}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Both, 12, 2, 1, {0xB6, 0x16, 0xF1}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Both, 12, 3, 1, {0xB5, 0x0E, 0xF1}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Both, 13, 0, 16, {0xBF, 0xF4, 0x28}, 3, 2, I, 0x12, 0},
    {Tables::Both, 14, 0, 1, {0xBF, 0xF4, 0x17}, 3, kNoSlot, I, 0x12, 1},
    {Tables::Both, 14, 1, 1, {0xBF, 0xF4, 0x16}, 3, kNoSlot, I, 0x12, 1},
    {Tables::Both, 14, 2, 1, {0xBF, 0xF4, 0x18}, 3, kNoSlot, I, 0x12, 1},
    {Tables::Both, 14, 3, 1, {0xBF, 0xF4, 0x15}, 3, kNoSlot, I, 0x12, 0},
    {Tables::Both, 15, 0, 1, {0xBF, 0xF4, 0x14}, 3, kNoSlot, I, 0x12, 1},
    {Tables::Both, 15, 1, 1, {0xBF, 0xF4, 0x1D}, 3, kNoSlot, I, 0x12, 1},
    {Tables::Both, 16, 0, 32, {0xBF, 0xF4, 0x00}, 3, 2, C, 0x00, 1},
    {Tables::Both, 17, 0, 32, {0xBF, 0xF4, 0x08}, 3, 2, C, 0x00, 1},
    {Tables::Both, 18, 0, 32, {0xBF, 0xF4, 0x10}, 3, 2, C, 0x00, 1},
    {Tables::Both, 19, 0, 32, {0xBF, 0xF4, 0x18}, 3, 2, C, 0x00, 1},
    {Tables::Both, 20, 0, 32, {0xBF, 0xF4, 0x00}, 3, 2, I, 0x10, 0},
    {Tables::Both, 21, 0, 32, {0xBF, 0x20, 0xF1}, 3, 1, I, 0x00, 1},
    {Tables::Outgoing, 22, 0, 6, {0x00, 0x00, 0x00}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Incoming, 22, 0, 6, {0xB5, 0x08, 0xF1}, 3, 1, I, 0x00, 0},
    {Tables::Outgoing, 23, 0, 8, {0xF0, 0x15, 0xFA, 0xFB, 0x00, 0xF4, 0xF7}, 7, 4, I, 0x00, 1},
    {Tables::Incoming, 23, 0, 8, {0xB5, 0xF4, 0x00}, 3, 2, I, 0x00, 1},
    {Tables::Both, 24, 0, 9, {0xBE, 0xF4, 0x00}, 3, 2, I, 0x00, 1},
    {Tables::Both, 24, 9, 1, {0xBE, 0xF4, 0x00}, 3, 2, I, 0x00, 0},
    {Tables::Outgoing, 25, 0, 5, {0x00, 0x00, 0x00}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Incoming, 25, 0, 5, {0xBE, 0x10, 0xF1}, 3, 1, I, 0x00, 0},
    {Tables::Outgoing, 26, 0, 1, {0x00, 0x00, 0x00}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Incoming, 26, 0, 1, {0xBE, 0x02, 0xF1}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Outgoing, 27, 0, 1, {0x00, 0x00, 0x00}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Incoming, 27, 0, 1, {0xBE, 0x04, 0xF1}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Outgoing, 28, 0, 32, {0xB8, 0xF4, 0x47}, 3, 2, I, 0x40, 1},
    {Tables::Incoming, 28, 0, 32, {0xB8, 0xF4, 0x00}, 3, 2, I, 0x40, 1},
    {Tables::Both, 29, 0, 6, {0xB8, 0xF4, 0x40}, 3, 2, I, 0x40, 1},
    {Tables::Outgoing, 30, 0, 32, {0x00, 0x00, 0x00}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Incoming, 30, 0, 32, {0xBC, 0xF4, 0x00}, 3, 2, I, 0x00, 0},
    {Tables::Outgoing, 31, 0, 32, {0x00, 0x00, 0x00}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Incoming, 31, 0, 32, {0xBC, 0xF4, 0x00}, 3, 2, I, 0x02, 0},
    {Tables::Outgoing, 32, 0, 32, {0xF0, 0x15, 0x25, 0x51, 0x00, 0x00, 0xF1, 0xF7}, 8, 4, C, 0x00, 1},
    {Tables::Incoming, 32, 0, 32, {0xBC, 0xF4, 0x00}, 3, 2, I, 0x04, 0},
    {Tables::Outgoing, 33, 0, 32, {0x00, 0x00, 0x00}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Incoming, 33, 0, 32, {0xBB, 0x00, 0xF1}, 3, 1, C, 0x00, 0},
    {Tables::Outgoing, 34, 0, 32, {0x00, 0x00, 0x00}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Incoming, 34, 0, 32, {0xBB, 0x08, 0xF1}, 3, 1, C, 0x00, 0},
    {Tables::Outgoing, 35, 0, 32, {0x00, 0x00, 0x00}, 3, kNoSlot, I, 0x00, 0},
    {Tables::Incoming, 35, 0, 32, {0xBB, 0x10, 0xF1}, 3, 1, IndexRule::SpanloJoystick, 0x00, 0},
    {Tables::Outgoing, 36, 0, 400, {0xF0, 0x15, 0xF8, 0x04, 0x80, 0x00, 0xF1, 0xF7}, 8, 4, IndexRule::Mod40, 0x40, 1},
    {Tables::Incoming, 36, 0, 400, {0xB7, 0xF4, 0x00}, 3, 2, IndexRule::Mod40, 0x40, 1},
    {Tables::Outgoing, 37, 0, 10, {0xF0, 0x15, 0xF8, 0x03, 0x28, 0xF4, 0xF7}, 7, 4, I, 0x00, 1},
    {Tables::Incoming, 37, 0, 10, {0xB7, 0xF4, 0x28}, 3, 2, I, 0x40, 1},
    {Tables::Outgoing, 38, 0, 8, {0xF0, 0x15, 0xF8, 0x03, 0x32, 0xF4, 0xF7}, 7, 4, I, 0x00, 1},
    {Tables::Incoming, 38, 0, 8, {0xB7, 0xF4, 0x32}, 3, 2, I, 0x40, 1},
    {Tables::Both, 39, 0, 40, {0xB7, 0xF4, 0x3A}, 3, 2, IndexRule::Mod5, 0x40, 0},
    {Tables::Both, 40, 0, 160, {0xB7, 0xF4, 0x3F}, 3, 2, IndexRule::Mod4, 0x40, 0},
};

// Unlike a control run this carries no length: a reader of the template has to stop at its F7,
// behind which the array is zero.
struct DisplayRun {
    std::uint8_t group;
    std::uint16_t first;
    std::uint16_t count;
    std::uint8_t message[16];
    int slot;
    IndexRule rule;
    std::uint8_t firstPosition;
    std::uint8_t positionStep;
    std::uint8_t width;
};

// The display table as runs of rows. Columns: display group, first index,
// number of rows, template, slot of the index byte (kNoSlot: none), index
// rule, position of the first row, position step per row, width. The
// timecode display (group 1) has no template: its messages are built apart.
constexpr DisplayRun kDisplayRuns[] = {
    // console LCD, lines 1 and 2
    {0, 0, 2, {0xF0, 0x15, 0x25, 0x43, 0xF1, 0xF3, 0xF4, 0xF7}, kNoSlot, I, 0, 64, 40},
    // colour-grading unit LCD, lines 1 to 4
    {0, 2, 4, {0xF0, 0x15, 0xF9, 0x01, 0xF2, 0xF3, 0xF4, 0xF7}, kNoSlot, I, 0, 32, 24},
    // panel LCD, lines 1 and 2
    {0, 6, 2, {0xF0, 0x15, 0xF8, 0x01, 0xF1, 0xF3, 0xF4, 0xF7}, kNoSlot, I, 0, 40, 40},
    // LCD buttons of the unit with rows of LCD buttons
    {2, 0, 32, {0xF0, 0x15, 0x25, 0x51, 0x00, 0x03, 0xF5, 0x00, 0xF4, 0xF7}, 4, IndexRule::SpanloDisplay, 0, 0, 20},
    // panel LCD buttons
    {3, 0, 400, {0xF0, 0x15, 0xF8, 0x04, 0x00, 0x03, 0xF5, 0x00, 0xF4, 0xF7}, 4, IndexRule::Mod40, 0, 0, 20},
};

// The runs cover only controls and displays that the init tables hold, and no
// two runs of one table give the same row.
constexpr bool runsFitTheirGroups()
{
    for (const ControlRun& run : kControlRuns) {
        // The group is tested first because the next operand indexes the count array with it. The
        // sum of first and count is computed as int, so it cannot wrap at 16 bits. A run without a
        // slot passes the last test, since kNoSlot is below every length.
        if (run.group >= kControlGroupCount || run.first + run.count > kControlsInGroup[run.group] ||
            run.length > std::size(run.message) || run.slot >= int(run.length))
            return false;
    }
    for (const DisplayRun& run : kDisplayRuns) {
        if (run.group >= kDisplayGroupCount || run.first + run.count > kDisplaysInGroup[run.group])
            return false;
    }
    return true;
}

constexpr bool overlaps(const ControlRun& a, const ControlRun& b)
{
    // Outgoing and Incoming runs may cover the same rows, as in group 4, because they land in
    // different tables. Both collides with either.
    const bool sameTable = a.tables == Tables::Both || b.tables == Tables::Both || a.tables == b.tables;
    // The ranges are half open, so neighbours do not overlap: in group 24 the runs 0 to 8 and 9 to
    // 9 meet at 9, and 9 < 0 + 9 is false.
    return sameTable && a.group == b.group && a.first < b.first + b.count && b.first < a.first + a.count;
}

constexpr bool runsAreDisjoint()
{
    for (std::size_t i = 0; i < std::size(kControlRuns); ++i) {
        // Starting at i + 1 compares each pair once and keeps a run from being compared with
        // itself, which would count as an overlap.
        for (std::size_t j = i + 1; j < std::size(kControlRuns); ++j) {
            if (overlaps(kControlRuns[i], kControlRuns[j]))
                return false;
        }
    }
    return true;
}

// An edit of the lists that breaks this rule stops the build, instead of filling rows beyond the
// group's own count.
static_assert(runsFitTheirGroups(), "a message run lies outside its group");
// Without this check the later of two overlapping control runs would silently overwrite the
// earlier one, and the order of the list would matter.
static_assert(runsAreDisjoint(), "two message runs give the same row");

using ControlTable = std::array<std::array<ControlMessageInfo, kMaxControlsPerGroup>, kControlGroupCount>;
using DisplayTable = std::array<std::array<DisplayMessageInfo, kMaxDisplaysPerGroup>, kDisplayGroupCount>;

// Expands the runs that belong to one direction into a table of 41 x 400 rows. It is called once
// per direction, and runs marked Both are expanded in each call.
constexpr ControlTable buildControlTable(Tables which)
{
    // Zero-filled, which is what gives rows outside the runs their length 0 and flag 0.
    ControlTable table{};
    for (const ControlRun& run : kControlRuns) {
        if (run.tables != Tables::Both && run.tables != which)
            continue;
        for (std::uint32_t i = run.first; i < std::uint32_t(run.first + run.count); ++i) {
            ControlMessageInfo& row = table[run.group][i];
            for (std::uint32_t k = 0; k < run.length; ++k)
                row.message[k] = run.message[k];
            // Group 17, index 9: the template byte 0x08 plus 0x21 gives 0x29. Placeholders such as
            // F1 and F4 are copied as they are and stay in the row until a message is built.
            if (run.slot != kNoSlot)
                row.message[run.slot] = std::uint8_t(row.message[run.slot] + indexByte(run.rule, i));
            row.length = run.length;
            row.base = run.base;
            row.flag = run.flag;
        }
    }
    return table;
}

constexpr DisplayTable buildDisplayTable()
{
    DisplayTable table{};
    for (const DisplayRun& run : kDisplayRuns) {
        for (std::uint32_t i = run.first; i < std::uint32_t(run.first + run.count); ++i) {
            DisplayMessageInfo& row = table[run.group][i];
            // All sixteen bytes are copied, as the run gives no length; the zeros after F7 come
            // along.
            for (std::uint32_t k = 0; k < std::size(run.message); ++k)
                row.message[k] = run.message[k];
            if (run.slot != kNoSlot)
                row.message[run.slot] = std::uint8_t(row.message[run.slot] + indexByte(run.rule, i));
            // Counted from the run's first row, unlike the index byte: display 4 of group 0
            // belongs to the run that starts at 2, so its position is (4 - 2) x 32 = 64. The
            // highest position any run gives is 96, which fits the byte.
            row.position = std::uint8_t(run.firstPosition + (i - run.first) * run.positionStep);
            row.width = run.width;
        }
    }
    return table;
}

// Being constexpr, the three tables are complete before any code runs, so other static
// initialisers can read them regardless of order.
constexpr ControlTable control2outgoingMessage = buildControlTable(Tables::Outgoing);
constexpr ControlTable control2incomingMessage = buildControlTable(Tables::Incoming);
constexpr DisplayTable display2outgoingMessage = buildDisplayTable();

// The returned pointer refers to a constant table and needs no release.
const ControlMessageInfo* rowOf(const ControlTable& table, std::uint32_t group, std::uint32_t control)
{
    // The limit is the table's 400 columns, not the group's own count: control 5 of group 0 yields
    // a row of length 0, not null. Callers therefore have two cases to tell apart.
    if (group >= kControlGroupCount || control >= kMaxControlsPerGroup)
        return nullptr;
    return &table[group][control];
}

// These two repeat the numbers of kStandalone and kThroughIrisyne in VYR7kPeripheralStatus and
// have to change together with them.
constexpr std::uint32_t kAlone = 1;
constexpr std::uint32_t kWayvernBehindIrisyne = 3;

// Unit bytes of placeholders F9 and FA. Columns: the byte when the unit is
// addressed directly, the two bytes behind the main unit.
struct UnitBytes {
    std::uint8_t direct;
    std::uint8_t behind[2];
};
// Addressed directly, this unit and the trackball unit use the same byte 0x28; behind the main
// unit the second byte, 0x55 or 0x56, tells them apart.
constexpr UnitBytes kIrisyneBytes = {0x28, {0x25, 0x55}};
constexpr UnitBytes kWayvernBytes = {0x28, {0x25, 0x56}};

// Returns how far the caller has to advance. out needs room for two bytes, since the direct form
// writes one and the other form two.
std::uint32_t writeUnitBytes(const UnitBytes& unit, bool direct, std::uint8_t* out)
{
    if (direct) {
        out[0] = unit.direct;
        return 1;
    }
    out[0] = unit.behind[0];
    out[1] = unit.behind[1];
    return 2;
}

} // namespace

// The array has no entry for characters from 0x60 on: 0x61 would give index 65, past the last one,
// 63. The caller has to map or reject such characters before indexing.
const std::uint8_t kCharToLEDBitmap[64] = {
    0x00, 0x00, 0x60, 0x63, 0x4f, 0x73, 0x3f, 0x40, 0x55, 0x4d, 0x63, 0x2a, 0x10, 0x02, 0x04, 0x32, // 0x20-0x2F
    0x7d, 0x28, 0x37, 0x2f, 0x6a, 0x4f, 0x5f, 0x29, 0x7f, 0x6b, 0x05, 0x11, 0x4a, 0x06, 0x52, 0x33, // 0x30-0x3F
    0x00, 0x7b, 0x5e, 0x55, 0x3e, 0x57, 0x53, 0x5d, 0x5a, 0x28, 0x3c, 0x52, 0x54, 0x79, 0x1a, 0x1e, // 0x40-0x4F
    0x73, 0x6b, 0x12, 0x4f, 0x56, 0x1c, 0x70, 0x7c, 0x7a, 0x6e, 0x37, 0x55, 0x4a, 0x4d, 0x61, 0x04, // 0x50-0x5F
};

// Holds only the start of a message; the digits and the closing F7 have to follow it.
const std::uint8_t timecodeSysexHeader[4] = {0xF0, 0x15, 0x25, 0x49};

std::uint32_t ControlsInGroup(std::uint32_t group)
{
    // An unknown group counts as empty, so a loop over its controls runs zero times.
    return group < kControlGroupCount ? kControlsInGroup[group] : 0;
}

std::uint32_t DisplaysInGroup(std::uint32_t group)
{
    return group < kDisplayGroupCount ? kDisplaysInGroup[group] : 0;
}

const ControlMessageInfo* OutgoingControlMessageInfo(std::uint32_t group, std::uint32_t control)
{
    return rowOf(control2outgoingMessage, group, control);
}

const ControlMessageInfo* IncomingControlMessageInfo(std::uint32_t group, std::uint32_t control)
{
    return rowOf(control2incomingMessage, group, control);
}

const DisplayMessageInfo* DisplayMessageInfoFor(std::uint32_t group, std::uint32_t display)
{
    if (group >= kDisplayGroupCount || display >= kMaxDisplaysPerGroup)
        return nullptr;
    return &display2outgoingMessage[group][display];
}

bool DisplayMessageInfoHasTemplate(const DisplayMessageInfo& row)
{
    // Each template in the run list begins with F0 and uncovered rows are zero, so the first byte
    // decides. The one display of group 1 gives false here although DisplaysInGroup counts it.
    return row.message[0] != 0;
}

// The statuses that lead to the direct form differ per unit: the colour-grading unit needs 1, the
// trackball unit 3. Their other statuses, absent included, give the form that goes through the
// main unit.
std::uint32_t UnitPlaceholderBytes(std::uint8_t placeholder, const PeripheralStatuses& statuses, std::uint8_t* out)
{
    switch (placeholder) {
    case 0xF8:
        return FramoraUnitBytesForStatus(statuses.framora, out);
    case 0xF9:
        return writeUnitBytes(kIrisyneBytes, statuses.irisyne == kAlone, out);
    case 0xFA:
        return writeUnitBytes(kWayvernBytes, statuses.wayvern == kWayvernBehindIrisyne, out);
    case 0xFB:
        // The trackball unit's lamp command: its own behind a lone
        // colour-grading unit, the main unit's otherwise.
        out[0] = statuses.wayvern == kWayvernBehindIrisyne ? 0x06 : 0x03;
        return 1;
    default:
        return 0;
    }
}

// Walks the template once and writes to out as it goes. value and on are independent: value fills
// F1 and chooses the number for F4, while on affects flag bytes alone. A row of length 0 writes
// nothing, sets the length to 0 and returns false.
bool ControlMessageInfoToMessageForStatuses(const ControlMessageInfo& row, int value, std::uint8_t* out,
                                            std::uint32_t* length, bool on, const PeripheralStatuses& statuses)
{
    std::uint32_t n = 0;
    // The second limit keeps the walk inside the sixteen template bytes even if a row's length
    // were larger.
    for (std::uint32_t k = 0; k < row.length && k < std::size(row.message); ++k) {
        const std::uint8_t b = row.message[k];
        switch (b) {
        // The panel's status byte depends on its attachment. An index byte cannot be mistaken for
        // this placeholder: the highest one in the tables is 0x80 + 39 = 0xA7, in group 36.
        case 0xB7:
            out[n++] = FramoraStatusByteForStatus(statuses.framora);
            break;
        case 0xF1:
            // Keeps the low seven bits, as a data byte must be below 0x80: 200 is sent as 72, and
            // -1 as 127.
            out[n++] = std::uint8_t(value & 0x7F);
            break;
        case 0xF4:
            // With base 0x12, value 1 on control 2 of group 0 gives BF 12 11, and value 0 gives BF
            // 13 11.
            out[n++] = value != 0 ? row.base : std::uint8_t(row.base + 1);
            break;
        case 0xF8:
        case 0xF9:
        case 0xFA:
        case 0xFB:
            // One placeholder can become two bytes, so the output can outgrow the template; the
            // eight bytes of group 36 may become nine.
            n += UnitPlaceholderBytes(b, statuses, out + n);
            break;
        // Outgoing row 41 of group 36 holds 0x80 + 1 = 0x81 at its slot, sent as 0x01 when on and
        // as 0x41 when off. The test on k spares status bytes such as BF and BC, which fall in the
        // same range but have to pass unchanged.
        default:
            // Flag bytes: 0x80 to 0xBF after the status byte carry a 7-bit
            // number and select the off form with 0x40.
            if (k > 0 && b >= 0x80 && b <= 0xBF)
                out[n++] = std::uint8_t((b & 0x7F) + (on ? 0 : 0x40));
            else
                out[n++] = b;
            break;
        }
    }
    *length = n;
    // The bytes are written whatever the flag says, so the caller has to look at the result before
    // sending them.
    return row.flag != 0;
}

bool ControlMessageInfoToMessage(const ControlMessageInfo& row, int value, std::uint8_t* out, std::uint32_t* length,
                                 bool on)
{
    // The statuses are read anew for each message, which lets a changed attachment take effect
    // without rebuilding a table.
    return ControlMessageInfoToMessageForStatuses(row, value, out, length, on, CurrentPeripheralStatuses());
}
