// The windows' layouts against the surface description: every cell of a
// window's matrices, every part of its multi-state widgets and every line
// of its display matrices maps to a data control or display and back, once,
// and every data control or display of a group the window shows has its
// cell, in every bank; each control of a layer is shown by one window.
#include "editor/model/LayoutTables.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/MultiStateWidgetInfo.h"
#include "editor/ui/WindowLayout.h"
#include "platform/bundle/Bundle.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using editor::GroupPosition;
using Cell = std::pair<int, int>; // (on-screen group, on-screen index)

// A banked group shows `banks` banks of `size` controls, one at a time:
// the on-screen index is bank * size + the cell's tag.
struct Bank {
    int banks = 1;
    int size = 0;
};

struct WindowRow {
    const char* nib;
    std::set<int> groups;        // on-screen control groups it shows
    std::set<int> displayGroups; // on-screen display groups of its display matrices
    std::map<int, Bank> banked;  // by on-screen group
    // A group whose bank the window's bank selector chooses: the selector
    // offers each of its banks (none: no selector).
    std::optional<int> selectorBanks = std::nullopt;
};

const WindowRow kWindows[] = {
    {"MainMenu", {0, 1, 2, 3, 4, 7, 8, 11, 12, 16, 20, 21, 22}, {}, {}},
    {"VYR7kIrisyne", {5, 6, 9, 10, 13, 14, 15, 17, 18, 19}, {1, 2}, {}},
    {"WayvernNIB", {29, 30, 31}, {}, {}},
    {"DrevikNIB", {32, 33, 34, 35}, {}, {}},
    {"OstrelNIB", {36, 37}, {}, {}},
    // The expander: every channel group in four banks of eight.
    {"VYR7kX", {23, 24, 25, 26, 27, 28, 38, 39, 40, 41, 42, 43}, {},
     {{23, {4, 8}}, {24, {4, 8}}, {25, {4, 8}}, {26, {4, 8}}, {27, {4, 8}}, {28, {4, 8}},
      {38, {4, 8}}, {39, {4, 8}}, {40, {4, 8}}, {41, {4, 8}}, {42, {4, 8}}, {43, {4, 8}}},
     23},
    // The clip panel: LCD buttons in ten banks of 40, parameter buttons in
    // eight of 5 (one per F key), action buttons in 40 of 4 (per F key and
    // parameter button).
    {"VYR7kFramora", {44, 45, 46, 47, 48, 49}, {}, {{44, {10, 40}}, {48, {8, 5}}, {49, {40, 4}}}, 44},
};

// The multi-state widgets a layout may hold, or a place for one: class,
// info key, the trackball they show (none: the dictionary's tag is the
// group).
struct WidgetClass {
    const char* className;
    const char* infoKey;
    std::optional<int> trackball;
};
const WidgetClass kWidgetClasses[] = {
    {"TrackballRingControl", "TrackballRingControlInfo", 0},
    {"TrackballRingControl2", "TrackballRingControlInfo", 1},
    {"TrackballRingControl3", "TrackballRingControlInfo", 2},
    {"TrackballRingControl4", "TrackballRingControlInfo", 3},
    {"JoystickControl", "JoystickControlInfo", std::nullopt},
    {"QNLJogShuttlePlace", "JogShuttleControlInfo", std::nullopt},
    {"QNLCursorStickPlace", "VStickControlInfo", std::nullopt},
};

// A matrix of controls: not the layer selector, nor a matrix of displays or
// of channel numbers; a bank selector only where its cells are controls.
bool isControlMatrix(const WindowRow& row, const editor::ui::ViewLayout& view)
{
    const QString& name = view.className;
    if (!name.contains("Matrix") || name.contains("Display") || name == "QNLLayerSelectMatrix"
        || name == "QNLBankTextMatrix")
        return false;
    return name != "QNLBankSelectMatrix" || row.groups.count(view.tag);
}

class WindowLayoutCoverageTest : public tests::EditorTest {
protected:
    editor::VYR7100_Constant_Server server;

    std::optional<editor::ui::WindowLayout> layoutOf(const char* nib)
    {
        auto path = editorBundle().resourcePath(nib, "plist");
        if (!path)
            return std::nullopt;
        auto layout = editor::ui::WindowLayout::fromFile(*path);
        EXPECT_TRUE(layout) << nib << ": " << layout.error();
        return layout ? std::optional(std::move(*layout)) : std::nullopt;
    }

