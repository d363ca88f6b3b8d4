#include "platform/x11/X11Display.h"

#include <X11/Xlib.h>

namespace platform::x11 {

namespace {

int ignoreProtocolError(Display*, XErrorEvent*) { return 0; }

void connectionLost(Display*, void* self)
{
    // Xlib gives up on the connection after this returns; the display object
    // stays, marked dead, and is never used again.
    *static_cast<bool*>(self) = false;
}

} // namespace

std::unique_ptr<X11Display> X11Display::open(const std::string& name)
{
    XSetErrorHandler(ignoreProtocolError);
    Display* d = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (!d)
        return nullptr;
    return std::unique_ptr<X11Display>(new X11Display(d));
}

X11Display::X11Display(_XDisplay* display) : display_(display)
{
    XSetIOErrorExitHandler(display_, connectionLost, &alive_);
}

X11Display::~X11Display()
{
    if (alive_)
        XCloseDisplay(display_);
}

int X11Display::fd() const { return ConnectionNumber(display_); }

} // namespace platform::x11
