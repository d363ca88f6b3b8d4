// Stand-in application bundles whose program is the idle test program
// (vyr7k-test-idle), for tests of login items and of what starts and stops
// them, and a look at whether a program runs.
#pragma once

#include <string>

namespace tests {

// Makes the bundle `bundlePath` (X.app) with `identifier`, the executable
// Contents/Linux/helper and, when given, `name` as its CFBundleName;
// returns the canonical path of its executable.
std::string makeIdleBundle(const std::string& bundlePath, const std::string& identifier, const std::string& name = {});

// Whether a process runs the program `path` (zombies have no program).
bool isRunning(const std::string& path);
// Ends (SIGKILL) the processes of `path` that a failed test left behind.
void killRunning(const std::string& path);

} // namespace tests
