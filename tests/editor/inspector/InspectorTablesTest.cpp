// The inspector's data: its page table, the edited-action container and
// the custom MIDI message rules of the MIDI page.

#include "editor/inspector/CustomMIDIMessage.h"
#include "editor/inspector/InspectorPageTable.h"
#include "editor/inspector/QNLActionContainer.h"
#include "editor/model/QNLKeySequenceAction.h"
#include "editor/model/QNLSpecialAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace editor::inspector {
namespace {

// Checks the inspector's fixed data and its conversion functions by comparing them with tables of
// expected values, with no window or model involved. The page table is looked up by control type,
// the action container is followed from empty to filled and back, and the MIDI functions are run
// both ways, from control fields to message bytes and from bytes to fields and layout. The helper
// here copies a page's tabs into strings, so that they compare by text and not by address, and
// gives an empty list for a type without a page.
std::vector<std::string> tabsOf(std::int32_t type)
{
    const InspectorPage* page = inspectorPageForType(type);
    if (!page)
        return {};
    return {page->tabs.begin(), page->tabs.end()};
}

TEST(InspectorPageTable, EveryTypeHasOnePageWithKnownTabs)
{
    const std::set<std::string> known {"KEYS", "MOUS", "MIDI", "SPEC", "BILT", "EMUL", "TEXT", "ENAM", "BNAM", "ICON"};
    // The types run from 0 to 13, and the two lookups at the end of the test try the values just
    // outside that range.
    ASSERT_EQ(inspectorPages().size(), 14u);
    for (const InspectorPage& page : inspectorPages()) {
        // Compares addresses: the lookup must return this very entry. If two entries had the same
        // type, one of them would fail here.
        EXPECT_EQ(inspectorPageForType(page.controlType), &page);
        EXPECT_FALSE(page.tabs.empty()) << "type " << page.controlType;
        for (const char* tab : page.tabs)
            EXPECT_TRUE(known.count(tab)) << tab << " on type " << page.controlType;
        // Pages with action editors offer the special tab, and only they.
        const bool hasSpec = std::count(page.tabs.begin(), page.tabs.end(), std::string("SPEC")) == 1;
        // Comparing two bools checks both directions at once: a page with an editor family must
        // have SPEC exactly once, and a page without one must not. The next line ties the special
        // modes to the family in the same way.
        EXPECT_EQ(hasSpec, page.family != EditorFamily::None) << "type " << page.controlType;
        EXPECT_EQ(page.specialModes.empty(), page.family == EditorFamily::None) << "type " << page.controlType;
    }
    EXPECT_EQ(inspectorPageForType(-1), nullptr);
    EXPECT_EQ(inspectorPageForType(14), nullptr);
}

TEST(InspectorPageTable, PagesCarryTheDecidedTabsAndProperties)
{
    using namespace page_property;
    const std::vector<std::string> actionTabs {"KEYS", "MOUS", "MIDI", "SPEC", "BILT", "EMUL"};
    const std::vector<std::string> noEmulation {"KEYS", "MOUS", "MIDI", "SPEC", "BILT"};
    struct Row {
        std::int32_t type;
        std::vector<std::string> tabs;
        unsigned properties;
        // The count goes with the colour properties: 4 with the on colour alone (type 2), 8 with
        // on and off colours (types 9 and 13), and 0 without either.
        std::int32_t colorCells;
        std::vector<std::int32_t> specialModes;
    } const rows[] = {
        {0, actionTabs, kLatch, 0, {0, 1, 4, 5, 6, 7, 8, 9}},
        {1, actionTabs, 0, 0, {0, 1, 2, 8}},
        {2, noEmulation, kOnColor | kBrightness, 4, {0, 1, 8}},
        {3, noEmulation, 0, 0, {0, 1, 8}},
        {4, actionTabs, kJogSensitivity, 0, {0, 1, 8}},
        {5, {"TEXT", "ENAM", "BNAM", "BILT", "EMUL"}, 0, 0, {}},
        {6, {"BILT", "EMUL"}, 0, 0, {}},
        {7, {"EMUL"}, 0, 0, {}},
        {8, noEmulation, kJoystickSensitivity, 0, {0, 1, 8}},
        {9, actionTabs, kLatch | kOnColor | kOffColor, 8, {0, 1, 4, 5, 6, 7, 8, 9}},
        {10, {"TEXT", "ENAM"}, 0, 0, {}},
        {11, {"TEXT", "ICON"}, 0, 0, {}},
        {12, {"ENAM"}, 0, 0, {}},
        {13, actionTabs, kLatch | kOnColor | kOffColor, 8, {0, 1, 4, 5, 6, 7, 8, 9}},
    };
    for (const Row& row : rows) {
        const InspectorPage& page = *inspectorPageForType(row.type);
        EXPECT_EQ(tabsOf(row.type), row.tabs) << "type " << row.type;
        EXPECT_EQ(page.properties, row.properties) << "type " << row.type;
        EXPECT_EQ(page.colorCells, row.colorCells) << "type " << row.type;
        // Copied into a vector so that the page's own kind of list can be compared with the row;
        // the order of the modes counts.
        EXPECT_EQ(std::vector<std::int32_t>(page.specialModes.begin(), page.specialModes.end()), row.specialModes)
            << "type " << row.type;
    }
}

TEST(InspectorPageTable, StatusItemsAreStatusBytesWithoutChannel)
{
    std::vector<int> statuses;
    for (const MIDIStatusItem& item : midiStatusItems())
        statuses.push_back(item.status);
    // Up to 0xE0 the low four bits are zero, which leaves room for the channel. From 0xF0 on they
    // are part of the status itself, so 0xF6 and 0xF8 are listed whole.
    EXPECT_EQ(statuses, (std::vector<int> {0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF6, 0xF8, 0xFA, 0xFB, 0xFC}));
}

TEST(QNLActionContainer, ForwardsToItsActionAndIsEmptyWithout)
{
    QNLActionContainer container;
    EXPECT_EQ(container.actionType(), 0);
    EXPECT_EQ(container.editorTabID(), std::nullopt);
    EXPECT_EQ(container.actionDescriptor(), std::nullopt);
    EXPECT_EQ(container.editedAction(), nullptr);

    auto special = std::make_unique<QNLButtonSpecialAction>();
    special->setMode(5);
    // Taken before the move, after which special is null.
    const QNLAction* stored = special.get();
    container.setAction(std::move(special));
    EXPECT_EQ(container.actionType(), 0x105);
    EXPECT_EQ(container.editorTabID(), "SPEC");
    EXPECT_EQ(container.actionDescriptor(), stored->actionDescriptor());
    EXPECT_EQ(container.editedAction(), stored) << "the controller takes the container's own object";
    // actionAs also accepts a base class of the stored action, and gives null for an unrelated
    // class.
    EXPECT_NE(container.actionAs<QNLSpecialAction>(), nullptr);
    EXPECT_EQ(container.actionAs<QNLButtonKeySequenceAction>(), nullptr);

    // The container owned the object, so stored must not be used from here on.
    container.setAction(nullptr);
    EXPECT_EQ(container.actionType(), 0);
}

// Widens the bytes to int, to match the rows' lists and to print as plain numbers when a check
// fails.
std::vector<int> bytesOf(const CustomMIDIBytes& message) { return {message.span().begin(), message.span().end()}; }

TEST(CustomMIDIMessage, ControlsBuildTheMessageWithClampedChannelAndData)
{
    struct Row {
        const char* rule;
        // In order: the status, the channel counted from 1, then the two data values, each with a
        // flag that puts 0xF1 in its place. For {0xC0, 16, 5, false, 99, false} the channel gives
        // 0xC0 + 15 = 0xCF, then comes 5, and 99 is dropped because a program change has one data
        // byte.
        CustomMIDIFields fields;
        std::vector<int> bytes;
    } const rows[] = {
        {"note on, second byte follows", {0x90, 1, 60, false, 0, true}, {0x90, 0x3C, 0xF1}},
        {"program change is two bytes", {0xC0, 16, 5, false, 99, false}, {0xCF, 0x05}},
        {"channel pressure is two bytes", {0xD0, 3, 0, true, 0, false}, {0xD2, 0xF1}},
        {"a system status is one byte", {0xF8, 9, 60, false, 60, false}, {0xF8}},
        {"data above 127 clamps", {0xB0, 1, 200, false, 241, false}, {0xB0, 0x7F, 0x7F}},
        {"a typed 241 is not the value placeholder", {0xE0, 1, 241, false, 0, false}, {0xE0, 0x7F, 0x00}},
        {"channel 17 stays on channel 16 of the kind", {0x90, 17, 1, false, 2, false}, {0x9F, 0x01, 0x02}},
        {"channel 0 and negative data clamp up", {0x80, 0, -4, false, 0, false}, {0x80, 0x00, 0x00}},
    };
    // The clamps keep the bytes from changing meaning. Channel 17 unclamped would give 0x90 + 16 =
    // 0xA0, another kind of message, and a typed 241 would be 0xF1, which just the flag may
    // produce.
    for (const Row& row : rows)
        EXPECT_EQ(bytesOf(buildCustomMIDIMessage(row.fields)), row.bytes) << row.rule;
}

TEST(CustomMIDIMessage, StoredMessagesReadBackIntoTheControls)
{
    // What the controls show before a message is read. Its numbers 4, 11 and 22 do not occur in
    // the messages, so a field that was kept can be told from one that was set.
    const CustomMIDIFields shown {0xB0, 4, 11, false, 22, true};
    struct Row {
        const char* rule;
        std::vector<std::uint8_t> message;
        CustomMIDIFields fields;
        // With 0xF1 as the third byte just the last flag drops, while the single byte 0xF8 clears
        // all four.
        CustomMIDILayout layout;
    } const rows[] = {
        {"three bytes set everything", {0x95, 0x40, 0x7F}, {0x90, 6, 64, false, 127, false}, {true, true, true, true}},
        {"a following byte keeps its field", {0x90, 0x3C, 0xF1}, {0x90, 1, 60, false, 22, true}, {true, true, true, false}},
        {"two bytes keep the second byte's controls", {0xCF, 0xF1}, {0xC0, 16, 11, true, 22, true}, {true, false, false, false}},
        {"one byte sets the status only", {0xF8}, {0xF8, 4, 11, false, 22, true}, {false, false, false, false}},
        {"an empty message shows the defaults", {}, {0x80, 1, 0, false, 0, false}, {true, false, false, false}},
        {"a stored byte above 127 shows clamped", {0x90, 0x80, 0x00}, {0x90, 1, 127, false, 0, false}, {true, true, true, true}},
    };
    for (const Row& row : rows) {
        // A byte of 0xF1 sets the flag and leaves the number: {0x90, 0x3C, 0xF1} gives 60 for the
        // first value, while the second stays 22 with its flag on. For 0xF8 the channel stays 4,
        // as this status has none. The empty message alone ignores what was shown.
        EXPECT_EQ(fieldsForCustomMIDIMessage(row.message, shown), row.fields) << row.rule;
        // The layout is worked out from the message alone; the fields shown before do not enter
        // into it.
        EXPECT_EQ(layoutForCustomMIDIMessage(row.message), row.layout) << row.rule;
    }
}

} // namespace
} // namespace editor::inspector
