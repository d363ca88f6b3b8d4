#include "tests/support/JackServer.h"

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <unistd.h>

namespace tests {

namespace {

constexpr const char* kJackd = "/usr/bin/jackd";
constexpr double kPatience = 20.0; // seconds; only a broken machine waits this long

void quiet(const char*) {}

// True once a client can attach to the server `name`.
bool accepts(const std::string& name)
{
    jack_status_t status {};
    jack_client_t* probe = jack_client_open("vyr7k-probe", jack_options_t(JackNoStartServer | JackServerName), &status,
                                            name.c_str());
    if (!probe)
        return false;
    jack_client_close(probe);
    return true;
}

} // namespace

std::string JackServer::uniqueName()
{
    static std::atomic<int> counter { 0 };
    return "vyr7k-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

bool JackServer::installed() { return access(kJackd, X_OK) == 0; }

std::string JackServer::skipReason()
{
    return installed() ? "jackd did not come up" : std::string(kJackd) + " is missing (scripts/setup installs jackd2)";
}

JackServer::JackServer(std::string name) : name_(std::move(name))
{
    if (!installed())
        return;
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    // Through the shell only to silence its chatter; exec keeps the pid.
    process_ = std::make_unique<ChildProcess>(std::vector<std::string> {
        "/bin/sh", "-c", "exec \"$0\" --no-realtime --port-max 64 -n \"$1\" -d dummy -r \"$2\" -p \"$3\" >/dev/null 2>&1",
        kJackd, name_, std::to_string(kSampleRate), std::to_string(kPeriodFrames) });
    started_ = waitUntil([&] { return process_->waitForExit(0).has_value() || accepts(name_); }, kPatience)
               && !process_->waitForExit(0);
    if (!started_)
        process_.reset();
}

JackServer::~JackServer() { stop(); }

void JackServer::stop()
{
    process_.reset(); // SIGTERM, waits for the exit
    started_ = false;
}

} // namespace tests
