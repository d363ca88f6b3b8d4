// The measured layouts of the older video editor's colour corrector, which
// QNL_Driver_OldEditor_ColorCorrectPointCalculator interpolates between.
//
// A layout covers the window widths W0..W1 and heights H0..H1 and holds four
// corners, each a window size and the 11 points of interest at that size:
// corner 0 (W0, H0), corner 1 (W1, H0), corner 2 (W0, H1), corner 3 (W1, H1).
// Layouts 0-43 serve heights below 383 (22 width bands, each with one layout
// for heights 268-320 and one for 321-382); layouts 44-83 serve heights from
// 383 to 1201. Neighbouring layouts share their boundary sizes; the first
// layout in index order that holds a size serves it.
#pragma once

#include "platform/base/Geometry.h"

#include <array>
#include <cstddef>
#include <span>

struct QNL_ColorCorrectCorner {
    platform::Size size;
    std::array<platform::Point, 11> points;
};

struct QNL_ColorCorrectLayout {
    std::array<QNL_ColorCorrectCorner, 4> corners;

    double MinWidth() const { return corners[0].size.width; }
    double MaxWidth() const { return corners[3].size.width; }
    double MinHeight() const { return corners[0].size.height; }
    double MaxHeight() const { return corners[3].size.height; }
    bool Holds(const platform::Size& size) const
    {
        return MinWidth() <= size.width && size.width <= MaxWidth() && MinHeight() <= size.height
            && size.height <= MaxHeight();
    }
};

// The 84 layouts in index order.
std::span<const QNL_ColorCorrectLayout> QNL_ColorCorrectLayouts();
// The first layout that serves heights from 383.
inline constexpr std::size_t kFirstTallColorCorrectLayout = 44;
