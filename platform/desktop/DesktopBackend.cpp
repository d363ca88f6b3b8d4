/*
 * Maps VYR7K_DESKTOP and DISPLAY to one backend choice; it only reads the environment and opens no
 * connection.
 */
#include "platform/desktop/DesktopBackend.h"

#include "platform/log/Log.h"

#include <cstdlib>
#include <string_view>

namespace platform::desktop {

DesktopBackend desktopBackendFromEnvironment()
{
    const char* value = std::getenv("VYR7K_DESKTOP");
    const char* display = std::getenv("DISPLAY");
    std::string_view v = value ? value : "";
    if (v.empty())
        return { display && *display ? DesktopBackend::Kind::X11 : DesktopBackend::Kind::None, {} };
    if (v == "x11")
        return { DesktopBackend::Kind::X11, {} };
    if (v == "none")
        return { DesktopBackend::Kind::None, {} };
    // The prefix takes 5 characters, so "fake:" alone has no path and falls to the error below,
    // while "fake:/tmp/d" gives "/tmp/d".
    if (v.starts_with("fake:") && v.size() > 5)
        return { DesktopBackend::Kind::FakeDesk, std::string(v.substr(5)) };
    log::error("VYR7K_DESKTOP=%s names no desktop; using none", value);
    return {};
}

} // namespace platform::desktop
