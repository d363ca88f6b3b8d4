/*
 * Places a point by finding the first entry of kLayouts whose size range holds the window and
 * sliding the point between its two measured positions. The helper along does the sliding, once
 * for x by width and once for y by height, and the results are rounded. A size outside the table,
 * or an index of 20 or more, gives false and leaves the point as it was.
 */
#include "driver/actions/QNL_Driver_OldEditor_ColorCorrectionWLimitsPointCalculator.h"

#include <array>

namespace {

// One range of window sizes. Two measurements are enough because x is taken to depend on width
// alone and y on height alone; first must be below last in both dimensions, since along divides by
// the difference.
struct LimitsLayout {
    platform::Size first, last;
    // Each point at the first size, then at the last.
    std::array<std::array<platform::Point, 2>, QNL_Driver_OldEditor_ColorCorrectionWLimitsPointCalculator::kPointCount>
        points;
};

// Columns per point: (x, y) at the layout's first size -> at its last size.
constexpr LimitsLayout kLayouts[] = {
    { { 322, 383 }, { 1921, 479 },
      { { { { { 14, 280 }, { 14, 378 } } }, { { { 12, 295 }, { 12, 390 } } }, { { { 0, 0 }, { 0, 0 } } },
          { { { 152, 284 }, { 954, 380 } } }, { { { 0, 0 }, { 0, 0 } } }, { { { 14, 320 }, { 14, 416 } } },
          { { { 12, 334 }, { 12, 430 } } }, { { { 0, 0 }, { 0, 0 } } }, { { { 81, 324 }, { 480, 420 } } },
          { { { 0, 0 }, { 0, 0 } } }, { { { 160, 320 }, { 959, 416 } } }, { { { 158, 334 }, { 958, 430 } } },
          { { { 0, 0 }, { 0, 0 } } }, { { { 227, 324 }, { 1426, 420 } } }, { { { 0, 0 }, { 0, 0 } } },
          { { { 174, 359 }, { 974, 451 } } }, { { { 174, 375 }, { 974, 467 } } }, { { { 310, 293 }, { 1903, 382 } } },
          { { { 310, 321 }, { 1903, 412 } } }, { { { 310, 349 }, { 1903, 442 } } } } } },
    { { 322, 479 }, { 1921, 695 },
      { { { { { 14, 378 }, { 14, 558 } } }, { { { 12, 390 }, { 12, 572 } } }, { { { 0, 0 }, { 0, 0 } } },
          { { { 152, 380 }, { 954, 543 } } }, { { { 0, 0 }, { 0, 0 } } }, { { { 14, 416 }, { 14, 632 } } },
          { { { 12, 430 }, { 12, 647 } } }, { { { 0, 0 }, { 0, 0 } } }, { { { 81, 420 }, { 480, 618 } } },
          { { { 0, 0 }, { 0, 0 } } }, { { { 160, 416 }, { 959, 632 } } }, { { { 158, 430 }, { 958, 647 } } },
          { { { 0, 0 }, { 0, 0 } } }, { { { 227, 420 }, { 1426, 618 } } }, { { { 0, 0 }, { 0, 0 } } },
          { { { 174, 451 }, { 974, 667 } } }, { { { 174, 467 }, { 974, 683 } } }, { { { 304, 382 }, { 1903, 564 } } },
          { { { 304, 412 }, { 1903, 592 } } }, { { { 304, 442 }, { 1903, 620 } } } } } },
    { { 322, 695 }, { 1921, 1201 },
      { { { { { 14, 558 }, { 14, 1053 } } }, { { { 12, 572 }, { 12, 1067 } } }, { { { 0, 0 }, { 0, 0 } } },
          { { { 152, 543 }, { 954, 1047 } } }, { { { 0, 0 }, { 0, 0 } } }, { { { 14, 632 }, { 14, 1128 } } },
          { { { 12, 647 }, { 12, 1142 } } }, { { { 0, 0 }, { 0, 0 } } }, { { { 81, 618 }, { 480, 1122 } } },
          { { { 0, 0 }, { 0, 0 } } }, { { { 160, 632 }, { 959, 1128 } } }, { { { 158, 647 }, { 958, 1142 } } },
          { { { 0, 0 }, { 0, 0 } } }, { { { 227, 618 }, { 1426, 1122 } } }, { { { 0, 0 }, { 0, 0 } } },
          { { { 174, 667 }, { 974, 1171 } } }, { { { 174, 683 }, { 974, 1187 } } }, { { { 310, 564 }, { 1903, 1068 } } },
          { { { 310, 592 }, { 1903, 1096 } } }, { { { 310, 620 }, { 1903, 1124 } } } } } },
};

// Answers from at first and to at last, and in proportion between them; position must already lie
// within the two, as nothing is limited here.
double along(double from, double to, double position, double first, double last)
{
    return from + double(static_cast<float>((position - first) / (last - first))) * (to - from);
}

} // namespace

QNL_Driver_OldEditor_ColorCorrectionWLimitsPointCalculator*
QNL_Driver_OldEditor_ColorCorrectionWLimitsPointCalculator::DefaultPointCalculator()
{
    static QNL_Driver_OldEditor_ColorCorrectionWLimitsPointCalculator shared;
    return &shared;
}

bool QNL_Driver_OldEditor_ColorCorrectionWLimitsPointCalculator::GetPointOfInterestForWindowSize(
    const platform::Size& size, std::uint32_t index, platform::Point& point) const
{
    if (index >= kPointCount)
        return false;
    for (const LimitsLayout& layout : kLayouts) {
        // Both ends belong to the range, so a height of 479 fits the first two layouts and the
        // earlier one answers; the three ranges join without a gap from 383 to 1201.
        if (size.width < layout.first.width || size.width > layout.last.width || size.height < layout.first.height
            || size.height > layout.last.height)
            continue;
        const auto& [p0, p1] = layout.points[index];
        // A window of 1121.5 by 431 is halfway through the first layout in both directions, so
        // point 3 lands at (553, 332). Points 2, 4, 7, 9, 12 and 14 hold zeros at both sizes and
        // interpolate to (0, 0), still with an answer of true.
        point = { Rounded(along(p0.x, p1.x, size.width, layout.first.width, layout.last.width)),
                  Rounded(along(p0.y, p1.y, size.height, layout.first.height, layout.last.height)) };
        return true;
    }
    return false;
}
