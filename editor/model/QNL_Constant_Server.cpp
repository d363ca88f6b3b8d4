/*
 * Answers lookups of fixed names, display layouts and control numbering for a control surface,
 * from constant tables. The base server handles what does not depend on the console, such as mode
 * names, capture texts and emulation groups; for console questions it mostly logs an error and
 * gives a neutral value, and the VYR7100 server answers those from its own tables. Constructing a
 * server registers it as the current instance that defaultConstantServer() reads. Pairs of group
 * and control are translated between on-screen and data numbering, by a table with exceptions one
 * way and a switch the other, so the two must change together. Returned names and records point
 * into static tables, and callers free nothing.
 */
#include "editor/model/QNL_Constant_Server.h"

#include "platform/base/CurrentInstance.h"
#include "platform/log/Log.h"

#include <array>
#include <iterator>

namespace editor {

namespace {

using Current = platform::CurrentInstance<QNL_Constant_Server>;

// Looks a name up in a table indexed from 0; none outside it (negative
// indexes included) and where the table holds nullptr.
template <std::size_t N>
OptionalName nameAt(const char* const (&table)[N], std::int32_t index)
{
    // The bounds are tested before the entry is read. The nullptr test matters for tables with
    // gaps: transport has five names in a row of nine, so control 5 is within bounds but has no
    // name.
    if (index < 0 || static_cast<std::size_t>(index) >= N || !table[index])
        return std::nullopt;
    // The view refers to a string literal, so it stays valid after the server is gone.
    return std::string_view(table[index]);
}

// Returns an empty optional so that base methods with an OptionalName result can log and return in
// one statement. The other base methods drop the result and return their own 0, false or nullptr.
OptionalName mustOverride(const char* line)
{
    // The text goes in as an argument to "%s", so a percent sign in it would not be read as a
    // format specifier.
    platform::log::error("%s", line);
    return std::nullopt;
}

// Special mode names, indexed by special mode.
constexpr const char* kSpecialModes[] = {
    "Undefined", "Developer Mode", "Trackball Sensitivity", "Reserved", "Layer 1 Selector",
    "Layer 2 Selector", "Layer 3 Selector", "Layer 4 Selector", "Raw Ethernet", "Show/Hide Button Labels",
};

// Capture texts, indexed by pointer location type: long, short.
constexpr const char* kCaptureLong[] = {
    "The mouse pointer will not be repositioned before clicking.",
    "Move mouse pointer to %.0f, %.0f from top left of window \"%@\" before clicking",
    "Move mouse pointer to %.0f, %.0f from top right of window \"%@\" before clicking",
    "Move mouse pointer to %.0f from top, %.0f%% of width of window \"%@\" before clicking",
    "Move mouse pointer to %.0f, %.0f from bottom left of window \"%@\" before clicking",
    "Move mouse pointer to %.0f, %.0f from bottom right of window \"%@\" before clicking",
    "Move mouse pointer to %.0f from bottom, %.0f%% of width of window \"%@\" before clicking",
    "Move mouse pointer to %.0f, %.0f from top left of %@ before clicking",
};
// The arguments differ from the long texts: a name comes first, then the two numbers, then the
// window name. Entry 0 takes one name here but nothing in the long table, so a caller must choose
// its arguments by location type and by table.
constexpr const char* kCaptureShort[] = {
    "%@",
    "%@ at %.0f, %.0f from top left of \"%@\"",
    "%@ at %.0f, %.0f from top right of \"%@\"",
    "%@ at %.0f from top, %.0f%% of width of \"%@\"",
    "%@ at %.0f, %.0f from bottom left of \"%@\"",
    "%@ at %.0f, %.0f from bottom right of \"%@\"",
    "%@ at %.0f from bottom, %.0f%% of width of \"%@\"",
    "%@ at %.0f, %.0f from top left of \"%@\"",
};

// Mouse operation names, indexed by operation; 10 has none.
constexpr const char* kMouseOperations[] = {
    "", "Click", "Horizontal Move", "Vertical Move", "Horizontal Drag", "Vertical Drag",
    "Horizontal Scroll Wheel", "Vertical Scroll Wheel", "360 Move", "360 Drag", nullptr,
};

// Emulated button groups, indexed by group.
constexpr const char* kButtonEmulationGroups[] = {
    "transport", "fkey", "cursor", "bank_change", "assignment", "utilities", "group",
    "smpte/beats", "flip", "global view", "name/value", "modifiers", "automation", "user switch",
    "miscellaneous", "record/ready", "solo", "mute", "select", "pot switch", "touch sensor",
};

// Control names of each emulated button group (nullptr: no name).
constexpr std::size_t kEmulationControls = 9;
// Rows are filled up to nine entries with nullptr, and an empty row is all nullptr. A group with
// {} therefore exists but gives no name for any control.
constexpr const char* kButtonEmulationControls[][kEmulationControls] = {
    { "rewind", "fast forward", "stop", "play", "record" }, // 0 transport
    {}, // 1 fkey
    { "up", "down", "left", "right" }, // 2 cursor
    { "bank left", "bank right", "channel left", "channel right" }, // 3 bank_change
    { "track", "send", "pan/surround", "plug in", "eq", "instrument" }, // 4 assignment
    { "save", "undo", "cancel", "enter" }, // 5 utilities
    {}, {}, {}, // 6 group, 7 smpte/beats, 8 flip
    { "global view on/off", "midi tracks", "inputs", "audio tracks", "audio instrument", "aux", "busses", "output",
      "user" }, // 9 global view
    {}, // 10 name/value
    { "shift", "option", "control", "command" }, // 11 modifiers
    { "read/off", "write", "trim", "touch", "latch" }, // 12 automation
    { "a", "b" }, // 13 user switch
    { "marker", "nudge", "cycle", "drop", "replace", "click", "solo", "zoom", "scrub" }, // 14 miscellaneous
    {}, {}, {}, {}, {}, {}, // 15 to 20: channel strips
};
// Both tables are indexed by the same group number, so a group added to only one of them stops the
// build.
static_assert(std::size(kButtonEmulationControls) == std::size(kButtonEmulationGroups));

constexpr const char* kEncoderEmulationGroups[] = { "pot", "fader", "display scroll" };

// --- this console

// On-screen group -> data group, indexed by on-screen group 0 to 50.
constexpr std::int32_t kOnscreenToData[] = {
    0, 1, 2, 2, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 9, 1, 11, 11, 11, 13, 13, 14, 16, 17, 18,
    19, 20, 21, 11, 22, 23, 24, 24, 25, 26, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 38, 39, 40, 0,
};
// Taken from the table size, so the range check in the translation follows when groups are added.
// With 51 entries the last valid group is 50.
constexpr std::int32_t kLastOnscreenGroup = std::int32_t(std::size(kOnscreenToData)) - 1;

// Data groups 0 to 40: name, icon image name.
struct DataGroupNames {
    const char* name;
    const char* icon;
};
// The row position is the data group number that kOnscreenToData and the switch in the reverse
// translation use. Inserting a row in the middle would shift every later number away from them;
// for example, row 11 must stay the trackballs that trackballDataGroupID() reports.
constexpr DataGroupNames kDataGroups[] = {
    { "M", "vyr7k_sqbtn" },
    { "Transport", "vyr7kxport" },
    { "W", "vyr7k_sqbtn" },
    { "Irisyne Encoders", "vyr7kencoder" },
    { "Main Encoders", "vyr7kencoder" },
    { "F", "vyr7k_rectbtn" },
    { "Irisyne Page", "vyr7k_rectbtn" },
    { "Bank", "vyr7k_rectbtn" },
    { "Main Page", "vyr7k_rectbtn" },
    { "R", "vyr7k_sqbtn" },
    { "B", "vyr7k_sqbtn" },
    { "Trackballs", "vyr7ktball" },
    { "TrackballRings", "vyr7ktb_ring" },
    { "Keypad", "vyr7kkeypad" },
    { "Cursor", "vyr7kvstk" },
    { "Misc", "vyr7k_rectbtn" },
    { "Mutes", "vyr7k_sqbtn" },
    { "Solos", "vyr7k_sqbtn" },
    { "Aux", "vyr7k_sqbtn" },
    { "Select", "vyr7k_sqbtn" },
    { "Touch", "vyr7kfantom" },
    { "Faders", "minifdr" },
    { "Wayvern E", "vyr7kencoder" },
    { "Wayvern S", "vyr7k_rectbtn" },
    { "Drevik S", "vyr7k_rectbtn" },
    { "Drevik E", "vyr7kencoder" },
    { "Drevik Joystick XY", "vyr7kpanjoy" },
    { "Drevik Joystick Z", "vyr7kpanjoy" },
    { "Arm", "vyr7ktrkbtn" },
    { "Ostrel Functions", "vyr7k_sqbtn" },
    { "Spanlo A", "vyr7kfantom" },
    { "Spanlo B", "vyr7kfantom" },
    { "Spanlo LCD Buttons", "vyr7klcdbtn" },
    { "Spanlo A Encoders", "vyr7kencoder" },
    { "Spanlo B Encoders", "vyr7kencoder" },
    { "Spanlo Joysticks", "mini_spjoystk" },
    { "Framora LCD Buttons", "vyr7klcdbtn" },
    { "Framora Bank Buttons", "vyr7k_sqbtn" },
    { "Framora F Keys", "vyr7k_sqbtn" },
    { "Framora Parameter Buttons", "vyr7k_rectbtn" },
    { "Framora Action Buttons", "vyr7k_rectbtn" },
};

// LCD lines 0 to 7 of display group 0: width in characters.
constexpr std::int32_t kLCDLineWidths[] = { 40, 40, 24, 24, 24, 24, 40, 40 };
// Applies to every display of the timecode group; the display number is not looked at.
constexpr std::int32_t kTimecodeWidth = 8;
constexpr std::size_t kDisplayGroups = 4;
constexpr std::size_t kDisplaysPerGroup = 8;

// Name-list source {group, first, count, width} per display group and
// display; display groups 1 to 3 are all zero.
constexpr SourceControlGroup kNameSources[kDisplayGroups][kDisplaysPerGroup] = {
    { { 4, 0, 5, 40 }, { 4, 0, 5, 40 }, { 3, 0, 3, 24 }, { 3, 0, 3, 24 }, { 3, 3, 3, 24 }, { 3, 3, 3, 24 },
      { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
};

// Emulated display {encoders, width} per display group and display.
constexpr EmulatedDisplayInfo kEmulatedDisplays[kDisplayGroups][kDisplaysPerGroup] = {
    { { 5, 40 }, { 5, 40 }, { 3, 24 }, { 3, 24 }, { 3, 24 }, { 3, 24 }, { 0, 0 }, { 0, 0 } },
};

// On-screen groups of trackballs 0 to 3.
constexpr std::int32_t kTrackballGroups[] = { 17, 18, 19, 29 };

// Expander unit windows, indexed by unit.
constexpr const char* kPeripheralNibs[] = { "VYR7kIrisyne", "WayvernNIB", "VYR7kFramora", "DrevikNIB", "OstrelNIB" };

// LCD-button images per colour 0 to 7: off, on, selected off, selected on.
struct ButtonImages {
    const char* off;
    const char* on;
    const char* selectedOff;
    const char* selectedOn;
};
constexpr ButtonImages kButtonImages[] = {
    { "lcd_button_dk_grn", "lcd_button_dk_grn_on", "lcd_button_dk_grn_sel_off", "lcd_button_dk_grn_sel_on" },
    { "lcd_button_brt_grn", "lcd_button_brt_grn_on", "lcd_button_brt_grn_sel_off", "lcd_button_brt_grn_sel_on" },
    { "lcd_button_dk_red", "lcd_button_dk_red_on", "lcd_button_dk_red_sel_off", "lcd_button_dk_red_sel_on" },
    { "lcd_button_brt_red", "lcd_button_brt_red_on", "lcd_button_brt_red_sel_off", "lcd_button_brt_red_sel_on" },
    { "lcd_button_dk_orng", "lcd_button_dk_orng_on", "lcd_button_dk_orng_sel_off", "lcd_button_dk_orng_sel_on" },
    { "lcd_button_brt_orng", "lcd_button_brt_orng_on", "lcd_button_brt_orng_sel_off",
      "lcd_button_brt_orng_sel_on" },
    { "lcd_button_red_orng", "lcd_button_red_orng_on", "lcd_button_red_orng_sel_off",
      "lcd_button_red_orng_sel_on" },
    { "lcd_button_none", "lcd_button_none_on", "lcd_button_none__sel_off", "lcd_button_none_sel_on" },
};

// One function serves all four image kinds: the member pointer selects the column and the colour
// selects the row.
OptionalName buttonImage(std::int32_t color, const char* ButtonImages::*which)
{
    // An unknown colour gives a present but empty name, not an absent one, so callers cannot
    // detect a bad colour with has_value().
    if (color < 0 || color >= std::int32_t(std::size(kButtonImages)))
        return std::string_view("");
    return std::string_view(kButtonImages[color].*which);
}

// Display record lookups: outside the table the entry of group 0, display 0.
template <class Record>
const Record* displayRecord(const Record (&table)[kDisplayGroups][kDisplaysPerGroup], std::int32_t group,
                            std::int32_t display)
{
    // Group and display are judged together: one bad number discards the other too. Group 0 with
    // display 9 gives the record of display 0.
    const bool inside = group >= 0 && group < std::int32_t(kDisplayGroups) && display >= 0
        && display < std::int32_t(kDisplaysPerGroup);
    // The result is never null. Groups 1 to 3 are inside the table and give zero records, while
    // group 4 is outside and gives the filled record of group 0, display 0, so a zero record and a
    // fallback are different outcomes.
    return inside ? &table[group][display] : &table[0][0];
}

} // namespace

// --- QNL_Constant_Server

QNL_Constant_Server* QNL_Constant_Server::defaultConstantServer() { return Current::get(); }

// Clears the registration made by the constructor; no server is deleted here.
void QNL_Constant_Server::resetDefaultConstantServer() { Current::set(nullptr); }

// Runs before the subclass part is built. A VYR7100 server is thus registered without code of its
// own, but virtual calls made through the current instance during construction would still reach
// the base versions.
QNL_Constant_Server::QNL_Constant_Server() { Current::set(this); }

QNL_Constant_Server::~QNL_Constant_Server()
{
    // Passes this object instead of null, so the holder is told which server is going away.
    Current::release(this);
}

// Modes outside 0 to 9 have no name, unlike MIDI modes, which fall back to a default text.
OptionalName QNL_Constant_Server::specialModeDescriptor(std::int32_t mode) const { return nameAt(kSpecialModes, mode); }

std::string_view QNL_Constant_Server::midiModeDescriptor(std::int32_t mode) const
{
    switch (mode) {
    case 2:
        return "Custom MIDI";
    case 3:
        return "Horizontal";
    case 4:
        return "Vertical";
    // Takes modes 0 and 1 as well as every unknown or negative value, so this lookup always has a
    // text and needs no optional result.
    default:
        return "Native MIDI";
    }
}

std::string_view QNL_Constant_Server::captureModeFormatString(std::int32_t locationType) const
{
    // An unknown type, such as 8 or -1, falls back to the text of type 0, which has no
    // placeholders.
    return nameAt(kCaptureLong, locationType).value_or(kCaptureLong[0]);
}

std::string_view QNL_Constant_Server::captureModeShortFormatString(std::int32_t locationType) const
{
    // The fallback is again entry 0, but in this table it still expects one name as its argument.
    return nameAt(kCaptureShort, locationType).value_or(kCaptureShort[0]);
}

OptionalName QNL_Constant_Server::mouseActionString(std::int32_t operation) const
{
    // Tested before nameAt to keep two cases apart: -1 or 11 gives a present, empty name, while 10
    // is inside the table, holds nullptr and gives none.
    if (operation < 0 || operation >= std::int32_t(std::size(kMouseOperations)))
        return std::string_view(kMouseOperations[0]);
    return nameAt(kMouseOperations, operation);
}

OptionalName QNL_Constant_Server::buttonEmulationGroupName(std::int32_t group) const
{
    return nameAt(kButtonEmulationGroups, group);
}

OptionalName QNL_Constant_Server::encoderEmulationGroupName(std::int32_t group) const
{
    return nameAt(kEncoderEmulationGroups, group);
}

OptionalName QNL_Constant_Server::buttonEmulationControlNameControl(std::int32_t group, std::int32_t control) const
{
    // nameAt checks only the control within a row, so the row number must be checked before the
    // row is taken. Group 2 with control 3 gives "right"; control 4 of that group meets a nullptr
    // and gives none.
    if (group < 0 || group >= std::int32_t(std::size(kButtonEmulationControls)))
        return std::nullopt;
    return nameAt(kButtonEmulationControls[group], control);
}

bool QNL_Constant_Server::onscreenGroupAndControlToDataGroupIndexAndControlIndex(std::int32_t, std::int32_t,
                                                                                 GroupPosition&) const
{
    // The output is left untouched, so a caller must test the result before using it.
    mustOverride("override onscreenGroup andControl toDataGroupIndex andControlIndex!!!");
    return false;
}

void QNL_Constant_Server::modelDataGroupIDAndControlIndexToOnscreenGroupAndControl(std::int32_t, std::int32_t,
                                                                                   GroupPosition&) const
{
    // There is no result to report failure here: the caller's position simply keeps the values it
    // had.
    mustOverride("override modelDataGroupID andControlIndex toOnscreenGroup andControl!!!");
}

std::int32_t QNL_Constant_Server::onscreenTrackballGroupIDForTrackball(std::int32_t) const
{
    mustOverride("override onscreenTrackballGroupIDForTrackball!!!");
    // 0 is also a possible group number, so only the log line tells this answer from a real one.
    return 0;
}

std::int32_t QNL_Constant_Server::trackballDataGroupID() const
{
    mustOverride("override trackballDataGroupID!!!");
    return 0;
}

bool QNL_Constant_Server::onscreenGroupContainsChannelControls(std::int32_t) const
{
    mustOverride("override onscreenGroupContainsChannelControls!!!");
    return false;
}

std::int32_t QNL_Constant_Server::lcdDisplayGroupID() const
{
    mustOverride("override lcdDisplayGroupID!!!");
    // The VYR7100 server really uses 0 for its LCD group, so a caller cannot read 0 as "no
    // display".
    return 0;
}

std::int32_t QNL_Constant_Server::tcDisplayGroupID() const
{
    mustOverride("override tcDisplayGroupID!!!");
    return 0;
}

std::int32_t QNL_Constant_Server::idForLCDDisplayLine(std::int32_t, std::int32_t) const
{
    mustOverride("override idForDisplay:line:!!!");
    return 0;
}

std::int32_t QNL_Constant_Server::idForTimecodeDisplay(std::int32_t) const
{
    mustOverride("override idForTimecodeDisplay!!!");
    return 0;
}

// Unlike the other console queries of this base class it does not log, so a surface without
// displays can leave it alone and report a width of 0.
std::int32_t QNL_Constant_Server::widthOfDisplayInGroup(std::int32_t, std::int32_t) const { return 0; }

const SourceControlGroup* QNL_Constant_Server::sourceControlGroupFromGroupAndDisplay(std::int32_t, std::int32_t) const
{
    mustOverride("override encoderGroupFromGroup andDisplay!!!");
    // Null means no record. The VYR7100 version never returns null, so code tested only with that
    // console may lack the check a plain base server needs.
    return nullptr;
}

const SourceControlGroup* QNL_Constant_Server::sourceButtonGroupFromGroupAndDisplay(std::int32_t, std::int32_t) const
{
    mustOverride("override sourceButtonGroupFromGroup andDisplay!!!");
    return nullptr;
}

const EmulatedDisplayInfo* QNL_Constant_Server::emulatedDisplayInfoFromGroupAndDisplay(std::int32_t,
                                                                                      std::int32_t) const
{
    mustOverride("override emulatedDisplayInfoFromGroup andDisplay!!!");
    return nullptr;
}

void QNL_Constant_Server::modelDataDisplayGroupIDAndControlIndexToOnscreenDisplayGroupAndControl(
    std::int32_t, std::int32_t, GroupPosition&) const
{
    // Only surfaces with a display have to override this, as the text says; the position is not
    // written.
    mustOverride("QNL_Constant_Server subclasses MUST override modelDataDisplayGroupID if control surface has a "
                 "display!");
}

bool QNL_Constant_Server::onscreenDisplayGroupAndControlToDataDisplayGroupIndexAndControlIndex(std::int32_t,
                                                                                               std::int32_t,
                                                                                               GroupPosition&) const
{
    mustOverride("QNL_Constant_Server subclasses MUST override onscreenDisplayGroup if control surface has a "
                 "display!");
    return false;
}

std::int32_t QNL_Constant_Server::peripheralCount() const
{
    mustOverride("override peripheralCount!!!");
    // With a count of 0, a loop over the peripherals does not run and asks for no window names.
    return 0;
}

OptionalName QNL_Constant_Server::nibNameForPeripheralAtIndex(std::int32_t) const
{
    return mustOverride("override nibNameForPeripheralAtIndex!!!");
}

OptionalName QNL_Constant_Server::groupIconNameForGroup(std::int32_t) const
{
    return mustOverride("override groupIconNameForGroup!!!");
}

OptionalName QNL_Constant_Server::dataModelGroupNameForGroup(std::int32_t) const
{
    return mustOverride("override dataModelGroupNameForGroup!!!");
}

OptionalName QNL_Constant_Server::lcdButtonOnImageNameAtIndex(std::int32_t) const
{
    return mustOverride("override lcdButtonOnImageNameAtIndex!!!");
}

OptionalName QNL_Constant_Server::lcdButtonOffImageNameAtIndex(std::int32_t) const
{
    return mustOverride("override lcdButtonOffImageNameAtIndex!!!");
}

OptionalName QNL_Constant_Server::lcdButtonSelectedOnImageNameAtIndex(std::int32_t) const
{
    return mustOverride("override lcdButtonSelectedOnImageNameAtIndex!!!");
}

OptionalName QNL_Constant_Server::lcdButtonSelectedOffImageNameAtIndex(std::int32_t) const
{
    return mustOverride("override lcdButtonSelectedOffImageNameAtIndex!!!");
}

// --- VYR7100_Constant_Server

bool VYR7100_Constant_Server::onscreenGroupAndControlToDataGroupIndexAndControlIndex(std::int32_t g, std::int32_t c,
                                                                                     GroupPosition& out) const
{
    // Rejected before the table is read and before anything is written, so the output keeps its
    // old value on failure.
    if (g < 0 || g > kLastOnscreenGroup)
        return false;
    // The table gives the usual answer with the cell number kept; the branches below then correct
    // groups that the table alone cannot place. Groups 13 to 15 hold one R and one B button each,
    // so the cell picks the data group and the on-screen group the index: group 14, cell 1 becomes
    // {10, 1}. Trackball groups work alike, with even cells for rings: group 18, cell 2 becomes
    // {12, 1}. Group 16 continues the transport buttons, so its cell 1 becomes index 5.
    GroupPosition p { kOnscreenToData[g], c };
    if (g == 8 && c == 8)
        p = { 15, 0 };
    else if (g == 11 && c == 4)
        p = { 15, 1 };
    else if (g >= 13 && g <= 15)
        p = { c % 2 != 0 ? 10 : 9, g - 13 };
    else if (g == 16)
        p.index = c + 4;
    else if (g == 17 || g == 18 || g == 19 || g == 29)
        p = { c % 2 == 0 ? 12 : 11, g == 29 ? 3 : g - 17 };
    else if (g == 22)
        p.index = c - 1;
    else if (g >= 23 && g <= 28)
        p.group = g - 7;
    else if (g == 35 && c == 3)
        p = { 26, 0 };
    else if (g == 35 && c == 2)
        p = { 27, 0 };
    else if (g == 35 && c == 1)
        p = { 24, 9 };
    // Written once, after all corrections. The cell is not range-checked: group 0 with cell 99
    // succeeds and gives {0, 99}, so callers must pass a cell that exists.
    out = p;
    return true;
}

void VYR7100_Constant_Server::modelDataGroupIDAndControlIndexToOnscreenGroupAndControl(std::int32_t d,
                                                                                       std::int32_t k,
                                                                                       GroupPosition& out) const
{
    // The index is kept unless a case replaces it. This happens even for an unknown data group,
    // where the index changes but the group does not; callers that need to notice this must preset
    // the group.
    out.index = k;
    // A row of buttons or trackballs shares one on-screen group per
    // position, told apart by the cell.
    auto row = [&](std::int32_t count, const std::int32_t* groups, std::int32_t cell) {
        // An index outside the row leaves the caller's group in place, but the cell below is still
        // written.
        if (k >= 0 && k < count)
            out.group = groups[k];
        out.index = cell;
    };
    // Data groups 9 and 10 share these groups: cell 0 is the R button and cell 1 the B button,
    // matching the even and odd test of the opposite direction.
    static constexpr std::int32_t kRowRB[] = { 13, 14, 15 };
    switch (d) {
    // On-screen group 50 also maps to data group 0, but the way back always gives group 0, so the
    // two directions are not exact inverses.
    case 0: out.group = 0; break;
    // Indexes 0 to 4 stay in group 1. From 5 on they move to group 16 and count from 1 again:
    // index 5 becomes cell 1, undoing the + 4 of the other direction.
    case 1:
        out.group = k < 5 ? 1 : 16;
        out.index = k < 5 ? k : k - 4;
        break;
    // The split is symmetric: the outer pair 0 and 6 goes to group 2, the next pair 1 and 5 to
    // group 3, the rest to group 4. The index is not renumbered within a group.
    case 2: out.group = (k == 0 || k == 6) ? 2 : (k == 1 || k == 5) ? 3 : 4; break;
    case 3: out.group = k < 3 ? 5 : 6; break;
    case 4: out.group = 7; break;
    case 5: out.group = 8; break;
    case 6: out.group = k < 4 ? 9 : 10; break;
    case 7: out.group = 11; break;
    case 8: out.group = 12; break;
    case 9: row(3, kRowRB, 0); break;
    case 10: row(3, kRowRB, 1); break;
    case 11: row(4, kTrackballGroups, 1); break;
    case 12: row(4, kTrackballGroups, 2); break;
    case 13: out.group = k < 12 ? 20 : 21; break;
    // Cells of this group count from 1 while data indexes count from 0.
    case 14:
        out.group = 22;
        out.index = k + 1;
        break;
    // The two controls of this data group sit in different on-screen groups as extra cells: index
    // 0 is cell 8 of group 8, any other index is cell 4 of group 11.
    case 15:
        out.group = k == 0 ? 8 : 11;
        out.index = k == 0 ? 8 : 4;
        break;
    case 16: case 17: case 18: case 19: case 20: case 21: out.group = d + 7; break;
    case 22: out.group = 30; break;
    case 23: out.group = 31; break;
    // Index 9 is shown beside the joystick as cell 1 of group 35, index 8 alone in group 33 with
    // its number kept, and the others in group 32.
    case 24:
        out.group = k == 9 ? 35 : k == 8 ? 33 : 32;
        out.index = k == 9 ? 1 : k;
        break;
    case 25: out.group = 34; break;
    // Group 35 gathers three data groups: cell 3 is this one, cell 2 is data group 27 and cell 1
    // is index 9 of data group 24.
    case 26:
        out.group = 35;
        out.index = 3;
        break;
    case 27:
        out.group = 35;
        out.index = 2;
        break;
    case 28: out.group = 36; break;
    case 29: out.group = 37; break;
    // A constant offset works because both numberings run in step here: 30 becomes 38 and 35
    // becomes 43.
    case 30: case 31: case 32: case 33: case 34: case 35: out.group = d + 8; break;
    case 36: out.group = 44; break;
    case 37: out.group = 45; break;
    case 38: out.group = k < 4 ? 46 : 47; break;
    case 39: out.group = 48; break;
    case 40: out.group = 49; break;
    default: break; // no on-screen group: the caller's value stays
    }
}

std::int32_t VYR7100_Constant_Server::onscreenTrackballGroupIDForTrackball(std::int32_t trackball) const
{
    const bool inside = trackball >= 0 && trackball < std::int32_t(std::size(kTrackballGroups));
    // An unknown trackball gets the group of trackball 0, which is 17, so the result is always a
    // real on-screen group.
    return inside ? kTrackballGroups[trackball] : kTrackballGroups[0];
}

// Names the balls only; their rings are data group 12.
std::int32_t VYR7100_Constant_Server::trackballDataGroupID() const { return 11; }

bool VYR7100_Constant_Server::onscreenGroupContainsChannelControls(std::int32_t g) const
{
    // These are on-screen numbers, not data numbers. They are the groups that data groups 16 to 21
    // and 30 to 35 map to, so a change to those offsets must be repeated here.
    return (g >= 23 && g <= 28) || (g >= 38 && g <= 43);
}

std::int32_t VYR7100_Constant_Server::lcdDisplayGroupID() const { return 0; }

std::int32_t VYR7100_Constant_Server::tcDisplayGroupID() const { return 1; }

std::int32_t VYR7100_Constant_Server::idForLCDDisplayLine(std::int32_t display, std::int32_t line) const
{
    return display >= 0 && display <= 2 ? 2 * display + line : 0;
}

std::int32_t VYR7100_Constant_Server::idForTimecodeDisplay(std::int32_t) const { return 0; }

std::int32_t VYR7100_Constant_Server::widthOfDisplayInGroup(std::int32_t display, std::int32_t group) const
{
    // The display comes before the group in this signature, the reverse of the record lookups
    // below. Both are plain integers, so swapped arguments compile without complaint.
    if (group == tcDisplayGroupID())
        return kTimecodeWidth;
    if (group == lcdDisplayGroupID() && display >= 0 && display < std::int32_t(std::size(kLCDLineWidths)))
        return kLCDLineWidths[display];
    return 0;
}

const SourceControlGroup* VYR7100_Constant_Server::sourceControlGroupFromGroupAndDisplay(std::int32_t group,
                                                                                        std::int32_t display) const
{
    // The timecode group, 1, gets a zero record, meaning no source controls.
    return displayRecord(kNameSources, group, display);
}

const EmulatedDisplayInfo* VYR7100_Constant_Server::emulatedDisplayInfoFromGroupAndDisplay(std::int32_t group,
                                                                                          std::int32_t display) const
{
    return displayRecord(kEmulatedDisplays, group, display);
}

void VYR7100_Constant_Server::modelDataDisplayGroupIDAndControlIndexToOnscreenDisplayGroupAndControl(
    std::int32_t group, std::int32_t index, GroupPosition& out) const
{
    out.index = index;
    if (group == lcdDisplayGroupID())
        out.group = (index >= 0 && index <= 5) ? index / 2 : 0;
    else
        out.group = group == tcDisplayGroupID() ? 3 : 0;
}

bool VYR7100_Constant_Server::onscreenDisplayGroupAndControlToDataDisplayGroupIndexAndControlIndex(
    std::int32_t group, std::int32_t cell, GroupPosition& out) const
{
    if (group < 0 || group > 3)
        return false;
    // Groups 0 to 2 all become the one LCD group and the cell passes unchanged. The cell must
    // therefore already be the line number across all displays: group 2, cell 5 survives the round
    // trip, but group 2, cell 0 comes back as group 0.
    out = { group == 3 ? tcDisplayGroupID() : lcdDisplayGroupID(), cell };
    return true;
}

// Counted from the window table, so every index below the count has a name.
std::int32_t VYR7100_Constant_Server::peripheralCount() const { return std::int32_t(std::size(kPeripheralNibs)); }

OptionalName VYR7100_Constant_Server::nibNameForPeripheralAtIndex(std::int32_t index) const
{
    return nameAt(kPeripheralNibs, index);
}

OptionalName VYR7100_Constant_Server::groupIconNameForGroup(std::int32_t group) const
{
    if (group < 0 || group >= std::int32_t(std::size(kDataGroups)))
        return std::nullopt;
    // Each row fills both fields, so a view can be made without a null check; a new row must do
    // the same.
    return std::string_view(kDataGroups[group].icon);
}

OptionalName VYR7100_Constant_Server::dataModelGroupNameForGroup(std::int32_t group) const
{
    if (group < 0 || group >= std::int32_t(std::size(kDataGroups)))
        return std::nullopt;
    return std::string_view(kDataGroups[group].name);
}

OptionalName VYR7100_Constant_Server::lcdButtonOnImageNameAtIndex(std::int32_t color) const
{
    return buttonImage(color, &ButtonImages::on);
}

OptionalName VYR7100_Constant_Server::lcdButtonOffImageNameAtIndex(std::int32_t color) const
{
    return buttonImage(color, &ButtonImages::off);
}

OptionalName VYR7100_Constant_Server::lcdButtonSelectedOnImageNameAtIndex(std::int32_t color) const
{
    return buttonImage(color, &ButtonImages::selectedOn);
}

OptionalName VYR7100_Constant_Server::lcdButtonSelectedOffImageNameAtIndex(std::int32_t color) const
{
    return buttonImage(color, &ButtonImages::selectedOff);
}

} // namespace editor
