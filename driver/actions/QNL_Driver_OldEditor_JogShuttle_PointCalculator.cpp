/*
 * Turns a window's width into a horizontal offset by interpolating between the two measured ends
 * of the range that holds the width. GetPointOfInterestForWindowSize picks the table by index and
 * the range does the arithmetic; the window's height plays no part.
 */
#include "driver/actions/QNL_Driver_OldEditor_JogShuttle_PointCalculator.h"

#include <span>

namespace {

// Columns: first width and offset, last width and offset.
constexpr SOldEditorPositionRange sRanges[] = {
    { { 320, 51 }, { 406, 73 } },
    { { 407, 63 }, { 3840, 921 } },
};
constexpr SOldEditorPositionRange sLogAndCaptureRanges[] = {
    { { 895, 439 }, { 2169, 1323 } },
};

} // namespace

bool SOldEditorPositionRange::InRange(double width) const
{
    return a.width <= width && width <= b.width;
}

double SOldEditorPositionRange::CalcDistanceFromEdge(double width, bool rounded) const
{
    if (!InRange(width))
        return -1;
    if (width == a.width)
        return a.offset;
    if (width == b.width)
        return b.offset;
    // The two ends have been answered above exactly as measured. A width of 363 is halfway from
    // 320 to 406, so its offset is halfway from 51 to 73, which is 62.
    const float t = static_cast<float>(width - a.width) / (b.width - a.width);
    const float offset = a.offset + t * (b.offset - a.offset);
    return rounded ? QNL_Driver_PointCalculator::Rounded(offset) : offset;
}

QNL_Driver_OldEditor_JogShuttle_PointCalculator* QNL_Driver_OldEditor_JogShuttle_PointCalculator::DefaultPointCalculator()
{
    static QNL_Driver_OldEditor_JogShuttle_PointCalculator shared;
    return &shared;
}

bool QNL_Driver_OldEditor_JogShuttle_PointCalculator::GetPointOfInterestForWindowSize(const platform::Size& size,
                                                                                  std::uint32_t index,
                                                                                  platform::Point& point) const
{
    const bool logAndCapture = index == 2 || index == 3;
    const std::span<const SOldEditorPositionRange> ranges = logAndCapture
        ? std::span<const SOldEditorPositionRange>(sLogAndCaptureRanges)
        : std::span<const SOldEditorPositionRange>(sRanges);
    for (const SOldEditorPositionRange& range : ranges) {
        if (range.InRange(size.width)) {
            // Indices 0 and 2 are rounded, the others keep their fraction. point.y is not written
            // and keeps the caller's value.
            point.x = range.CalcDistanceFromEdge(size.width, index == 0 || index == 2);
            return true;
        }
    }
    return false;
}
