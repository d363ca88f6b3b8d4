// QNLMasterTimer: the one run-loop timer that serves all periodic work of the
// driver, and the clients that register with it.
//
// The master timer ticks every period (1/120 s) on the run loop that is
// current when it is constructed. On each tick it asks its clients, from the
// last registered to the first, whether their interval has passed
// (TimeToExecute) and runs the work of each that says yes (TimerTask, which
// records the start time and calls TimerWorkTask). A client's next run is
// due one interval after the start of its previous run, so a 0.025 s client
// runs on every third or fourth tick.
//
// Clients may add and remove clients, themselves included, from inside a
// tick: a client added during a tick is first asked on the next one, a
// client removed during a tick is not run again, and no client runs twice in
// one tick. An exception from a client's work ends the tick; the clients not
// yet asked are asked on the next one.
//
// Two kinds of client: an automatic client registers when it is constructed
// and stays registered for its whole life; a triggered client is registered
// between AddToMasterTimer and RemoveFromMasterTimer. Both unregister when
// destroyed, from the timer they registered with, even when a newer master
// timer has become current since. Time comes from platform::absoluteTime().
//
// Lifetime: the driver owns the one master timer (MasterTimer()); clients are
// made after it. A master timer that goes away first leaves its clients
// unregistered. Driver run loop only; no locks.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

namespace platform {
class Timer;
}

class QNLMasterTimerClient;

class QNLMasterTimer {
public:
    static constexpr double kDefaultPeriod = 0.008333333;

    explicit QNLMasterTimer(double period = kDefaultPeriod);
    virtual ~QNLMasterTimer();
    QNLMasterTimer(const QNLMasterTimer&) = delete;
    QNLMasterTimer& operator=(const QNLMasterTimer&) = delete;

    // The driver's master timer, or null before it is made.
    static QNLMasterTimer* MasterTimer();

    double Period() const { return period_; }

    // Appends the client unless it is already registered; a client that is
    // registered with another master timer moves to this one.
    void AddClient(QNLMasterTimerClient* client);
    // Removes the client when it is registered.
    void RemoveClient(QNLMasterTimerClient* client);
    bool HasClient(const QNLMasterTimerClient* client) const;

    // One tick; the run-loop timer calls it.
    void TimerTask();

private:
    double period_;
    std::vector<QNLMasterTimerClient*> clients_;
    // While a tick runs: the clients removed since it started.
    std::unordered_set<const QNLMasterTimerClient*> removedDuringTick_;
    bool ticking_ = false;
    std::unique_ptr<platform::Timer> timer_;
};

class QNLMasterTimerClient {
public:
    virtual ~QNLMasterTimerClient();
    QNLMasterTimerClient(const QNLMasterTimerClient&) = delete;
    QNLMasterTimerClient& operator=(const QNLMasterTimerClient&) = delete;

    // Records now as the last run, then runs TimerWorkTask with `info`.
    virtual void TimerTask(void* info);
    // Base: now >= last run + interval.
    virtual bool TimeToExecute();
    virtual double TriggerInterval() const { return interval_; }
    // The client's periodic work; `info` is always null.
    virtual void TimerWorkTask(void* info) = 0;

    void SetTriggerInterval(double seconds) { interval_ = seconds; }
    // Absolute time at which the work last started; 0 before the first run.
    double LastRun() const { return lastRun_; }
    bool IsRegistered() const { return timer_ != nullptr; }

protected:
    explicit QNLMasterTimerClient(double interval);
    void setLastRun(double time) { lastRun_ = time; }
    // Removes this client from the timer it is registered with, if any.
    void unregister();

private:
    friend class QNLMasterTimer;

    double interval_;
    double lastRun_ = 0;
    // The master timer this client is registered with, or null.
    QNLMasterTimer* timer_ = nullptr;
};

// Registered from construction to destruction; first runs on the first tick.
class QNLMasterTimerAutoClient : public QNLMasterTimerClient {
protected:
    explicit QNLMasterTimerAutoClient(double interval);
};

// Registered between AddToMasterTimer and RemoveFromMasterTimer.
class QNLMasterTimerTriggeredClient : public QNLMasterTimerClient {
public:
    // Last run := now, so the first run comes one interval later; calling it
    // again while registered restarts the interval from now.
    void AddToMasterTimer();
    // Unregisters when registered; otherwise nothing.
    void RemoveFromMasterTimer();

protected:
    explicit QNLMasterTimerTriggeredClient(double interval);
};