    // The widget's group and its parts 1 to n as on-screen cells.
    std::vector<Cell> widgetCells(const WidgetClass& widget, const editor::ui::ViewLayout& view)
    {
        const platform::Plist* entry = editorBundle().infoValue(widget.infoKey);
        const auto form = widget.trackball ? editor::ui::ImageListForm::ColourSets : editor::ui::ImageListForm::OneSet;
        const auto info = entry ? editor::ui::readMultiStateWidgetInfo(*entry, form) : std::nullopt;
        EXPECT_TRUE(info) << widget.infoKey << " is in the bundle's Info.plist";
        if (!info)
            return {};
        const int group = widget.trackball ? server.onscreenTrackballGroupIDForTrackball(*widget.trackball)
                                           : info->controlTag.value_or(-1);
        EXPECT_EQ(view.tag, group) << widget.className << ": the layout names the widget's own group";
        std::vector<Cell> cells;
        for (int part = 1; part < int(info->partPaths.size()); ++part)
            cells.push_back({group, part});
        return cells;
    }

    // The window's control cells (banks spread out), as often as shown.
    std::map<Cell, int> controlCells(const WindowRow& row, const editor::ui::WindowLayout& layout)
    {
        std::map<Cell, int> cells;
        for (const editor::ui::ViewLayout& view : layout.views) {
            for (const WidgetClass& widget : kWidgetClasses)
                if (view.className == widget.className)
                    for (const Cell& cell : widgetCells(widget, view))
                        ++cells[cell];
            if (!isControlMatrix(row, view))
                continue;
            EXPECT_TRUE(row.groups.count(view.tag)) << row.nib << ": group " << view.tag << " is not the window's";
            EXPECT_LE(int(view.cells.size()), view.rows * view.columns) << row.nib << ": group " << view.tag;
            const auto banked = row.banked.find(view.tag);
            const Bank bank = banked == row.banked.end() ? Bank {} : banked->second;
            for (int b = 0; b < bank.banks; ++b)
                for (const auto& cell : view.cells)
                    ++cells[{view.tag, b * bank.size + cell.tag}];
        }
        return cells;
    }

    std::map<Cell, int> displayCells(const WindowRow& row, const editor::ui::WindowLayout& layout)
    {
        std::map<Cell, int> cells;
        for (const editor::ui::ViewLayout& view : layout.views) {
            if (view.className != "QNLDisplayMatrix")
                continue;
            EXPECT_TRUE(row.displayGroups.count(view.tag)) << row.nib << ": display group " << view.tag;
            for (const auto& cell : view.cells)
                ++cells[{view.tag, cell.tag}];
        }
        return cells;
    }
};

TEST_F(WindowLayoutCoverageTest, EveryControlOfAWindowsGroupsHasOneCellThatMapsBack)
{
    std::map<Cell, std::string> dataShownBy; // data (group, index) -> window
    for (const WindowRow& row : kWindows) {
        SCOPED_TRACE(row.nib);
        auto layout = layoutOf(row.nib);
        ASSERT_TRUE(layout) << "the bundle holds the layout";
        const std::map<Cell, int> cells = controlCells(row, *layout);
        for (const auto& [cell, count] : cells) {
            EXPECT_EQ(count, 1) << cell.first << "/" << cell.second << " is shown once";
            GroupPosition data {-1, -1};
            ASSERT_TRUE(server.onscreenGroupAndControlToDataGroupIndexAndControlIndex(cell.first, cell.second, data));
            GroupPosition back {-1, -1};
            server.modelDataGroupIDAndControlIndexToOnscreenGroupAndControl(data.group, data.index, back);
            EXPECT_EQ(std::make_pair(back.group, back.index), cell) << "data " << data.group << "/" << data.index;
            const auto [other, added] = dataShownBy.insert({{data.group, data.index}, row.nib});
            EXPECT_TRUE(added) << "data " << data.group << "/" << data.index << " is shown by " << other->second
                               << " too";
        }
        // And every data control whose on-screen group is shown has its cell.
        for (int group = 0; group < editor::layout::kNumGroups; ++group)
            for (int index = 0; index < int(editor::layout::controlRecords(group).size()); ++index) {
                GroupPosition onscreen {-1, -1};
                server.modelDataGroupIDAndControlIndexToOnscreenGroupAndControl(group, index, onscreen);
                if (!row.groups.count(onscreen.group))
                    continue;
                GroupPosition data {-1, -1};
                if (server.onscreenGroupAndControlToDataGroupIndexAndControlIndex(onscreen.group, onscreen.index, data)
                    && data.group == group && data.index == index) {
                    EXPECT_TRUE(cells.count({onscreen.group, onscreen.index}))
                        << "data " << group << "/" << index << " has no cell";
                }
            }
    }
    // Together the windows show every control of a layer.
    for (int group = 0; group < editor::layout::kNumGroups; ++group)
        for (int index = 0; index < int(editor::layout::controlRecords(group).size()); ++index)
            EXPECT_TRUE(dataShownBy.count({group, index})) << "data " << group << "/" << index << " is in no window";
}

