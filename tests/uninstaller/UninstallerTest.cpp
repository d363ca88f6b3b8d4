// The uninstaller's core on a hand-made installation in the test's own
// HOME and XDG folders: what it removes, what it leaves, how it reports.
#include "uninstaller/Uninstaller.h"

#include "platform/bundle/InstallLayout.h"
#include "platform/bundle/Paths.h"
#include "platform/login/LoginItems.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/IdleBundle.h"
#include "tests/support/RunLoopWait.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::InstallItem;
using platform::layoutItem;
using uninstaller::ItemReport;
using uninstaller::Outcome;
using uninstaller::Report;
using uninstaller::Uninstaller;

constexpr uid_t kOtherUid = 65534;

void writeFile(const std::string& path, const std::string& text = "x")
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

std::string driverPath() { return platform::installedPath(layoutItem(InstallItem::Driver)); }
std::string supportPath() { return platform::installedPath(layoutItem(InstallItem::Support)); }
std::string appFolderPath() { return platform::installedPath(layoutItem(InstallItem::ApplicationFolder)); }
std::string entryOf(std::string_view id) { return platform::login::autostartFilePath(id); }

using tests::isRunning;

// A login-item bundle of `identifier` running the idle test program,
// enabled (so it runs); returns its program's path.
std::string enableStandIn(std::string_view identifier)
{
    const std::string id(identifier);
    const std::string program = tests::makeIdleBundle(tests::TestEnvironment::root() + "/items/" + id + ".app", id);
    EXPECT_TRUE(platform::login::enableBundleAt(tests::TestEnvironment::root() + "/items/" + id + ".app"));
    return program;
}

// The driver, the support folder and the installed uninstaller, as the
// installer lays them.
void layOutInstallation()
{
    writeFile(driverPath() + "/Contents/Info.plist");
    writeFile(driverPath() + "/Contents/Linux/VYR7kEtherMidiDriver.so");
    writeFile(supportPath() + "/Library/commands.plist");
    writeFile(platform::installedPath(layoutItem(InstallItem::Uninstaller)) + "/Contents/Info.plist");
}

ItemReport removed(const std::string& path) { return { path, Outcome::Removed, {}, {} }; }
ItemReport notPresent(const std::string& path) { return { path, Outcome::NotPresent, {}, {} }; }

class UninstallerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_TRUE(platform::login::setEnabled(uninstaller::kBackgroundAppID, false));
        EXPECT_TRUE(platform::login::setEnabled(uninstaller::kMidiServerID, false));
    }
};

