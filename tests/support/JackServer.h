// JackServer: a JACK server of a test's own: the dummy backend at 48 kHz
// with 256 frames a period, no real-time scheduling, under a name that no
// other test process uses at the same time, so that runs never share one. The constructor starts
// it and waits, polling with a deadline, until a client can attach; the
// destructor (or stop()) ends it and waits until it is gone, so a new server
// may take the same name at once. Test processes on one machine share the
// few servers JACK allows: a process may have to wait its turn.
//
//   tests::JackServer jack;
//   if (!jack.started()) GTEST_SKIP() << tests::JackServer::skipReason();
//   ... JACK_DEFAULT_SERVER=jack.name() or --jack jack.name() ...
#pragma once

#include "tests/support/ChildProcess.h"

#include <memory>
#include <string>
#include <vector>

namespace tests {

class JackServer {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kPeriodFrames = 256;

    // A name that no server of another test process has, and none of this
    // process's among its last few.
    static std::string uniqueName();
    static bool installed();
    // Why started() is false: jackd missing, or it did not come up.
    static std::string skipReason();

    explicit JackServer(std::string name = uniqueName());
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool started() const { return started_; }
    const std::string& name() const { return name_; }
    // The server's ports whose names start with `prefix`, sorted, as a
    // client of another process sees them. libjack serves one server per
    // process: a test that looks at a second server looks through this.
    std::vector<std::string> ports(const std::string& prefix) const;
    void stop();

private:
    std::string name_;
    std::unique_ptr<ChildProcess> process_;
    bool started_ = false;
};

} // namespace tests
