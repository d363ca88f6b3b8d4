// Round-trip latency of MIDI through JACK, in periods of 256 frames at
// 48 kHz, on a dummy JACK server of the benchmark's own.
//
// Through the server: a JACK client's output port, vyr7k-midiserver's JACK
// bridge, the echo plug-in (tests/plugins/EchoMidiDriver, which marks what
// its destination gets as received on its source), and back to the client's
// input port. The floor: a bare JACK client in the same process that copies
// its input port to its output port within the cycle. Each run sends 10,000
// three-byte messages, ten at the start of each cycle, and reports the
// median and 99th percentile of the round trips and how many were lost.
// Goal: the median within one period of the floor, none lost.
#include "tests/support/ChildProcess.h"
#include "tests/support/DriverBundle.h"
#include "tests/support/JackServer.h"
#include "tests/support/JackTestClient.h"
#include "tests/support/TestEnvironment.h"

#include <benchmark/benchmark.h>
#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMessages = 10000;
constexpr std::size_t kPerCycle = 10;
constexpr double kPatience = 120.0;

// The floor: copies every event of "in" to "out" at the same frame.
class LoopClient {
public:
    explicit LoopClient(const std::string& server)
    {
        jack_status_t status {};
        client_ = jack_client_open("floor", jack_options_t(JackNoStartServer | JackServerName), &status, server.c_str());
        if (!client_)
            return;
        in_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        out_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(client_, &LoopClient::process, this);
        jack_activate(client_);
    }
    ~LoopClient()
    {
        if (client_)
            jack_client_close(client_);
    }
    LoopClient(const LoopClient&) = delete;
    LoopClient& operator=(const LoopClient&) = delete;

    bool opened() const { return client_ && in_ && out_; }

private:
    static int process(jack_nframes_t frames, void* arg)
    {
        auto& self = *static_cast<LoopClient*>(arg);
        void* in = jack_port_get_buffer(self.in_, frames);
        void* out = jack_port_get_buffer(self.out_, frames);
        jack_midi_clear_buffer(out);
        const jack_nframes_t count = jack_midi_get_event_count(in);
        for (jack_nframes_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, in, i) == 0)
                jack_midi_event_write(out, event.time, event.buffer, event.size);
        }
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* in_ = nullptr;
    jack_port_t* out_ = nullptr;
};

// Sends the numbered messages from `host` and reports the round trips.
void measureRoundTrips(benchmark::State& state, tests::JackTestClient& host)
{
    for (int i = 0; i < kMessages; ++i)
        (void)host.send(std::vector<std::uint8_t> { 0xA0, std::uint8_t(i >> 7 & 0x7F), std::uint8_t(i & 0x7F) });
    tests::waitUntil([&] { return host.received().size() >= std::size_t(kMessages) && host.sentFrames().size() >= std::size_t(kMessages); },
                     kPatience);
    const auto& sent = host.sentFrames();
    std::vector<double> periods;
    for (const auto& event : host.received()) {
        if (event.bytes.size() != 3)
            continue;
        const std::size_t n = std::size_t(event.bytes[1]) << 7 | event.bytes[2];
        if (n < sent.size())
            periods.push_back(double(event.frame - sent[n]) / tests::JackServer::kPeriodFrames);
    }
    std::sort(periods.begin(), periods.end());
    const auto at = [&](double q) { return periods.empty() ? -1.0 : periods[std::size_t(q * double(periods.size() - 1))]; };
    state.counters["median_periods"] = at(0.5);
    state.counters["p99_periods"] = at(0.99);
    state.counters["lost"] = double(kMessages) - double(periods.size());
}

void BM_JackBareLoop(benchmark::State& state)
{
    tests::JackServer jack;
    LoopClient floor(jack.name());
    tests::JackTestClient host(jack.name(), "bench", kPerCycle);
    if (!jack.started() || !floor.opened() || !host.opened()
        || !host.connect(host.port("out"), "floor:in") || !host.connect("floor:out", host.port("in"))) {
        state.SkipWithError(("no JACK: " + tests::JackServer::skipReason()).c_str());
        return;
    }
    for (auto _ : state)
        measureRoundTrips(state, host);
}

void BM_JackThroughServerAndEchoPlugin(benchmark::State& state)
{
    tests::JackServer jack;
    const std::string drivers = tests::TestEnvironment::root() + "/drivers";
    std::filesystem::create_directories(drivers);
    if (!jack.started() || !tests::makeDriverBundle(drivers, "Echo.plugin", tests::echoDriverInfo())) {
        state.SkipWithError(("no JACK or no echo plug-in: " + tests::JackServer::skipReason()).c_str());
        return;
    }
    tests::ChildProcess server({ tests::binDir() + "/vyr7k-midiserver", "--drivers", drivers, "--jack", jack.name() });
    tests::JackTestClient host(jack.name(), "bench", kPerCycle);
    const std::vector<std::string> ports = { "VYR7k:Echo Box Echo in", "VYR7k:Echo Box Echo out" };
    if (!server.waitForLine([](const std::string& l) { return l == "ready"; }, kPatience) || !host.opened()
        || !tests::waitUntil([&] { return host.ports("^VYR7k:") == ports; }, kPatience)
        || !host.connect(host.port("out"), ports[0]) || !host.connect(ports[1], host.port("in"))) {
        state.SkipWithError("vyr7k-midiserver did not offer the echo plug-in's ports");
        return;
    }
    for (auto _ : state)
        measureRoundTrips(state, host);
}

BENCHMARK(BM_JackBareLoop)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_JackThroughServerAndEchoPlugin)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond)->UseRealTime();

// The build folder: this program lives in its bin/.
std::string buildFolder()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().parent_path().string();
}

} // namespace

int main(int argc, char** argv)
{
    // The programs and the plug-in come from this build; HOME and the XDG
    // folders are temporary, as in the tests.
    setenv("VYR7K_BUILD_DIR", buildFolder().c_str(), 0);
    tests::TestEnvironment environment;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
