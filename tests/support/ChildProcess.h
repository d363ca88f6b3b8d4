// ChildProcess: a program started by a black-box test, with its standard
// output read line by line and its standard input writable. Waits take a
// deadline and poll; nothing sleeps for a fixed time. The destructor stops
// the program (SIGTERM, then SIGKILL) if it still runs. Conditions on the
// program's effects are waited for with tests::waitUntil (RunLoopWait.h).
#pragma once

#include "tests/support/RunLoopWait.h"

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tests {

class ChildProcess {
public:
    // argv[0] is the program's path; `environment` adds NAME=VALUE entries.
    explicit ChildProcess(std::vector<std::string> argv, std::vector<std::string> environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The first output line (after those already returned) that `match`
    // accepts, within `seconds`; lines passed over are kept in lines().
    std::optional<std::string> waitForLine(const std::function<bool(const std::string&)>& match,
                                           double seconds = 10.0);
    std::optional<std::string> waitForPrefix(const std::string& prefix, double seconds = 10.0);
    const std::vector<std::string>& lines() const { return lines_; }

    bool writeInput(const std::string& text);
    void closeInput();

    // The program's resident memory (VmRSS of /proc), 0 when unknown.
    std::size_t residentBytes() const;

    // Exit status (or 128 + signal) within `seconds`; nothing on timeout.
    std::optional<int> waitForExit(double seconds = 10.0);
    void terminate();

private:
    bool readSome(double seconds);

    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
    std::size_t nextLine_ = 0;
    std::optional<int> status_;
};

// Full text of a file ("" when it cannot be read).
std::string readTextFile(const std::string& path);

} // namespace tests
