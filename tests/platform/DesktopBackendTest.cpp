/*
 * Checks which desktop backend the environment selects, by running a table of variable pairs
 * through desktopBackendFromEnvironment.
 */
#include "platform/desktop/DesktopBackend.h"

#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using platform::desktop::DesktopBackend;
using Kind = DesktopBackend::Kind;

TEST(DesktopBackend, ChosenFromTheEnvironment)
{
    // VYR7K_DESKTOP wins when set, so "none" with display :3 gives None; DISPLAY decides only when
    // it is unset. A "fake:" without a path also gives None.
    struct Case {
        const char* desktop; // nullptr: unset
        const char* display;
        Kind kind;
        const char* socket;
    } const cases[] = {
        { nullptr, nullptr, Kind::None, "" },
        { nullptr, ":3", Kind::X11, "" },
        { "x11", nullptr, Kind::X11, "" },
        { "none", ":3", Kind::None, "" },
        { "fake:/tmp/desk.sock", ":3", Kind::FakeDesk, "/tmp/desk.sock" },
        { "fake:desk", nullptr, Kind::FakeDesk, "desk" },
        { "fake:", ":3", Kind::None, "" },
        { "wayland", ":3", Kind::None, "" },
    };
    // Must be in place before the loop, since the message is logged while the wayland case runs.
    platform::log::ScopedCapture capture;
    for (const auto& c : cases) {
        // Setting or clearing both variables on each turn keeps one case from seeing another's
        // values.
        c.desktop ? setenv("VYR7K_DESKTOP", c.desktop, 1) : unsetenv("VYR7K_DESKTOP");
        c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
        auto backend = platform::desktop::desktopBackendFromEnvironment();
        EXPECT_EQ(backend.kind, c.kind) << (c.desktop ? c.desktop : "(unset)");
        EXPECT_EQ(backend.socketPath, c.socket) << (c.desktop ? c.desktop : "(unset)");
    }
    unsetenv("VYR7K_DESKTOP");
    unsetenv("DISPLAY");
    EXPECT_TRUE(capture.contains("wayland")) << "an unknown desktop is named in the log";
}

} // namespace
