/*
 * Computes where a numbered point lies in a window of a given size, from constant tables of
 * measured layouts. The two axes are independent: y is looked up by window height for every point,
 * while x is looked up by window width for the tabs and is a width-dependent fraction of the
 * window for the other points. Table lookups share one template that interpolates linearly between
 * neighbouring rows and holds the end rows' values outside them. A call changes nothing but the
 * caller's point.
 */
#include "driver/actions/QNL_Driver_ColorApp_SecondariesPointCalculator.h"

#include <array>
#include <span>

namespace {

constexpr std::uint32_t kPoints = QNL_Driver_ColorApp_SecondariesPointCalculator::kPointCount;
// Tab points are 2 to 9; subtracting kFirstTab gives the column in TabRow, so point 5 is column 3.
constexpr std::uint32_t kFirstTab = 2, kTabCount = 8;

// Columns: window width, x of tabs 0 to 7 (points 2 to 9).
struct TabRow {
    float width;
    std::array<float, kTabCount> x;
};
// Rows must stay in ascending order of width, because fromRows stops at the first row that is not
// below the requested width.
constexpr TabRow sTabHPosInfo[] = {
    { 682, { 162, 229, 294, 359, 424, 489, 554, 619 } },
    { 853, { 209, 291, 373, 455, 537, 619, 701, 783 } },
    { 1024, { 250, 348, 446, 544, 642, 740, 838, 936 } },
    { 1280, { 310, 432, 554, 676, 798, 920, 1042, 1164 } },
    { 1920, { 439, 576, 695, 823, 951, 1079, 1207, 1335 } },
};

// Per point: the fraction of the window's width at width 682, at width 1920.
// Points 2 to 9 take x from sTabHPosInfo instead.
constexpr double kNarrowWidth = 682, kWideWidth = 1920;
// Fractions of the width, not percentages: 0.2422 means 24.22 % of the window.
struct WidthPercent {
    float narrow, wide;
};
// Indexed directly by point number, so the unused entries for points 2 to 9 must stay to keep the
// later ones in place. Too many entries fail to compile, but missing ones at the end would
// silently become 0.
constexpr WidthPercent sWidthPercents[kPoints] = {
    { 0.2422f, 0.224f },  { 0.3369f, 0.2906f }, { 0.2422f, 0.224f },  { 0.3369f, 0.2906f }, { 0.4316f, 0.3573f },
    { 0.5264f, 0.424f },  { 0.6211f, 0.4906f }, { 0.7581f, 0.5911f }, { 0.8504f, 0.6609f }, { 0.9472f, 0.7302f },
    { 0.9224f, 0.9224f }, { 0.9224f, 0.9224f }, { 0.9224f, 0.9224f }, { 0.0918f, 0.1219f }, { 0.1631f, 0.174f },
    { 0.2266f, 0.2266f }, { 0.7438f, 0.7438f }, { 0.7438f, 0.7438f }, { 0.7438f, 0.7438f }, { 0.7438f, 0.7438f },
    { 0.9224f, 0.9224f }, { 0.9224f, 0.9224f }, { 0.9224f, 0.9224f }, { 0.0918f, 0.1219f }, { 0.1631f, 0.174f },
    { 0.9224f, 0.9224f }, { 0.9224f, 0.9224f }, { 0.9224f, 0.9224f }, { 0.8177f, 0.8177f }, { 0.0918f, 0.1219f },
    { 0.1631f, 0.174f },  { 0.9224f, 0.9224f }, { 0.9224f, 0.9224f }, { 0.9224f, 0.9224f }, { 0.6921f, 0.7224f },
    { 0.7654f, 0.7745f }, { 0.89f, 0.9005f },   { 0.89f, 0.9005f },   { 0.89f, 0.9005f },   { 0.89f, 0.9005f },
    { 0.8604f, 0.8083f }, { 0.89f, 0.9005f },
};

// Columns: window height, y of points 0 to 41. The zeros of the last row
// are as measured.
struct HeightRow {
    float height;
    std::array<float, kPoints> y;
};
// Rows must ascend by height. As in the width table, a row with too few values compiles and leaves
// its last points at 0.
constexpr HeightRow sVPosInfo[] = {
    { 718, { 48,  48,  499, 499, 499, 499, 499, 499, 499, 499, 288, 311, 334, 499, 499, 434, 412, 258, 279, 300, 120,
             142, 164, 499, 499, 120, 142, 164, 187, 499, 499, 207, 230, 253, 500, 500, 490, 462, 490, 478, 48,  450 } },
    { 742, { 50,  50,  516, 516, 516, 516, 516, 516, 516, 516, 297, 321, 345, 516, 516, 448, 427, 265, 287, 309, 122,
             146, 170, 516, 516, 122, 146, 170, 192, 516, 516, 213, 237, 261, 517, 517, 508, 477, 508, 494, 50,  465 } },
    { 969, { 54,  54,  671, 671, 671, 671, 671, 671, 671, 671, 383, 414, 445, 671, 671, 582, 555, 341, 368, 395, 154,
             184, 214, 671, 671, 154, 184, 214, 245, 671, 671, 273, 304, 335, 676, 676, 661, 620, 661, 640, 59,  605 } },
    { 1140, { 64,  64,  784, 784, 784, 784, 784, 784, 784, 784, 445, 481, 517, 784, 784, 678, 650, 395, 424, 453, 175,
              211, 247, 784, 784, 175, 211, 247, 282, 784, 784, 321, 357, 393, 789, 789, 780, 733, 780, 758, 66,  713 } },
    { 1174, { 66,  66,  810, 810, 810, 810, 810, 810, 810, 810, 460, 498, 536, 810, 810, 698, 670, 408, 436, 466, 180,
              218, 256, 810, 810, 180, 218, 256, 290, 810, 810, 330, 367, 404, 813, 813, 803, 754, 803, 780, 66,  734 } },
    { 1574, { 88,  88,   1076, 1076, 1076, 1076, 1076, 1076, 1076, 1076, 607, 659, 712, 1064, 1064, 927, 0,    0,
              0,   0,    232,  280,  328,  1064, 1064, 232,  280,  328,  368, 1064, 1064, 438, 486, 443, 1055, 1055,
              1069, 1004, 1069, 1035, 79, 984 } },
};

// The value of a column for `at`: the first row's at or below it, the
// interpolation between the rows around it, the last row's beyond it.
template <class Row, class Key, class Value>
double fromRows(std::span<const Row> rows, double at, Key key, Value value)
{
    // Needs at least one row, since front() of an empty span is undefined. Handling this end first
    // also means that the loop always has a row below the requested size.
    if (at <= key(rows.front()))
        return value(rows.front());
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const double k0 = key(rows[i - 1]), k1 = key(rows[i]);
        // An exact hit returns the measured value itself, untouched by rounding in the
        // interpolation.
        if (at == k1)
            return value(rows[i]);
        // Here the size lies strictly between k0 and k1, so the divisor is not zero. Example:
        // height 730 between 718 and 742 gives t = 0.5, and point 0 gets y = 48 + 0.5 * (50 - 48)
        // = 49.
        if (k1 > at) {
            const float t = static_cast<float>((at - k0) / (k1 - k0));
            return value(rows[i - 1]) + t * (value(rows[i]) - value(rows[i - 1]));
        }
    }
    return value(rows.back());
}

} // namespace

