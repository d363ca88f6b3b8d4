// FakeDeskDesktop: the desktop of a vyr7k-fakedesk, reached over its socket.
// Activation events arrive on a connection of their own, on the run loop
// given to observeActivations().
#pragma once

#include "platform/desktop/Desktop.h"

#include <memory>
#include <string>

namespace platform::fakedesk {
class FakeDeskClient;
}

namespace platform::desktop {

class FakeDeskDesktop final : public Desktop {
public:
    explicit FakeDeskDesktop(const std::string& socketPath);
    ~FakeDeskDesktop() override;

    std::optional<Application> frontApplication() override;
    std::unique_ptr<ActivationObservation> observeActivations(RunLoop& loop, ActivationCallback callback) override;
    std::vector<WindowInfo> windowsOfApplication(int pid) override;
    bool makeWindowMain(int pid, std::uint64_t windowId) override;
    std::optional<Point> pointerPosition() override;
    std::vector<Rect> screenFrames() override;
    std::optional<Application> applicationForPid(int pid) override;
    std::optional<ApplicationWindow> windowAtPoint(Point point) override;

private:
    std::unique_ptr<fakedesk::FakeDeskClient> client_;
};

} // namespace platform::desktop
