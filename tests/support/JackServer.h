// JackServer: a JACK server of a test's own: the dummy backend at 48 kHz
// with 256 frames a period, no real-time scheduling, under a name that no
// other test run uses, so that runs never share one. The constructor starts
// it and waits, polling with a deadline, until a client can attach; the
// destructor (or stop()) ends it and waits until it is gone, so a new server
// may take the same name at once.
//
//   tests::JackServer jack;
//   if (!jack.started()) GTEST_SKIP() << tests::JackServer::skipReason();
//   ... JACK_DEFAULT_SERVER=jack.name() or --jack jack.name() ...
#pragma once

#include "tests/support/ChildProcess.h"

#include <memory>
#include <string>

namespace tests {

class JackServer {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kPeriodFrames = 256;

    // A fresh server name for this process.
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
    void stop();

private:
    std::string name_;
    std::unique_ptr<ChildProcess> process_;
    bool started_ = false;
};

} // namespace tests
