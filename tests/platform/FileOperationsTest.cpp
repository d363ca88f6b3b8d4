/*
 * Checks replacing and removing whole folder trees, with attention to links, failures and
 * leftovers. Each test builds small bundles with makeBundle, installs them with replaceItem and
 * reads the result back from disk. Both operations return an optional error, so a false result
 * means success. FailingCopier takes the place of the normal copier to break off a copy halfway.
 */
#include "platform/bundle/FileOperations.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using platform::files::FileCopier;
using platform::files::removeItem;
using platform::files::replaceItem;

class FileOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder carries the test's name, so the tests of this fixture do not meet each
        // other's files.
        root = tests::TestEnvironment::root() + "/files-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(root + "/installed");
    }

    // A plug-in shaped tree: a program, a resource, and a link inside.
    std::string makeBundle(const std::string& name, const std::string& version)
    {
        const std::string bundle = root + "/" + name;
        fs::create_directories(bundle + "/Contents/Linux");
        fs::create_directories(bundle + "/Contents/Resources");
        std::ofstream(bundle + "/Contents/Info.plist") << version;
        std::ofstream(bundle + "/Contents/Linux/prog") << "program " << version;
        fs::permissions(bundle + "/Contents/Linux/prog", fs::perms(0755));
        // The version is part of the file name, so a file surviving from the old tree would show
        // up beside the new one.
        std::ofstream(bundle + "/Contents/Resources/only-in-" + version) << version;
        // The target is relative to Contents, so the link still works after the tree is copied
        // elsewhere.
        fs::create_symlink("Linux/prog", bundle + "/Contents/Current");
        return bundle;
    }

    // Names in the destination folder that start with '.' (copies left behind).
    std::vector<std::string> hiddenLeftovers() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root + "/installed")) {
            if (e.path().filename().string().starts_with("."))
                names.push_back(e.path().filename().string());
        }
        return names;
    }

    std::string root;
};

// Fails the copy of the `failAt`-th file, after the earlier ones.
class FailingCopier final : public FileCopier {
public:
    explicit FailingCopier(int failAt) : failAt_(failAt) {}
    std::optional<platform::Error> copyFile(const std::string& from, const std::string& to) override
    {
        // Counts before comparing, so failAt 1 means the first file; the failed attempt is counted
        // too.
        if (++copied_ == failAt_)
            return platform::Error { "disk full while copying " + from };
        return FileCopier::copyFile(from, to);
    }
    int copied() const { return copied_; }

private:
    int failAt_;
    int copied_ = 0;
};

TEST_F(FileOperationsTest, ACopyReplacesTheOldItemWholeAndKeepsLinksAsLinks)
{
    const std::string destination = root + "/installed/X.plugin";
    // Nothing is at the destination yet, so this call also covers a first installation; the next
    // one covers the replacement.
    ASSERT_FALSE(replaceItem(makeBundle("old.plugin", "1.0"), destination));
    ASSERT_FALSE(replaceItem(makeBundle("new.plugin", "2.0"), destination));

    EXPECT_EQ(tests::readTextFile(destination + "/Contents/Info.plist"), "2.0");
    EXPECT_FALSE(fs::exists(destination + "/Contents/Resources/only-in-1.0")) << "nothing of the old item is left";
    EXPECT_TRUE(fs::exists(destination + "/Contents/Resources/only-in-2.0"));
    EXPECT_TRUE(fs::is_symlink(destination + "/Contents/Current"));
    // read_symlink returns the stored text, which shows that the target was kept relative and not
    // rewritten.
    EXPECT_EQ(fs::read_symlink(destination + "/Contents/Current"), "Linux/prog");
    EXPECT_EQ(fs::status(destination + "/Contents/Linux/prog").permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);
    EXPECT_TRUE(hiddenLeftovers().empty());
}

TEST_F(FileOperationsTest, AFailedCopyLeavesTheOldItemAsItWasAndNoCopyBehind)
{
    const std::string destination = root + "/installed/X.plugin";
    ASSERT_FALSE(replaceItem(makeBundle("old.plugin", "1.0"), destination));
    const std::string newer = makeBundle("new.plugin", "2.0");

    // The bundle has three regular files, so failing at the second leaves a partial copy that must
    // be cleared away.
    FailingCopier copier(2);
    auto failure = replaceItem(newer, destination, copier);
    ASSERT_TRUE(failure);
    // The copier's own error reaches the caller.
    EXPECT_NE(failure->message.find("disk full"), std::string::npos) << failure->message;
    EXPECT_EQ(tests::readTextFile(destination + "/Contents/Info.plist"), "1.0");
    EXPECT_EQ(tests::readTextFile(destination + "/Contents/Linux/prog"), "program 1.0");
    EXPECT_TRUE(hiddenLeftovers().empty());

    auto missing = replaceItem(root + "/no-such.plugin", destination);
    ASSERT_TRUE(missing);
    EXPECT_EQ(tests::readTextFile(destination + "/Contents/Info.plist"), "1.0") << "a missing source changes nothing";
}

TEST_F(FileOperationsTest, ALinkAtTheDestinationIsReplacedNeverFollowed)
{
    const std::string elsewhere = makeBundle("elsewhere.plugin", "0.1");
    const std::string destination = root + "/installed/X.plugin";
    // The destination is a link to a complete bundle, so writing through it would change files
    // outside the installed folder.
    fs::create_directory_symlink(elsewhere, destination);

    ASSERT_FALSE(replaceItem(makeBundle("new.plugin", "2.0"), destination));
    EXPECT_FALSE(fs::is_symlink(destination));
    EXPECT_EQ(tests::readTextFile(destination + "/Contents/Info.plist"), "2.0");
    EXPECT_EQ(tests::readTextFile(elsewhere + "/Contents/Info.plist"), "0.1") << "the link's target is untouched";
    EXPECT_TRUE(hiddenLeftovers().empty());
}

TEST_F(FileOperationsTest, RemovingTakesLinksThemselvesAndNeverWhatTheyPointTo)
{
    const std::string outside = makeBundle("outside.plugin", "0.1");
    const std::string tree = makeBundle("tree.plugin", "1.0");
    // Links are met in two ways: this one inside a tree being removed, and the next as the item
    // itself. Following either would delete files in outside.plugin.
    fs::create_directory_symlink(outside, tree + "/Contents/Outside");
    const std::string link = root + "/installed/Link.plugin";
    fs::create_directory_symlink(outside, link);

    EXPECT_FALSE(removeItem(link));
    // symlink_status looks at the link itself; a plain exists(link) would follow it and could not
    // tell a removed link from a dangling one.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_FALSE(removeItem(tree));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(outside + "/Contents/Info.plist")) << "what the links pointed to stays";
    EXPECT_FALSE(removeItem(root + "/never-there")) << "nothing there is nothing to do";
}

} // namespace
