#include "tests/support/JackServer.h"

#include "tests/support/TestEnvironment.h"

#include <jack/jack.h>

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace tests {

namespace {

constexpr const char* kJackd = "/usr/bin/jackd";
constexpr double kPatience = 20.0; // seconds; only a broken machine waits this long

// JACK allows eight servers on a machine, and a server that dies without
// unregistering keeps its entry until a server of the same name starts. So
// test processes that run servers take one of a few machine-wide slots
// (parallel runs of this tree and others on the machine wait their turn),
// and name their servers after the slot from a short cycle: the names in
// use never pass JACK's limit, and a stale entry is taken over by name.
constexpr int kSlots = 2;
constexpr int kNamesPerSlot = 4;
constexpr double kSlotPatience = 300.0;

std::optional<int> trySlots()
{
    for (int i = 0; i < kSlots; ++i) {
        const std::string path = "/tmp/vyr7k-jack-test-slot-" + std::to_string(i) + ".lock";
        const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return i; // held, with the descriptor left open, until the process ends
        ::close(fd);
    }
    return std::nullopt;
}

// This process's slot, taken on first use and kept for its life.
std::optional<int> machineSlot()
{
    static const std::optional<int> slot = [] {
        std::optional<int> taken;
        waitUntil([&] { return (taken = trySlots()).has_value(); }, kSlotPatience);
        return taken;
    }();
    return slot;
}

void quiet(const char*) {}

// The server's port list from a process of its own (vyr7k-test-jack-ports,
// which never hangs on closing its client); nothing when no client can
// attach to it.
std::optional<std::vector<std::string>> listPorts(const std::string& name)
{
    ChildProcess list({ binDir() + "/vyr7k-test-jack-ports", name });
    if (list.waitForExit(kPatience) != 0)
        return std::nullopt;
    list.waitForLine([](const std::string&) { return false; }, kPatience); // to the end of its output
    return list.lines();
}

// True once a client can attach to the server `name`.
bool accepts(const std::string& name) { return listPorts(name).has_value(); }

} // namespace

std::string JackServer::uniqueName()
{
    static int next = 0;
    const std::optional<int> slot = machineSlot();
    return "vyr7k-test-" + (slot ? std::to_string(*slot) : "none") + "-" + std::to_string(next++ % kNamesPerSlot);
}

bool JackServer::installed() { return access(kJackd, X_OK) == 0; }

std::string JackServer::skipReason()
{
    return installed() ? "jackd did not come up" : std::string(kJackd) + " is missing (scripts/setup installs jackd2)";
}

JackServer::JackServer(std::string name) : name_(std::move(name))
{
    if (!installed() || !machineSlot())
        return;
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    // Synchronous, with a long client timeout: on a busy machine a cycle
    // takes longer instead of skipping a late client, which would lose what
    // its peers wrote for it. Through the shell only to silence the server's
    // chatter; exec keeps the pid, and setpriv stops the server cleanly
    // should the test process die first.
    process_ = std::make_unique<ChildProcess>(std::vector<std::string> {
        "/bin/sh", "-c",
        "exec setpriv --pdeathsig TERM \"$0\" --no-realtime --sync --timeout 5000 --port-max 64 -n \"$1\""
        " -d dummy -r \"$2\" -p \"$3\" >/dev/null 2>&1",
        kJackd, name_, std::to_string(kSampleRate), std::to_string(kPeriodFrames) });
    started_ = waitUntil([&] { return process_->waitForExit(0).has_value() || accepts(name_); }, kPatience)
               && !process_->waitForExit(0);
    if (!started_)
        stop();
}

JackServer::~JackServer() { stop(); }

std::vector<std::string> JackServer::ports(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const std::string& line : listPorts(name_).value_or(std::vector<std::string> {}))
        if (line.starts_with(prefix))
            out.push_back(line);
    std::sort(out.begin(), out.end());
    return out;
}

void JackServer::stop()
{
    process_.reset(); // SIGTERM, so that the server unregisters; waits for the exit
    started_ = false;
}

} // namespace tests
