// The run loop's engine: a table of timers ordered by (fire date, creation
// order) and a table of descriptor watches in creation order, served by one
// pass at a time.
//
// A pass polls the descriptors (with the wake-up eventfd among them), calls
// the callbacks of those that are ready, then fires every timer that was due
// when the timer step began, each at most once. Registrations are shared
// State objects: the loop holds one reference in its tables and takes another
// for the length of every callback, so a callback may invalidate or destroy
// any registration, its own included. A registration's callbacks are dropped
// when it is invalidated, but never while one of them is still running.
#include "platform/runloop/RunLoop.h"

#include "platform/clock/Clock.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace platform {

namespace detail {
class LoopEngine;
} // namespace detail

struct Timer::State {
    detail::LoopEngine* loop = nullptr; // null once invalid or the loop is gone
    Callback callback;
    double fireDate = 0;
    double interval = 0;     // 0: one-shot
    RunLoopMode mode = RunLoopMode::Default;
    std::uint64_t order = 0; // creation order: breaks ties between equal fire dates
    std::uint64_t lastPass = 0; // the timer step that last fired it
    int callouts = 0;        // > 0 while its callback runs
    bool valid = true;

    void dropCallbacks() { callback = nullptr; }
};

struct FdWatch::State {
    detail::LoopEngine* loop = nullptr;
    Callback onReadable;
    Callback onWritable;
    int fd = -1;
    RunLoopMode mode = RunLoopMode::Default;
    int callouts = 0;
    bool valid = true;
    bool readEnabled = true;
    bool writeRequested = false;

    void dropCallbacks()
    {
        onReadable = nullptr;
        onWritable = nullptr;
    }
};

namespace {

constexpr double kNoLimit = std::numeric_limits<double>::infinity();
// A poll never sleeps longer than this; the loop then looks again.
constexpr double kLongestSleep = 86400.0;

// Whether a registration scheduled in `scheduled` is served by a run in `running`.
bool serves(RunLoopMode running, RunLoopMode scheduled)
{
    if (scheduled == running)
        return true;
    return scheduled == RunLoopMode::Common && (running == RunLoopMode::Default || running == RunLoopMode::Modal);
}

// Marks a registration as inside one of its callbacks for the guard's
// lifetime. The caller holds a reference to the state, so the registration
// may be invalidated or destroyed meanwhile; its callbacks are dropped once
// no call of them is running any more.
template <typename S>
class CalloutGuard {
public:
    explicit CalloutGuard(S& state) : state_(state) { ++state_.callouts; }
    ~CalloutGuard()
    {
        if (--state_.callouts == 0 && !state_.valid)
            state_.dropCallbacks();
    }
    CalloutGuard(const CalloutGuard&) = delete;
    CalloutGuard& operator=(const CalloutGuard&) = delete;

private:
    S& state_;
};

// Takes a registration off its loop for good.
template <typename S>
void retire(S& state)
{
    state.valid = false;
    state.loop = nullptr;
    if (state.callouts == 0)
        state.dropCallbacks();
}

// The first slot of a repeating timer after `now`: a late timer skips the
// slots it missed instead of firing once for each.
double nextSlot(double fired, double interval, double now)
{
    double next = fired + interval;
    if (next > now)
        return next;
    next = fired + (std::floor((now - fired) / interval) + 1) * interval;
    if (next <= now)
        next = now + interval;
    if (next <= now) // interval below the resolution of `now`
        next = std::nextafter(now, kNoLimit);
    return next;
}

ManualClock* manualClock()
{
    Clock& clock = currentClock();
    return clock.isManual() ? dynamic_cast<ManualClock*>(&clock) : nullptr;
}

// Moves a manual clock forward (never back) to `t`.
void stepClockTo(ManualClock& clock, double t)
{
    if (t > clock.now() && t < kNoLimit)
        clock.set(t);
}

timespec toTimespec(double seconds)
{
    seconds = std::min(seconds, kLongestSleep);
    // Round up to the microsecond so that a wake-up is not just short of the
    // fire date it waits for.
    auto micros = static_cast<std::int64_t>(std::ceil(seconds * 1e6));
    timespec ts {};
    ts.tv_sec = static_cast<time_t>(micros / 1000000);
    ts.tv_nsec = static_cast<long>((micros % 1000000) * 1000);
    return ts;
}

} // namespace

