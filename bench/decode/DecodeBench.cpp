// Decoding throughput of a long stream of mixed surface messages: main-unit
// switches, faders, encoders, jog and shuttle, colour-grading unit input
// through the main unit, identity and shuttle replies, and messages no
// decoder takes. Reports messages per second.

#include "driver/core/VYR7100Protocol.h"
#include "driver/model/IrisyneCodec.h"
#include "driver/model/VYR7100Codec.h"
#include "driver/model/VYR7kPeripheralStatus.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace {

struct Stream {
    std::vector<std::uint8_t> bytes;
    std::vector<std::pair<std::size_t, std::size_t>> messages; // offset, length
};

Stream makeStream(std::size_t count)
{
    std::mt19937 random(7);
    auto byte = [&](int below) { return std::uint8_t(random() % below); };
    Stream stream;
    auto add = [&](std::initializer_list<std::uint8_t> msg) {
        stream.messages.emplace_back(stream.bytes.size(), msg.size());
        stream.bytes.insert(stream.bytes.end(), msg);
    };
    for (std::size_t i = 0; i < count; ++i) {
        switch (random() % 10) {
        case 0: add({0xBF, byte(4), byte(128)}); break;                        // channel-strip switch
        case 1: add({0xBF, std::uint8_t(0x12 + byte(2)), byte(64)}); break;    // other switch
        case 2: add({0xBF, std::uint8_t(0x20 + byte(32)), byte(128)}); break;  // fader
        case 3: add({0xBF, std::uint8_t(0x60 + byte(7)), byte(128)}); break;   // encoders, jog, shuttle
        case 4: add({0xBF, std::uint8_t(0x10 + byte(2)), byte(32)}); break;    // fader touch
        case 5: add({0xB6, byte(2), byte(15)}); break;                         // colour-grading switch
        case 6: add({0xB6, byte(25), byte(128)}); break;                       // colour-grading encoder
        case 7: add({0xF0, 0x15, 0x25, 0x03, 0x02, 0x05, 0, 0, 0, 0, 0xF7}); break; // identity reply
        case 8: add({0xF0, 0x15, 0x25, 0x0F, byte(128), 0xF7}); break;         // shuttle reply
        default: add({0x90, byte(128), byte(128)}); break;                     // not a surface message
        }
    }
    return stream;
}

// Tries the decoders in the I/O processor's order; counts what they take.
void BM_DecodeMixedSurfaceStream(benchmark::State& state)
{
    const Stream stream = makeStream(static_cast<std::size_t>(state.range(0)));
    VYR7kPeripheralStatus status(VYR7kPeripheralStatus::kThroughMainUnit, 0, 0);
    std::int64_t decoded = 0;
    for (auto _ : state) {
        for (const auto& [offset, length] : stream.messages) {
            const std::span<const std::uint8_t> msg(stream.bytes.data() + offset, length);
            if (auto event = VYR7100MsgToGroupControlAndValue(msg)) {
                benchmark::DoNotOptimize(event);
                ++decoded;
            } else if (auto event = VYRIrisyneMsgToGroupControlValueAndAxis(msg, status.IrisyneStatus())) {
                benchmark::DoNotOptimize(event);
                ++decoded;
            } else if (auto reply = MessageIsVYR7100IDReply(msg)) {
                benchmark::DoNotOptimize(reply);
            } else {
                benchmark::DoNotOptimize(MessageIsVYR7100ShuttleReply(msg));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.messages.size()));
    state.counters["decoded/s"] = benchmark::Counter(double(decoded), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_DecodeMixedSurfaceStream)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
