/*
 * Checks how folder locations are derived from the environment, which names may become part of a
 * path, and how folders are created with given permissions. The location tests only compare
 * strings, while the folder tests work on the real file system below the test root.
 */
#include "platform/bundle/Paths.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tests::ScopedEnv;

namespace paths = platform::paths;

TEST(Paths, FoldersFollowTheEnvironmentAtCallTime)
{
    // Each variable gets its own root, so a wrong prefix in a result shows which variable was
    // read. The inner block then changes some of them and expects new answers, so no result may be
    // cached between calls.
    ScopedEnv home("HOME", "/h");
    ScopedEnv config("XDG_CONFIG_HOME", "/c");
    ScopedEnv data("XDG_DATA_HOME", "/d");
    ScopedEnv cache("XDG_CACHE_HOME", "/k");
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/r");
    EXPECT_EQ(paths::home(), "/h");
    EXPECT_EQ(paths::cacheHome(), "/k");
    EXPECT_FALSE(paths::runtimeDirIsShared());
    EXPECT_EQ(paths::fallbackRuntimeDir(), "/k/vyr7k/runtime");
    EXPECT_EQ(paths::configHome(), "/c");
    EXPECT_EQ(paths::dataHome(), "/d");
    EXPECT_EQ(paths::runtimeDir(), "/r/vyr7k");
    EXPECT_EQ(paths::applicationSupport(), "/d/Quarnell");
    EXPECT_EQ(paths::midiDriversFolder(), "/d/vyr7k/midi-drivers");
    EXPECT_EQ(paths::applicationsFolder(), "/d/vyr7k/applications");
    EXPECT_EQ(paths::autostartFolder(), "/c/autostart");
    {
        // Unset or relative XDG variables fall back to the home folder.
        ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
        ScopedEnv relativeData("XDG_DATA_HOME", "relative");
        ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
        ScopedEnv noCache("XDG_CACHE_HOME", nullptr);
        EXPECT_EQ(paths::configHome(), "/h/.config");
        EXPECT_EQ(paths::cacheHome(), "/h/.cache");
        EXPECT_TRUE(paths::runtimeDirIsShared());
        EXPECT_EQ(paths::dataHome(), "/h/.local/share");
        // Without a runtime folder the path lies in /tmp, which users share, so the user id keeps
        // their folders apart.
        EXPECT_EQ(paths::runtimeDir(), "/tmp/vyr7k-" + std::to_string(getuid()));
    }
}

TEST(Paths, SafeComponents)
{
    // Only the exact names "." and ".." are special, so "..x" passes. For a refused name childPath
    // gives an empty string, and the two functions must agree.
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        { "com.quarnell.vyr7100-ethernet", true }, { "..x", true }, { "", false }, { ".", false },
        { "..", false }, { "a/b", false }, { "/abs", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paths::isSafeComponent(c.name), c.safe) << c.name;
        EXPECT_EQ(paths::childPath("/f", c.name).empty(), !c.safe) << c.name;
    }
    // The explicit length keeps the NUL inside the view; a plain literal would end at "a" and
    // pass.
    EXPECT_FALSE(paths::isSafeComponent(std::string_view("a\0b", 3)));
    EXPECT_EQ(paths::childPath("/f/", "x"), "/f/x");
}

mode_t modeOf(const std::string& path)
{
    // lstat reports on a link itself and not its target. Zero initialisation makes a missing path
    // read as mode 0.
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(Paths, MakeFoldersAndPrivateFolders)
{
    const std::string root = tests::TestEnvironment::root() + "/paths";
    ASSERT_TRUE(paths::makeFolders(root + "/a/b/c/", 0750));
    EXPECT_EQ(modeOf(root + "/a/b/c"), 0750u);
    EXPECT_TRUE(paths::makeFolders(root + "/a/b/c")); // already there

    ASSERT_TRUE(paths::makePrivateFolder(root + "/private/ports"));
    EXPECT_EQ(modeOf(root + "/private/ports"), 0700u);

    // Ours but open to others: the mode is put right.
    ASSERT_EQ(mkdir((root + "/open").c_str(), 0777), 0);
    // mkdir's mode is reduced by the umask, so chmod sets 0777 for certain.
    chmod((root + "/open").c_str(), 0777);
    ASSERT_TRUE(paths::makePrivateFolder(root + "/open"));
    EXPECT_EQ(modeOf(root + "/open"), 0700u);

    // A symbolic link in place of the folder is refused, even to a good folder.
    ASSERT_EQ(symlink((root + "/private/ports").c_str(), (root + "/link").c_str()), 0);
    EXPECT_FALSE(paths::makePrivateFolder(root + "/link"));

    // A file in the way is no folder.
    FILE* f = fopen((root + "/file").c_str(), "w");
    fclose(f);
    EXPECT_FALSE(paths::makePrivateFolder(root + "/file"));
    EXPECT_FALSE(paths::makeFolders(root + "/file/below"));
}

TEST(Paths, PrivateFolderOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a folder owned by another user";
    const std::string folder = tests::TestEnvironment::root() + "/theirs";
    // The mode is already 0700, which leaves the owner as the only ground for refusal.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(paths::makePrivateFolder(folder));
}

} // namespace
