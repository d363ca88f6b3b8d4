/*
 * Checks the lookup service that translates between on-screen and data-model positions and hands
 * out names, display sizes and control groups, plus the panel controller's bank numbers. Fixed
 * pairs are tried in both directions first, then a walk over the layout tables maps data positions
 * to the screen and back. Server and panel controller both keep a static current instance, set on
 * construction and cleared on destruction, so object lifetime is part of what is tested. Lookups
 * outside the tables differ in their answer: a false return, no name or a fallback entry.
 */
#include "ModelTestSupport.h"

#include "editor/model/LayoutTables.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/model/QNL_FramoraController.h"
#include "platform/log/Log.h"

namespace editor::testing {
namespace {

class ConstantServerTest : public ModelTest {
protected:
    VYR7100_Constant_Server server;
};

TEST_F(ConstantServerTest, DefaultInstanceIsTheLastMadeAndNeverDangles)
{
    EXPECT_EQ(QNL_Constant_Server::defaultConstantServer(), &server);
    {
        VYR7100_Constant_Server second;
        EXPECT_EQ(QNL_Constant_Server::defaultConstantServer(), &second);
    }
    // Destroying the second server clears the default instead of going back to the first, although
    // the first is still alive and answers direct calls.
    EXPECT_EQ(QNL_Constant_Server::defaultConstantServer(), nullptr);
    EXPECT_EQ(server.numLayers(), 4);
}

TEST_F(ConstantServerTest, OnscreenToData)
{
    struct Case {
        std::int32_t group, cell;
        bool ok;
        std::int32_t dataGroup, index;
    };
    // Rows with ok false leave the output as it was, hence -7, the preset below. Cells of one
    // on-screen group may belong to different data groups: in group 35, cell 1 is 24/9, cell 2 is
    // 27/0 and cell 3 is 26/0.
    const Case cases[] = {
        { 13, 5, true, 10, 0 }, { 16, 2, true, 1, 6 }, { 51, 0, false, -7, -7 }, { -1, 0, false, -7, -7 },
        { 8, 8, true, 15, 0 }, { 11, 4, true, 15, 1 }, { 29, 2, true, 12, 3 }, { 29, 1, true, 11, 3 },
        { 22, 1, true, 14, 0 }, { 28, 7, true, 21, 7 }, { 35, 1, true, 24, 9 }, { 35, 3, true, 26, 0 },
        { 35, 2, true, 27, 0 }, { 44, 3, true, 36, 3 }, { 47, 6, true, 38, 6 }, { 50, 2, true, 0, 2 },
    };
    for (const Case& c : cases) {
        GroupPosition out { -7, -7 };
        EXPECT_EQ(server.onscreenGroupAndControlToDataGroupIndexAndControlIndex(c.group, c.cell, out), c.ok);
        EXPECT_EQ(out.group, c.dataGroup) << c.group << "/" << c.cell;
        EXPECT_EQ(out.index, c.index) << c.group << "/" << c.cell;
    }
}

TEST_F(ConstantServerTest, DataToOnscreen)
{
    struct Case {
        std::int32_t dataGroup, index, group, cell;
    };
    // Some data positions have no on-screen group. For them the preset -7 stays in the group while
    // the cell is still written: 9/5 gives cell 0 and 12/4 gives cell 2. Presetting the group is
    // thus a way to notice a miss.
    const Case cases[] = {
        { 15, 0, 8, 8 }, { 24, 9, 35, 1 }, { 38, 5, 47, 5 }, { 11, 3, 29, 1 }, { 1, 6, 16, 2 },
        { 9, 5, -7, 0 }, { 12, 4, -7, 2 }, { 41, 3, -7, 3 }, { 14, 0, 22, 1 }, { 2, 6, 2, 6 },
    };
    for (const Case& c : cases) {
        GroupPosition out { -7, -7 };
        server.modelDataGroupIDAndControlIndexToOnscreenGroupAndControl(c.dataGroup, c.index, out);
        EXPECT_EQ(out.group, c.group) << c.dataGroup << "/" << c.index;
        EXPECT_EQ(out.index, c.cell) << c.dataGroup << "/" << c.index;
    }
}

TEST_F(ConstantServerTest, EveryDataPositionMapsToScreenAndBack)
{
    // The loops take their bounds from the layout tables, so an added record is covered without a
    // change here. ASSERT stops at a position with no way back, since the comparisons after it
    // would just see the preset -1.
    for (std::int32_t g = 0; g < layout::kNumGroups; ++g) {
        for (std::int32_t i = 0; i < std::int32_t(layout::controlRecords(g).size()); ++i) {
            GroupPosition onscreen { -1, -1 };
            server.modelDataGroupIDAndControlIndexToOnscreenGroupAndControl(g, i, onscreen);
            GroupPosition back { -1, -1 };
            ASSERT_TRUE(server.onscreenGroupAndControlToDataGroupIndexAndControlIndex(onscreen.group, onscreen.index,
                                                                                       back));
            EXPECT_EQ(back.group, g) << "index " << i;
            EXPECT_EQ(back.index, i) << "group " << g;
        }
    }
    for (std::int32_t g = 0; g < 2; ++g) {
        for (std::int32_t i = 0; i < std::int32_t(layout::displayRecords(g).size()); ++i) {
            GroupPosition onscreen { -1, -1 };
            GroupPosition back { -1, -1 };
            server.modelDataDisplayGroupIDAndControlIndexToOnscreenDisplayGroupAndControl(g, i, onscreen);
            ASSERT_TRUE(server.onscreenDisplayGroupAndControlToDataDisplayGroupIndexAndControlIndex(
                onscreen.group, onscreen.index, back));
            EXPECT_EQ(back.group, g);
            EXPECT_EQ(back.index, i);
        }
    }
    GroupPosition out;
    EXPECT_FALSE(server.onscreenDisplayGroupAndControlToDataDisplayGroupIndexAndControlIndex(4, 0, out));
}

TEST_F(ConstantServerTest, Displays)
{
    EXPECT_EQ(server.widthOfDisplayInGroup(3, 0), 24);
    EXPECT_EQ(server.widthOfDisplayInGroup(5, 1), 8);
    EXPECT_EQ(server.widthOfDisplayInGroup(8, 0), 0);
    EXPECT_EQ(server.widthOfDisplayInGroup(0, 2), 0);
    EXPECT_EQ(server.widthOfDisplayInGroup(0, 3), 0);
    // Pointers are compared, so both pairs must reach the same table record and not merely equal
    // ones: group 2, display 10 lands on that of group 0, display 0. Group 2, display 3 gives a
    // record of zeros instead of null.
    const SourceControlGroup* wrapped = server.sourceControlGroupFromGroupAndDisplay(2, 10);
    EXPECT_EQ(wrapped, server.sourceControlGroupFromGroupAndDisplay(0, 0));
    EXPECT_EQ(wrapped->group, 4);
    EXPECT_EQ(wrapped->count, 5);
    EXPECT_EQ(wrapped->width, 40);
    const SourceControlGroup* zero = server.sourceControlGroupFromGroupAndDisplay(2, 3);
    EXPECT_EQ(zero->group + zero->first + zero->count + zero->width, 0);
    EXPECT_EQ(server.sourceControlGroupFromGroupAndDisplay(0, 4)->first, 3);
    EXPECT_EQ(server.emulatedDisplayInfoFromGroupAndDisplay(0, 2)->encoders, 3);
    EXPECT_EQ(server.idForLCDDisplayLine(2, 1), 5);
    EXPECT_EQ(server.idForLCDDisplayLine(3, 1), 0);
    // The capture has to exist before the call whose message it collects. That call is answered by
    // a fallback that logs and returns null.
    platform::log::ScopedCapture log;
    EXPECT_EQ(server.sourceButtonGroupFromGroupAndDisplay(0, 0), nullptr);
    EXPECT_TRUE(log.contains("override sourceButtonGroupFromGroup andDisplay!!!"));
}

TEST_F(ConstantServerTest, NameTables)
{
    // No name and an empty name are different answers: index 10 yields std::nullopt, 11 an empty
    // string. Callers must handle both.
    EXPECT_EQ(server.mouseActionString(10), std::nullopt);
    EXPECT_EQ(server.mouseActionString(11), OptionalName(""));
    EXPECT_EQ(server.mouseActionString(9), OptionalName("360 Drag"));
    EXPECT_EQ(server.specialModeDescriptor(10), std::nullopt);
    EXPECT_EQ(server.specialModeDescriptor(8), OptionalName("Raw Ethernet"));
    for (std::int32_t mode : { 0, 1, 5 })
        EXPECT_EQ(server.midiModeDescriptor(mode), "Native MIDI");
    EXPECT_EQ(server.midiModeDescriptor(2), "Custom MIDI");
    EXPECT_EQ(server.captureModeFormatString(8), server.captureModeFormatString(0));
    EXPECT_EQ(server.captureModeShortFormatString(-1), "%@");
    EXPECT_EQ(server.buttonEmulationGroupName(20), OptionalName("touch sensor"));
    EXPECT_EQ(server.buttonEmulationGroupName(21), std::nullopt);
    EXPECT_EQ(server.buttonEmulationControlNameControl(0, 3), OptionalName("play"));
    EXPECT_EQ(server.buttonEmulationControlNameControl(9, 8), OptionalName("user"));
    // Group 1 has no control names, so even control 0 gives none, which is why its descriptor is
    // the group name alone when names are asked for.
    EXPECT_EQ(server.buttonEmulationControlNameControl(1, 0), std::nullopt);
    EXPECT_EQ(server.buttonEmulationControlNameControl(0, 9), std::nullopt);
    EXPECT_EQ(server.encoderEmulationGroupName(2), OptionalName("display scroll"));
    EXPECT_EQ(server.encoderEmulationGroupName(3), std::nullopt);
    EXPECT_EQ(server.lcdButtonOffImageNameAtIndex(8), OptionalName(""));
    EXPECT_EQ(server.lcdButtonSelectedOffImageNameAtIndex(7), OptionalName("lcd_button_none__sel_off"));
    EXPECT_EQ(server.lcdButtonSelectedOnImageNameAtIndex(2), OptionalName("lcd_button_dk_red_sel_on"));
    EXPECT_EQ(server.dataModelGroupNameForGroup(40), OptionalName("Framora Action Buttons"));
    EXPECT_EQ(server.groupIconNameForGroup(41), std::nullopt);
    EXPECT_EQ(server.nibNameForPeripheralAtIndex(4), OptionalName("OstrelNIB"));
    EXPECT_EQ(server.nibNameForPeripheralAtIndex(5), std::nullopt);
    EXPECT_EQ(server.onscreenTrackballGroupIDForTrackball(3), 29);
    EXPECT_EQ(server.onscreenTrackballGroupIDForTrackball(4), 17);
    EXPECT_TRUE(server.onscreenGroupContainsChannelControls(43));
    EXPECT_FALSE(server.onscreenGroupContainsChannelControls(29));
}

// Becomes the current panel on construction, through the base class. The two banks differ and are
// not zero, so swapped values or the zero default would be noticed.
class FakePanel : public QNL_FramoraController {
public:
    std::int32_t paramBank() const override { return 5; }
    std::int32_t actionBank() const override { return 2; }
};

TEST_F(ConstantServerTest, PanelBanksReadZeroWithoutAPanelWindow)
{
    QNL_FramoraController::resetDefaultFramoraController();
    EXPECT_EQ(QNL_FramoraController::currentParamBank(), 0);
    EXPECT_EQ(QNL_FramoraController::currentActionBank(), 0);
    {
        FakePanel panel;
        EXPECT_EQ(QNL_FramoraController::defaultFramoraController(), &panel);
        EXPECT_EQ(QNL_FramoraController::currentParamBank(), 5);
        EXPECT_EQ(QNL_FramoraController::currentActionBank(), 2);
    }
    // Leaving the block destroys the panel, which must clear the static pointer, or the bank read
    // below would call into a dead object.
    EXPECT_EQ(QNL_FramoraController::defaultFramoraController(), nullptr);
    EXPECT_EQ(QNL_FramoraController::currentParamBank(), 0);
}

} // namespace
} // namespace editor::testing
