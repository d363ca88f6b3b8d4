// Desktop: the application in front, its windows, the pointer and the
// screens.
//
// An application has a four-character signature (from its bundle's
// Info.plist "CFBundleSignature" or its .desktop file's "X-VYR7k-Signature";
// '????' without one), a bundle identifier, a process id and a name.
// Activation events come each time an application becomes active, also when
// it is the same one again; they are delivered on the run loop given.
//
// Backends: makeDesktop() follows VYR7K_DESKTOP (x11, fake:<socket>, none);
// tests use InProcessDesktop.
#pragma once

#include "platform/base/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class RunLoop;
}

namespace platform::desktop {

struct Application {
    std::uint32_t signature = 0x3F3F3F3F; // '????'
    std::string bundleIdentifier;
    int pid = 0;
    std::string name;
    friend bool operator==(const Application&, const Application&) = default;
};

struct WindowInfo {
    std::uint64_t id = 0;
    std::string title;
    Rect frame;
    bool main = false;
    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

// A window and the process id of the application that owns it.
struct ApplicationWindow {
    int pid = 0;
    WindowInfo window;
    friend bool operator==(const ApplicationWindow&, const ApplicationWindow&) = default;
};

// Stops its activation events when destroyed.
class ActivationObservation {
public:
    virtual ~ActivationObservation() = default;
};

class Desktop {
public:
    using ActivationCallback = std::function<void(const std::optional<Application>& application)>;

    virtual ~Desktop() = default;

    virtual std::optional<Application> frontApplication() = 0;
    [[nodiscard]] virtual std::unique_ptr<ActivationObservation> observeActivations(RunLoop& loop,
                                                                                   ActivationCallback callback) = 0;
    // Front to back.
    virtual std::vector<WindowInfo> windowsOfApplication(int pid) = 0;
    virtual bool makeWindowMain(int pid, std::uint64_t windowId) = 0;
    virtual std::optional<Point> pointerPosition() = 0;
    // The main screen first.
    virtual std::vector<Rect> screenFrames() = 0;
    // The application of a process, read as for the front application
    // ('????' without a signature); none when the process cannot be read.
    virtual std::optional<Application> applicationForPid(int pid) = 0;
    // The topmost window that holds `point`, among all applications.
    virtual std::optional<ApplicationWindow> windowAtPoint(Point point) = 0;
};

// A desktop that has nothing: no front application, no windows, no pointer.
class NoDesktop final : public Desktop {
public:
    std::optional<Application> frontApplication() override { return std::nullopt; }
    std::unique_ptr<ActivationObservation> observeActivations(RunLoop&, ActivationCallback) override;
    std::vector<WindowInfo> windowsOfApplication(int) override { return {}; }
    bool makeWindowMain(int, std::uint64_t) override { return false; }
    std::optional<Point> pointerPosition() override { return std::nullopt; }
    std::vector<Rect> screenFrames() override { return {}; }
    std::optional<Application> applicationForPid(int) override { return std::nullopt; }
    std::optional<ApplicationWindow> windowAtPoint(Point) override { return std::nullopt; }
};

std::unique_ptr<Desktop> makeDesktop();

} // namespace platform::desktop
