#include "platform/login/LoginItems.h"

#include "platform/plist/PlistIO.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace platform::login;

// Processes whose program is `path` (zombies have no program any more).
bool isRunning(const std::string& path)
{
    for (const auto& e : fs::directory_iterator("/proc")) {
        std::error_code ec;
        if (fs::read_symlink(e.path() / "exe", ec) == path)
            return true;
    }
    return false;
}

// A bundle X.app whose executable is the idle test program.
std::string makeBundle(const std::string& name, const std::string& identifier)
{
    std::string root = tests::TestEnvironment::root() + "/" + name + ".app";
    fs::create_directories(root + "/Contents/Linux");
    platform::PlistDictionary info;
    info.set("CFBundleIdentifier", platform::Plist::string(identifier));
    info.set("CFBundleExecutable", platform::Plist::string("helper"));
    info.set("CFBundleName", platform::Plist::string(name));
    EXPECT_TRUE(platform::plist::writeFileAtomic(root + "/Contents/Info.plist", platform::Plist(info)));
    fs::copy_file(tests::binDir() + "/vyr7k-test-idle", root + "/Contents/Linux/helper");
    return root;
}

TEST(LoginItems, EnableWritesAutostartAndStartsDisableRemovesAndStops)
{
    const std::string id = "com.example.helper";
    std::string bundle = makeBundle("Helper Agent", id);
    std::string exe = fs::canonical(bundle + "/Contents/Linux/helper");
    EXPECT_FALSE(isEnabled(id));

    ASSERT_TRUE(enableBundleAt(bundle));
    std::string file = autostartFilePath(id);
    EXPECT_EQ(file, tests::TestEnvironment::root() + "/config/autostart/" + id + ".desktop");
    std::string text = tests::readTextFile(file);
    EXPECT_NE(text.find("Exec=\"" + exe + "\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Name=Helper Agent\n"), std::string::npos) << text;
    EXPECT_TRUE(isEnabled(id));
    EXPECT_TRUE(tests::waitUntil([&] { return isRunning(exe); })) << "enabling starts the program now";

    // Enabling again (by identifier, the bundle is known now) starts no second copy.
    ASSERT_TRUE(setEnabled(id, true));

    ASSERT_TRUE(setEnabled(id, false));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(isEnabled(id));
    EXPECT_TRUE(tests::waitUntil([&] { return !isRunning(exe); })) << "disabling stops the running program";
    EXPECT_TRUE(setEnabled(id, false)) << "disabling what is not enabled is no failure";
}

TEST(LoginItems, RefusesIdentifiersThatAreNoFileNameAndUnknownBundles)
{
    for (const char* id : { "", "../escape", "a/b", "line\nbreak" }) {
        EXPECT_EQ(autostartFilePath(id), "") << id;
        EXPECT_FALSE(setEnabled(id, true)) << id;
        EXPECT_FALSE(isEnabled(id)) << id;
    }
    EXPECT_FALSE(setEnabled("com.example.nowhere", true)) << "no bundle has that identifier";
    EXPECT_FALSE(fs::exists(autostartFilePath("com.example.nowhere")));
}

} // namespace
