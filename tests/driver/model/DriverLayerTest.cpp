// The console's init tables, its layers built fresh or from an archive, and
// the control factory that fills their positions.
#include "driver/model/VYR7k_DriverLayer.h"

#include "driver/model/QNL_DriverButtonControl.h"
#include "driver/model/VYR7kDriverInitTables.h"
#include "driver/model/VYR7kSurfaceMessageTables.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "driver/model/VYR7k_DriverModelData.h"
#include "driver/model/VYR7k_DriverStandardControls.h"
#include "editor/model/LayoutTables.h"
#include "tests/support/PlistBuild.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

using platform::Plist;
using tests::dictionaryOf;
using Position = std::pair<std::uint32_t, std::uint32_t>;

// Builds each pair of a listed group and an index, with both from and to included: groups 3 and 4
// with 0 to 5 give 12 positions.
std::set<Position> positions(std::initializer_list<std::uint32_t> groups, std::uint32_t from, std::uint32_t to)
{
    std::set<Position> all;
    for (std::uint32_t g : groups)
        for (std::uint32_t i = from; i <= to; ++i)
            all.insert({g, i});
    return all;
}

// A group ends at its first record with an empty name. The limit is tested before the record is
// read, because a completely filled group has no such record.
std::uint32_t usedRecords(const QNL_DriverInitRecord* records)
{
    std::uint32_t n = 0;
    while (n < kVYR7kInitRecordsPerGroup && records[n].name[0] != '\0')
        ++n;
    return n;
}

// The records agree with the editor's layout tables except where the driver
// names or types a position its own way, and have the message tables' sizes.
template <class Records, class Layout, class Sizes>
void expectAgreement(const char* kind, std::uint32_t groups, Records records, Layout layout, Sizes sizes,
                     const std::set<Position>& ownNames, const std::set<Position>& ownTypes)
{
    // Walks the driver's records beside the editor's. The sizes are asserted first, since the
    // inner loop indexes both tables by the editor's count.
    for (std::uint32_t g = 0; g < groups; ++g) {
        const QNL_DriverInitRecord* driver = records(g);
        const auto editor = layout(std::int32_t(g));
        ASSERT_EQ(usedRecords(driver), editor.size()) << kind << " group " << g;
        EXPECT_EQ(usedRecords(driver), sizes(g)) << kind << " group " << g << " against the message tables";
        for (std::uint32_t i = 0; i < editor.size(); ++i) {
            const std::string name = driver[i].name;
            // Works in both directions: a difference at an unlisted position fails, and so does a
            // listed position where the names agree. The lists of exceptions therefore cannot go
            // stale unnoticed. Types are checked the same way.
            EXPECT_EQ(name == editor[i].name, !ownNames.contains({g, i})) << kind << " " << g << "/" << i << " " << name;
            EXPECT_EQ(driver[i].type == std::uint32_t(editor[i].type), !ownTypes.contains({g, i}))
                << kind << " " << g << "/" << i << " " << name;
        }
    }
    // One past the last group must give null rather than a pointer into other data.
    EXPECT_EQ(records(groups), nullptr);
}

TEST(DriverInitTables, AgreeWithTheLayoutAndMessageTablesExceptForTheDriversOwnNamesAndTypes)
{
    // Collects 12 positions from groups 3 and 4, 16 from groups 6 and 8, and 2 from groups 11 and
    // 12, so 30 control names differ. Types differ only at 16 to 31 of group 21.
    std::set<Position> controlNames = positions({3, 4}, 0, 5);
    controlNames.merge(positions({6, 8}, 0, 7));
    controlNames.merge(positions({11, 12}, 3, 3));
    expectAgreement("control", kVYR7kInitControlGroups, sVYR7kControlInitData, editor::layout::controlRecords,
                    ControlsInGroup, controlNames, positions({21}, 16, 31));
    expectAgreement("display", kVYR7kInitDisplayGroups, sVYR7kDisplayInitData, editor::layout::displayRecords,
                    DisplaysInGroup, positions({0}, 0, 5), {});

    // Spot checks of the actual wording, since the comparison above only proves that these names
    // differ from the editor's. Index 5 is the sixth encoder.
    EXPECT_STREQ(sVYR7kControlInitData(4)[5].name, "Right Encoder 6");
    EXPECT_STREQ(sVYR7kControlInitData(12)[3].name, "Trackball Ring 4");
    EXPECT_STREQ(sVYR7kDisplayInitData(0)[2].name, "Left Display Line 1");
    EXPECT_EQ(sVYR7kControlInitData(21)[16].type, 0u) << "Fader 17 is a button";
}

