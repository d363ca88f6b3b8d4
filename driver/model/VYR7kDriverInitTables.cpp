/*
 * Supplies the name, type and lamp flag of each control and display, by group and index. The data
 * is kept as short runs; on the first call of a lookup function, expand turns its runs into a full
 * table, with nameRecord composing the names, and later calls reuse that table. A record's index
 * is not written anywhere: it follows from the order of the runs of its group. The lookups return
 * a pointer to the first record of a group, valid until the program ends.
 */
#include "driver/model/VYR7kDriverInitTables.h"

#include <array>
#include <cstdio>
#include <memory>

namespace {

// How a run of records is named.
enum class Naming {
    // The first number is ignored, and a count above 1 would give several records the same name.
    Literal,         // the text itself, once
    Numbered,        // text followed by first, first + 1, ...
    PanelBanks,      // text + (i mod 40 + 1) + " - Bank " + (i div 40 + 1)
    PanelParameters, // "Framora Parameter " + (i mod 5 + 1) + " (F" + (i div 5 + 1) + ")"
    PanelActions,    // "Framora " + key (i mod 4) + "  F" + (i div 20 + 1) + "-P" + ((i div 4) mod 5 + 1)
};

// Columns: group, naming rule, text, first number, count, type, lamp. The
// runs of a group follow each other in index order.
struct Run {
    std::uint32_t group;
    Naming naming;
    const char* text;
    int first;
    int count;
    std::uint32_t type;
    bool lamp;
};

// The order within a group fixes the control numbers, so a run inserted in the middle renumbers
// those behind it. In group 1, Jog lands at index 5 and Shuttle at 6, the controls that the
// main-unit codec reports for them. A run has one type and one lamp flag, so a group whose
// controls differ in these is split, as Fader Touch 1-16 and 17-32 are.
constexpr Run kControlRuns[] = {
    { 0, Naming::Numbered, "M", 1, 5, 0, true },
    { 1, Naming::Literal, "Rewind", 0, 1, 0, true },
    { 1, Naming::Literal, "Fast Forward", 0, 1, 0, true },
    { 1, Naming::Literal, "Stop", 0, 1, 0, true },
    { 1, Naming::Literal, "Play", 0, 1, 0, true },
    { 1, Naming::Literal, "Record", 0, 1, 0, true },
    { 1, Naming::Literal, "Jog", 0, 1, 4, true },
    { 1, Naming::Literal, "Shuttle", 0, 1, 3, true },
    { 2, Naming::Numbered, "W", 1, 7, 0, false },
    { 3, Naming::Numbered, "Left Encoder ", 1, 6, 1, false },
    { 4, Naming::Numbered, "Right Encoder ", 1, 6, 1, false },
    { 5, Naming::Numbered, "F", 1, 8, 0, true },
    { 6, Naming::Numbered, "Left Page ", 1, 8, 0, true },
    { 7, Naming::Numbered, "Bank ", 1, 4, 0, true },
    { 8, Naming::Numbered, "Right Page ", 1, 8, 0, true },
    { 9, Naming::Numbered, "R", 1, 3, 0, true },
    { 10, Naming::Numbered, "B", 1, 3, 0, true },
    { 11, Naming::Numbered, "Trackball ", 1, 4, 2, true },
    { 12, Naming::Numbered, "Trackball Ring ", 1, 4, 1, true },
    { 13, Naming::Numbered, "", 0, 10, 0, false },
    { 13, Naming::Literal, "+/-", 0, 1, 0, false },
    { 13, Naming::Literal, "Enter", 0, 1, 0, false },
    { 13, Naming::Literal, "Mode/Locate", 0, 1, 0, false },
    { 13, Naming::Literal, "Set Locate", 0, 1, 0, false },
    { 13, Naming::Literal, "Clear/Cancel", 0, 1, 0, false },
    { 13, Naming::Literal, "Last", 0, 1, 0, false },
    { 14, Naming::Literal, "Up", 0, 1, 0, false },
    { 14, Naming::Literal, "Right", 0, 1, 0, false },
    { 14, Naming::Literal, "Down", 0, 1, 0, false },
    { 14, Naming::Literal, "Left", 0, 1, 0, false },
    { 14, Naming::Literal, "Center", 0, 1, 0, false },
    { 15, Naming::Literal, "Shift", 0, 1, 0, true },
    { 15, Naming::Literal, "Assign/Utility", 0, 1, 0, true },
    { 16, Naming::Numbered, "Mute ", 1, 32, 0, true },
    { 17, Naming::Numbered, "Solo ", 1, 32, 0, true },
    { 18, Naming::Numbered, "Aux ", 1, 32, 0, true },
    { 19, Naming::Numbered, "Select ", 1, 32, 0, true },
    { 20, Naming::Numbered, "Fader Touch ", 1, 16, 0, false },
    { 20, Naming::Numbered, "Fader Touch ", 17, 16, 0, true },
    { 21, Naming::Numbered, "Fader ", 1, 16, 7, true },
    { 21, Naming::Numbered, "Fader ", 17, 16, 0, true },
    { 22, Naming::Numbered, "Wayvern E", 1, 6, 1, false },
    { 23, Naming::Numbered, "Wayvern S", 1, 8, 0, true },
    { 24, Naming::Numbered, "Drevik S", 1, 8, 0, true },
    { 24, Naming::Literal, "Drevik Select", 0, 1, 0, true },
    { 24, Naming::Literal, "Drevik Stick", 0, 1, 0, false },
    { 25, Naming::Numbered, "Drevik E", 1, 5, 1, false },
    { 26, Naming::Literal, "Drevik Joystick XY", 0, 1, 8, false },
    { 27, Naming::Literal, "Drevik Joystick Z", 0, 1, 1, false },
    { 28, Naming::Numbered, "Track Arm ", 1, 32, 0, true },
    { 29, Naming::Numbered, "Group ", 1, 3, 0, true },
    { 29, Naming::Literal, "All Safe", 0, 1, 0, true },
    { 29, Naming::Literal, "A.Input", 0, 1, 0, true },
    { 29, Naming::Literal, "Ostrel Bank", 0, 1, 0, true },
    { 30, Naming::Numbered, "Spanlo Switch A ", 1, 32, 0, false },
    { 31, Naming::Numbered, "Spanlo Switch B ", 1, 32, 0, false },
    { 32, Naming::Numbered, "Spanlo LCD Button ", 1, 32, 9, true },
    { 33, Naming::Numbered, "Spanlo Encoder A ", 1, 32, 1, false },
    { 34, Naming::Numbered, "Spanlo Encoder B ", 1, 32, 1, false },
    { 35, Naming::Numbered, "Spanlo Joystick ", 1, 32, 8, false },
    { 36, Naming::PanelBanks, "Framora LCD Button ", 0, 400, 13, true },
    { 37, Naming::Numbered, "Framora Bank ", 1, 10, 0, true },
    { 38, Naming::Numbered, "Framora F", 1, 8, 0, true },
    { 39, Naming::PanelParameters, "", 0, 40, 0, false },
    { 40, Naming::PanelActions, "", 0, 160, 0, false },
};

// Group 0 takes two indexes per run, so the left and center lines are displays 2 to 5, the ones
// the text reader finds as line number + 2.
constexpr Run kDisplayRuns[] = {
    { 0, Naming::Numbered, "Right Display Line ", 1, 2, 5, true },
    { 0, Naming::Numbered, "Left Display Line ", 1, 2, 5, true },
    { 0, Naming::Numbered, "Center Display Line ", 1, 2, 5, true },
    { 0, Naming::Numbered, "Framora Display Line ", 1, 2, 12, true },
    { 1, Naming::Literal, "Timecode Display", 0, 1, 6, true },
    { 2, Naming::Numbered, "Spanlo Button Display ", 1, 32, 10, true },
    { 3, Naming::PanelBanks, "Framora Button Display ", 0, 400, 11, true },
};

// Indexed by i mod 4, so the order here is the order of the controls within each page.
constexpr const char* kPanelActionKeys[] = { "Left Arrow", "Right Arrow", "Clear", "Enter" };

// The reference to an array keeps its size in the type, so sizeof name is 64; with a plain pointer
// it would be the pointer's size. A longer name is cut to 63 characters and still terminated.
void nameRecord(const Run& run, int i, char (&name)[64])
{
    switch (run.naming) {
    case Naming::Literal:
        std::snprintf(name, sizeof name, "%s", run.text);
        break;
    case Naming::Numbered:
        std::snprintf(name, sizeof name, "%s%d", run.text, run.first + i);
        break;
    // Index 41 of group 36 becomes "Framora LCD Button 2 - Bank 2", and the last, 399, ends in "40
    // - Bank 10".
    case Naming::PanelBanks:
        std::snprintf(name, sizeof name, "%s%d - Bank %d", run.text, i % 40 + 1, i / 40 + 1);
        break;
    // Index 7 becomes "Framora Parameter 3 (F2)"; the text of the run is not used.
    case Naming::PanelParameters:
        std::snprintf(name, sizeof name, "Framora Parameter %d (F%d)", i % 5 + 1, i / 5 + 1);
        break;
    // Four keys make a page and five pages an F number. Index 0 is "Framora Left Arrow  F1-P1";
    // for 159, 159 mod 4 = 3, 159 / 20 = 7 and 39 mod 5 = 4 give "Framora Enter  F8-P5".
    case Naming::PanelActions:
        std::snprintf(name, sizeof name, "Framora %s  F%d-P%d", kPanelActionKeys[i % 4], i / 20 + 1, (i / 4) % 5 + 1);
        break;
    }
}

template <std::uint32_t Groups>
using Table = std::array<std::array<QNL_DriverInitRecord, kVYR7kInitRecordsPerGroup>, Groups>;

// Each run must name a group below Groups, and the counts of a group may add up to at most
// kVYR7kInitRecordsPerGroup, since the indexes are not checked here.
template <std::uint32_t Groups, std::size_t N>
std::unique_ptr<const Table<Groups>> expand(const Run (&runs)[N])
{
    // The table lives on the heap because of its size: the 64-byte names of 41 groups of 400
    // records alone exceed a megabyte. Records that no run fills keep their value-initialised
    // contents.
    auto table = std::make_unique<Table<Groups>>();
    std::array<std::uint32_t, Groups> used {};
    for (const Run& run : runs) {
        for (int i = 0; i < run.count; ++i) {
            // The counter of the group continues from run to run: in group 13 the ten digits take
            // 0 to 9, so "+/-" gets 10.
            QNL_DriverInitRecord& record = (*table)[run.group][used[run.group]++];
            nameRecord(run, i, record.name);
            record.type = run.type;
            record.respondsToMIDI = run.lamp;
        }
    }
    return table;
}

} // namespace

const QNL_DriverInitRecord* sVYR7kControlInitData(std::uint32_t group)
{
    // A local static is initialised once, even when several threads make the first call together.
    static const auto table = expand<kVYR7kInitControlGroups>(kControlRuns);
    // Only the group is checked; the caller must keep its index below kVYR7kInitRecordsPerGroup.
    return group < kVYR7kInitControlGroups ? (*table)[group].data() : nullptr;
}

const QNL_DriverInitRecord* sVYR7kDisplayInitData(std::uint32_t group)
{
    static const auto table = expand<kVYR7kInitDisplayGroups>(kDisplayRuns);
    return group < kVYR7kInitDisplayGroups ? (*table)[group].data() : nullptr;
}
