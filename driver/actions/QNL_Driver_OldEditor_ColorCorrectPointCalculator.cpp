/*
 * Turns a window size into a point of interest by blending the four measured corners of the layout
 * that holds the size. LayoutForWindowSize picks the layout, GetPointOfInterestForWindowSize
 * blends and rounds, and the adjusted calculator first shortens the height through
 * HeightWithoutFooter and then runs the same path. A size no layout holds, or an index of 11 or
 * more, gives false with the point untouched.
 */
#include "driver/actions/QNL_Driver_OldEditor_ColorCorrectPointCalculator.h"

#include "driver/actions/QNL_Driver_OldEditor_ColorCorrectLayouts.h"

#include <cmath>

namespace {

// Footers of the adjusted calculator. Columns: window height from, its
// footer, window height to, its footer.
struct FooterRow {
    float fromHeight, fromFooter, toHeight, toFooter;
};
constexpr FooterRow kFooterSizes[] = {
    { 478, 116, 541, 136 },
    { 542, 136, 604, 157 },
    { 605, 157, 668, 178 },
    { 669, 179, 693, 187 },
};
constexpr double kShortestWithFooter = 478, kShortFooter = 115;
constexpr double kTallestWithTableFooter = 693, kTallFooter = 187;

platform::Point between(platform::Point a, platform::Point b, double t)
{
    return { a.x + t * (b.x - a.x), a.y + t * (b.y - a.y) };
}

} // namespace

QNL_Driver_OldEditor_ColorCorrectPointCalculator* QNL_Driver_OldEditor_ColorCorrectPointCalculator::DefaultPointCalculator()
{
    static QNL_Driver_OldEditor_ColorCorrectPointCalculator shared;
    return &shared;
}

std::optional<std::size_t> QNL_Driver_OldEditor_ColorCorrectPointCalculator::LayoutForWindowSize(
    const platform::Size& size)
{
    const auto layouts = QNL_ColorCorrectLayouts();
    const std::size_t first = size.height >= layouts[kFirstTallColorCorrectLayout].MinHeight()
        ? kFirstTallColorCorrectLayout
        : 0;
    for (std::size_t i = first; i < layouts.size(); ++i)
        if (layouts[i].Holds(size))
            return i;
    return std::nullopt;
}

bool QNL_Driver_OldEditor_ColorCorrectPointCalculator::GetPointOfInterestForWindowSize(const platform::Size& size,
                                                                                   std::uint32_t index,
                                                                                   platform::Point& point) const
{
    const std::optional<std::size_t> found = LayoutForWindowSize(size);
    if (!found || index >= kPointCount)
        return false;
    const QNL_ColorCorrectLayout& layout = QNL_ColorCorrectLayouts()[*found];
    const auto& c = layout.corners;
    // How far the width lies between the layout's smallest and largest, from 0 to 1 because Holds
    // has already bounded it. A layout needs two different widths and two different heights, since
    // both differences are divisors.
    const double tx = static_cast<float>((size.width - layout.MinWidth()) / (layout.MaxWidth() - layout.MinWidth()));
    const double ty
        = static_cast<float>((size.height - layout.MinHeight()) / (layout.MaxHeight() - layout.MinHeight()));
    // With tx 0.25 and ty 0.5 the corners 0 to 3 weigh 0.375, 0.125, 0.375 and 0.125.
    const platform::Point top = between(c[0].points[index], c[1].points[index], tx);
    const platform::Point bottom = between(c[2].points[index], c[3].points[index], tx);
    const platform::Point p = between(top, bottom, ty);
    point = { Rounded(p.x), Rounded(p.y) };
    return true;
}

QNL_Driver_OldEditor_ColorCorrectAdjustedPointCalculator*
QNL_Driver_OldEditor_ColorCorrectAdjustedPointCalculator::DefaultPointCalculator()
{
    static QNL_Driver_OldEditor_ColorCorrectAdjustedPointCalculator shared;
    return &shared;
}

double QNL_Driver_OldEditor_ColorCorrectAdjustedPointCalculator::HeightWithoutFooter(double height)
{
    // Tested before the table, so exactly 478 loses 115 and becomes 363, although the first row
    // also starts at 478 with a footer of 116.
    if (height <= kShortestWithFooter)
        return height - kShortFooter;
    if (height > kTallestWithTableFooter)
        return height - kTallFooter;
    for (const FooterRow& row : kFooterSizes) {
        if (row.fromHeight <= height && height <= row.toHeight) {
            // A height of 500 lies 22/63 into the first row, giving a footer of about 122.98 and,
            // once the fraction of 377.02 is cut off, a height of 377.
            const float t = static_cast<float>((height - row.fromHeight) / (row.toHeight - row.fromHeight));
            const double footer = row.fromFooter + double(t) * (row.toFooter - row.fromFooter);
            return std::trunc(height - footer);
        }
    }
    return height;
}

bool QNL_Driver_OldEditor_ColorCorrectAdjustedPointCalculator::GetPointOfInterestForWindowSize(
    const platform::Size& size, std::uint32_t index, platform::Point& point) const
{
    // The qualified name runs the base version directly; a plain call would come back to this
    // override without end.
    return QNL_Driver_OldEditor_ColorCorrectPointCalculator::GetPointOfInterestForWindowSize(
        { size.width, HeightWithoutFooter(size.height) }, index, point);
}
