// Round trip of a request with a reply of the same size through the message
// ports, against the same exchange over a bare Unix stream socket pair whose
// messages carry the same 4-byte length prefix as the ports' frames. The
// receiver runs on its own thread in both cases. Payloads: 64 bytes, 4 KiB
// and 1 MiB. Goal: a port round trip within twice the raw one;
// ports_ratio.py prints the ratios (scripts/bench runs it).
#include "platform/ipc/MessagePort.h"
#include "platform/runloop/RunLoop.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <future>
#include <string>
#include <sys/socket.h>
#include <sys/uio.h>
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

// One message as the ports frame it: a 4-byte length, then the payload,
// gathered into one write as the ports do.
bool writeMessage(int fd, const std::vector<std::uint8_t>& payload)
{
    std::uint8_t header[4];
    for (int i = 0; i < 4; ++i)
        header[i] = std::uint8_t(payload.size() >> (8 * i));
    iovec parts[2] = { { header, sizeof header }, { const_cast<std::uint8_t*>(payload.data()), payload.size() } };
    ssize_t w;
    do
        w = ::writev(fd, parts, 2);
    while (w < 0 && errno == EINTR);
    if (w < 0)
        return false;
    std::size_t done = std::size_t(w);
    if (done < sizeof header)
        return writeAll(fd, header + done, sizeof header - done) && writeAll(fd, payload.data(), payload.size());
    done -= sizeof header;
    return writeAll(fd, payload.data() + done, payload.size() - done);
}

// Reads one length-prefixed message into `payload` (sized to fit).
bool readMessage(int fd, std::vector<std::uint8_t>& payload)
{
    std::uint8_t header[4];
    if (!readAll(fd, header, sizeof header))
        return false;
    std::size_t length = std::size_t(header[0]) | std::size_t(header[1]) << 8 | std::size_t(header[2]) << 16
        | std::size_t(header[3]) << 24;
    payload.resize(length);
    return readAll(fd, payload.data(), length);
}

void BM_RawSocketPingPong(benchmark::State& state)
{
    const std::size_t size = std::size_t(state.range(0));
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        state.SkipWithError("socketpair");
        return;
    }
    std::thread echo([fd = fds[1]] {
        std::vector<std::uint8_t> buffer;
        while (readMessage(fd, buffer) && writeMessage(fd, buffer)) {
        }
    });
    std::vector<std::uint8_t> out(size, 0x5A), in;
    for (auto _ : state) {
        writeMessage(fds[0], out);
        readMessage(fds[0], in);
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

BENCHMARK(BM_RawSocketPingPong)->Arg(64)->Arg(4 << 10)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_MessagePortRoundTrip)->Arg(64)->Arg(4 << 10)->Arg(1 << 20)->UseRealTime();
BENCHMARK_MAIN();