namespace detail {

class LoopEngine {
public:
    LoopEngine();
    ~LoopEngine();
    LoopEngine(const LoopEngine&) = delete;
    LoopEngine& operator=(const LoopEngine&) = delete;

    std::shared_ptr<Timer::State> addTimer(double fireDate, double interval, Timer::Callback callback,
                                           RunLoopMode mode);
    void removeTimer(Timer::State& timer);
    void rescheduleTimer(Timer::State& timer, double date);

    std::shared_ptr<FdWatch::State> addWatch(int fd, FdWatch::Callback onReadable, FdWatch::Callback onWritable,
                                             RunLoopMode mode);
    void removeWatch(FdWatch::State& watch);

    RunResult run(RunLoopMode mode, double seconds, bool returnAfterSource);
    void runUntilStopped(RunLoopMode mode);
    void runUntil(double t, RunLoopMode mode);
    void runOnce(RunLoopMode mode, double waitSeconds);

    void stop();
    void wakeUp();
    bool isRunning() const { return depth_ > 0; }
    RunLoopMode currentMode() const { return mode_; }

    std::vector<HostDescriptor> hostDescriptors(RunLoopMode mode) const;
    double nextFireDate(RunLoopMode mode) const;
    void setHostChangeCallback(std::function<void()> onChange) { hostChanged_ = std::move(onChange); }
    void changed() const
    {
        if (hostChanged_)
            hostChanged_();
    }

private:
    using TimerKey = std::pair<double, std::uint64_t>; // fire date, creation order

    // Marks the loop as running in a mode for the length of one run call;
    // runs nest (a synchronous wait inside a callback).
    class ModeScope {
    public:
        ModeScope(LoopEngine& loop, RunLoopMode mode) : loop_(loop), saved_(loop.mode_)
        {
            loop_.mode_ = mode;
            ++loop_.depth_;
        }
        ~ModeScope()
        {
            --loop_.depth_;
            loop_.mode_ = saved_;
        }

    private:
        LoopEngine& loop_;
        RunLoopMode saved_;
    };

    RunResult runReal(RunLoopMode mode, double deadline, bool returnAfterSource);
    RunResult runManual(ManualClock& clock, RunLoopMode mode, double deadline, bool returnAfterSource);
    int pass(RunLoopMode mode, double timeoutSeconds);
    int dispatchDescriptors(RunLoopMode mode, double timeoutSeconds);
    int dispatchWatch(const std::shared_ptr<FdWatch::State>& watch, short revents);
    int fireDueTimers(RunLoopMode mode);
    std::shared_ptr<Timer::State> dueTimer(RunLoopMode mode, double now, std::uint64_t step) const;
    void rescheduleAfterFire(Timer::State& timer, double now);
    // The events a pass polls `watch` for (0: it is not polled).
    static short pollEvents(RunLoopMode mode, const FdWatch::State& watch);
    bool hasWork(RunLoopMode mode) const;
    bool takeStop();
    void drainWakeUps();

