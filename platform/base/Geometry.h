// Point and Size: screen geometry in points, as doubles (global coordinates,
// origin at the top left of the main screen, y measured downward).
#pragma once

namespace platform {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

} // namespace platform
