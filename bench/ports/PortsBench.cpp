// Round trip of a request with a reply of the same size through the message
// ports, against the same exchange over a bare Unix stream socket pair.
// The receiver runs on its own thread in both cases. Payloads: 64 bytes and
// 1 MiB. Goal: a port round trip within twice the raw one.
#include "platform/ipc/MessagePort.h"
#include "platform/runloop/RunLoop.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// A private runtime folder for the ports of this run.
void useTemporaryRuntimeFolder()
{
    static std::string folder = [] {
        char pattern[] = "/tmp/v7b-XXXXXX";
        std::string made = mkdtemp(pattern) ? pattern : "/tmp";
        setenv("XDG_RUNTIME_DIR", made.c_str(), 1);
        return made;
    }();
}

bool readAll(int fd, std::uint8_t* p, std::size_t n)
{
    while (n > 0) {
        ssize_t r = ::read(fd, p, n);
        if (r <= 0)
            return false;
        p += r;
        n -= std::size_t(r);
    }
    return true;
}

bool writeAll(int fd, const std::uint8_t* p, std::size_t n)
{
    while (n > 0) {
        ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

void BM_RawSocketPingPong(benchmark::State& state)
{
    const std::size_t size = std::size_t(state.range(0));
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        state.SkipWithError("socketpair");
        return;
    }
    std::thread echo([fd = fds[1], size] {
        std::vector<std::uint8_t> buffer(size);
        while (readAll(fd, buffer.data(), size) && writeAll(fd, buffer.data(), size)) {
        }
    });
    std::vector<std::uint8_t> out(size, 0x5A), in(size);
    for (auto _ : state) {
        writeAll(fds[0], out.data(), size);
        readAll(fds[0], in.data(), size);
        benchmark::DoNotOptimize(in.data());
    }
    ::shutdown(fds[0], SHUT_RDWR);
    echo.join();
    ::close(fds[0]);
    ::close(fds[1]);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size) * 2);
}

void BM_MessagePortRoundTrip(benchmark::State& state)
{
    useTemporaryRuntimeFolder();
    const std::size_t size = std::size_t(state.range(0));
    const std::string name = "bench-" + std::to_string(size);
    std::atomic<bool> quit = false;
    std::promise<bool> ready;
    std::thread receiver([&] {
        RunLoop& loop = RunLoop::current();
        auto port = LocalMessagePort::create(name, loop, RunLoopMode::Common,
                                             [](std::int32_t, std::span<const std::uint8_t> data) {
                                                 return std::optional<MessageBytes>(MessageBytes(data.begin(), data.end()));
                                             });
        ready.set_value(port.ok());
        while (!quit)
            loop.runInMode(RunLoopMode::Default, 0.05);
    });
    if (!ready.get_future().get()) {
        state.SkipWithError("cannot create the port");
    } else {
        auto remote = RemoteMessagePort::open(name);
        MessageBytes payload(size, 0x5A), reply;
        for (auto _ : state) {
            if (!remote || (*remote)->send(1, payload, 5, 5, &reply) != kMessagePortSuccess) {
                state.SkipWithError("send failed");
                break;
            }
            benchmark::DoNotOptimize(reply.data());
        }
        state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size) * 2);
    }
    quit = true;
    receiver.join();
}

} // namespace

BENCHMARK(BM_RawSocketPingPong)->Arg(64)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_MessagePortRoundTrip)->Arg(64)->Arg(1 << 20)->UseRealTime();
BENCHMARK_MAIN();
