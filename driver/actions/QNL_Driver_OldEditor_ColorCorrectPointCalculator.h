// The points of interest of the older video editor's colour corrector in
// its "Viewer:" window: 11 points (the wheels' centres and the controls
// around them), interpolated by window size between the measured layouts
// of QNL_ColorCorrectLayouts().
//
// The adjusted calculator serves the same points for a window with a footer
// below the corrector: it takes the footer's height off the window's height
// first. Shared instances (DefaultPointCalculator); driver run-loop thread.
#pragma once

#include "driver/actions/QNL_Driver_PointCalculator.h"

#include <cstddef>
#include <optional>

class QNL_Driver_OldEditor_ColorCorrectPointCalculator : public QNL_Driver_PointCalculator {
public:
    static constexpr std::uint32_t kPointCount = 11;

    static QNL_Driver_OldEditor_ColorCorrectPointCalculator* DefaultPointCalculator();

    // Interpolates first along the width between corners 0 and 1 and
    // between corners 2 and 3, then along the height, and rounds.
    bool GetPointOfInterestForWindowSize(const platform::Size& size, std::uint32_t index,
                                         platform::Point& point) const override;

    // The index of the layout that serves the size: the first from layout 44
    // for heights from 383, else from layout 0; none outside them all.
    static std::optional<std::size_t> LayoutForWindowSize(const platform::Size& size);

protected:
    QNL_Driver_OldEditor_ColorCorrectPointCalculator() = default;
};

class QNL_Driver_OldEditor_ColorCorrectAdjustedPointCalculator final
    : public QNL_Driver_OldEditor_ColorCorrectPointCalculator {
public:
    static QNL_Driver_OldEditor_ColorCorrectAdjustedPointCalculator* DefaultPointCalculator();

    bool GetPointOfInterestForWindowSize(const platform::Size& size, std::uint32_t index,
                                         platform::Point& point) const override;

    // The height without the footer: 115 off up to 478, 187 off above 693,
    // and in between the footer of the table row that holds the height,
    // interpolated; a height between two rows stays as it is.
    static double HeightWithoutFooter(double height);

private:
    QNL_Driver_OldEditor_ColorCorrectAdjustedPointCalculator() = default;
};