// Every bank the check above spreads out can be shown: the bank selector
// has a cell for each, and the panel's parameter and action buttons have
// their banks from the F keys and the parameter buttons.
TEST_F(WindowLayoutCoverageTest, EveryBankOfABankedGroupCanBeChosen)
{
    for (const WindowRow& row : kWindows) {
        SCOPED_TRACE(row.nib);
        auto layout = layoutOf(row.nib);
        ASSERT_TRUE(layout);
        std::set<int> selectorCells;
        for (const editor::ui::ViewLayout& view : layout->views)
            if (view.className == "QNLBankSelectMatrix" && !isControlMatrix(row, view))
                for (const auto& cell : view.cells)
                    selectorCells.insert(cell.tag);
        std::set<int> banks;
        if (row.selectorBanks)
            for (int bank = 0; bank < row.banked.at(*row.selectorBanks).banks; ++bank)
                banks.insert(bank);
        EXPECT_EQ(selectorCells, banks) << "the bank selector's cells";
    }
    auto layout = layoutOf("VYR7kFramora");
    ASSERT_TRUE(layout);
    const WindowRow& panel = kWindows[std::size(kWindows) - 1];
    ASSERT_STREQ(panel.nib, "VYR7kFramora");
    std::map<int, int> cells;
    for (const editor::ui::ViewLayout& view : layout->views)
        if (isControlMatrix(panel, view))
            cells[view.tag] += int(view.cells.size());
    EXPECT_EQ(panel.banked.at(48).banks, cells[46] + cells[47]) << "one bank of parameter buttons per F key";
    EXPECT_EQ(panel.banked.at(48).size, cells[48]);
    EXPECT_EQ(panel.banked.at(49).banks, (cells[46] + cells[47]) * cells[48])
        << "one bank of action buttons per parameter button of each F key";
    EXPECT_EQ(panel.banked.at(49).size, cells[49]);
}

TEST_F(WindowLayoutCoverageTest, EveryLineOfADisplayMatrixMapsToItsDisplayAndBack)
{
    for (const WindowRow& row : kWindows) {
        SCOPED_TRACE(row.nib);
        auto layout = layoutOf(row.nib);
        ASSERT_TRUE(layout);
        const std::map<Cell, int> cells = displayCells(row, *layout);
        for (const auto& [cell, count] : cells) {
            EXPECT_EQ(count, 1) << cell.first << "/" << cell.second;
            GroupPosition data {-1, -1};
            ASSERT_TRUE(
                server.onscreenDisplayGroupAndControlToDataDisplayGroupIndexAndControlIndex(cell.first, cell.second, data));
            GroupPosition back {-1, -1};
            server.modelDataDisplayGroupIDAndControlIndexToOnscreenDisplayGroupAndControl(data.group, data.index, back);
            EXPECT_EQ(std::make_pair(back.group, back.index), cell) << "display " << data.group << "/" << data.index;
        }
        for (int group = 0; group < editor::layout::kNumDisplayGroups; ++group)
            for (int index = 0; index < int(editor::layout::displayRecords(group).size()); ++index) {
                GroupPosition onscreen {-1, -1};
                server.modelDataDisplayGroupIDAndControlIndexToOnscreenDisplayGroupAndControl(group, index, onscreen);
                if (row.displayGroups.count(onscreen.group)) {
                    EXPECT_TRUE(cells.count({onscreen.group, onscreen.index}))
                        << "display " << group << "/" << index << " has no line";
                }
            }
    }
}

