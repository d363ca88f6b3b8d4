// The points of interest of the colour application's secondaries room in
// its "Color:" window: 42 points. Points 2 to 9 are the room's eight tabs,
// whose x comes from the tabs' measured positions; every other x is a
// fraction of the window's width that moves with the width. y comes from
// the points' measured heights. Between measured sizes the values are
// interpolated; beyond them the nearest measured value holds.
//
// Shared instance (DefaultPointCalculator); driver run-loop thread.
#pragma once

#include "driver/actions/QNL_Driver_PointCalculator.h"

class QNL_Driver_ColorApp_SecondariesPointCalculator final : public QNL_Driver_PointCalculator {
public:
    static constexpr std::uint32_t kPointCount = 42;

    static QNL_Driver_ColorApp_SecondariesPointCalculator* DefaultPointCalculator();

    // x is not rounded.
    bool GetPointOfInterestForWindowSize(const platform::Size& size, std::uint32_t index,
                                         platform::Point& point) const override;

private:
    QNL_Driver_ColorApp_SecondariesPointCalculator() = default;
};
