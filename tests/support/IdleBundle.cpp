/*
 * Builds a minimal application bundle around a copied test program and finds processes through
 * /proc. makeIdleBundle() returns the resolved path of the executable, and isRunning() and
 * killRunning() need that form, because they compare it as text with each process's exe link.
 */
#include "tests/support/IdleBundle.h"

#include "platform/plist/PlistIO.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace tests {

namespace {

namespace fs = std::filesystem;

// The pids of the processes whose program is `path`.
template <class Visit>
void forEachRunning(const std::string& path, Visit visit)
{
    for (const auto& e : fs::directory_iterator("/proc")) {
        // With an error code, an entry without a readable exe link yields an empty path instead of
        // throwing, and so is passed over.
        std::error_code ec;
        if (fs::read_symlink(e.path() / "exe", ec) == path)
            visit(static_cast<pid_t>(std::stoi(e.path().filename().string())));
    }
}

} // namespace

std::string makeIdleBundle(const std::string& bundlePath, const std::string& identifier, const std::string& name)
{
    // Creates Contents as well, which has to exist before Info.plist is written into it.
    fs::create_directories(bundlePath + "/Contents/Linux");
    platform::PlistDictionary info;
    info.set("CFBundleIdentifier", platform::Plist::string(identifier));
    info.set("CFBundleExecutable", platform::Plist::string("helper"));
    if (!name.empty())
        info.set("CFBundleName", platform::Plist::string(name));
    EXPECT_TRUE(platform::plist::writeFileAtomic(bundlePath + "/Contents/Info.plist", platform::Plist(info)));
    fs::copy_file(binDir() + "/vyr7k-test-idle", bundlePath + "/Contents/Linux/helper");
    return fs::canonical(bundlePath + "/Contents/Linux/helper");
}

bool isRunning(const std::string& path)
{
    bool running = false;
    forEachRunning(path, [&](pid_t) { running = true; });
    return running;
}

void killRunning(const std::string& path)
{
    // Sends the signal without waiting for the exits, so isRunning() may still return true just
    // afterwards.
    forEachRunning(path, [](pid_t pid) { kill(pid, SIGKILL); });
}

} // namespace tests
