// The unmapper's answer to host control changes with a keyset full of lamp
// responders: 16 channels of up to 128 controllers, two lamps listening to
// each, as custom MIDI actions register them.
#include "driver/actions/QNL_Driver_MIDIResponder.h"
#include "driver/actions/QNL_Driver_MIDIUnampper.h"
#include "driver/model/QNL_DriverKeyset.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

// A keyset without layers, model or bundle identifier.
class Keyset final : public QNL_DriverKeyset {
public:
    Keyset() : QNL_DriverKeyset(nullptr, "Bench", kNoApplication, {}) {}
};

// Recognises Bn cc value and answers a three-byte lamp message.
class Lamp final : public QNL_Driver_MIDIResponder {
public:
    Lamp(QNL_DriverKeyset* keyset, std::uint8_t status, std::uint8_t controller)
        : QNL_Driver_MIDIResponder(keyset), templ_ { status, controller, 0xF1 }
    {
    }
    std::vector<std::uint8_t> StatusBytes() const override { return { templ_[0] }; }
    std::uint32_t UnmappedMessageLength() const override { return 3; }
    std::uint32_t UnmappedMessage(std::uint8_t value, std::span<std::uint8_t> out) override
    {
        if (out.size() < 3)
            return 0;
        out[0] = 0x90;
        out[1] = templ_[1];
        out[2] = value;
        return 3;
    }
    std::uint32_t MappedMessage(std::span<std::uint8_t> out) override
    {
        std::copy(templ_.begin(), templ_.end(), out.begin());
        return 3;
    }

private:
    std::array<std::uint8_t, 3> templ_;
};

void BM_UnmapControlChange(benchmark::State& state)
{
    Keyset keyset;
    std::vector<std::unique_ptr<Lamp>> lamps;
    for (int channel = 0; channel < 16; ++channel)
        for (int cc = 0; cc < state.range(0); ++cc)
            for (int i = 0; i < 2; ++i) {
                lamps.push_back(std::make_unique<Lamp>(&keyset, std::uint8_t(0xB0 | channel), std::uint8_t(cc)));
                lamps.back()->SetRespondsToMIDI(true);
            }
    std::array<std::uint8_t, 256> out;
    std::uint8_t message[3] = { 0xB3, 0x10, 0x40 };
    for (auto _ : state) {
        message[2] = static_cast<std::uint8_t>(message[2] + 1) & 0x7F;
        benchmark::DoNotOptimize(keyset.Unmapper()->UnmapMessage(message, out));
    }
    state.SetItemsProcessed(state.iterations());
}
// Argument: controllers with lamps per channel.
BENCHMARK(BM_UnmapControlChange)->Arg(8)->Arg(128);

} // namespace

BENCHMARK_MAIN();
