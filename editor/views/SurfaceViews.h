// SurfaceViews: the multi-state controls and display views of a window's
// layout, put into the places that the layout leaves for them. A place is
// named by its class and tag:
//
//   QNLDisplayPlace 0, 1      the main display's lines (VYR7kLCDDisplay1Line1, 1Line2)
//   QNLTimecodePlace          the timecode view
//   QNLJogShuttlePlace 16     the jog and shuttle
//   QNLCursorStickPlace 22    the cursor stick
//
//   if (QWidget* view = fillPlace("QNLJogShuttlePlace", 16, *place, bundle)) ...
//
// The view fills its place and is awake (observing the selection, its
// pictures and outlines read from `bundle`); places of other names stay
// empty.
#pragma once

#include <QString>

class QWidget;

namespace platform {
class Bundle;
}

namespace editor::views {

// The view made in `place`, or none for a place of another name.
QWidget* fillPlace(const QString& className, int tag, QWidget& place, const platform::Bundle* bundle);

} // namespace editor::views
