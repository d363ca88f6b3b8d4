// YUpGeometry: the editor's layouts give frames in points with the origin at
// the bottom left and y growing upwards, as the console's picture was drawn;
// Qt places widgets from the top left with y growing downwards. These two
// helpers are the one place where one becomes the other (points are
// device-independent pixels).
#pragma once

#include <QPoint>
#include <QRect>

namespace editor::ui {

// A rectangle of a y-up frame (x, y, width, height) inside a parent of
// `parentHeight`, as Qt's rectangle.
inline QRect rectFromYUp(int x, int y, int width, int height, int parentHeight)
{
    return QRect(x, parentHeight - y - height, width, height);
}

// A y-up point inside a parent of `parentHeight`.
inline QPoint pointFromYUp(int x, int y, int parentHeight) { return QPoint(x, parentHeight - y); }

} // namespace editor::ui