TEST_F(UninstallerTest, TextsAreTheProductsOwn)
{
    const struct {
        std::string actual;
        const char* expected;
    } cases[] = {
        { uninstaller::windowTitle(), "VYR-7100 Ethernet Uninstaller" },
        { uninstaller::questionMessage(true), "Uninstall VYR-7100 Ethernet Software components?\n\nClicking Uninstall "
                                              "will remove drivers and other support components." },
        { uninstaller::questionMessage(false),
          "Uninstall VYR-7100 Ethernet Software components?\n\nClicking Uninstall will remove drivers and other "
          "support components.\n\n(You must be running as Admin to delete the VYR-7100 Ethernet Software Folder)" },
        { uninstaller::checkBoxTitle(), "Remove VYR-7100 Ethernet Software Folder?" },
        { uninstaller::finishedMessage(Report { { removed("/a"), notPresent("/b") }, true }),
          "Finished!\n\nRemoved \"/a\"\nNot present: \"/b\"\n\nIf there are multiple user accounts on this Mac, "
          "please don't delete this uninstaller until the VYR-7100 Ethernet software has been uninstalled from all "
          "accounts." },
        { uninstaller::finishedMessage(Report { { { "/c", Outcome::Failed, "Cannot remove \"/c\": No way", {} } }, false }),
          "Finished!\n\nNot removed: Cannot remove \"/c\": No way\n\nIf there are multiple user accounts on this Mac, "
          "please don't delete this uninstaller or the VYR-7100 Ethernet Software Folder until the VYR-7100 Ethernet "
          "software has been uninstalled from all accounts." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST_F(UninstallerTest, ConstantsNameTheInstallLayoutsItems)
{
    EXPECT_EQ(uninstaller::kDriverName, layoutItem(InstallItem::Driver).name);
    EXPECT_EQ(uninstaller::kBackgroundAppID, layoutItem(InstallItem::Assistant).loginItem);
    EXPECT_EQ(uninstaller::kMidiServerID, layoutItem(InstallItem::MidiServer).loginItem);
    EXPECT_EQ(uninstaller::kAppFolderName, layoutItem(InstallItem::ApplicationFolder).name);
    EXPECT_EQ(supportPath(), platform::paths::applicationSupport());
}

TEST_F(UninstallerTest, RemovesEveryItemInOrderStopsTheLoginItemsAndASecondRunFindsNothing)
{
    layOutInstallation();
    const std::string assistant = enableStandIn(uninstaller::kBackgroundAppID);
    const std::string server = enableStandIn(uninstaller::kMidiServerID);
    ASSERT_TRUE(tests::waitUntil([&] { return isRunning(assistant) && isRunning(server); }));
    writeFile(platform::paths::dataHome() + "/unrelated.txt");
    writeFile(appFolderPath() + "/VYR-7100 Ethernet uninstaller.app/Contents/Info.plist");

    const Report first = Uninstaller().uninstall(false);
    const std::vector<ItemReport> expected { removed(entryOf(uninstaller::kBackgroundAppID)),
                                             removed(entryOf(uninstaller::kMidiServerID)), removed(driverPath()),
                                             removed(supportPath()) };
    EXPECT_EQ(first.items, expected);
    EXPECT_FALSE(first.removedAppFolder);
    EXPECT_EQ(uninstaller::exitStatus(first), 0);
    EXPECT_TRUE(tests::waitUntil([&] { return !isRunning(assistant) && !isRunning(server); }))
        << "turning the login items off stops both programs";
    for (const ItemReport& item : expected)
        EXPECT_FALSE(fs::exists(fs::symlink_status(item.path))) << item.path;
    EXPECT_TRUE(fs::exists(platform::paths::dataHome() + "/unrelated.txt")) << "a file beside the support folder stays";
    EXPECT_TRUE(fs::exists(platform::installedPath(layoutItem(InstallItem::Uninstaller)))) << "the uninstaller stays";
    EXPECT_TRUE(fs::exists(appFolderPath())) << "with the box off the application folder stays";
    EXPECT_NE(uninstaller::finishedMessage(first).find("or the VYR-7100 Ethernet Software Folder"), std::string::npos);

    const Report second = Uninstaller().uninstall(false);
    for (std::size_t i = 0; i < second.items.size(); ++i)
        EXPECT_EQ(second.items[i], notPresent(expected[i].path));
    EXPECT_EQ(second.items.size(), expected.size());
    EXPECT_EQ(uninstaller::exitStatus(second), 0);
}

TEST_F(UninstallerTest, LinksAreRemovedAsLinksAndTheirTargetsStay)
{
    const std::string outside = tests::TestEnvironment::root() + "/outside";
    writeFile(outside + "/folder/kept.txt");
    writeFile(outside + "/file.txt");
    fs::create_directories(fs::path(supportPath()).parent_path());
    fs::create_directory_symlink(outside + "/folder", supportPath());
    writeFile(driverPath() + "/Contents/Info.plist");
    fs::create_symlink(outside + "/file.txt", driverPath() + "/Contents/linked.txt");

    const Report report = Uninstaller().uninstall(false);
    EXPECT_EQ(uninstaller::exitStatus(report), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(supportPath())));
    EXPECT_FALSE(fs::exists(driverPath()));
    EXPECT_TRUE(fs::exists(outside + "/folder/kept.txt"));
    EXPECT_TRUE(fs::exists(outside + "/file.txt"));
}

TEST_F(UninstallerTest, AnUnusableHomeRemovesNothing)
{
    layOutInstallation();
    const std::string home = tests::TestEnvironment::root() + "/home";
    const std::string otherHome = tests::TestEnvironment::root() + "/other-home";
    fs::create_directories(otherHome);
    const bool root = getuid() == 0;
    if (root) {
        ASSERT_EQ(chown(otherHome.c_str(), kOtherUid, kOtherUid), 0);
    }
    for (const std::string& bad : { std::string("/"), std::string("relative/home"), otherHome }) {
        if (bad == otherHome && !root) {
            std::cout << "[ SKIPPED  ] a home of another uid needs root to make\n";
            continue;
        }
        tests::ScopedEnv env("HOME", bad.c_str());
        const Uninstaller core;
        ASSERT_TRUE(core.refusal()) << bad;
        EXPECT_TRUE(core.uninstall(true).items.empty()) << bad;
        EXPECT_TRUE(uninstaller::refusalMessage(*core.refusal()).starts_with("Cannot uninstall")) << bad;
    }
    EXPECT_TRUE(fs::exists(driverPath()));
    EXPECT_TRUE(fs::exists(supportPath()));
}

TEST_F(UninstallerTest, AnAdministratorRemovesTheApplicationFolderButTheRunningUninstaller)
{
    fs::create_directories(platform::paths::applicationsFolder());
    const std::string own = appFolderPath() + "/Tools/VYR-7100 Ethernet uninstaller.app";
    writeFile(own + "/Contents/Linux/vyr7100-uninstaller");
    writeFile(appFolderPath() + "/Tools/other.txt");
    writeFile(appFolderPath() + "/VYR-7100 Ethernet.app/Contents/Info.plist");

    const Uninstaller core(own);
    ASSERT_TRUE(core.runningAsAdmin());
    const Report report = core.uninstall(true);
    ASSERT_EQ(report.items.size(), 5u);
    EXPECT_EQ(report.items.back(), (ItemReport { appFolderPath(), Outcome::Removed, {}, own }));
    EXPECT_TRUE(report.removedAppFolder);
    EXPECT_TRUE(fs::exists(own + "/Contents/Linux/vyr7100-uninstaller"));
    EXPECT_FALSE(fs::exists(appFolderPath() + "/Tools/other.txt"));
    EXPECT_FALSE(fs::exists(appFolderPath() + "/VYR-7100 Ethernet.app"));
    EXPECT_TRUE(uninstaller::finishedMessage(report).ends_with("please don't delete this uninstaller until the "
                                                               "VYR-7100 Ethernet software has been uninstalled from "
                                                               "all accounts."));

    // Without a kept bundle inside, the folder goes whole.
    writeFile(appFolderPath() + "/x.txt");
    EXPECT_EQ(Uninstaller("/elsewhere.app").uninstall(true).items.back(), removed(appFolderPath()));
    EXPECT_FALSE(fs::exists(appFolderPath()));
}

// The core as another uid, which may not write into the application
// folder's parent nor into the driver's folder: the child reports its
// question and its finished message through a pipe, its exit status is the
// uninstaller's.
TEST_F(UninstallerTest, AnUnprivilegedUserSeesTheSuffixAndAnItemThatCannotGoFails)
{
    if (getuid() != 0)
        GTEST_SKIP() << "running the core as another uid needs root";
    char pattern[] = "/tmp/vyr7k-uninstaller-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string top = pattern;
    chmod(top.c_str(), 0711);
    const std::string home = top + "/home";
    const std::string data = home + "/.local/share";
    fs::create_directories(data + "/vyr7k/applications");
    fs::create_directories(data + "/vyr7k/midi-drivers/" + std::string(uninstaller::kDriverName));
    fs::create_directories(data + "/Quarnell");
    for (const std::string& path : { home, home + "/.local", data, data + "/vyr7k", data + "/vyr7k/midi-drivers",
                                     data + "/vyr7k/midi-drivers/" + std::string(uninstaller::kDriverName),
                                     data + "/Quarnell" })
        ASSERT_EQ(chown(path.c_str(), kOtherUid, kOtherUid), 0) << path;
    chmod((data + "/vyr7k/midi-drivers").c_str(), 0555);

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        if (setgid(kOtherUid) != 0 || setuid(kOtherUid) != 0)
            _exit(100);
        const Uninstaller core;
        const Report report = core.uninstall(true);
        const std::string out = uninstaller::questionMessage(core.runningAsAdmin()) + "\n--\n"
            + uninstaller::finishedMessage(report);
        (void)!write(pipeEnds[1], out.data(), out.size());
        _exit(uninstaller::exitStatus(report));
    }
    close(pipeEnds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    chmod((data + "/vyr7k/midi-drivers").c_str(), 0755);
    fs::remove_all(top);

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;
    EXPECT_NE(out.find("(You must be running as Admin to delete the VYR-7100 Ethernet Software Folder)\n--\n"),
              std::string::npos) << out;
    EXPECT_NE(out.find("Not removed: Cannot remove \"" + data + "/vyr7k/midi-drivers/VYR7kEtherMidiDriver.plugin\""),
              std::string::npos) << out;
    EXPECT_NE(out.find("Permission denied"), std::string::npos) << out;
    EXPECT_NE(out.find("Removed \"" + data + "/Quarnell\""), std::string::npos) << out;
    EXPECT_EQ(out.find("vyr7k/applications/VYR-7100 Ethernet Software"), std::string::npos)
        << "without the right the application folder is no item: " << out;
}

} // namespace
