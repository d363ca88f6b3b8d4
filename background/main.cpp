// VYR7kBackground: the background assistant, started at login. It has no
// window; it serves the driver's requests on its message port until SIGINT
// or SIGTERM, then shuts its service down and exits 0.
//
// The desktop and its accessibility come from VYR7K_DESKTOP (x11,
// fake:<socket> for a vyr7k-fakedesk, none). Run from its bundle
// (VYR7kBackground.app/Contents/Linux/), it reads its language from the
// bundle's string tables.
#include "background/CQNL_UserSpaceDriver.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/bundle/Bundle.h"
#include "platform/desktop/Desktop.h"
#include "platform/runloop/RunLoop.h"
#include "platform/signal/SignalWatch.h"

#include <csignal>
#include <cstdio>

namespace {

// An address inside this program, to find the bundle that holds it.
void bundleAnchor() {}

} // namespace

int main()
{
    std::signal(SIGPIPE, SIG_IGN);
    platform::RunLoop& loop = platform::RunLoop::current();
    auto signals = platform::SignalWatch::watch(loop, { SIGINT, SIGTERM }, [&loop](int) { loop.stop(); });
    if (!signals) {
        std::fprintf(stderr, "VYR7kBackground: %s\n", signals.error().c_str());
        return 1;
    }
    auto desktop = platform::desktop::makeDesktop();
    auto accessibility = platform::ax::makeAccessibility();
    const platform::Bundle* bundle = platform::Bundle::containingAddress(reinterpret_cast<const void*>(&bundleAnchor));
    auto service = std::make_unique<CQNL_UserSpaceDriver>(AssistantPlatform { loop, *desktop, *accessibility, bundle });
    loop.run();
    service.reset();
    return 0;
}
