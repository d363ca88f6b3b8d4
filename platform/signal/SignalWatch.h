// SignalWatch: process signals (SIGTERM, SIGINT, ...) delivered as callbacks
// on a run loop, so that a program shuts down from its own loop instead of
// from a signal handler.
//
// The signals are blocked for the calling thread and read from a signalfd;
// make the watch on the main thread before any other thread exists, so that
// no thread receives them in the ordinary way. Destroying the watch restores
// the signal mask that was in force before.
#pragma once

#include "platform/base/Expected.h"

#include <functional>
#include <initializer_list>
#include <memory>

namespace platform {

class RunLoop;
enum class RunLoopMode;

class SignalWatch {
public:
    using Callback = std::function<void(int signalNumber)>;

    static Expected<std::unique_ptr<SignalWatch>> watch(RunLoop& loop, std::initializer_list<int> signals,
                                                        Callback onSignal);
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    struct Impl;

private:
    explicit SignalWatch(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
