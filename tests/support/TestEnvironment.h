// Per-process temporary HOME and XDG folders for tests.
#pragma once

#include <string>

namespace tests {

class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    // The root folder of this process's HOME and XDG folders.
    static const std::string& root();

private:
    std::string root_;
};

// Folder of the built programs (bin/) and of the source tree.
std::string buildDir();
std::string binDir();
std::string sourceDir();

} // namespace tests
