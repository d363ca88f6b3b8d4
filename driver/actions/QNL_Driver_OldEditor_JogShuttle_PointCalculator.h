// The shuttle slider of the older video editor: the slider's distance from
// the window's left edge, interpolated by window width within measured
// ranges. Points 0 and 1 are the viewer's slider, 2 and 3 the one of the
// log-and-capture window; points 0 and 2 are rounded. Only x is written.
//
// Shared instance (DefaultPointCalculator); driver run-loop thread.
#pragma once

#include "driver/actions/QNL_Driver_PointCalculator.h"

// A window width and the slider's offset at it.
struct SOldEditorPositionInfo {
    float width;
    float offset;
};

// Two measured widths and the offsets between them.
struct SOldEditorPositionRange {
    SOldEditorPositionInfo a, b;

    // a.width <= width <= b.width.
    bool InRange(double width) const;
    // The offset for the width, rounded when asked; -1 outside the range.
    double CalcDistanceFromEdge(double width, bool rounded) const;
};

class QNL_Driver_OldEditor_JogShuttle_PointCalculator final : public QNL_Driver_PointCalculator {
public:
    static QNL_Driver_OldEditor_JogShuttle_PointCalculator* DefaultPointCalculator();

    // x from the first range that holds the width; false, and the point
    // unchanged, for a width in none.
    bool GetPointOfInterestForWindowSize(const platform::Size& size, std::uint32_t index,
                                         platform::Point& point) const override;

private:
    QNL_Driver_OldEditor_JogShuttle_PointCalculator() = default;
};
