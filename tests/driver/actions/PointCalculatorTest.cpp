// The screen-point calculators: the points they give for window sizes, on
// measured values only, the layouts' lookup, and the colour board's answers
// from the assistant's elements.
#include "driver/actions/QNL_Driver_ColorApp_SecondariesPointCalculator.h"
#include "driver/actions/QNL_Driver_NewEditor_ColorBoardPointCalculator.h"
#include "driver/actions/QNL_Driver_OldEditor_ColorCorrectLayouts.h"
#include "driver/actions/QNL_Driver_OldEditor_ColorCorrectPointCalculator.h"
#include "driver/actions/QNL_Driver_OldEditor_ColorCorrectionWLimitsPointCalculator.h"
#include "driver/actions/QNL_Driver_OldEditor_JogShuttle_PointCalculator.h"
#include "tests/driver/actions/DriverTestDoubles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Point;
using platform::Size;
using Board = QNL_Driver_NewEditor_ColorBoardPointCalculator;
using Lines = std::vector<std::string>;

const QNL_Driver_PointCalculator* corrector() { return QNL_Driver_OldEditor_ColorCorrectPointCalculator::DefaultPointCalculator(); }
const QNL_Driver_PointCalculator* adjusted()
{
    return QNL_Driver_OldEditor_ColorCorrectAdjustedPointCalculator::DefaultPointCalculator();
}
const QNL_Driver_PointCalculator* limits()
{
    return QNL_Driver_OldEditor_ColorCorrectionWLimitsPointCalculator::DefaultPointCalculator();
}
const QNL_Driver_PointCalculator* shuttle() { return QNL_Driver_OldEditor_JogShuttle_PointCalculator::DefaultPointCalculator(); }
const QNL_Driver_PointCalculator* secondaries()
{
    return QNL_Driver_ColorApp_SecondariesPointCalculator::DefaultPointCalculator();
}

// The point for the size, or none; the shuttle writes only x into a point
// that starts at (-7, -7).
std::optional<Point> pointFor(const QNL_Driver_PointCalculator* calculator, Size size, std::uint32_t index)
{
    // The odd start value shows which coordinates were written: the shuttle results below keep -7
    // in y.
    Point point { -7, -7 };
    // False means that there is no point, and the output must then be untouched, so a caller can
    // keep its earlier position.
    if (!calculator->GetPointOfInterestForWindowSize(size, index, point)) {
        EXPECT_EQ(point, (Point { -7, -7 })) << "a size without a point leaves the point as it was";
        return std::nullopt;
    }
    return point;
}

