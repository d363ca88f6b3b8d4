// XvfbServer: a private X server for tests that need a display. It picks a
// free display number itself (-displayfd), listens on no TCP port, and is
// stopped when the object goes. Tests pass display() to the code under test
// (or set DISPLAY for themselves only); the process's DISPLAY stays unset.
#pragma once

#include "tests/support/ChildProcess.h"

#include <memory>
#include <string>

namespace tests {

class XvfbServer {
public:
    XvfbServer();
    bool started() const { return !display_.empty(); }
    const std::string& display() const { return display_; } // ":N"

private:
    std::unique_ptr<ChildProcess> process_;
    std::string display_;
};

} // namespace tests
