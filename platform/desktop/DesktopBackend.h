// Which desktop the desktop services talk to, from VYR7K_DESKTOP:
// "x11" (the default when DISPLAY is set), "fake:<socket path>" (a
// vyr7k-fakedesk), or "none" (the default without DISPLAY).
#pragma once

#include <string>

namespace platform::desktop {

struct DesktopBackend {
    enum class Kind { None, X11, FakeDesk };
    Kind kind = Kind::None;
    std::string socketPath; // FakeDesk only
};

// An unknown value gives None, with one log line.
DesktopBackend desktopBackendFromEnvironment();

} // namespace platform::desktop