TEST(PointCalculators, GiveTheMeasuredPointsAndInterpolateBetweenThem)
{
    // Columns: calculator, window size, point index, the point (none: no
    // layout serves the size, or no such point).
    const struct {
        const char* what;
        const QNL_Driver_PointCalculator* calculator;
        // Sizes may lie between whole numbers: 363.5 by 294 is the middle between 322 by 268 and
        // 405 by 320. There x is (55 + 69) / 2 = 62 and y is (140 + 166) / 2 = 153.
        Size size;
        // Counts from 0, so a calculator with 11 points ends at index 10, and 11 gives none.
        std::uint32_t index;
        // Both ends of a range still give a point, while one unit beyond gives none: the corrector
        // serves widths 322 to 1921 and heights 268 to 1201. The secondaries instead hold the last
        // row for larger windows, and between the rows 718 and 742 a height of 730 gives y = (499
        // + 516) / 2 = 507.5.
        std::optional<Point> point;
    } cases[] = {
        { "corrector at layout 0's first size", corrector(), { 322, 268 }, 0, Point { 55, 140 } },
        { "corrector at layout 0's last size", corrector(), { 405, 320 }, 0, Point { 69, 166 } },
        { "corrector halfway: the four corners averaged, rounded", corrector(), { 363.5, 294 }, 0, Point { 62, 153 } },
        { "corrector, last point", corrector(), { 405, 320 }, 10, Point { 201, 301 } },
        { "corrector from 383 high", corrector(), { 322, 383 }, 3, Point { 97, 237 } },
        { "corrector, layout 44's last size", corrector(), { 405, 1201 }, 10, Point { 201, 741 } },
        { "corrector, largest window", corrector(), { 1921, 1201 }, 3, Point { 558, 859 } },
        { "corrector, too narrow", corrector(), { 321, 300 }, 0, std::nullopt },
        { "corrector, too short", corrector(), { 322, 267 }, 0, std::nullopt },
        { "corrector, too wide", corrector(), { 1922, 600 }, 0, std::nullopt },
        { "corrector, too tall", corrector(), { 600, 1202 }, 0, std::nullopt },
        { "corrector has 11 points", corrector(), { 322, 268 }, 11, std::nullopt },
        { "adjusted: 383 less 115 is 268", adjusted(), { 322, 383 }, 3, Point { 91, 175 } },
        { "adjusted, too short without the footer", adjusted(), { 322, 382 }, 3, std::nullopt },
        { "limits at layout 0's first size", limits(), { 322, 383 }, 3, Point { 152, 284 } },
        { "limits at layout 0's last size", limits(), { 1921, 479 }, 3, Point { 954, 380 } },
        { "limits, point 0", limits(), { 322, 383 }, 0, Point { 14, 280 } },
        { "limits, x by width and y by height", limits(), { 1921, 383 }, 3, Point { 954, 284 } },
        { "limits, layout 2's last size", limits(), { 1921, 1201 }, 19, Point { 1903, 1124 } },
        { "limits, a point without position", limits(), { 700, 900 }, 2, Point { 0, 0 } },
        { "limits, too short", limits(), { 322, 382 }, 0, std::nullopt },
        { "limits has 20 points", limits(), { 322, 383 }, 20, std::nullopt },
        { "shuttle at the end of the first range", shuttle(), { 406, 0 }, 0, Point { 73, -7 } },
        { "shuttle between the ranges", shuttle(), { 406.5, 0 }, 0, std::nullopt },
        { "shuttle, log and capture", shuttle(), { 895, 0 }, 3, Point { 439, -7 } },
        { "shuttle, log and capture too narrow", shuttle(), { 894, 0 }, 2, std::nullopt },
        { "shuttle, rounded for point 0", shuttle(), { 350, 0 }, 0, Point { 59, -7 } },
        { "secondaries, first tab", secondaries(), { 682, 718 }, 2, Point { 162, 499 } },
        { "secondaries, tab past the widest row", secondaries(), { 2000, 718 }, 2, Point { 439, 499 } },
        { "secondaries, tab between rows", secondaries(), { 767.5, 718 }, 2, Point { 185.5, 499 } },
        { "secondaries, tab of an exact row", secondaries(), { 853, 742 }, 3, Point { 291, 516 } },
        { "secondaries, height between rows", secondaries(), { 682, 730 }, 2, Point { 162, 507.5 } },
        { "secondaries, height past the tallest row", secondaries(), { 682, 2000 }, 0, Point { 682 * double(0.2422f), 88 } },
        { "secondaries has 42 points", secondaries(), { 682, 718 }, 42, std::nullopt },
    };
    // Compares the points exactly, so rounding is tested as well.
    for (const auto& c : cases)
        EXPECT_EQ(pointFor(c.calculator, c.size, c.index), c.point) << c.what;
}

TEST(PointCalculators, SecondariesFractionsFollowTheWidth)
{
    // Point 0 is a fraction of the width that moves from 0.2422 at 682 to
    // 0.224 at 1920; point 29 (0.0918 at 682) is where a button clicks.
    ASSERT_TRUE(pointFor(secondaries(), { 1920, 718 }, 0));
    // The tolerance is needed because the fractions are stored as float. The expected x is 1920 *
    // 0.224 = 430.08.
    EXPECT_NEAR(pointFor(secondaries(), { 1920, 718 }, 0)->x, 1920 * 0.224, 1e-3);
    EXPECT_NEAR(pointFor(secondaries(), { 682, 718 }, 29)->x, 62.6076, 1e-3);
    // 1301 is the middle between 682 and 1920, so the fraction is the mean, 0.2331, and x is about
    // 303.26. It is the fraction that is interpolated, not the finished x.
    EXPECT_NEAR(pointFor(secondaries(), { 1301, 718 }, 0)->x, 1301 * (0.2422 + (0.224 - 0.2422) * 0.5), 1e-3);
}

