// QNL_Driver_PointCalculator: where a control of another application's
// window lies, for the built-in procedures that click and drag on it.
//
// Each calculator knows one window layout (the older video editor's colour
// corrector and shuttle slider, the colour application's secondaries room)
// and computes point of interest number `index` from the window's size,
// relative to the window's top-left corner; the caller adds the window's
// position. The newer video editor's colour board asks the background
// assistant for its elements instead (QNL_Driver_NewEditor_ColorBoardPointCalculator).
//
// Every calculator class has one shared instance, made on first use by its
// static DefaultPointCalculator() and kept for the life of the driver;
// actions keep plain pointers to it. Driver run-loop thread only.
#pragma once

#include "platform/base/Geometry.h"

#include <cstdint>

class QNL_Driver_PointCalculator {
public:
    QNL_Driver_PointCalculator() = default;
    virtual ~QNL_Driver_PointCalculator();
    QNL_Driver_PointCalculator(const QNL_Driver_PointCalculator&) = delete;
    QNL_Driver_PointCalculator& operator=(const QNL_Driver_PointCalculator&) = delete;

    // Writes the point for a window of `size`; false, with the point
    // unchanged, when no layout serves the size or there is no such point,
    // so that the caller clicks nowhere rather than on the window's corner.
    [[nodiscard]] virtual bool GetPointOfInterestForWindowSize(const platform::Size& size, std::uint32_t index,
                                                               platform::Point& point) const = 0;

    // A rounded value: the whole part of value + 0.5.
    static double Rounded(double value);
};
