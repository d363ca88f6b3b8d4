/*
 * Checks that an editor layer takes its shape from fixed layout tables and falls back on them when
 * an archive is damaged. The fixture builds a new model and borrows the first layer of its first
 * keyset. The archive tests share one path: archive that layer, change the dictionary, read it
 * back through the fixture's helper and compare the result with the untouched layer or with
 * expected values. The last test leaves the layer aside and asks the layout namespace directly for
 * emulation rows.
 */
#include "ModelTestSupport.h"

#include "editor/model/LayoutTables.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLModelData.h"

#include <numeric>

namespace editor::testing {
namespace {

using platform::Plist;
using platform::PlistArray;
using platform::PlistDictionary;

// The position in the list is the group number, so the order matters as much as the values: group
// 13 has 16 controls, group 36 has 400, and the last entry is group 40 with 160.
constexpr std::int32_t kControlGroupSizes[] = { 5,  7,  7,  6,  6,  8,  8,  4,  8,  3,  3,  4,  4,  16,
                                                5,  2,  32, 32, 32, 32, 32, 32, 6,  8,  10, 5,  1,  1,
                                                32, 6,  32, 32, 32, 32, 32, 32, 400, 10, 8, 40, 160 };
constexpr std::int32_t kDisplayGroupSizes[] = { 8, 1, 32, 400 };

// The model owns the keyset and the layer, which are plain borrowed pointers here. Members are
// initialised in declaration order, so the model has to stay first: the other two are fetched
// through it.
class LayerTest : public ModelTest {
protected:
    std::unique_ptr<VYR7100ModelData> model = VYR7100ModelData::create();
    QNLKeyset* keyset = model->keysetAtIndex(0);
    QNLLayer* layer = keyset->layerAtIndex(0);