    std::map<TimerKey, std::shared_ptr<Timer::State>> timers_;
    std::vector<std::shared_ptr<FdWatch::State>> watches_;
    std::uint64_t timersMade_ = 0;
    std::uint64_t timerSteps_ = 0;
    int wakeFd_ = -1;
    std::atomic<bool> stopRequested_ {false};
    int depth_ = 0;
    RunLoopMode mode_ = RunLoopMode::Default;
    std::function<void()> hostChanged_;
};

static_assert(std::atomic<bool>::is_always_lock_free, "stop() must be usable from a signal handler");

LoopEngine::LoopEngine() : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

LoopEngine::~LoopEngine()
{
    for (auto& entry : timers_)
        retire(*entry.second);
    for (auto& watch : watches_)
        retire(*watch);
    if (wakeFd_ >= 0)
        close(wakeFd_);
}

std::shared_ptr<Timer::State> LoopEngine::addTimer(double fireDate, double interval, Timer::Callback callback,
                                                   RunLoopMode mode)
{
    auto timer = std::make_shared<Timer::State>();
    timer->loop = this;
    timer->callback = std::move(callback);
    timer->fireDate = std::isnan(fireDate) ? absoluteTime() : fireDate;
    timer->interval = (interval > 0 && std::isfinite(interval)) ? interval : 0;
    timer->mode = mode;
    timer->order = ++timersMade_;
    timers_.emplace(TimerKey {timer->fireDate, timer->order}, timer);
    changed();
    return timer;
}

void LoopEngine::removeTimer(Timer::State& timer)
{
    if (!timer.valid)
        return;
    timers_.erase(TimerKey {timer.fireDate, timer.order});
    retire(timer);
    changed();
}

void LoopEngine::rescheduleTimer(Timer::State& timer, double date)
{
    if (!timer.valid)
        return;
    auto node = timers_.extract(TimerKey {timer.fireDate, timer.order});
    timer.fireDate = std::isnan(date) ? absoluteTime() : date;
    node.key() = TimerKey {timer.fireDate, timer.order};
    timers_.insert(std::move(node));
    changed();
}

std::shared_ptr<FdWatch::State> LoopEngine::addWatch(int fd, FdWatch::Callback onReadable,
                                                     FdWatch::Callback onWritable, RunLoopMode mode)
{
    auto watch = std::make_shared<FdWatch::State>();
    watch->loop = this;
    watch->fd = fd;
    watch->onReadable = std::move(onReadable);
    watch->onWritable = std::move(onWritable);
    watch->mode = mode;
    watches_.push_back(watch);
    changed();
    return watch;
}

void LoopEngine::removeWatch(FdWatch::State& watch)
{
    if (!watch.valid)
        return;
    std::erase_if(watches_, [&](const auto& w) { return w.get() == &watch; });
    retire(watch);
    changed();
}

RunResult LoopEngine::run(RunLoopMode mode, double seconds, bool returnAfterSource)
{
    ModeScope scope(*this, mode);
    const double deadline = (seconds < 0 || std::isnan(seconds)) ? kNoLimit : absoluteTime() + seconds;
    if (ManualClock* clock = manualClock())
        return runManual(*clock, mode, deadline, returnAfterSource);
    return runReal(mode, deadline, returnAfterSource);
}

RunResult LoopEngine::runReal(RunLoopMode mode, double deadline, bool returnAfterSource)
{
    for (;;) {
        if (takeStop())
            return RunResult::Stopped;
        if (!hasWork(mode))
            return RunResult::Finished;
        const double wakeAt = std::min(nextFireDate(mode), deadline);
        const double timeout = wakeAt == kNoLimit ? -1.0 : std::max(0.0, wakeAt - absoluteTime());
        const int handled = pass(mode, timeout);
        if (returnAfterSource && handled > 0)
            return RunResult::HandledSource;
        if (absoluteTime() >= deadline)
            return takeStop() ? RunResult::Stopped : RunResult::TimedOut;
    }
}

// On the manual clock time moves only here: to each due fire date in turn,
// and at the end to the deadline. Without a deadline and with no timer left,
// only a descriptor can change anything, so the loop waits on them.
RunResult LoopEngine::runManual(ManualClock& clock, RunLoopMode mode, double deadline, bool returnAfterSource)
{
    for (;;) {
        if (takeStop())
            return RunResult::Stopped;
        if (!hasWork(mode))
            return RunResult::Finished;
        const int handled = pass(mode, 0);
        if (returnAfterSource && handled > 0)
            return RunResult::HandledSource;
        if (takeStop()) // before time moves on
            return RunResult::Stopped;
        const double next = nextFireDate(mode);
        if (next <= deadline && next < kNoLimit) {
            stepClockTo(clock, next);
            continue;
        }
        if (deadline < kNoLimit) {
            stepClockTo(clock, deadline);
            return RunResult::TimedOut;
        }
        if (pass(mode, -1.0) > 0 && returnAfterSource)
            return RunResult::HandledSource;
    }
}

void LoopEngine::runUntilStopped(RunLoopMode mode)
{
    while (run(mode, -1, false) != RunResult::Stopped) {
        // Nothing is scheduled: only a wake-up can change that, so wait for one
        // instead of spinning.
        ModeScope scope(*this, mode);
        pass(mode, -1.0);
    }
}

void LoopEngine::runUntil(double t, RunLoopMode mode)
{
    ManualClock* clock = manualClock();
    if (!clock) {
        run(mode, t - absoluteTime(), false);
        return;
    }
    ModeScope scope(*this, mode);
    for (;;) {
        pass(mode, 0);
        const double next = nextFireDate(mode);
        if (next > t)
            break;
        stepClockTo(*clock, next);
    }
    stepClockTo(*clock, t);
}

void LoopEngine::runOnce(RunLoopMode mode, double waitSeconds)
{
    ModeScope scope(*this, mode);
    // A timer that is due (or, on the real clock, comes due first) cuts the
    // wait short; on a manual clock no wait makes a timer due.
    const double untilTimer = nextFireDate(mode) - absoluteTime();
    double timeout = std::isnan(waitSeconds) ? 0.0 : std::max(0.0, waitSeconds);
    if (untilTimer <= 0)
        timeout = 0;
    else if (!manualClock())
        timeout = std::min(timeout, untilTimer);
    pass(mode, timeout);
}

void LoopEngine::stop()
{
    stopRequested_.store(true);
    wakeUp();
}

void LoopEngine::wakeUp()
{
    if (wakeFd_ < 0)
        return;
    const int savedErrno = errno; // may run in a signal handler
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wakeFd_, &one, sizeof one);
    errno = savedErrno;
}

