/*
 * Finds where to click on the colour board by asking the I/O processor for the values and
 * positions of numbered elements. GetColorBoardMode settles the tab shown and the board's place;
 * the puck and reset-button methods call it first, then look up an element or add fixed offsets to
 * the board's place. A tab's own point is asked for directly. mode_, board_ and baseline_ are kept
 * between calls, so PinColorPuckToBounds and GetDegreesAndPercentFromCoords work from the last
 * successful refresh.
 */
#include "driver/actions/QNL_Driver_NewEditor_ColorBoardPointCalculator.h"

#include "driver/core/QNL_IOProcessor.h"

#include <algorithm>
#include <array>

namespace {

using Board = QNL_Driver_NewEditor_ColorBoardPointCalculator;
constexpr std::uint32_t kNone = Board::kNoElement;

// Rows: the colour, saturation and exposure tabs. Columns: the tab's own
// element, then the pucks by index 0 to 15.
constexpr std::array<std::array<std::uint32_t, 1 + Board::kPuckCount>, Board::kTabCount> sNewEditor_Element_IDs {{
    { 83, 368, 365, 356, 371, kNone, kNone, kNone, kNone, 368, 365, 356, 371, kNone, kNone, kNone, kNone },
    { 77, kNone, kNone, kNone, kNone, 627, 624, 621, 630, kNone, kNone, kNone, kNone, 627, 624, 621, 630 },
    { 65, kNone, kNone, kNone, kNone, 499, 496, 493, 502, kNone, kNone, kNone, kNone, 499, 496, 493, 502 },
}};

// x of each puck's resting place from the board's left edge, pucks 0 to 7.
constexpr std::array<double, Board::kDefaultPuckCount> defaultPuckCoords {
    180, 214.32, 249.15, 109.85, // colour tab
    90.4, 179.44, 268.79, 9.0,   // saturation and exposure tabs
};
constexpr std::uint32_t kFirstOtherTabPuck = 4;

// From the tab's parent: the baseline and the board's origin.
constexpr double kBaselineBelowParent = 209;
// With the parent at (100, 50) the board starts at (120, 158) and the baseline is y 259, 101 below
// the board's top; the reset button is then at (465, 139).
constexpr platform::Point kBoardFromParent { 20, 108 };
constexpr platform::Point kResetButtonFromBoard { 345, -19 };

} // namespace

QNL_Driver_NewEditor_ColorBoardPointCalculator* QNL_Driver_NewEditor_ColorBoardPointCalculator::DefaultPointCalculator()
{
    static QNL_Driver_NewEditor_ColorBoardPointCalculator shared;
    return &shared;
}

std::uint32_t QNL_Driver_NewEditor_ColorBoardPointCalculator::ElementID(std::uint32_t tab, std::uint32_t column)
{
    if (tab >= kTabCount || column > kPuckCount)
        return kNoElement;
    return sNewEditor_Element_IDs[tab][column];
}

bool QNL_Driver_NewEditor_ColorBoardPointCalculator::fail()
{
    mode_ = kUndetermined;
    return false;
}

bool QNL_Driver_NewEditor_ColorBoardPointCalculator::GetColorBoardMode()
{
    QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor();
    if (!io)
        return false;
    for (std::uint32_t tab = 0; tab < kTabCount; ++tab) {
        std::uint32_t value = 0;
        // A tab that does not answer is passed over like one whose value is 0, so a later tab can
        // still be taken as the one shown.
        if (io->RequestValueOfElementWithID(ElementID(tab, 0), value) != QNL_RequestResult::Answered || value == 0)
            continue;
        // Without the parent the board's place is unknown, and a point from
        // an old place would click elsewhere.
        platform::Point parent;
        if (io->RequestParentPositionOfElementWithID(ElementID(tab, 0), parent) != QNL_RequestResult::Answered)
            return false;
        // Written only once both answers are in, so a failed refresh leaves the previous board and
        // baseline whole.
        mode_ = tab;
        baseline_ = parent.y + kBaselineBelowParent;
        board_.origin = { parent.x + kBoardFromParent.x, parent.y + kBoardFromParent.y };
        return true;
    }
    return false;
}

