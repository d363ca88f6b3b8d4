// X11TestWindow: a window at the top-left corner of a test display that has
// the input focus and reports the events of `eventMask`, for tests that check
// what reaches an application. Override-redirect, so it stands exactly where
// asked with or without a window manager. It has its own connection, closed
// when the object goes. Given a title, the window also carries what the
// desktop reads of an application's window: a class, this process's id
// and the title.
#pragma once

#include <functional>
#include <string>

// Xlib's own typedefs, so that this header brings none of Xlib's macros
// ahead of other headers (gtest among them).
typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace tests {

class X11TestWindow {
public:
    X11TestWindow(const std::string& display, long eventMask, const std::string& title = {});
    ~X11TestWindow();
    X11TestWindow(const X11TestWindow&) = delete;
    X11TestWindow& operator=(const X11TestWindow&) = delete;

    // True once the window is mapped and focused.
    bool ready() const { return ready_; }

    // The next event that `match` accepts, within `seconds`; events passed
    // over are dropped.
    bool nextEvent(XEvent& out, const std::function<bool(const XEvent&)>& match, double seconds = 10.0);

private:
    Display* dpy_ = nullptr;
    unsigned long window_ = 0; // an X Window id
    bool ready_ = false;
};

} // namespace tests