TEST_F(WindowLayoutCoverageTest, ThePanelShowsEachButtonDisplayOnceInEveryBankAndItsTwoLines)
{
    auto layout = layoutOf("VYR7kFramora");
    ASSERT_TRUE(layout);
    constexpr int kButtonDisplayGroup = 3;
    constexpr int kButtonsPerBank = 40;
    std::map<int, int> positions;
    std::set<int> lines;
    for (const editor::ui::ViewLayout& view : layout->views) {
        if (view.className == "QNL_Framora_LCD_Button_Display")
            ++positions[view.tag];
        if (view.className == "QNL_Framora_LCD_Display")
            for (const auto& cell : view.cells) {
                GroupPosition data {-1, -1};
                ASSERT_TRUE(server.onscreenDisplayGroupAndControlToDataDisplayGroupIndexAndControlIndex(view.tag, cell.tag,
                                                                                                       data));
                EXPECT_EQ(data.group, server.lcdDisplayGroupID());
                lines.insert(data.index);
            }
    }
    EXPECT_EQ(lines, (std::set<int> {6, 7})) << "the panel's own LCD lines";
    const int displays = int(editor::layout::displayRecords(kButtonDisplayGroup).size());
    EXPECT_EQ(displays % kButtonsPerBank, 0);
    for (int position = 0; position < kButtonsPerBank; ++position)
        EXPECT_EQ(positions[position], 1) << "button display " << position;
    EXPECT_EQ(int(positions.size()), kButtonsPerBank) << "no view past the bank's 40";
}

// The display views of a layout as data displays: the main display's line
// places and timecode place, the cells of the display matrices, and the
// LCD-button displays of the expander (8 positions, 4 banks) and the panel
// (40 positions, 10 banks).
std::vector<Cell> displaysOfView(const editor::VYR7100_Constant_Server& server, const editor::ui::ViewLayout& view)
{
    std::vector<Cell> displays;
    const QString& c = view.className;
    if (c == "QNLDisplayPlace") {
        displays.push_back({server.lcdDisplayGroupID(), server.idForLCDDisplayLine(0, view.tag)});
    } else if (c == "QNLTimecodePlace") {
        displays.push_back({server.tcDisplayGroupID(), server.idForTimecodeDisplay(0)});
    } else if (c == "QNLDisplayMatrix" || c == "QNL_Framora_LCD_Display") {
        for (const auto& cell : view.cells) {
            GroupPosition data {-1, -1};
            if (server.onscreenDisplayGroupAndControlToDataDisplayGroupIndexAndControlIndex(view.tag, cell.tag, data))
                displays.push_back({data.group, data.index});
        }
    } else if (c.startsWith("QNL_LCD_Button_Display")) {
        const int position = c == "QNL_LCD_Button_Display" ? 0 : c.mid(int(qstrlen("QNL_LCD_Button_Display"))).toInt() - 1;
        for (int bank = 0; bank < 4; ++bank)
            displays.push_back({2, bank * 8 + position});
    } else if (c == "QNL_Framora_LCD_Button_Display") {
        for (int bank = 0; bank < 10; ++bank)
            displays.push_back({3, bank * 40 + view.tag});
    }
    return displays;
}

// The controls are checked window by window above; the displays here.
TEST_F(WindowLayoutCoverageTest, AllWindowsTogetherShowEveryDisplayOfALayerOnce)
{
    std::map<Cell, int> displays; // data (group, index) -> how often
    for (const WindowRow& row : kWindows) {
        auto layout = layoutOf(row.nib);
        ASSERT_TRUE(layout) << row.nib;
        for (const editor::ui::ViewLayout& view : layout->views)
            for (const Cell& display : displaysOfView(server, view))
                ++displays[display];
    }
    std::size_t layerDisplays = 0;
    for (int group = 0; group < editor::layout::kNumDisplayGroups; ++group)
        for (int index = 0; index < int(editor::layout::displayRecords(group).size()); ++index, ++layerDisplays)
            EXPECT_EQ(displays[Cell(group, index)], 1) << "display " << group << "/" << index;
    EXPECT_EQ(displays.size(), layerDisplays) << "no window shows a display the layer does not have";
}

} // namespace
