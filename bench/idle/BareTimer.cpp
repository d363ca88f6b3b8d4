// vyr7k-bare-timer: a run loop with one 120 Hz timer that does nothing, the
// yardstick of the driver's idle cost (bench/idle/idle_cost.sh). Runs until
// SIGTERM or SIGINT.
#include "platform/clock/Clock.h"
#include "platform/runloop/RunLoop.h"
#include "platform/signal/SignalWatch.h"

#include <csignal>
#include <cstdio>

int main()
{
    platform::RunLoop& loop = platform::RunLoop::current();
    auto signals = platform::SignalWatch::watch(loop, {SIGTERM, SIGINT}, [&loop](int) { loop.stop(); });
    if (!signals) {
        std::fprintf(stderr, "vyr7k-bare-timer: %s\n", signals.error().c_str());
        return 1;
    }
    auto timer = loop.addTimer(platform::absoluteTime(), 1.0 / 120, [] {});
    std::printf("ticking\n");
    std::fflush(stdout);
    loop.run();
    return 0;
}
