/*
 * Exercises preference domains stored as files, largely across processes: forked children write,
 * read or die in the middle of a write, and the parent checks the files and values left behind.
 * After the fork a child's memory is its own, so it reports through its exit status or the signal
 * that ended it. The two tests on the shared domain name first write the values they check.
 */
#include "platform/prefs/Preferences.h"

#include "platform/plist/PlistIO.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::Plist;
using platform::PlistDictionary;
using platform::Preferences;

constexpr const char* kDomain = "com.example.prefs-test";

// Runs `body` in a child process and returns its wait status.
template <class F>
int inChild(F body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        // Ends the child without exit handlers or stdio flushing, so it neither repeats output
        // buffered by the parent nor goes on to the remaining tests.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

mode_t modeOf(const std::string& path)
{
    // Zeroed, so if stat fails the result is 0 and the comparison with 0600 or 0700 fails.
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(Preferences, WrittenByOneProcessReadByAnother)
{
    const int status = inChild([] {
        // A failed gtest check in the child would not reach the parent, so failure becomes exit
        // code 1.
        if (!Preferences::setValue("address", Plist::string("127.0.0.1"), kDomain)
            || !Preferences::setValue("port", Plist::integer(23), kDomain))
            _exit(1);
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(*Preferences::copyValue("address", kDomain)->asString(), "127.0.0.1");
    EXPECT_EQ(Preferences::readDomain(kDomain).number<int>("port"), 23);
    EXPECT_EQ(modeOf(Preferences::pathForDomain(kDomain)), 0600u);
    EXPECT_EQ(modeOf(Preferences::folder()), 0700u);

    // The other way round, and every read sees the latest file.
    ASSERT_TRUE(Preferences::setValue("port", Plist::integer(4000), kDomain));
    const int readStatus = inChild([] { _exit(Preferences::readDomain(kDomain).number<int>("port") == 4000 ? 0 : 1); });
    EXPECT_TRUE(WIFEXITED(readStatus) && WEXITSTATUS(readStatus) == 0);

    // No value means removal of this key alone; address stays.
    ASSERT_TRUE(Preferences::setValue("port", std::nullopt, kDomain));
    EXPECT_FALSE(Preferences::copyValue("port", kDomain));
    EXPECT_TRUE(Preferences::copyValue("address", kDomain));
}

TEST(Preferences, CrashDuringWriteLeavesTheOldFileIntact)
{
    PlistDictionary old;
    old.set("QNLModelData", Plist::string("old"));
    ASSERT_TRUE(Preferences::writeDomain(kDomain, old));

    // The child is killed by SIGXFSZ in the middle of writing a value larger
    // than its file-size limit: before the rename, as a crash would be.
    const int status = inChild([] {
        // 4096 bytes against a value of 1 << 20 = 1048576 bytes. Crossing the limit raises
        // SIGXFSZ, which by default kills the process. Set in the child, the limit leaves the
        // parent's own untouched.
        rlimit limit { 4096, 4096 };
        setrlimit(RLIMIT_FSIZE, &limit);
        // The default action of SIGXFSZ also dumps core, which this turns off.
        rlimit noCore { 0, 0 };
        setrlimit(RLIMIT_CORE, &noCore);
        PlistDictionary big;
        big.set("QNLModelData", Plist::string(std::string(1 << 20, 'x')));
        (void)Preferences::writeDomain(kDomain, big);
        // Reached only if the write was not cut off; a normal exit then fails the WIFSIGNALED
        // check.
        _exit(3);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write was expected to be cut off";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    EXPECT_EQ(*Preferences::readDomain(kDomain).string("QNLModelData"), "old");
    // The next write still succeeds beside the abandoned temporary file.
    old.set("QNLModelData", Plist::string("new"));
    ASSERT_TRUE(Preferences::writeDomain(kDomain, old));
    EXPECT_EQ(*Preferences::readDomain(kDomain).string("QNLModelData"), "new");
    // ...and removes it, as its writer no longer runs.
    std::vector<std::string> files;
    DIR* dir = opendir(Preferences::folder().c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* e = readdir(dir)) {
        if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..")
            files.push_back(e->d_name);
    }
    closedir(dir);
    // Compares the whole folder, so a file left there for another domain would fail this too.
    EXPECT_EQ(files, std::vector<std::string> { std::string(kDomain) + ".plist" });
}

TEST(Preferences, UnsafeDomainNamesAreRefused)
{
    // The domain becomes part of a file name, and ../escape would lead out of the folder. Refusal
    // shows as an empty path, false or an empty dictionary, depending on the call.
    for (const char* domain : { "", ".", "..", "../escape", "a/b" }) {
        EXPECT_EQ(Preferences::pathForDomain(domain), "") << domain;
        EXPECT_FALSE(Preferences::setValue("k", Plist::integer(1), domain)) << domain;
        EXPECT_TRUE(Preferences::readDomain(domain).empty()) << domain;
    }
}

TEST(Preferences, MissingOrBrokenFileReadsEmpty)
{
    EXPECT_TRUE(Preferences::readDomain("com.example.absent").empty());
    // Creates the file first, so that fopen below has an existing folder to write into.
    ASSERT_TRUE(Preferences::writeDomain("com.example.broken", {}));
    FILE* f = fopen(Preferences::pathForDomain("com.example.broken").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("<plist><dict><key>a</key>", f);
    // Closing flushes the text; until then the file could still be empty, and the read would not
    // meet the broken document.
    fclose(f);
    EXPECT_TRUE(Preferences::readDomain("com.example.broken").empty());
}

} // namespace