// One pass: descriptors (waiting at most `timeoutSeconds`, negative: no
// limit), then due timers. Returns the number of callbacks made.
int LoopEngine::pass(RunLoopMode mode, double timeoutSeconds)
{
    const int handled = dispatchDescriptors(mode, timeoutSeconds);
    return handled + fireDueTimers(mode);
}

int LoopEngine::dispatchDescriptors(RunLoopMode mode, double timeoutSeconds)
{
    // Snapshot of what is polled: a callback may change the table meanwhile.
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<FdWatch::State>> polled;
    fds.push_back({wakeFd_, POLLIN, 0});
    for (const auto& watch : watches_) {
        const short events = pollEvents(mode, *watch);
        if (events == 0)
            continue;
        fds.push_back({watch->fd, events, 0});
        polled.push_back(watch);
    }
    timespec ts {};
    if (timeoutSeconds >= 0)
        ts = toTimespec(timeoutSeconds);
    const int ready = ppoll(fds.data(), fds.size(), timeoutSeconds >= 0 ? &ts : nullptr, nullptr);
    if (ready <= 0)
        return 0; // timed out, or interrupted by a signal
    if (fds[0].revents != 0)
        drainWakeUps();
    int handled = 0;
    for (std::size_t i = 0; i < polled.size(); ++i) {
        if (fds[i + 1].revents != 0)
            handled += dispatchWatch(polled[i], fds[i + 1].revents);
    }
    return handled;
}

