// Per-process temporary HOME and XDG folders for tests, and a default JACK
// server name that no server has.
#pragma once

#include "platform/process/ProcessList.h"

#include <functional>
#include <string>
#include <vector>

namespace tests {

class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    // The root folder of this process's HOME and XDG folders.
    static const std::string& root();
    // Runs `work` when the test program ends, after the last test and while
    // the folders are still there; the last added runs first. For what a
    // test process makes once and keeps (the Qt application), so that it
    // goes before the program's static objects do.
    static void atEnd(std::function<void()> work);

private:
    std::string root_;
};

// Sets an environment variable (or unsets it, for a null value) for the
// lifetime of the object, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string old_;
    bool wasSet_ = false;
};

// The user's processes that run in this test process's session (its own
// runtime folder), so that a test never stops another test's programs.
std::vector<platform::process::ProcessInfo> sessionProcesses();

// Folder of the built programs (bin/) and of the source tree.
std::string buildDir();
std::string binDir();
std::string sourceDir();

} // namespace tests