bool QNL_Driver_NewEditor_ColorBoardPointCalculator::GetCoordinatesForElementWithID(std::uint32_t element,
                                                                                  platform::Point& point)
{
    QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor();
    return io && io->RequestPositionOfElementWithID(element, point) == QNL_RequestResult::Answered;
}

bool QNL_Driver_NewEditor_ColorBoardPointCalculator::GetCoordinatesForColorPuck(std::uint32_t puck,
                                                                              platform::Point& point)
{
    // The refresh comes first because the table row depends on mode_; the index check keeps 1 +
    // puck within the 17 columns.
    if (!GetColorBoardMode() || puck >= kPuckCount)
        return fail();
    // Column 0 is the tab itself, hence the 1: puck 5 on the saturation tab reads column 6,
    // element 624, and puck 13 reaches the same element through column 14.
    const std::uint32_t element = ElementID(mode_, 1 + puck);
    if (element == kNoElement || !GetCoordinatesForElementWithID(element, point))
        return fail();
    return true;
}

bool QNL_Driver_NewEditor_ColorBoardPointCalculator::GetDefaultCoordinatesForColorPuck(std::uint32_t puck,
                                                                                     platform::Point& point)
{
    if (!GetColorBoardMode() || puck >= kDefaultPuckCount)
        return fail();
    const bool onColorTab = puck < kFirstOtherTabPuck;
    // Puck 2 is refused while the exposure tab is shown, and puck 5 while the colour tab is; pucks
    // 4 to 7 have the same resting places on both other tabs.
    if (onColorTab != (mode_ == kColorTab))
        return fail();
    point = { board_.origin.x + defaultPuckCoords[puck], baseline_ };
    return true;
}

bool QNL_Driver_NewEditor_ColorBoardPointCalculator::GetCoordinatesForColorTab(std::uint32_t tab,
                                                                             platform::Point& point)
{
    if (tab >= kTabCount || !GetCoordinatesForElementWithID(ElementID(tab, 0), point))
        return fail();
    // The mode records the tab asked about, whether or not it is the one shown; the next
    // successful refresh replaces it. The board's rectangle is not refreshed here.
    mode_ = tab;
    return true;
}

bool QNL_Driver_NewEditor_ColorBoardPointCalculator::GetCoordinatesForPanelResetButton(platform::Point& point)
{
    if (!GetColorBoardMode())
        return fail();
    point = { board_.origin.x + kResetButtonFromBoard.x, board_.origin.y + kResetButtonFromBoard.y };
    return true;
}

void QNL_Driver_NewEditor_ColorBoardPointCalculator::PressAXButton(std::uint32_t tab)
{
    if (tab < kTabCount)
        PressAXButtonWithID(ElementID(tab, 0));
}

void QNL_Driver_NewEditor_ColorBoardPointCalculator::PressAXButtonWithID(std::uint32_t element)
{
    if (QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor())
        (void)io->RequestPressAXButtonWithID(element);
}

void QNL_Driver_NewEditor_ColorBoardPointCalculator::ResetNewEditorPaths()
{
    QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor();
    if (!io)
        return;
    for (std::uint32_t tab = 0; tab < kTabCount; ++tab)
        io->BuildPathToElementWithID(ElementID(tab, 0));
}

bool QNL_Driver_NewEditor_ColorBoardPointCalculator::PinColorPuckToBounds(platform::Point& point) const
{
    const double left = board_.origin.x, top = board_.origin.y;
    const double right = left + board_.size.width, bottom = top + board_.size.height;
    // The edges count as inside. With the board at (120, 158) the right edge is 479, so (500, 200)
    // becomes (479, 200) and the answer is true.
    if (point.x >= left && point.x <= right && point.y >= top && point.y <= bottom)
        return false;
    point = { std::clamp(point.x, left, right), std::clamp(point.y, top, bottom) };
    return true;
}

QNL_Driver_NewEditor_ColorBoardPointCalculator::DegreesAndPercent
QNL_Driver_NewEditor_ColorBoardPointCalculator::GetDegreesAndPercentFromCoords(platform::Point point) const
{
    // Screen y grows downwards, so y is taken from the baseline to make points above it positive:
    // with origin x 120 and baseline 259, the point (300, 209) gives 180 and 50.
    return { point.x - board_.origin.x, baseline_ - point.y };
}
