// RunLoop: the per-thread event loop that every process runs on its main
// thread (in the MIDI server it is the driver I/O run loop).
//
// It serves timers and file-descriptor sources. Each timer or source is
// scheduled in one mode; the loop runs in one mode at a time and serves what
// is scheduled in that mode. Common sources run in the default and the modal
// mode; the private mode serves only what is scheduled in it (synchronous
// waits).
//
// Registrations are objects (Timer, FdWatch): destroying one unregisters it.
// A callback may invalidate or destroy its own registration or any other one
// safely; an invalidated timer or watch never fires again, not even later in
// the same pass.
//
// Time comes from platform::absoluteTime(). On a manual clock the loop never
// sleeps: runUntil(t) steps the clock to each due fire date in turn and fires
// it, polling descriptors without blocking.
//
// A host event loop (the editor's Qt loop) can serve a loop from outside:
// it watches hostDescriptors() and waits until nextFireDate() of the mode it
// serves, runs runOnce() when either is due, and looks again whenever the
// host-change callback says that they changed.
//
// Threading: a loop belongs to the thread that made it; only wakeUp() and
// stop() may be called from another thread or a signal handler.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

enum class RunLoopMode {
    Default,
    Common,  // for scheduling only: runs in Default and Modal
    Modal,   // modal windows of the editor
    Private, // synchronous waits
};

enum class RunResult {
    Finished,       // nothing scheduled in the mode
    Stopped,        // stop() was called
    TimedOut,       // the given time ran out
    HandledSource,  // returned after one source, as asked
};

class RunLoop;

// A descriptor that a pass waits on, and for what.
struct HostDescriptor {
    int fd = -1;
    bool read = false;
    bool write = false;

    bool operator==(const HostDescriptor&) const = default;
};

// A timer on a run loop. A repeating timer that is late skips to its next
// future slot (no burst of catch-up fires). A fire date in the past fires on
// the next pass. Destroying the object invalidates the timer.
class Timer {
public:
    using Callback = std::function<void()>;

    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void invalidate();
    bool isValid() const;

    double nextFireDate() const;
    void setNextFireDate(double date);
    double interval() const; // 0 for a one-shot timer

    struct State;

private:
    friend class RunLoop;
    explicit Timer(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

// A file-descriptor source. The read callback fires while the descriptor is
// readable; the write callback fires once after each requestWritable(), when
// the descriptor becomes writable. The watch does not own the descriptor.
// Destroying the object unregisters it.
class FdWatch {
public:
    using Callback = std::function<void()>;

    ~FdWatch();
    FdWatch(const FdWatch&) = delete;
    FdWatch& operator=(const FdWatch&) = delete;

    void invalidate();
    bool isValid() const;
    int fd() const;

    // One-shot: arms the write callback for the next time the fd is writable.
    void requestWritable();
    // Stops or resumes the read callback (a reader that is backed up).
    void setReadEnabled(bool enabled);

    struct State;

private:
    friend class RunLoop;
    explicit FdWatch(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

class RunLoop {
public:
    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The calling thread's loop, made on first use.
    static RunLoop& current();

    // interval 0 makes a one-shot timer; any positive interval repeats
    // (intervals as long as 1e11 s are fine).
    [[nodiscard]] std::unique_ptr<Timer> addTimer(double fireDate, double interval, Timer::Callback callback,
                                                  RunLoopMode mode = RunLoopMode::Default);

    // onReadable may be empty for a descriptor watched for writability only.
    [[nodiscard]] std::unique_ptr<FdWatch> watchFd(int fd, FdWatch::Callback onReadable, FdWatch::Callback onWritable,
                                                   RunLoopMode mode = RunLoopMode::Default);

    // Runs in `mode` for at most `seconds` (negative: no limit), returning
    // early after the first handled timer or source when asked.
    enum class ReturnAfterSource { No, Yes };
    RunResult runInMode(RunLoopMode mode, double seconds, ReturnAfterSource returnAfter = ReturnAfterSource::No);

    // Runs in the default mode until stop().
    void run();
    void stop();
    void wakeUp();

    // Manual clock only: fires everything due up to `t`, in fire-date order,
    // stepping the clock to each fire date and finally to `t`; descriptors are
    // polled without blocking after each step. Serves `mode`.
    void runUntil(double t, RunLoopMode mode = RunLoopMode::Default);
    // One pass that never moves a manual clock: waits at most `waitSeconds`
    // of real time for a descriptor (0: polls without waiting; less when a
    // timer is due sooner), serves what is ready, fires what is due now.
    void runOnce(RunLoopMode mode = RunLoopMode::Default, double waitSeconds = 0);

    bool isRunning() const;
    RunLoopMode currentMode() const;

    // What a pass in `mode` polls now, one entry per descriptor (the loop's
    // wake-up descriptor first), leaving out watches whose callback runs.
    std::vector<HostDescriptor> hostDescriptors(RunLoopMode mode) const;
    // The earliest fire date of the timers served in `mode`; infinity
    // without one.
    double nextFireDate(RunLoopMode mode) const;
    // Runs after every change that may move either of the above: a timer or
    // watch added, removed or rescheduled, a watch re-armed or paused. It
    // runs inside the change, so it may only note that a look is due. One
    // callback per loop; an empty one removes it.
    void setHostChangeCallback(std::function<void()> onChange);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