TEST(ColorCorrectLayouts, CoverTheirBandsInOrderAndTheFirstThatHoldsASizeServesIt)
{
    const auto layouts = QNL_ColorCorrectLayouts();
    // Stops the test on a wrong count, since the loop and the table below rely on these indexes.
    ASSERT_EQ(layouts.size(), 84u);
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        // Corners 0 and 3 are opposite ends of the band, and the other two must combine their
        // widths and heights. Interpolation by width and height holds only on such a rectangle.
        const auto& c = layouts[i].corners;
        EXPECT_EQ(c[1].size, (Size { c[3].size.width, c[0].size.height })) << "layout " << i;
        EXPECT_EQ(c[2].size, (Size { c[0].size.width, c[3].size.height })) << "layout " << i;
        // Compares two truth values, so it checks both directions: layouts before the boundary end
        // below a height of 383, and those from the boundary on reach it or more.
        EXPECT_EQ(i < kFirstTallColorCorrectLayout, c[3].size.height < 383) << "layout " << i;
    }
    // Columns: window size, the layout that serves it.
    const struct {
        // The sizes sit on both sides of the borders: at width 405 a height of 320 belongs to
        // layout 0 and 321 to layout 1, and at width 600 the change from 48 to 49 comes between
        // 399 and 400.
        Size size;
        std::size_t layout;
    } cases[] = {
        { { 405, 320 }, 0 },   { { 405, 321 }, 1 },   { { 406, 268 }, 2 },   { { 1921, 382 }, 43 },
        { { 322, 383 }, 44 },  { { 588, 1201 }, 47 }, { { 600, 383 }, 48 },  { { 600, 399 }, 48 },
        { { 600, 400 }, 49 },  { { 821, 459 }, 53 },  { { 822, 484 }, 54 },  { { 822, 485 }, 63 },
        { { 1441, 666 }, 62 }, { { 1442, 692 }, 72 }, { { 1842, 824 }, 77 }, { { 1842, 825 }, 83 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QNL_Driver_OldEditor_ColorCorrectPointCalculator::LayoutForWindowSize(c.size), c.layout)
            << c.size.width << " x " << c.size.height;
}