    // Reads the archive as layer 0 of the fixture's keyset. The caller owns the result, which
    // stays apart from the keyset's own layer 0, so a test can compare the two.
    std::unique_ptr<VYR7100Layer> fromArchive(const PlistDictionary& d)
    {
        return VYR7100Layer::createFromArchiveWithIndexAndKeyset(d, 0, keyset);
    }
};

TEST_F(LayerTest, FreshLayerHasTheLayoutGroupSizes)
{
    ASSERT_EQ(layer->groups().size(), std::size(kControlGroupSizes));
    for (std::size_t g = 0; g < std::size(kControlGroupSizes); ++g)
        EXPECT_EQ(layer->groups()[g].size(), std::size_t(kControlGroupSizes[g])) << "control group " << g;
    ASSERT_EQ(layer->displayGroups().size(), std::size(kDisplayGroupSizes));
    for (std::size_t g = 0; g < std::size(kDisplayGroupSizes); ++g)
        EXPECT_EQ(layer->displayGroups()[g].size(), std::size_t(kDisplayGroupSizes[g])) << "display group " << g;
    // This sums the expected table, not the layer, so a mistyped size above is caught even if the
    // same slip were made in the layout.
    EXPECT_EQ(std::accumulate(std::begin(kControlGroupSizes), std::end(kControlGroupSizes), 0), 1167);
}

TEST_F(LayerTest, ControlsCarryTheirPlaceAndTableNames)
{
    // The group and index are both the lookup key and the values the control must report about
    // itself. The display flag chooses which of the two lookups is used, because control and
    // display groups are numbered separately.
    struct Case {
        bool display;
        std::int32_t group, index;
        const char* name;
        std::int32_t type;
    };
    // Many rows sit at the first or last index of a group, where a numbering slip shows. Group 36
    // runs through 40 buttons per bank: index 41 is 1 * 40 + 1, hence button 2 of bank 2, and
    // index 399 is 9 * 40 + 39, hence button 40 of bank 10.
    const Case cases[] = {
        { false, 0, 4, "M5", 0 },
        { false, 1, 4, "Record", 0 },
        { false, 1, 5, "Jog", 4 },
        { false, 1, 6, "Shuttle", 3 },
        { false, 11, 3, "Wayvern Trackball", 2 },
        { false, 12, 0, "Trackball Ring 1", 1 },
        { false, 13, 0, "0", 0 },
        { false, 13, 15, "Last", 0 },
        { false, 21, 31, "Fader 32", 7 },
        { false, 24, 9, "Drevik Stick", 0 },
        { false, 26, 0, "Drevik Joystick XY", 8 },
        { false, 32, 0, "Spanlo LCD Button 1", 9 },
        { false, 36, 0, "Framora LCD Button 1 - Bank 1", 13 },
        { false, 36, 41, "Framora LCD Button 2 - Bank 2", 13 },
        { false, 36, 399, "Framora LCD Button 40 - Bank 10", 13 },
        { false, 39, 39, "Framora Parameter 5 (F8)", 0 },
        { false, 40, 0, "Framora Left Arrow  F1-P1", 0 },
        { false, 40, 159, "Framora Enter  F8-P5", 0 },
        { true, 0, 5, "Right Irisyne Display Line 2", 5 },
        { true, 0, 6, "Framora Display Line 1", 12 },
        { true, 1, 0, "Timecode Display", 6 },
        { true, 2, 31, "Spanlo Button Display 32", 10 },
        { true, 3, 399, "Framora Button Display 40 - Bank 10", 11 },
    };
    for (const Case& c : cases) {
        QNLControl* control = c.display ? layer->displayControlForGroupAtIndex(c.group, c.index)
                                        : layer->controlForGroupAtIndex(c.group, c.index);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->name(), c.name);
        EXPECT_EQ(control->qnlControlType(), c.type) << c.name;
        EXPECT_EQ(control->groupID(), c.group) << c.name;
        EXPECT_EQ(control->controlIndex(), c.index) << c.name;
        EXPECT_EQ(control->isDisplay(), c.display) << c.name;
        EXPECT_EQ(control->layer(), layer);
        EXPECT_EQ(control->keyset(), keyset);
        EXPECT_EQ(control->owner(), model.get());
    }
}

// Groups and indexes are corrected differently. A group outside the range goes to the nearest end,
// so 45 becomes 40 and -3 becomes 0, while an index outside its group goes to 0 from either side:
// 500 in the five-control group 0 gives control 0, not control 4. Layer numbers go to the nearest
// end, so 9 gives layer 3.
TEST_F(LayerTest, LookupsClampGroupAndIndex)
{
    EXPECT_EQ(layer->controlForGroupAtIndex(45, 0), layer->controlForGroupAtIndex(40, 0));
    EXPECT_EQ(layer->controlForGroupAtIndex(-3, 2), layer->controlForGroupAtIndex(0, 2));
    EXPECT_EQ(layer->controlForGroupAtIndex(0, 500), layer->controlForGroupAtIndex(0, 0));
    EXPECT_EQ(layer->controlForGroupAtIndex(0, -1), layer->controlForGroupAtIndex(0, 0));
    EXPECT_EQ(layer->displayControlForGroupAtIndex(9, 0), layer->displayControlForGroupAtIndex(3, 0));
    EXPECT_EQ(keyset->layerAtIndex(-1), keyset->layers()[0].get());
    EXPECT_EQ(keyset->layerAtIndex(4), keyset->layers()[3].get());
    EXPECT_EQ(keyset->layerAtIndex(9), keyset->layers()[3].get());
}

// Returns a copy, so callers can cut or extend it without changing the archive it came from. The
// lookup result is dereferenced unchecked, so the key must hold an array.
PlistArray groupsOf(const PlistDictionary& layerArchive, const char* key) { return *layerArchive.array(key); }

// The fixture's layer is unedited, so a layer filled in from the tables must archive to exactly
// the same dictionary. That lets one comparison serve for missing, surplus and mistyped data
// alike.
TEST_F(LayerTest, DamagedArchivesAreCompletedFromTheTables)
{
    const PlistDictionary fresh = archiveOf(*layer);
    const PlistArray groups = groupsOf(fresh, "QNLGroups");
    const PlistArray displays = groupsOf(fresh, "QNLDisplays");

    struct Case {
        const char* what;
        PlistDictionary archive;
    };
    // Both arrays are taken by value, so the moves use up the lambda's own copies and the shared
    // originals remain usable for the next case.
    auto with = [&](PlistArray g, PlistArray d) {
        PlistDictionary archive;
        archive.set("QNLGroups", std::move(g));
        archive.set("QNLDisplays", std::move(d));
        return archive;
    };
    PlistArray fiveDisplayGroups = displays;
    fiveDisplayGroups.push_back(displays[0]);
    PlistDictionary noDisplays;
    noDisplays.set("QNLGroups", groups);
    // The count is kept right so that the kind of the entries is the sole fault in this case.
    PlistArray wrongKinds(groups.size(), Plist::string("not a group"));
    PlistDictionary wrongTopLevel;
    wrongTopLevel.set("QNLGroups", Plist::integer(3));
    wrongTopLevel.set("QNLDisplays", Plist::string("x"));

    std::vector<Case> cases;
    // Keeps groups 0 to 38, so groups 39 and 40 have to come from the table.
    cases.push_back({ "39 control groups", with(PlistArray(groups.begin(), groups.begin() + 39), displays) });
    cases.push_back({ "5 display groups", with(groups, fiveDisplayGroups) });
    cases.push_back({ "no display groups", noDisplays });
    cases.push_back({ "groups of the wrong kind", with(wrongKinds, displays) });
    cases.push_back({ "top-level values of the wrong kind", wrongTopLevel });
    cases.push_back({ "empty archive", PlistDictionary() });

    for (const Case& c : cases)
        EXPECT_EQ(archiveOf(*fromArchive(c.archive)), fresh) << c.what;
}

// Type 20 stands for a control that cannot be created. Reading of group 1 stops there: controls 0
// and 1 come from the archive, and 2 to 6 come from the table, even though entries 3 to 6 were
// readable. The group still ends up with its seven controls.
TEST_F(LayerTest, AControlWithoutClassEndsItsGroupAndTheTableFillsTheRest)
{
    PlistDictionary archive = archiveOf(*layer);
    // This is a reference into the archive, so the edits below change what is read back.
    PlistArray& group1 = *(*archive.array("QNLGroups"))[1].asArray();
    group1[0].asDictionary()->set("QNLUName", Plist::string("kept"));
    group1[2].asDictionary()->set("QNLType", Plist::integer(20));
    group1[3].asDictionary()->set("QNLUName", Plist::string("lost"));

    auto read = fromArchive(archive);
    const auto& g = read->groups()[1];
    ASSERT_EQ(g.size(), 7u);
    EXPECT_EQ(g[0]->userName(), "kept");
    EXPECT_EQ(g[2]->name(), "Stop");
    EXPECT_EQ(g[2]->qnlControlType(), 0);
    EXPECT_EQ(g[3]->userName(), "") << "controls after the bad one come fresh from the table";
    EXPECT_EQ(g[5]->qnlControlType(), 4);
    EXPECT_EQ(g[6]->name(), "Shuttle");
}

// The layout size is a minimum, not a limit. Group 13 grows from 16 to 20 controls and keeps them,
// while group 16 is stretched to 500 entries and cut to 400.
TEST_F(LayerTest, ArchivedGroupsKeepTheirLengthUpToTheCap)
{
    PlistDictionary archive = archiveOf(*layer);
    PlistArray& groups = *archive.array("QNLGroups");
    PlistArray& keypad = *groups[13].asArray();
    while (keypad.size() < 20)
        keypad.push_back(keypad[0]);
    PlistArray& mutes = *groups[16].asArray();
    while (mutes.size() < 500)
        mutes.push_back(mutes[0]);

    auto read = fromArchive(archive);
    EXPECT_EQ(read->groups()[13].size(), 20u) << "a longer archived group is kept";
    EXPECT_EQ(read->groups()[16].size(), 400u) << "a group keeps at most 400 controls";
    // The added entries are copies of entry 0, so an index of 399 shows that a control is numbered
    // by its place in the group and not by its archived data.
    EXPECT_EQ(read->groups()[16][399]->controlIndex(), 399);
}

TEST_F(LayerTest, DefaultEmulationTable)
{
    using layout::EmulationKind;
    struct Case {
        std::int32_t group, index;
        std::optional<EmulationKind> kind;
        std::uint32_t emulatedGroup, emulatedControl;
        bool named, only;
    };
    // Rows without a kind expect no emulation, and their remaining fields are not compared. The
    // last three lie outside the table: unlike the layer's lookups, this one does not clamp, so
    // group 41 and group -1 yield nothing instead of a neighbour's row.
    const Case cases[] = {
        { 21, 7, EmulationKind::Fader, 1, 8, false, false }, // "Fader 8"
        { 21, 8, std::nullopt, 0, 0, false, false }, // "Fader 9"
        { 36, 40, std::nullopt, 0, 0, false, false }, // "Framora LCD Button 1 - Bank 2"
        { 1, 5, EmulationKind::Jog, 0, 0, true, true }, // "Jog"
        { 0, 4, EmulationKind::Button, 9, 5, true, false },
        { 8, 5, EmulationKind::Button, 16, 1, false, false },
        { 14, 1, EmulationKind::Button, 2, 3, true, false },
        { 32, 7, EmulationKind::Button, 15, 7, false, false },
        { 4, 4, EmulationKind::Encoder, 2, 0, true, true },
        { 16, 400, std::nullopt, 0, 0, false, false },
        { 41, 0, std::nullopt, 0, 0, false, false },
        { -1, 0, std::nullopt, 0, 0, false, false },
    };
    for (const Case& c : cases) {
        auto row = layout::controlEmulation(c.group, c.index);
        // Presence has to agree before anything else is read, since both optionals are
        // dereferenced below. A mismatch ends the test here.
        ASSERT_EQ(row.has_value(), c.kind.has_value()) << c.group << "/" << c.index;
        if (!row)
            continue;
        EXPECT_EQ(row->kind, *c.kind);
        EXPECT_EQ(row->emulatedGroup, c.emulatedGroup);
        EXPECT_EQ(row->emulatedControl, c.emulatedControl);
        EXPECT_EQ(row->named, c.named);
        EXPECT_EQ(row->onlyControlInGroup, c.only);
    }
    auto line2 = layout::displayEmulation(0, 1);
    ASSERT_TRUE(line2);
    EXPECT_EQ(line2->kind, EmulationKind::LCDLine);
    EXPECT_EQ(line2->source, 1u);
    EXPECT_FALSE(layout::displayEmulation(0, 6)) << "Framora Display Line 1 has none";
    EXPECT_EQ(layout::displayEmulation(1, 0)->kind, EmulationKind::TimecodeDisplay);
}

} // namespace
} // namespace editor::testing
