// Round trips of the driver's requests to VYR7kBackground, which answers
// them from a vyr7k-fakedesk holding 5,000 elements in 20 windows: an
// element position searched afresh (the cache emptied first) and cached,
// and the shuttle's target-window request, beside a bare message-port
// round trip to vyr7k-port. Goal: well inside the driver's receive
// timeouts (0.5 s for element requests, 0.1 s for target windows). A search
// costs one fake-desktop round trip per element, so the uncached figure is
// mostly the fake desktop's; the driver sends QPth ahead of time so that the
// time-critical request finds the path cached.
//
// The programs are the ones built beside this one; they run in a private
// runtime folder and are stopped at exit.
#include "platform/ipc/MessagePort.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::MessageBytes;
using platform::RemoteMessagePort;

constexpr int kWindows = 20;
constexpr int kGroups = 5;
constexpr int kButtons = 49; // per group: 20 * 5 * (1 + 49) = 5,000 elements

std::int32_t id(const char (&text)[5])
{
    return std::int32_t(std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16
                        | std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint8_t(text[3]));
}

MessageBytes u32(std::uint32_t v) { return { std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24) }; }

void append(MessageBytes& to, const MessageBytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }
void appendText(MessageBytes& to, const std::string& text)
{
    to.insert(to.end(), text.begin(), text.end());
    to.push_back(0);
}

// The last button of the last window: every other element comes first.
constexpr std::uint32_t kLastElement = (kWindows - 1) * 1000 + (kGroups - 1) * 100 + (kButtons - 1);

std::string fixture()
{
    std::string windows;
    for (int w = 0; w < kWindows; ++w) {
        const std::string title = w + 1 == kWindows ? "Canvas" : "Window " + std::to_string(w);
        windows += "<dict><key>AXTitle</key><string>" + title + "</string><key>AXPosition</key><string>{0, " + std::to_string(w)
            + "}</string><key>AXSize</key><string>{800, 600}</string><key>AXChildren</key><array>";
        for (int g = 0; g < kGroups; ++g) {
            windows += "<dict><key>AXRole</key><string>AXGroup</string><key>AXChildren</key><array>";
            for (int b = 0; b < kButtons; ++b)
                windows += "<dict><key>AXRole</key><string>AXButton</string><key>AXIdentifier</key><string>_NS:"
                    + std::to_string(w * 1000 + g * 100 + b) + "</string><key>AXPosition</key><string>{1, 2}</string></dict>";
            windows += "</array></dict>";
        }
        windows += "</array></dict>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Front</key><string>org.example.cut</string>"
           "<key>Applications</key><array><dict><key>BundleID</key><string>org.example.cut</string><key>Windows</key><array>"
        + windows + "</array></dict></array></dict></plist>";
}

// The shuttle procedure's targets; the canvas is the last window.
MessageBytes shuttleTargets()
{
    MessageBytes out = u32(4);
    const struct {
        const char* name;
        const char* alternate;
        std::uint32_t location;
    } targets[] = { { "Canvas", nullptr, 5 }, { "Timeline", "Canvas", 5 }, { "Viewer:", nullptr, 4 }, { "Log", nullptr, 4 } };
    for (const auto& t : targets) {
        appendText(out, t.name);
        for (std::uint32_t field : { 0u, 0u, 43u, t.location, 0u, t.alternate ? 1u : 0u })
            append(out, u32(field));
        if (t.alternate) {
            appendText(out, t.alternate);
            append(out, u32(0));
        }
    }
    return out;
}

// The programs of one run, stopped when it ends.
class Programs {
public:
    Programs()
    {
        char pattern[] = "/tmp/v7a-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        folder_ = pattern;
        setenv("XDG_RUNTIME_DIR", (folder_ + "/run").c_str(), 1);
        fs::create_directories(folder_ + "/run");
        fs::permissions(folder_ + "/run", fs::perms::owner_all);
        const std::string bin = fs::read_symlink("/proc/self/exe").parent_path();
        std::ofstream(folder_ + "/desk.plist") << fixture();
        const std::string socket = folder_ + "/desk.sock";
        start({ bin + "/vyr7k-fakedesk", "--socket", socket, "serve", folder_ + "/desk.plist" });
        waitFor([&] { return fs::exists(socket); });
        setenv("VYR7K_DESKTOP", ("fake:" + socket).c_str(), 1);
        start({ bin + "/VYR7kBackground" });
        start({ bin + "/vyr7k-port", "listen", "BenchPeer", "--answer", "Ping", "00000000" });
        assistant_ = open("VYR7kBackground");
        peer_ = open("BenchPeer");
    }
    ~Programs()
    {
        assistant_.reset();
        peer_.reset();
        for (pid_t pid : pids_) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (!folder_.empty())
            fs::remove_all(folder_);
    }

    RemoteMessagePort* assistant() { return assistant_.get(); }
    RemoteMessagePort* peer() { return peer_.get(); }

private:
    void start(const std::vector<std::string>& args)
    {
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // Quiet: vyr7k-port prints every message it receives.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0)
            pids_.push_back(pid);
        posix_spawn_file_actions_destroy(&quiet);
    }
    template <class Condition>
    static bool waitFor(Condition done)
    {
        for (int i = 0; i < 1000; ++i) {
            if (done())
                return true;
            usleep(10000);
        }
        return false;
    }
    std::unique_ptr<RemoteMessagePort> open(const char* name)
    {
        std::unique_ptr<RemoteMessagePort> port;
        waitFor([&] {
            auto opened = RemoteMessagePort::open(name);
            if (opened)
                port = std::move(opened.value());
            return port != nullptr;
        });
        return port;
    }

    std::string folder_;
    std::vector<pid_t> pids_;
    std::unique_ptr<RemoteMessagePort> assistant_;
    std::unique_ptr<RemoteMessagePort> peer_;
};

Programs& programs()
{
    static Programs p;
    return p;
}

// One request with its reply, failing the benchmark when none comes.
void roundTrip(benchmark::State& state, RemoteMessagePort* port, std::int32_t message, const MessageBytes& payload)
{
    MessageBytes reply;
    if (!port || port->send(message, payload, 1.0, 1.0, &reply) != 0 || reply.empty())
        state.SkipWithError("no reply");
}

void BM_BarePortRoundTrip(benchmark::State& state)
{
    for (auto _ : state)
        roundTrip(state, programs().peer(), id("Ping"), {});
}

void BM_ElementPositionUncached(benchmark::State& state)
{
    RemoteMessagePort* port = programs().assistant();
    for (auto _ : state) {
        if (port)
            (void)port->send(id("QXRs"), {}, 1.0, 0.0);
        roundTrip(state, port, id("QElP"), u32(kLastElement));
    }
}

void BM_ElementPositionCached(benchmark::State& state)
{
    RemoteMessagePort* port = programs().assistant();
    roundTrip(state, port, id("QElP"), u32(kLastElement)); // caches the path
    for (auto _ : state)
        roundTrip(state, port, id("QElP"), u32(kLastElement));
}

void BM_TargetWindow(benchmark::State& state)
{
    const MessageBytes targets = shuttleTargets();
    for (auto _ : state)
        roundTrip(state, programs().assistant(), id("QTWP"), targets);
}

} // namespace

BENCHMARK(BM_BarePortRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ElementPositionUncached)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElementPositionCached)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TargetWindow)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
