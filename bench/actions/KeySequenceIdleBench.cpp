// What key-sequence actions cost the master timer while nothing plays: one
// tick of the driver's 120 Hz master timer with a key-sequence action on
// every button and encoder of 20 keysets (4 layers of 572 buttons and 92
// encoders each), against the same tick without them, and with one of them
// playing. At 120 ticks a second, the difference times 120 is the share of
// one core they take; the driver's idle budget is twice a bare 120 Hz
// timer (bench/idle/idle_cost.sh). Idle actions are not the timer's
// clients, so the first two should read the same.
#include "driver/actions/QNL_DriverKeySequenceAction.h"
#include "driver/core/QNLMasterTimer.h"
#include "platform/plist/Plist.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kKeysets = 20, kLayers = 4, kButtons = 572, kEncoders = 92;

platform::PlistDictionary sequence(std::int64_t type)
{
    platform::PlistDictionary keystroke;
    keystroke.set("QNLKCode", platform::Plist::integer(0));
    platform::PlistArray keys;
    keys.push_back(platform::Plist(keystroke));
    platform::PlistDictionary d;
    d.set("QNLActnType", platform::Plist::integer(type));
    d.set("QNLDelay", platform::Plist::real(50));
    d.set("QNLRpt", platform::Plist::integer(1));
    d.set("QNLKeySeq", platform::Plist(keys));
    platform::PlistArray directions;
    directions.push_back(platform::Plist(keys));
    directions.push_back(platform::Plist(keys));
    d.set("QNLSMultSeq", platform::Plist(std::move(directions)));
    return d;
}

void BM_IdleMasterTimerTick(benchmark::State& state)
{
    QNLMasterTimer timer;
    std::vector<std::unique_ptr<QNL_DriverAction>> actions;
    if (state.range(0) != 0) {
        const auto button = sequence(0x102), encoder = sequence(0x202);
        for (int i = 0; i < kKeysets * kLayers; ++i) {
            for (int b = 0; b < kButtons; ++b)
                actions.push_back(std::make_unique<QNL_DriverButtonKeySequenceAction>(button, nullptr));
            for (int e = 0; e < kEncoders; ++e)
                actions.push_back(std::make_unique<QNL_DriverEncoderKeySequenceAction>(encoder, nullptr));
        }
    }
    if (state.range(0) == 2)
        actions.front()->Execute(0, 1, nullptr); // one playback, repeating
    for (auto _ : state)
        timer.TimerTask();
    state.counters["actions"] = static_cast<double>(actions.size());
}

} // namespace

// 0: no actions; 1: all of them, idle; 2: all of them, one playing.
BENCHMARK(BM_IdleMasterTimerTick)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
