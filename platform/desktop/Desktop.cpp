/*
 * Chooses the Desktop that the environment asks for and falls back to NoDesktop, so a caller of
 * makeDesktop() needs no null check.
 */
#include "platform/desktop/Desktop.h"

#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/FakeDeskDesktop.h"
#include "platform/desktop/X11Desktop.h"

namespace platform::desktop {

std::unique_ptr<ActivationObservation> NoDesktop::observeActivations(RunLoop&, ActivationCallback)
{
    return std::make_unique<ActivationObservation>();
}

std::unique_ptr<Desktop> makeDesktop()
{
    auto backend = desktopBackendFromEnvironment();
    if (backend.kind == DesktopBackend::Kind::X11) {
        // When open() yields nothing, control falls out of the chain to the NoDesktop below.
        if (auto x11 = X11Desktop::open())
            return x11;
    } else if (backend.kind == DesktopBackend::Kind::FakeDesk) {
        return std::make_unique<FakeDeskDesktop>(backend.socketPath);
    }
    return std::make_unique<NoDesktop>();
}

} // namespace platform::desktop