TEST(DriverInitTables, LampFlagsFollowTheGroups)
{
    // The flag belongs to the position, not to the group as a whole: in group 20 it starts at
    // index 16, and in group 24 it ends after index 8. Those pairs sit on either side of the
    // change.
    struct Case {
        std::uint32_t group, index;
        bool lamp;
    } const cases[] = {
        {0, 4, true}, {2, 0, false}, {3, 0, false}, {5, 7, true}, {13, 15, false}, {15, 1, true},
        {20, 15, false}, {20, 16, true}, {21, 0, true}, {24, 8, true}, {24, 9, false}, {30, 0, false},
        {36, 399, true}, {39, 0, false}, {40, 159, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sVYR7kControlInitData(c.group)[c.index].respondsToMIDI, c.lamp) << c.group << "/" << c.index;
    for (std::uint32_t g = 0; g < kVYR7kInitDisplayGroups; ++g)
        EXPECT_TRUE(sVYR7kDisplayInitData(g)[0].respondsToMIDI);
}

class DriverLayerTest : public ::testing::Test {
protected:
    // Declared before the model, so it is constructed first and destroyed last.
    VYR7k_DriverStandardControls factory;
    VYR7k_DriverModelData model {platform::PlistDictionary {}};
};

TEST_F(DriverLayerTest, AFreshLayerHasEveryGroupOfTheInitTables)
{
    // Built with a null keyset. The layer index is simply kept, while the groups come out the same
    // size as in the message tables.
    VYR7k_DriverLayer layer(&model, nullptr, 2);
    EXPECT_EQ(layer.LayerIndex(), 2u);
    ASSERT_EQ(layer.ControlGroupCount(), 41u);
    for (std::uint32_t g = 0; g < 41; ++g)
        EXPECT_EQ(layer.ControlsInGroup(g), ControlsInGroup(g)) << g;
    EXPECT_EQ(layer.ControlsInGroup(36), 400u);
    ASSERT_EQ(layer.DisplayGroupCount(), 4u);
    EXPECT_EQ(layer.DisplaysInGroup(0), 8u);
    EXPECT_EQ(layer.DisplaysInGroup(1), 1u);
    EXPECT_EQ(layer.DisplaysInGroup(2), 32u);
    EXPECT_EQ(layer.DisplaysInGroup(3), 400u);

    QNL_DriverControl* f1 = layer.ControlAt(5, 0);
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1->Name(), "F1");
    EXPECT_TRUE(f1->RespondsToMIDI());
    // Each control points back to the layer that holds it.
    EXPECT_EQ(f1->Layer(), &layer);
    EXPECT_EQ(layer.ControlAt(5, 8), nullptr) << "F1 to F8 are indices 0 to 7";
    EXPECT_EQ(layer.ControlAt(41, 0), nullptr);
    // The cast checks the class actually built: the init record gives this fader position type 0,
    // and the factory must follow the type and not the name.
    EXPECT_NE(dynamic_cast<QNL_DriverButtonControl*>(layer.ControlAt(21, 16)), nullptr) << "Fader 17";
}

// Each type is tried twice, fresh and from an archive, and both ways must agree on whether there
// is a control. A null result is a normal answer and leaves the position empty.
TEST_F(DriverLayerTest, TheFactoryMakesTheClassOfEachCodeOrNone)
{
    struct Case {
        std::uint32_t type, group;
        bool button;
    } const cases[] = {
        {0, 21, true}, {0, 5, true},
        // Display codes and codes past the table: no control class.
        {5, 0, false}, {12, 0, false}, {14, 0, false},
    };
    for (const Case& c : cases) {
        const QNL_DriverControlPlace place {&model, nullptr, nullptr, c.group, 5};
        const auto fresh = factory.CreateControlFromType(c.type, "X", place, true);
        EXPECT_EQ(fresh != nullptr, c.button) << c.type << " in " << c.group;
        const auto archived = factory.CreateControlFromArchive(
            dictionaryOf({{"QNLType", Plist::integer(c.type)}}), place, true);
        EXPECT_EQ(archived != nullptr, c.button) << c.type << " in " << c.group;
    }
    const QNL_DriverControlPlace place {&model, nullptr, nullptr, 5, 0};
    // Without a type there is nothing to choose a class by, and the name is not used in its place.
    // On the next line the type is the text "0", which is not converted to a number.
    EXPECT_EQ(factory.CreateControlFromArchive(dictionaryOf({{"QNLName", Plist::string("F1")}}), place, true), nullptr);
    EXPECT_EQ(factory.CreateControlFromArchive(dictionaryOf({{"QNLType", Plist::string("0")}}), place, true), nullptr);
    // Type 0 makes a button when a control is asked for, but no display.
    EXPECT_EQ(factory.CreateDisplayFromType(0, "X", place), nullptr);
}

