// InProcessDesktop: an in-process desktop whose applications and windows live in
// an InProcessAccessibility (each application's element holds its windows), for tests
// and as the model that vyr7k-fakedesk serves.
//
// activate() makes an application the front one and delivers one activation
// event to every observer on its loop's next pass.
#pragma once

#include "platform/desktop/Desktop.h"

#include <list>
#include <string_view>

namespace platform::ax {
class InProcessAccessibility;
}

namespace platform::desktop {

class InProcessDesktop final : public Desktop {
public:
    explicit InProcessDesktop(ax::InProcessAccessibility& tree);
    ~InProcessDesktop() override;

    // Adds the application and its element (no windows yet).
    void addApplication(const Application& application);
    const std::vector<Application>& applications() const { return applications_; }
    // By bundle identifier; false when no application has it.
    bool activate(std::string_view bundleIdentifier);
    void setPointer(Point p) { pointer_ = p; }
    void setScreens(std::vector<Rect> screens) { screens_ = std::move(screens); }

    std::optional<Application> frontApplication() override;
    std::unique_ptr<ActivationObservation> observeActivations(RunLoop& loop, ActivationCallback callback) override;
    std::vector<WindowInfo> windowsOfApplication(int pid) override;
    bool makeWindowMain(int pid, std::uint64_t windowId) override;
    std::optional<Point> pointerPosition() override { return pointer_; }
    std::vector<Rect> screenFrames() override { return screens_; }
    std::optional<Application> applicationForPid(int pid) override;
    std::optional<ApplicationWindow> windowAtPoint(Point point) override;

    class Observation;

private:
    ax::InProcessAccessibility& tree_;
    std::vector<Application> applications_;
    std::optional<std::size_t> front_;
    Point pointer_;
    std::vector<Rect> screens_ { Rect { { 0, 0 }, { 1920, 1080 } } };
    std::list<Observation*> observers_;
};

} // namespace platform::desktop