TEST(ColorCorrectAdjusted, TakesTheFooterOffTheHeight)
{
    // Columns: window height, height without the footer.
    const struct {
        // The amount taken off depends on the height: 115 at 400 and 478, 127 at 510, 136 at 541,
        // and 187 from 693 up to 1201. A height of 541.5 falls between two ranges and comes back
        // unchanged.
        double height, without;
    } cases[] = {
        { 400, 285 }, { 478, 363 },  { 510, 383 },     { 541, 405 },
        { 541.5, 541.5 }, { 693, 506 }, { 700, 513 },  { 1201, 1014 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QNL_Driver_OldEditor_ColorCorrectAdjustedPointCalculator::HeightWithoutFooter(c.height), c.without)
            << c.height;
}

// The colour board with the saturation tab shown: its parent at (1000,
// 500), puck 4 (element 627) at (1100, 650).
class ColorBoardTest : public ::testing::Test {
protected:
    tests::FakeIOProcessor io;
    // The fixture does not own the calculator. It is reached through a pointer that can change,
    // because its queries update the mode and the board position.
    Board* board = Board::DefaultPointCalculator();

    void SetUp() override
    {
        // Elements 83, 77 and 65 stand for the three tabs, and a value other than 0 marks the tab
        // shown. Tests change these maps to play other answers.
        io.elementValues = { { 83, 0 }, { 77, 1 }, { 65, 0 } };
        io.parentPositions = { { 77, { 1000, 500 } } };
        io.elementPositions = { { 627, { 1100, 650 } }, { 77, { 1200, 400 } } };
    }
    Lines requests() { return io.takeRequests(); }
};

TEST_F(ColorBoardTest, FindsTheTabShownAndThePucksOfThatTabOnly)
{
    Point point;
    // The search for the tab succeeds, yet the puck is on another tab, so the call fails and
    // leaves the mode undetermined.
    EXPECT_FALSE(board->GetCoordinatesForColorPuck(0, point)) << "puck 0 is on the colour tab";
    EXPECT_EQ(board->CurrentColorBoardMode(), Board::kUndetermined);
    // The search stops at the first tab with a value, so 65 is not asked. The parent of that tab
    // then gives the position of the board.
    EXPECT_EQ(requests(), (Lines { "QElV 83", "QElV 77", "QEPp 77" })) << "the first tab with a value is shown";

    ASSERT_TRUE(board->GetCoordinatesForColorPuck(4, point));
    EXPECT_EQ(point, (Point { 1100, 650 }));
    EXPECT_EQ(board->CurrentColorBoardMode(), Board::kSaturationTab);
    // The tab is looked up again although the last call had just found it, because the user may
    // have changed tabs in between. Only then is the puck's own element asked.
    EXPECT_EQ(requests(), (Lines { "QElV 83", "QElV 77", "QEPp 77", "QElP 627" }));

    // The board begins 20 to the right of the parent and 108 below it: 1000 + 20 and 500 + 108.
    EXPECT_EQ(board->Board().origin, (Point { 1020, 608 }));
    // The resting place is computed from the board and not asked of the puck, whose element is at
    // (1100, 650).
    ASSERT_TRUE(board->GetDefaultCoordinatesForColorPuck(4, point));
    EXPECT_EQ(point, (Point { 1020 + 90.4, 709 })) << "on the baseline, 209 below the parent";
    EXPECT_FALSE(board->GetDefaultCoordinatesForColorPuck(3, point)) << "a colour-tab puck";
    EXPECT_FALSE(board->GetDefaultCoordinatesForColorPuck(8, point)) << "no resting place";
    ASSERT_TRUE(board->GetCoordinatesForPanelResetButton(point));
    // Also measured from the parent: 1000 + 365 and 500 + 89.
    EXPECT_EQ(point, (Point { 1365, 589 }));

    // A tab's point is the position of its own element, 77 at (1200, 400), and not that of its
    // parent.
    ASSERT_TRUE(board->GetCoordinatesForColorTab(1, point));
    EXPECT_EQ(point, (Point { 1200, 400 }));
    EXPECT_FALSE(board->GetCoordinatesForColorTab(3, point));
    // After the tab calls the mode found earlier no longer stands.
    EXPECT_EQ(board->CurrentColorBoardMode(), Board::kUndetermined);
}

TEST_F(ColorBoardTest, AnUnansweredTabOrParentGivesNoPoint)
{
    // Columns: the values of the three tabs, whether the parent answers.
    const struct {
        const char* what;
        // An element without an entry gets no answer, so the empty map plays a silent assistant.
        std::map<std::uint32_t, std::uint32_t> values;
        bool parent;
    } cases[] = {
        { "no tab shown", { { 83, 0 }, { 77, 0 }, { 65, 0 } }, true },
        { "the assistant does not answer", {}, true },
        { "the tab's parent is not found", { { 77, 1 } }, false },
    };
    for (const auto& c : cases) {
        io.elementValues = c.values;
        // The parents are not put back afterwards, so the case that clears them has to be the
        // last.
        if (!c.parent)
            io.parentPositions.clear();
        Point point { 5, 5 };
        EXPECT_FALSE(board->GetCoordinatesForPanelResetButton(point)) << c.what;
        EXPECT_FALSE(board->GetDefaultCoordinatesForColorPuck(4, point)) << c.what;
        // A failed search must leave no mode behind, or later calls would rely on a tab that was
        // not confirmed.
        EXPECT_EQ(board->CurrentColorBoardMode(), Board::kUndetermined) << c.what;
    }
}

TEST_F(ColorBoardTest, PressesFindsPathsAndPinsToTheBoard)
{
    // Index 2 is the third tab, element 65. Index 3 names no tab and sends nothing, while the call
    // by identifier passes 326 on unchanged.
    board->PressAXButton(2);
    board->PressAXButton(3);
    board->PressAXButtonWithID(326);
    board->ResetNewEditorPaths();
    EXPECT_EQ(requests(), (Lines { "QBtP 65", "QBtP 326", "QPth 83", "QPth 77", "QPth 65" }));

    // Finds the tab and the position of the board, on which the bounds and offsets below depend;
    // without it they would have nothing to measure from.
    ASSERT_TRUE(board->GetColorBoardMode());
    Point inside { 1100, 700 };
    EXPECT_FALSE(board->PinColorPuckToBounds(inside));
    EXPECT_EQ(inside, (Point { 1100, 700 }));
    Point outside { 900, 900 };
    // True reports that the point was moved. Each coordinate is pinned separately: x = 900 goes to
    // the left edge at 1020, and y = 900 to the bottom edge at 808.5.
    EXPECT_TRUE(board->PinColorPuckToBounds(outside));
    EXPECT_EQ(outside, (Point { 1020, 608 + 200.5 }));
    // Degrees count from the left edge, 1100 - 1020 = 80. Percent counts upward from the baseline,
    // 709 - 650 = 59.
    const auto offsets = board->GetDegreesAndPercentFromCoords({ 1100, 650 });
    EXPECT_EQ(offsets.degrees, 80);
    EXPECT_EQ(offsets.percent, 59);
}

} // namespace