// The smallest archive that yields a control: type 0 and a name.
Plist button(const char* name)
{
    return dictionaryOf({{"QNLType", Plist::integer(0)}, {"QNLName", Plist::string(name)}});
}

TEST_F(DriverLayerTest, AnArchivedLayerKeepsItsGroupsAndGetsTheMissingOnesFresh)
{
    // Thirty entries against the layer's 41 groups, so 30 to 40 are missing from the archive.
    // Entries not assigned below stay default values and are read as groups without controls.
    platform::PlistArray groups(30);
    // Two usable buttons surround an entry of type 14 and one without a type, to see whether the
    // unusable ones keep their places.
    groups[5] = Plist(platform::PlistArray {button("Cut"), dictionaryOf({{"QNLType", Plist::integer(14)}}),
                                            dictionaryOf({{"QNLName", Plist::string("untyped")}}), button("Mark")});
    groups[7] = Plist::string("not a group");
    const platform::PlistDictionary archive = dictionaryOf({
        {"QNLGroups", Plist(groups)},
        {"QNLDisplays", Plist(platform::PlistArray {Plist(platform::PlistArray {}), Plist(platform::PlistArray {}),
                                                    Plist(platform::PlistArray {})})},
    });
    VYR7k_DriverLayer layer(&model, nullptr, archive, 1);

    ASSERT_EQ(layer.ControlGroupCount(), 41u);
    EXPECT_EQ(layer.ControlsInGroup(5), 4u) << "an archived group keeps its length";
    EXPECT_EQ(layer.ControlAt(5, 0)->Name(), "Cut");
    EXPECT_EQ(layer.ControlAt(5, 1), nullptr) << "type 14";
    EXPECT_EQ(layer.ControlAt(5, 2), nullptr) << "no type";
    // If the unusable entries were dropped, "Mark" would move from index 3 to index 1 and no
    // longer match its button on the surface.
    ASSERT_NE(layer.ControlAt(5, 3), nullptr) << "the empty positions keep the indices";
    EXPECT_EQ(layer.ControlAt(5, 3)->Name(), "Mark");
    EXPECT_TRUE(layer.ControlAt(5, 3)->RespondsToMIDI()) << "the lamp flag of the init record";
    EXPECT_EQ(layer.ControlsInGroup(0), 0u) << "an archived empty group stays empty";
    // An entry that is not an array counts as an empty group. It is present in the archive, so it
    // is not filled from the init tables.
    EXPECT_EQ(layer.ControlsInGroup(7), 0u);
    EXPECT_EQ(layer.ControlsInGroup(30), 32u) << "groups 30 to 40 come from the init tables";
    EXPECT_EQ(layer.ControlAt(37, 9)->Name(), "Framora Bank 10");
    // Unlike control groups, the three archived display groups stay three, and asking for group 3
    // gives null.
    EXPECT_EQ(layer.DisplayGroupCount(), 3u) << "display groups are not completed";
    EXPECT_EQ(layer.DisplayAt(3, 0), nullptr);
}

// The archive is used only when it has exactly four layers. With three or five none of them is
// taken, not even the usable ones, and all four layers come from the init tables.
TEST_F(DriverLayerTest, AKeysetTakesFourArchivedLayersOrBuildsFourFreshOnes)
{
    // One layer with a single group and button, repeated as often as each case asks. The name at
    // group 0, index 0 then tells an archived layer from a fresh one, which has "M1" there.
    const Plist named = dictionaryOf({{"QNLGroups", Plist(platform::PlistArray {
        Plist(platform::PlistArray {button("Archived M1")})})}});
    struct Case {
        std::size_t layers;
        const char* m1;
    } const cases[] = {{4, "Archived M1"}, {3, "M1"}, {5, "M1"}, {0, "M1"}};
    for (const Case& c : cases) {
        const VYR7k_DriverKeyset keyset(&model, dictionaryOf({{"QNLLayers", Plist(platform::PlistArray(c.layers, named))}}));
        // Each of the four layers is checked, so a keyset that mixed archived and fresh layers
        // would fail.
        for (unsigned i = 0; i < 4; ++i) {
            ASSERT_NE(keyset.LayerAt(i), nullptr) << c.layers;
            EXPECT_EQ(keyset.LayerAt(i)->LayerIndex(), i);
            EXPECT_EQ(keyset.ControlAt(i, 0, 0)->Name(), c.m1) << c.layers << " layers, layer " << i;
        }
        EXPECT_EQ(keyset.LayerAt(4), nullptr);
    }
}

} // namespace
