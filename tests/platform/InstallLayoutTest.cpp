/*
 * Checks where an installation puts its items and which home folders may receive one. A table of
 * rows, looked up by item, gives the place inside the bundle, the destination and the login item;
 * helper functions join a row with the bundle path or with the data folder. The destinations
 * depend on environment variables, so the tests set those before asking for paths. An unsuitable
 * home is reported as a reason text, and no reason means it can be used.
 */
#include "platform/bundle/InstallLayout.h"

#include "platform/bundle/Paths.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::InstallItem;
using platform::layoutItem;
using tests::ScopedEnv;

TEST(InstallLayout, EachItemGoesFromItsBundleFolderToItsDestination)
{
    // The variables are set before the table below is built, because its Support row asks for
    // applicationSupport() at that moment and must see the same environment as installedPath()
    // does later.
    ScopedEnv data("XDG_DATA_HOME", "/d");
    ScopedEnv config("XDG_CONFIG_HOME", "/c");
    const std::string app = "/x/VYR-7100 Ethernet.app";
    struct Case {
        InstallItem item;
        std::string bundled, installed, loginItem;
    } cases[] = {
        { InstallItem::Driver, app + "/Contents/Helpers/VYR7kEtherMidiDriver.plugin",
          "/d/vyr7k/midi-drivers/VYR7kEtherMidiDriver.plugin", "" },
        { InstallItem::Support, app + "/Contents/Resources/Helpers/Quarnell", platform::paths::applicationSupport(), "" },
        { InstallItem::Assistant, app + "/Contents/Library/LoginItems/VYR7kBackground.app", "",
          "com.quarnell.VYR7kBackground" },
        { InstallItem::MidiServer, app + "/Contents/Library/LoginItems/vyr7k-midiserver.app", "",
          "com.quarnell.vyr7k-midiserver" },
        { InstallItem::Uninstaller, app + "/Contents/Helpers/VYR-7100 Ethernet uninstaller.app",
          "/d/vyr7k/applications/VYR-7100 Ethernet uninstaller.app", "" },
        { InstallItem::ApplicationFolder, "", "/d/vyr7k/applications/VYR-7100 Ethernet Software", "" },
    };
    // Comparing the sizes makes a row added to the layout fail here until it gets a case, rather
    // than go unchecked by the loop.
    ASSERT_EQ(platform::installLayout().size(), std::size(cases)) << "one row per item";
    for (const Case& c : cases) {
        const auto& row = layoutItem(c.item);
        EXPECT_EQ(row.item, c.item);
        EXPECT_EQ(platform::bundledPath(app, row), c.bundled) << row.name;
        EXPECT_EQ(platform::installedPath(row), c.installed) << row.name;
        EXPECT_EQ(row.loginItem, c.loginItem) << row.name;
    }
    EXPECT_EQ(platform::uninstallerLauncherPath(), "/d/applications/vyr7100-uninstaller.desktop");
}

TEST(InstallLayout, AGivenNameStaysInsideTheItemsFolders)
{
    const auto& driver = layoutItem(InstallItem::Driver);
    EXPECT_EQ(platform::bundledPath("/x.app", driver, "Other.plugin"), "/x.app/Contents/Helpers/Other.plugin");
    // A name has to be one plain path component. Even "a/b", which would stay below the folder, is
    // refused, and the refusal is an empty path from both functions.
    for (const char* name : { "..", "../../escape", "a/b", "." }) {
        EXPECT_EQ(platform::bundledPath("/x.app", driver, name), "") << name;
        EXPECT_EQ(platform::installedPath(driver, name), "") << name;
    }
}

TEST(InstallLayout, AHomeTakesAnInstallationOnlyWhenAbsoluteOwnAndNotTheRoot)
{
    // The folder is created by the test process itself, so it exists and belongs to the user who
    // runs the test.
    const std::string own = tests::TestEnvironment::root() + "/usable-home";
    fs::create_directories(own);
    struct Case {
        const char* home;
        bool usable;
    } cases[] = {
        { own.c_str(), true },
        { "/", false },
        { "//", false },
        { "relative/home", false },
        { "/no/such/home", false },
    };
    for (const Case& c : cases) {
        ScopedEnv home("HOME", c.home);
        // The function returns a reason when the home is refused, hence the negation before
        // comparing with usable.
        EXPECT_EQ(!platform::paths::unusableHomeReason(), c.usable) << '"' << c.home << '"';
    }

    // The XDG folders fall back to the home folder when relative.
    ScopedEnv home("HOME", own.c_str());
    // HOME is usable at this point, so a reason returned here could only come from the relative
    // variable.
    ScopedEnv data("XDG_DATA_HOME", "relative");
    EXPECT_FALSE(platform::paths::unusableHomeReason()) << "a relative XDG variable is not used";
}

TEST(InstallLayout, AnotherUsersHomeTakesNoInstallation)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    const std::string theirs = tests::TestEnvironment::root() + "/their-home";
    fs::create_directories(theirs);
    // If the change of owner failed, the folder would still be the test's own and the check below
    // would prove nothing, so the test stops here.
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    ScopedEnv home("HOME", theirs.c_str());
    auto reason = platform::paths::unusableHomeReason();
    ASSERT_TRUE(reason);
    EXPECT_NE(reason->find("another user"), std::string::npos) << *reason;
}

} // namespace
