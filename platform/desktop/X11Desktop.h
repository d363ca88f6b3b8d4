// X11Desktop: the desktop of an X server.
//
// The front application is the owner of the window that the window manager
// names in _NET_ACTIVE_WINDOW, or, where no window manager runs, of the
// window with the input focus. Its process id comes from _NET_WM_PID; its
// bundle identifier, signature and name from the Info.plist of the bundle
// that holds its program, else from its .desktop file (found by WM_CLASS:
// file name or StartupWMClass; "X-VYR7k-Signature" gives the signature),
// else the WM_CLASS class names it and the signature is '????'.
//
// Activation events come from PropertyNotify of _NET_ACTIVE_WINDOW on the
// root window (every change counts, also to the same window); without that
// property the input focus is polled every kFocusPollInterval seconds. An
// event reports the application in front when it is delivered.
#pragma once

#include "platform/desktop/Desktop.h"

#include <string>

namespace platform::desktop {

class X11Desktop final : public Desktop {
public:
    static constexpr double kFocusPollInterval = 0.25;

    // `display` empty: $DISPLAY. Nothing when no connection can be made.
    static std::unique_ptr<X11Desktop> open(const std::string& display = {});
    ~X11Desktop() override;

    std::optional<Application> frontApplication() override;
    std::unique_ptr<ActivationObservation> observeActivations(RunLoop& loop, ActivationCallback callback) override;
    std::vector<WindowInfo> windowsOfApplication(int pid) override;
    bool makeWindowMain(int pid, std::uint64_t windowId) override;
    std::optional<Point> pointerPosition() override;
    std::vector<Rect> screenFrames() override;
    std::optional<Application> applicationForPid(int pid) override;
    std::optional<ApplicationWindow> windowAtPoint(Point point) override;

    struct Impl;

private:
    explicit X11Desktop(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// What the desktop reports for the program of process `pid` with the given
// WM_CLASS names (exposed for tests).
Application describeApplication(int pid, const std::string& className, const std::string& instanceName);

} // namespace platform::desktop