// The constructor is private, so callers share this one object, which is created on the first call
// and must not be deleted.
QNL_Driver_ColorApp_SecondariesPointCalculator* QNL_Driver_ColorApp_SecondariesPointCalculator::DefaultPointCalculator()
{
    static QNL_Driver_ColorApp_SecondariesPointCalculator shared;
    return &shared;
}

bool QNL_Driver_ColorApp_SecondariesPointCalculator::GetPointOfInterestForWindowSize(const platform::Size& size,
                                                                                 std::uint32_t index,
                                                                                 platform::Point& point) const
{
    // Checked before any table is indexed; on failure the caller's point is left as it was.
    if (index >= kPoints)
        return false;
    const double w = size.width;
    if (index >= kFirstTab && index < kFirstTab + kTabCount) {
        const std::uint32_t column = index - kFirstTab;
        // The row type is spelled out because a template cannot deduce a span from a plain array.
        // Example: width 1152 is halfway between 1024 and 1280, so tab 0 gets x = 250 + 0.5 * 60 =
        // 280.
        point.x = fromRows<TabRow>(sTabHPosInfo, w, [](const TabRow& r) { return double(r.width); },
                           [column](const TabRow& r) { return double(r.x[column]); });
    } else {
        const WidthPercent& p = sWidthPercents[index];
        // Equal fractions need no interpolation, and x simply scales: point 10 at width 1000 gives
        // 922.4. Otherwise the fraction itself moves with the width: at 1301, halfway from 682 to
        // 1920, point 0 has 0.2331, so x is about 303.3.
        const float fraction = p.narrow == p.wide
            ? p.narrow
            : p.narrow + (p.wide - p.narrow) * static_cast<float>((w - kNarrowWidth) / (kWideWidth - kNarrowWidth));
        point.x = w * fraction;
    }
    // Applies to tabs and other points alike; the tabs share one y in each row, so they stay level
    // at every height.
    point.y = fromRows<HeightRow>(sVPosInfo, size.height, [](const HeightRow& r) { return double(r.height); },
                       [index](const HeightRow& r) { return double(r.y[index]); });
    return true;
}
