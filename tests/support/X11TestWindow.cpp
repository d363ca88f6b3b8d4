/*
 * Creates and maps a window over its own X connection, and focuses it once the server reports it
 * mapped. If the connection or the mapping fails, the constructor just returns and ready() stays
 * false. nextEvent() serves both the constructor and the tests, and needs an open connection, so
 * check ready() first.
 */
#include "tests/support/X11TestWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace tests {

X11TestWindow::X11TestWindow(const std::string& display, long eventMask, const std::string& title)
{
    dpy_ = XOpenDisplay(display.c_str());
    if (!dpy_)
        return;
    XSetWindowAttributes attrs {};
    attrs.override_redirect = True;
    // StructureNotifyMask brings the MapNotify awaited below, whatever mask the caller gave.
    attrs.event_mask = eventMask | StructureNotifyMask;
    window_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 400, 300, 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWOverrideRedirect | CWEventMask, &attrs);
    if (!title.empty()) {
        XClassHint hint { const_cast<char*>("vyr7k-test"), const_cast<char*>("Vyr7kTest") };
        XSetClassHint(dpy_, window_, &hint);
        // Xlib reads format 32 property data as an array of longs, even where a long has 64 bits.
        unsigned long pid = static_cast<unsigned long>(getpid());
        XChangeProperty(dpy_, window_, XInternAtom(dpy_, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&pid), 1);
        XChangeProperty(dpy_, window_, XInternAtom(dpy_, "_NET_WM_NAME", False), XInternAtom(dpy_, "UTF8_STRING", False),
                        8, PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                        static_cast<int>(title.size()));
    }
    XMapRaised(dpy_, window_);
    XEvent e;
    // Focusing a window that is not yet viewable is an X error, hence the wait.
    if (nextEvent(e, [](const XEvent& ev) { return ev.type == MapNotify; })) {
        XSetInputFocus(dpy_, window_, RevertToParent, CurrentTime);
        // Once this returns, the server has processed the focus request.
        XSync(dpy_, False);
        ready_ = true;
    }
}

X11TestWindow::~X11TestWindow()
{
    if (dpy_)
        XCloseDisplay(dpy_);
}

bool X11TestWindow::nextEvent(XEvent& out, const std::function<bool(const XEvent&)>& match, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    for (;;) {
        // Empty Xlib's own queue before polling: events already read from the socket would not
        // wake poll. XPending also flushes pending requests. Even with `seconds` at 0, events
        // already there are examined once.
        while (XPending(dpy_)) {
            XNextEvent(dpy_, &out);
            if (match(out))
                return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p { ConnectionNumber(dpy_), POLLIN, 0 };
        // The result is not needed: after a timeout or an interruption the loop checks the queue
        // and the deadline again.
        poll(&p, 1, static_cast<int>(left.count()));
    }
}

} // namespace tests