int LoopEngine::dispatchWatch(const std::shared_ptr<FdWatch::State>& watch, short revents)
{
    if (revents & POLLNVAL) {
        // The descriptor was closed under the watch: stop serving it rather
        // than spin on it.
        removeWatch(*watch);
        return 0;
    }
    int handled = 0;
    if ((revents & (POLLIN | POLLHUP | POLLERR)) && watch->valid && watch->readEnabled && watch->onReadable) {
        CalloutGuard guard(*watch);
        watch->onReadable();
        ++handled;
    }
    if ((revents & (POLLOUT | POLLHUP | POLLERR)) && watch->valid && watch->writeRequested && watch->onWritable) {
        watch->writeRequested = false; // one-shot; the callback may ask again
        changed();
        CalloutGuard guard(*watch);
        watch->onWritable();
        ++handled;
    }
    return handled;
}

// Fires each timer that is due at the start of the step, in order of fire
// date and then creation, at most once per step: a timer that its own
// callback moves back to now fires on the next pass.
int LoopEngine::fireDueTimers(RunLoopMode mode)
{
    const double now = absoluteTime();
    const std::uint64_t step = ++timerSteps_;
    int fired = 0;
    while (auto timer = dueTimer(mode, now, step)) {
        timer->lastPass = step;
        CalloutGuard guard(*timer); // keeps the callback of a spent one-shot timer
        rescheduleAfterFire(*timer, now);
        timer->callback();
        ++fired;
    }
    return fired;
}

std::shared_ptr<Timer::State> LoopEngine::dueTimer(RunLoopMode mode, double now, std::uint64_t step) const
{
    for (const auto& [key, timer] : timers_) {
        if (key.first > now)
            break;
        if (serves(mode, timer->mode) && timer->lastPass != step && timer->callouts == 0)
            return timer;
    }
    return nullptr;
}

// Before the callback runs, so that the callback may still move or
// invalidate the timer: a one-shot timer is spent, a repeating one moves on.
void LoopEngine::rescheduleAfterFire(Timer::State& timer, double now)
{
    if (timer.interval == 0)
        removeTimer(timer);
    else
        rescheduleTimer(timer, nextSlot(timer.fireDate, timer.interval, now));
}

short LoopEngine::pollEvents(RunLoopMode mode, const FdWatch::State& watch)
{
    if (!serves(mode, watch.mode) || watch.callouts > 0)
        return 0; // a watch whose callback runs is not served again inside it
    short events = 0;
    if (watch.readEnabled && watch.onReadable)
        events |= POLLIN;
    if (watch.writeRequested && watch.onWritable)
        events |= POLLOUT;
    return events;
}

std::vector<HostDescriptor> LoopEngine::hostDescriptors(RunLoopMode mode) const
{
    std::vector<HostDescriptor> descriptors;
    if (wakeFd_ >= 0)
        descriptors.push_back({wakeFd_, true, false});
    for (const auto& watch : watches_) {
        const short events = pollEvents(mode, *watch);
        if (events == 0)
            continue;
        auto same = std::find_if(descriptors.begin(), descriptors.end(),
                                 [&](const HostDescriptor& d) { return d.fd == watch->fd; });
        if (same == descriptors.end())
            same = descriptors.insert(descriptors.end(), HostDescriptor {watch->fd, false, false});
        same->read = same->read || (events & POLLIN) != 0;
        same->write = same->write || (events & POLLOUT) != 0;
    }
    return descriptors;
}

double LoopEngine::nextFireDate(RunLoopMode mode) const
{
    for (const auto& [key, timer] : timers_) {
        if (serves(mode, timer->mode) && timer->callouts == 0)
            return key.first;
    }
    return kNoLimit;
}

bool LoopEngine::hasWork(RunLoopMode mode) const
{
    auto scheduledHere = [mode](const auto& state) { return serves(mode, state->mode); };
    return std::any_of(watches_.begin(), watches_.end(), scheduledHere)
        || std::any_of(timers_.begin(), timers_.end(), [&](const auto& entry) { return scheduledHere(entry.second); });
}

