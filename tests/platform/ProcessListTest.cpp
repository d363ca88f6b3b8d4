#include "platform/process/ProcessList.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

TEST(ProcessList, AProgramOfTheUserIsListedWithItsShortNameAndProgramAndNeverTheCallerItself)
{
    // A name longer than the kernel keeps, through a link: the program is
    // listed by its resolved path.
    const std::string link = tests::TestEnvironment::root() + "/vyr7k-idle-with-a-long-name";
    std::filesystem::create_symlink(tests::binDir() + "/vyr7k-test-idle", link);
    tests::ChildProcess idle({ link });
    ASSERT_TRUE(idle.started());

    const std::string shortName = std::string("vyr7k-idle-with-a-long-name").substr(0, platform::process::kShortNameLength);
    std::vector<platform::process::ProcessInfo> processes;
    auto found = processes.end();
    // Once the child has run the program (before, it is a copy of this one).
    ASSERT_TRUE(tests::waitUntil([&] {
        processes = platform::process::ownProcesses();
        found = std::find_if(processes.begin(), processes.end(), [&](const auto& p) { return p.pid == idle.pid(); });
        return found != processes.end() && found->shortName == shortName;
    }));
    EXPECT_EQ(found->executable, std::filesystem::canonical(tests::binDir() + "/vyr7k-test-idle").string());
    EXPECT_EQ(found->firstArgument, link);
    EXPECT_TRUE(std::none_of(processes.begin(), processes.end(), [](const auto& p) { return p.pid == getpid(); }));
}

} // namespace
