// Surface messages parsed, decoded and dispatched per second through
// VYR7kIOProcessor::ProcessInput, fed in the link's chunk size: a flood of
// main-unit switches, faders, encoders and fader touches, some in running
// status, with identity replies between them. Every message reaches
// dispatch: the selected keyset's controls count the events they get, and
// the run fails when the count is off.
#include "driver/actions/QNL_EventPoster.h"
#include "driver/core/VYR7kIOProcessor.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/VYR7k_DriverLayer.h"
#include "driver/model/QNL_DriverModelData.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "platform/events/EventPoster.h"
#include "platform/plist/Plist.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

namespace {

// Bytes the link hands over at most per read.
constexpr std::size_t kLinkChunk = 16384;

class CountingControl final : public QNL_DriverControl {
public:
    explicit CountingControl(std::uint64_t& count)
        : QNL_DriverControl(0, "Counting", nullptr, nullptr, nullptr, 0, 0, false), count_(count)
    {
    }
    void Execute(int, unsigned, QNL_MIDIMessage*) override { ++count_; }

private:
    std::uint64_t& count_;
};

class CountingLayer final : public VYR7k_DriverLayer {
public:
    CountingLayer(QNL_DriverKeyset* keyset, std::uint64_t& count) : VYR7k_DriverLayer(nullptr, keyset, 0), control_(count) {}
    QNL_DriverControl* ControlAt(unsigned, unsigned) override { return &control_; }
    QNL_DriverControl* DisplayAt(unsigned, unsigned) override { return nullptr; }

private:
    CountingControl control_;
};

class CountingKeyset final : public VYR7k_DriverKeyset {
public:
    CountingKeyset(QNL_DriverModelData* model, std::uint64_t& count) : VYR7k_DriverKeyset(model)
    {
        layers_[0] = std::make_unique<CountingLayer>(this, count);
    }
};

struct Flood {
    std::vector<std::uint8_t> bytes;
    std::uint64_t events = 0; // messages that name a control
};

Flood makeFlood(std::size_t count)
{
    std::mt19937 random(11);
    auto below = [&](unsigned n) { return std::uint8_t(random() % n); };
    Flood flood;
    bool runningStatus = false; // the last message was a main-unit one
    auto add = [&](std::initializer_list<std::uint8_t> m, bool event) {
        flood.bytes.insert(flood.bytes.end(), m);
        flood.events += event ? 1 : 0;
        runningStatus = event;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned kind = random() % 6;
        switch (kind == 2 && !runningStatus ? 1 : kind) {
        case 0: add({0xBF, below(4), below(128)}, true); break;                            // channel-strip switch
        case 1: add({0xBF, std::uint8_t(0x20 + below(32)), below(128)}, true); break;      // fader
        case 2: add({std::uint8_t(0x20 + below(32)), below(128)}, true); break;            // fader, running status
        case 3: add({0xBF, std::uint8_t(0x60 + below(7)), below(128)}, true); break;       // encoders, jog, shuttle
        case 4: add({0xBF, 0x10, below(32)}, true); break;                                 // fader touch
        default: add({0xF0, 0x15, 0x25, 0x03, 0x02, 0x05, 0, 0, 0, 0, 0xF7}, false); break; // identity reply
        }
    }
    return flood;
}

// Folders of its own, no desktop: the processor reads no one's settings
// and takes no one's port.
void isolate()
{
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/v7b-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::filesystem::path(made ? made : "/tmp");
    }();
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("VYR7K_DESKTOP", "none", 1);
}

void BM_ProcessInput(benchmark::State& state)
{
    isolate();
    VYR7kIOProcessor processor(std::make_unique<QNL_EventPoster>(nullptr));
    std::uint64_t count = 0;
    QNL_DriverModelData& model = *processor.Model();
    model.UpdateKeyset(0, std::make_unique<CountingKeyset>(&model, count));
    model.SetSelectedKeysetIndex(0);
    Flood flood = makeFlood(std::size_t(state.range(0)));

    std::uint64_t expected = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at < flood.bytes.size(); at += kLinkChunk) {
            const std::size_t n = std::min(kLinkChunk, flood.bytes.size() - at);
            processor.ProcessInput(flood.bytes.data() + at, std::uint32_t(n));
        }
        expected += flood.events;
    }
    if (count != expected)
        state.SkipWithError("not every message reached its control");
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
    state.counters["messages/s"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProcessInput)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