bool LoopEngine::takeStop()
{
    return stopRequested_.exchange(false);
}

void LoopEngine::drainWakeUps()
{
    std::uint64_t count = 0;
    while (read(wakeFd_, &count, sizeof count) > 0) {
    }
}

} // namespace detail

struct RunLoop::Impl : detail::LoopEngine {};

// ---- Timer

Timer::Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}

Timer::~Timer()
{
    invalidate();
}

void Timer::invalidate()
{
    if (state_->loop)
        state_->loop->removeTimer(*state_);
}

bool Timer::isValid() const
{
    return state_->valid;
}

double Timer::nextFireDate() const
{
    return state_->fireDate;
}

void Timer::setNextFireDate(double date)
{
    if (state_->loop)
        state_->loop->rescheduleTimer(*state_, date);
}

double Timer::interval() const
{
    return state_->interval;
}

// ---- FdWatch

FdWatch::FdWatch(std::shared_ptr<State> state) : state_(std::move(state)) {}

FdWatch::~FdWatch()
{
    invalidate();
}

void FdWatch::invalidate()
{
    if (state_->loop)
        state_->loop->removeWatch(*state_);
}

bool FdWatch::isValid() const
{
    return state_->valid;
}

int FdWatch::fd() const
{
    return state_->fd;
}

void FdWatch::requestWritable()
{
    if (!state_->valid || state_->writeRequested)
        return;
    state_->writeRequested = true;
    if (state_->loop)
        state_->loop->changed();
}

void FdWatch::setReadEnabled(bool enabled)
{
    if (state_->readEnabled == enabled)
        return;
    state_->readEnabled = enabled;
    if (state_->loop)
        state_->loop->changed();
}

// ---- RunLoop

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {}

RunLoop::~RunLoop() = default;

RunLoop& RunLoop::current()
{
    thread_local RunLoop loop;
    return loop;
}

std::unique_ptr<Timer> RunLoop::addTimer(double fireDate, double interval, Timer::Callback callback,
                                         RunLoopMode mode)
{
    return std::unique_ptr<Timer>(new Timer(impl_->addTimer(fireDate, interval, std::move(callback), mode)));
}

std::unique_ptr<FdWatch> RunLoop::watchFd(int fd, FdWatch::Callback onReadable, FdWatch::Callback onWritable,
                                          RunLoopMode mode)
{
    return std::unique_ptr<FdWatch>(
        new FdWatch(impl_->addWatch(fd, std::move(onReadable), std::move(onWritable), mode)));
}

RunResult RunLoop::runInMode(RunLoopMode mode, double seconds, ReturnAfterSource returnAfter)
{
    return impl_->run(mode, seconds, returnAfter == ReturnAfterSource::Yes);
}

void RunLoop::run()
{
    impl_->runUntilStopped(RunLoopMode::Default);
}

void RunLoop::stop()
{
    impl_->stop();
}

void RunLoop::wakeUp()
{
    impl_->wakeUp();
}

void RunLoop::runUntil(double t, RunLoopMode mode)
{
    impl_->runUntil(t, mode);
}

void RunLoop::runOnce(RunLoopMode mode, double waitSeconds)
{
    impl_->runOnce(mode, waitSeconds);
}

bool RunLoop::isRunning() const
{
    return impl_->isRunning();
}

RunLoopMode RunLoop::currentMode() const
{
    return impl_->currentMode();
}

std::vector<HostDescriptor> RunLoop::hostDescriptors(RunLoopMode mode) const
{
    return impl_->hostDescriptors(mode);
}

double RunLoop::nextFireDate(RunLoopMode mode) const
{
    return impl_->nextFireDate(mode);
}

void RunLoop::setHostChangeCallback(std::function<void()> onChange)
{
    impl_->setHostChangeCallback(std::move(onChange));
}

} // namespace platform
