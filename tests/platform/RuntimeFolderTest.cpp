/*
 * Checks where the private folder for message ports is made and when it is refused. It lies below
 * the session's runtime folder if there is one, otherwise below a shared name in /tmp, and below
 * the cache folder if that name is taken. Two tests work in this process. The third forks a child
 * for each case, because it needs a /tmp of its own, and the child reports its failure as text
 * through a pipe.
 */
#include "platform/ipc/RuntimeFolder.h"

#include "platform/bundle/Paths.h"
#include "platform/ipc/MessagePort.h"
#include "platform/log/Log.h"
#include "platform/runloop/RunLoop.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

using tests::ScopedEnv;

// lstat does not follow links, so a link to a private folder does not count as one. The mode must
// be exactly 0700 and the owner the effective user.
bool isPrivateFolder(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700
        && st.st_uid == geteuid();
}

// Runs `check` in a child process with a /tmp of its own (a new mount
// namespace), so that the shared runtime folder can be taken by "another
// user" without touching the machine's /tmp. `check` returns what went
// wrong, or "" when all held.
std::string inOwnTmp(const std::function<std::string()>& check)
{
    int out[2];
    if (pipe(out) != 0)
        return "pipe";
    // A failed expectation in the child would not reach the parent's test result, so the outcome
    // travels back as text.
    pid_t child = fork();
    if (child == 0) {
        ::close(out[0]);
        std::string failure;
        // The order matters. The mounts are made private after the new namespace exists and before
        // /tmp is covered, so the new mount does not spread to the machine's own. The chain stops
        // at the first failure, so without a namespace nothing is mounted.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0)
            failure = "cannot give the child a /tmp of its own";
        else
            failure = check();
        (void)!::write(out[1], failure.data(), failure.size());
        // Leaves without running exit handlers or static destructors, and keeps the child from
        // going on with the remaining tests.
        _exit(0);
    }
    ::close(out[1]);
    std::string failure;
    char buffer[512];
    // Reads to the end of file, which can come only because the parent has closed its own write
    // end above.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        failure.append(buffer, std::size_t(n));
    ::close(out[0]);
    int status = 0;
    // Waits after the pipe is drained: a child blocked on a full pipe would not exit.
    waitpid(child, &status, 0);
    // A child that crashed may have written nothing, and an empty text would pass as success.
    if (!WIFEXITED(status))
        failure += " (the child did not finish)";
    return failure;
}

} // namespace

TEST(RuntimeFolder, FoldersAreMadePrivateAndSubFoldersStayInside)
{
    auto folder = ipc::privateRuntimeFolder("ports");
    ASSERT_TRUE(folder.ok()) << folder.error();
    EXPECT_EQ(*folder, paths::runtimeDir() + "/ports");
    EXPECT_TRUE(isPrivateFolder(paths::runtimeDir()));
    EXPECT_TRUE(isPrivateFolder(*folder));
    // This name would lead out of the runtime folder.
    EXPECT_FALSE(ipc::privateRuntimeFolder("../ports").ok());
}

// The session's own runtime folder has no fallback: a link in place of ours
// is refused, not followed and not replaced.
TEST(RuntimeFolder, SessionFolderThatIsNotPrivateIsRefused)
{
    // XDG_RUNTIME_DIR must already be set here, since its value is used as a string without a
    // check.
    const std::string session = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/linked-session";
    ASSERT_TRUE(paths::makeFolders(session));
    // The link's target is itself a private folder, so the link is the only ground for refusing
    // it.
    ASSERT_TRUE(paths::makePrivateFolder(session + "/elsewhere"));
    ASSERT_EQ(symlink((session + "/elsewhere").c_str(), (session + "/vyr7k").c_str()), 0);
    ScopedEnv runtime("XDG_RUNTIME_DIR", session.c_str());
    auto folder = ipc::privateRuntimeFolder("ports");
    ASSERT_FALSE(folder.ok());
    EXPECT_NE(folder.error().find("not private"), std::string::npos) << folder.error();
}

// Without XDG_RUNTIME_DIR the folder is /tmp/vyr7k-<uid>. When another user
// holds that name, this user's programs meet below their cache folder
// instead, and say so once.
TEST(RuntimeFolder, SharedFolderTakenByAnotherUserGivesWayToOneInTheCacheFolder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root for a /tmp of its own and a folder owned by another user";
    constexpr uid_t kOther = 65534;
    // For user 0 this is /tmp/vyr7k-0, so the first case expects /tmp/vyr7k-0/ports.
    const std::string shared = "/tmp/vyr7k-" + std::to_string(getuid());
    const struct Case {
        const char* what;
        // Runs inside the child, after its empty /tmp is in place, so no case sees what another
        // one left behind.
        std::function<bool()> take; // what the other user did first
        bool fallsBack;
    } cases[] = {
        { "nobody took the name", [] { return true; }, false },
        { "another user's folder", [&] { return mkdir(shared.c_str(), 0777) == 0 && chown(shared.c_str(), kOther, kOther) == 0; }, true },
        { "a link to another user's folder",
          [&] {
              return mkdir("/tmp/theirs", 0777) == 0 && chown("/tmp/theirs", kOther, kOther) == 0
                  && symlink("/tmp/theirs", shared.c_str()) == 0;
          },
          true },
    };
    for (const auto& c : cases) {
        std::string failure = inOwnTmp([&]() -> std::string {
            ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
            if (!c.take())
                return "cannot take the shared name";
            // Capturing starts before the folder is asked for, so a message from that very call is
            // counted.
            log::ScopedCapture log;
            auto folder = ipc::privateRuntimeFolder("ports");
            const std::string expected = (c.fallsBack ? paths::fallbackRuntimeDir() : shared) + "/ports";
            if (!folder || *folder != expected)
                return "folder " + (folder ? *folder : folder.error()) + ", expected " + expected;
            if (!isPrivateFolder(*folder))
                return "not private: " + *folder;
            bool said = log.contains(shared + " is not private to this user");
            // Falling back must log exactly one line, and the normal case none.
            if (said != c.fallsBack || log.lines().size() != (c.fallsBack ? 1u : 0u))
                return "log lines: " + std::to_string(log.lines().size());
            // A port and its sender find each other by the same rule.
            RunLoop& loop = RunLoop::current();
            int received = 0;
            // The handler returns an empty optional, so there is no reply; the count shows the
            // arrival.
            auto port = LocalMessagePort::create("QNL_VYR7k", loop, RunLoopMode::Default,
                                                 [&](std::int32_t, std::span<const std::uint8_t>) {
                                                     ++received;
                                                     return std::optional<MessageBytes>();
                                                 });
            auto remote = RemoteMessagePort::open("QNL_VYR7k");
            if (!port || !remote)
                return "the port and its sender do not meet";
            if ((*remote)->send(1, MessageBytes { 7 }, 5, 0) != kMessagePortSuccess)
                return "send failed";
            // At most 1000 passes of up to 0.01 s, about ten seconds, ending at the first message.
            for (int pass = 0; pass < 1000 && received == 0; ++pass)
                loop.runInMode(RunLoopMode::Default, 0.01, RunLoop::ReturnAfterSource::Yes);
            if (received != 1)
                return "nothing arrived";
            // Counted again after the port and its sender were set up, to show that they did not
            // repeat the message.
            return log.lines().size() == (c.fallsBack ? 1u : 0u) ? "" : "logged more than once";
        });
        EXPECT_EQ(failure, "") << c.what;
    }
}
