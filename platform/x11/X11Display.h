// X11Display: one Xlib connection whose failures never end the process.
//
// Protocol errors (a window that went away while we read its properties)
// are ignored, so each call simply fails; a broken connection marks the
// display dead, and every user checks isAlive() before using it again.
// Xlib's default handlers would exit the process in both cases.
#pragma once

#include <memory>
#include <string>

struct _XDisplay;

namespace platform::x11 {

class X11Display {
public:
    // `name` empty: $DISPLAY. Nothing when no connection can be made.
    static std::unique_ptr<X11Display> open(const std::string& name = {});
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    _XDisplay* get() const { return display_; }
    bool isAlive() const { return alive_; }
    int fd() const;

private:
    explicit X11Display(_XDisplay* display);
    _XDisplay* display_;
    bool alive_ = true;
};

} // namespace platform::x11
