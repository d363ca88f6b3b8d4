// The points of interest of the older video editor's colour corrector with
// limits in its "Viewer:" window: 20 points, each measured at the smallest
// and the largest window of one of three height ranges; x follows the
// window's width and y its height, each interpolated on its own.
//
// Shared instance (DefaultPointCalculator); driver run-loop thread.
#pragma once

#include "driver/actions/QNL_Driver_PointCalculator.h"

class QNL_Driver_OldEditor_ColorCorrectionWLimitsPointCalculator final : public QNL_Driver_PointCalculator {
public:
    static constexpr std::uint32_t kPointCount = 20;

    static QNL_Driver_OldEditor_ColorCorrectionWLimitsPointCalculator* DefaultPointCalculator();

    bool GetPointOfInterestForWindowSize(const platform::Size& size, std::uint32_t index,
                                         platform::Point& point) const override;

private:
    QNL_Driver_OldEditor_ColorCorrectionWLimitsPointCalculator() = default;
};
