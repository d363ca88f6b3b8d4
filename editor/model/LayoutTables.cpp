/*
 * Supplies the names, type codes and default emulation of control and display positions, addressed
 * by group and index. Names are kept as compact runs, which expand unrolls into one list per group
 * on first use; the lists then stay unchanged for the life of the program. Emulation is looked up
 * directly in tables of its own, which refer to the same groups and indexes. The order of runs
 * within a group therefore fixes the indexes, and moving or inserting one shifts the emulation of
 * those after it.
 */
#include "editor/model/LayoutTables.h"

#include <array>
#include <vector>

namespace editor::layout {

namespace {

// How a run of records is named.
enum class Naming {
    Literal, // the text itself, once
    Numbered, // text followed by first, first + 1, ... (count names)
    PanelBanks, // text + (i mod 40 + 1) + " - Bank " + (i div 40 + 1)
    PanelParameters, // "Framora Parameter " + (i mod 5 + 1) + " (F" + (i div 5 + 1) + ")"
    PanelActions, // "Framora " + key (i mod 4) + "  F" + (i div 20 + 1) + "-P" + ((i div 4) mod 5 + 1)
};

// Columns: group, naming rule, text, first number, count, control type code.
struct Run {
    // Used unchecked as an index in expand, so it must be below the number of groups passed there.
    std::int32_t group;
    Naming naming;
    // Read by Literal, Numbered and PanelBanks; the other two rules carry their wording in
    // runName.
    const char* text;
    // Read only by the Numbered rule; the other runs leave it 0.
    std::int32_t first;
    // The number of records made. A Literal run needs 1, since more would repeat the same name.
    std::int32_t count;
    std::int32_t type;
};

// Indexes count on through the runs of a group. In group 13 the digits take 0 to 9, so "+/-" is
// 10, "Enter" 11 and "Clear/Cancel" 14; kControlEmulationRuns depends on these positions.
constexpr Run kControlRuns[] = {
    { 0, Naming::Numbered, "M", 1, 5, 0 },
    { 1, Naming::Literal, "Rewind", 0, 1, 0 },
    { 1, Naming::Literal, "Fast Forward", 0, 1, 0 },
    { 1, Naming::Literal, "Stop", 0, 1, 0 },
    { 1, Naming::Literal, "Play", 0, 1, 0 },
    { 1, Naming::Literal, "Record", 0, 1, 0 },
    { 1, Naming::Literal, "Jog", 0, 1, 4 },
    { 1, Naming::Literal, "Shuttle", 0, 1, 3 },
    { 2, Naming::Numbered, "W", 1, 7, 0 },
    { 3, Naming::Numbered, "Irisyne Encoder ", 1, 6, 1 },
    { 4, Naming::Numbered, "Main Encoder ", 1, 6, 1 },
    { 5, Naming::Numbered, "F", 1, 8, 0 },
    { 6, Naming::Numbered, "Irisyne Page ", 1, 8, 0 },
    { 7, Naming::Numbered, "Bank ", 1, 4, 0 },
    { 8, Naming::Numbered, "Main Page ", 1, 8, 0 },
    { 9, Naming::Numbered, "R", 1, 3, 0 },
    { 10, Naming::Numbered, "B", 1, 3, 0 },
    { 11, Naming::Numbered, "Trackball ", 1, 3, 2 },
    { 11, Naming::Literal, "Wayvern Trackball", 0, 1, 2 },
    { 12, Naming::Numbered, "Trackball Ring ", 1, 3, 1 },
    { 12, Naming::Literal, "Wayvern Trackball Ring", 0, 1, 1 },
    { 13, Naming::Numbered, "", 0, 10, 0 },
    { 13, Naming::Literal, "+/-", 0, 1, 0 },
    { 13, Naming::Literal, "Enter", 0, 1, 0 },
    { 13, Naming::Literal, "Mode/Locate", 0, 1, 0 },
    { 13, Naming::Literal, "Set Locate", 0, 1, 0 },
    { 13, Naming::Literal, "Clear/Cancel", 0, 1, 0 },
    { 13, Naming::Literal, "Last", 0, 1, 0 },
    { 14, Naming::Literal, "Up", 0, 1, 0 },
    { 14, Naming::Literal, "Right", 0, 1, 0 },
    { 14, Naming::Literal, "Down", 0, 1, 0 },
    { 14, Naming::Literal, "Left", 0, 1, 0 },
    { 14, Naming::Literal, "Center", 0, 1, 0 },
    { 15, Naming::Literal, "Shift", 0, 1, 0 },
    { 15, Naming::Literal, "Assign/Utility", 0, 1, 0 },
    { 16, Naming::Numbered, "Mute ", 1, 32, 0 },
    { 17, Naming::Numbered, "Solo ", 1, 32, 0 },
    { 18, Naming::Numbered, "Aux ", 1, 32, 0 },
    { 19, Naming::Numbered, "Select ", 1, 32, 0 },
    { 20, Naming::Numbered, "Fader Touch ", 1, 32, 0 },
    { 21, Naming::Numbered, "Fader ", 1, 32, 7 },
    { 22, Naming::Numbered, "Wayvern E", 1, 6, 1 },
    { 23, Naming::Numbered, "Wayvern S", 1, 8, 0 },
    { 24, Naming::Numbered, "Drevik S", 1, 8, 0 },
    { 24, Naming::Literal, "Drevik Select", 0, 1, 0 },
    { 24, Naming::Literal, "Drevik Stick", 0, 1, 0 },
    { 25, Naming::Numbered, "Drevik E", 1, 5, 1 },
    { 26, Naming::Literal, "Drevik Joystick XY", 0, 1, 8 },
    { 27, Naming::Literal, "Drevik Joystick Z", 0, 1, 1 },
    { 28, Naming::Numbered, "Track Arm ", 1, 32, 0 },
    { 29, Naming::Numbered, "Group ", 1, 3, 0 },
    { 29, Naming::Literal, "All Safe", 0, 1, 0 },
    { 29, Naming::Literal, "A.Input", 0, 1, 0 },
    { 29, Naming::Literal, "Ostrel Bank", 0, 1, 0 },
    { 30, Naming::Numbered, "Spanlo Switch A ", 1, 32, 0 },
    { 31, Naming::Numbered, "Spanlo Switch B ", 1, 32, 0 },
    { 32, Naming::Numbered, "Spanlo LCD Button ", 1, 32, 9 },
    { 33, Naming::Numbered, "Spanlo Encoder A ", 1, 32, 1 },
    { 34, Naming::Numbered, "Spanlo Encoder B ", 1, 32, 1 },
    { 35, Naming::Numbered, "Spanlo Joystick ", 1, 32, 8 },
    { 36, Naming::PanelBanks, "Framora LCD Button ", 0, 400, 13 },
    { 37, Naming::Numbered, "Framora Bank ", 1, 10, 0 },
    { 38, Naming::Numbered, "Framora F", 1, 8, 0 },
    { 39, Naming::PanelParameters, "", 0, 40, 0 },
    { 40, Naming::PanelActions, "", 0, 160, 0 },
};

constexpr Run kDisplayRuns[] = {
    { 0, Naming::Numbered, "Main Display Line ", 1, 2, 5 },
    { 0, Naming::Numbered, "Left Irisyne Display Line ", 1, 2, 5 },
    { 0, Naming::Numbered, "Right Irisyne Display Line ", 1, 2, 5 },
    { 0, Naming::Numbered, "Framora Display Line ", 1, 2, 12 },
    { 1, Naming::Literal, "Timecode Display", 0, 1, 6 },
    { 2, Naming::Numbered, "Spanlo Button Display ", 1, 32, 10 },
    { 3, Naming::PanelBanks, "Framora Button Display ", 0, 400, 11 },
};

// The number of entries must match the divisor 4 in the PanelActions rule, and their order fixes
// the names.
constexpr const char* kPanelActionKeys[] = { "Left Arrow", "Right Arrow", "Clear", "Enter" };

std::string runName(const Run& run, std::int32_t i)
{
    // Makes a std::string of the number first; adding a plain integer to the `const char*` text
    // would move the pointer instead.
    auto n = [](std::int32_t v) { return std::to_string(v); };
    switch (run.naming) {
    case Naming::Literal:
        return run.text;
    case Naming::Numbered:
        // With text "M" and first 1, i = 0 gives "M1"; the digits of group 13 have empty text and
        // first 0, so they start at "0".
        return run.text + n(run.first + i);
    case Naming::PanelBanks:
        // i = 45 gives 45 mod 40 + 1 = 6 and 45 div 40 + 1 = 2, so the name ends in "6 - Bank 2".
        // The 400 records fill ten banks.
        return run.text + n(i % 40 + 1) + " - Bank " + n(i / 40 + 1);
    case Naming::PanelParameters:
        // i = 7 gives "Framora Parameter 3 (F2)"; the 40 records run to F8.
        return "Framora Parameter " + n(i % 5 + 1) + " (F" + n(i / 5 + 1) + ")";
    case Naming::PanelActions:
        // The key changes fastest, then P, then F. i = 26 gives key 2, "Clear", F 26 div 20 + 1 =
        // 2 and P (26 div 4) mod 5 + 1 = 2, so "Framora Clear  F2-P2".
        return std::string("Framora ") + kPanelActionKeys[i % 4] + "  F" + n(i / 20 + 1) + "-P" + n((i / 4) % 5 + 1);
    }
    return {};
}

template <std::size_t N>
std::vector<std::vector<LayoutRecord>> expand(const Run (&runs)[N], std::int32_t groups)
{
    // A group that no run names keeps an empty list.
    std::vector<std::vector<LayoutRecord>> table(groups);
    for (const Run& run : runs)
        for (std::int32_t i = 0; i < run.count; ++i)
            table[run.group].push_back({ runName(run, i), run.type });
    return table;
}

const std::vector<std::vector<LayoutRecord>>& controlTable()
{
    // Built on the first call and initialised once even with several threads. The spans handed out
    // point into it and stay valid because nothing changes it later.
    static const auto table = expand(kControlRuns, kNumGroups);
    return table;
}

const std::vector<std::vector<LayoutRecord>>& displayTable()
{
    static const auto table = expand(kDisplayRuns, kNumDisplayGroups);
    return table;
}

std::span<const LayoutRecord> recordsOf(const std::vector<std::vector<LayoutRecord>>& table, std::int32_t group)
{
    // An unknown group gives an empty span, not an error.
    if (group < 0 || static_cast<std::size_t>(group) >= table.size())
        return {};
    return table[group];
}

// Default emulation of control positions. Columns: data group, first
// index, count, kind, emulated group, emulated control of the first index
// (each further index adds one), named, only control in group. Positions
// not covered have none.
struct ControlEmulationRun {
    std::int32_t group;
    // Counts from 0 within the group, in the order that the runs of kControlRuns produce.
    std::int32_t firstIndex;
    std::int32_t count;
    EmulationKind kind;
    // The same number occurs under several kinds, such as 0 under Button, Jog and Encoder, so it
    // has to be read together with the kind.
    std::uint32_t emulatedGroup;
    std::uint32_t firstEmulatedControl;
    bool named;
    bool only;
};

using K = EmulationKind;
// No two rows cover the same position, so their order does not affect the result; a new row should
// keep to that. The reverse is not unique: index 2 of group 8 and index 2 of group 16 both give
// button group 17, control 2. A run is split where the emulated numbers jump: in group 20, index 6
// gives control 6 but index 7 gives control 8.
constexpr ControlEmulationRun kControlEmulationRuns[] = {
    { 0, 0, 1, K::Button, 7, 0, true, true },
    { 0, 1, 1, K::Button, 9, 0, true, false },
    { 0, 2, 1, K::Button, 9, 2, true, false },
    { 0, 3, 1, K::Button, 9, 3, true, false },
    { 0, 4, 1, K::Button, 9, 5, true, false },
    { 1, 0, 5, K::Button, 0, 0, true, false },
    { 1, 5, 1, K::Jog, 0, 0, true, true },
    { 2, 0, 5, K::Button, 12, 0, true, false },
    { 4, 0, 4, K::Encoder, 0, 0, false, false },
    { 4, 4, 1, K::Encoder, 2, 0, true, true },
    { 5, 0, 8, K::Button, 1, 0, false, false },
    { 7, 0, 4, K::Button, 3, 0, true, false },
    { 8, 0, 4, K::Button, 17, 0, false, false },
    { 8, 4, 4, K::Button, 16, 0, false, false },
    { 13, 11, 1, K::Button, 5, 3, true, false },
    { 13, 14, 1, K::Button, 5, 2, true, false },
    { 14, 0, 1, K::Button, 2, 0, true, false },
    { 14, 1, 1, K::Button, 2, 3, true, false },
    { 14, 2, 1, K::Button, 2, 1, true, false },
    { 14, 3, 1, K::Button, 2, 2, true, false },
    { 15, 0, 1, K::Button, 11, 0, true, false },
    { 16, 0, 8, K::Button, 17, 0, false, false },
    { 17, 0, 8, K::Button, 16, 0, false, false },
    { 18, 0, 8, K::Button, 19, 0, false, false },
    { 19, 0, 8, K::Button, 18, 0, false, false },
    { 20, 0, 7, K::Button, 20, 0, false, false },
    { 20, 7, 1, K::Button, 20, 8, false, false },
    { 21, 0, 7, K::Fader, 1, 0, false, false },
    { 21, 7, 1, K::Fader, 1, 8, false, false },
    { 28, 0, 8, K::Button, 15, 0, false, false },
    { 31, 0, 8, K::Button, 19, 0, false, false },
    { 32, 0, 8, K::Button, 15, 0, false, false },
    { 34, 0, 8, K::Encoder, 0, 0, false, false },
};

// Default emulated display functions. Columns: display group, index, kind,
// display source.
struct DisplayEmulationRow {
    std::int32_t group;
    std::int32_t index;
    EmulationKind kind;
    std::uint32_t source;
};

// Covers the two main display lines and the timecode display; other display positions have no
// default emulation.
constexpr DisplayEmulationRow kDisplayEmulationRows[] = {
    { 0, 0, K::LCDLine, 0 },
    { 0, 1, K::LCDLine, 1 },
    { 1, 0, K::TimecodeDisplay, 0 },
};

} // namespace

std::span<const LayoutRecord> controlRecords(std::int32_t group) { return recordsOf(controlTable(), group); }

std::span<const LayoutRecord> displayRecords(std::int32_t group) { return recordsOf(displayTable(), group); }

std::optional<ControlEmulation> controlEmulation(std::int32_t group, std::int32_t index)
{
    if (index < 0 || index >= kMaxControlsPerGroup)
        return std::nullopt;
    for (const ControlEmulationRun& run : kControlEmulationRuns) {
        // The end of a run is exclusive: first index 4 with count 4 covers 4 to 7.
        if (run.group == group && index >= run.firstIndex && index < run.firstIndex + run.count) {
            // Not negative after the test above, so the cast is exact. Group 8, index 6 gives
            // offset 2 and, from first control 0, button group 16, control 2.
            const auto offset = static_cast<std::uint32_t>(index - run.firstIndex);
            return ControlEmulation { run.kind, run.emulatedGroup, run.firstEmulatedControl + offset, run.named,
                                      run.only };
        }
    }
    return std::nullopt;
}

std::optional<DisplayEmulation> displayEmulation(std::int32_t group, std::int32_t index)
{
    // Each row stands for a single position, so group and index must both match; there is no
    // offset to add.
    for (const DisplayEmulationRow& row : kDisplayEmulationRows)
        if (row.group == group && row.index == index)
            return DisplayEmulation { row.kind, row.source };
    return std::nullopt;
}

} // namespace editor::layout
