/*
 * Gives the test process a throwaway folder tree under /tmp, points its environment at it, and
 * undoes the tree when the environment object goes. The constructor also publishes the folder in a
 * file-level string, so root() is empty until a TestEnvironment has been made. Work queued with
 * atEnd() is run by the destructor before the folders are removed. sessionProcesses() recognises
 * this process's programs by the XDG_RUNTIME_DIR that the constructor set.
 */
#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tests {

namespace {

std::string gRoot;
std::vector<std::function<void()>> gAtEnd;

void makeFolder(const std::string& path, mode_t mode)
{
    std::filesystem::create_directories(path);
    // create_directories leaves permissions to the umask; chmod then sets exactly `mode` on the
    // last folder.
    chmod(path.c_str(), mode);
}

std::string envOr(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as missing.
    return v && *v ? v : fallback;
}

} // namespace

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name)
{
    if (const char* old = std::getenv(name)) {
        // Copied, because the setenv or unsetenv below may invalidate the pointer from getenv.
        old_ = old;
        wasSet_ = true;
    }
    value ? setenv(name, value, 1) : unsetenv(name);
}

ScopedEnv::~ScopedEnv() { wasSet_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

TestEnvironment::TestEnvironment()
{
    // A writable array, since mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/v7t-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    gRoot = root_;
    makeFolder(root_ + "/home", 0700);
    makeFolder(root_ + "/config", 0700);
    makeFolder(root_ + "/data", 0700);
    makeFolder(root_ + "/run", 0700);
    setenv("HOME", (root_ + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    // No test reaches a JACK server it did not start (tests::JackServer).
    setenv("JACK_DEFAULT_SERVER", ("vyr7k-no-server-" + std::to_string(getpid())).c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("VYR7K_DESKTOP");
}

TestEnvironment::~TestEnvironment()
{
    // Each item leaves the list before it runs, so work may itself call atEnd(); what it adds runs
    // next.
    while (!gAtEnd.empty()) {
        const std::function<void()> work = std::move(gAtEnd.back());
        gAtEnd.pop_back();
        work();
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

const std::string& TestEnvironment::root() { return gRoot; }

void TestEnvironment::atEnd(std::function<void()> work) { gAtEnd.push_back(std::move(work)); }

std::vector<platform::process::ProcessInfo> sessionProcesses()
{
    const std::string mine = std::string("XDG_RUNTIME_DIR=") + envOr("XDG_RUNTIME_DIR", "");
    auto processes = platform::process::ownProcesses();
    std::erase_if(processes, [&](const auto& p) {
        // Shows the NUL-separated environment a process was started with, not its later setenv
        // calls. A file that cannot be read yields no entry, so that process is dropped.
        std::ifstream in("/proc/" + std::to_string(p.pid) + "/environ");
        for (std::string entry; std::getline(in, entry, '\0');) {
            if (entry == mine)
                return false;
        }
        return true;
    });
    return processes;
}

std::string buildDir() { return envOr("VYR7K_BUILD_DIR", "."); }
std::string binDir() { return buildDir() + "/bin"; }
std::string sourceDir() { return envOr("VYR7K_SOURCE_DIR", "."); }

} // namespace tests
