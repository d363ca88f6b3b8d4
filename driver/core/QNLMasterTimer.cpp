/*
 * Drives many periodic clients from a single run-loop timer. Registration is a two-way link of
 * bare pointers, the timer's list and the client's timer_, and neither side owns the other;
 * adding, removing and both destructors keep the two ends in step. TimerTask walks a copy of the
 * list so that client code can change the real one, while removedDuringTick_ marks the copied
 * pointers it must no longer touch.
 */
#include "driver/core/QNLMasterTimer.h"

#include "platform/base/CurrentInstance.h"
#include "platform/clock/Clock.h"
#include "platform/runloop/RunLoop.h"

#include <algorithm>

namespace {

using Current = platform::CurrentInstance<QNLMasterTimer>;

} // namespace

QNLMasterTimer::QNLMasterTimer(double period) : period_(period)
{
    Current::set(this);
    // A first fire date of 0 lies in the past: the first tick comes as soon
    // as the run loop runs.
    timer_ = platform::RunLoop::current().addTimer(0, period_, [this] { TimerTask(); });
}

QNLMasterTimer::~QNLMasterTimer()
{
    timer_.reset();
    // Clears the back pointers so that a client destroyed later does not call into a dead timer.
    for (QNLMasterTimerClient* client : clients_)
        client->timer_ = nullptr;
    Current::release(this);
}

QNLMasterTimer* QNLMasterTimer::MasterTimer()
{
    return Current::get();
}

void QNLMasterTimer::AddClient(QNLMasterTimerClient* client)
{
    if (!client)
        return;
    if (client->timer_ && client->timer_ != this)
        client->timer_->RemoveClient(client);
    if (!HasClient(client))
        clients_.push_back(client);
    client->timer_ = this;
}

void QNLMasterTimer::RemoveClient(QNLMasterTimerClient* client)
{
    const auto it = std::find(clients_.begin(), clients_.end(), client);
    if (it == clients_.end())
        return;
    clients_.erase(it);
    client->timer_ = nullptr;
    // The copied list still holds this pointer. The mark lasts until the tick ends, so a client
    // removed and added again is also skipped.
    if (ticking_)
        removedDuringTick_.insert(client);
}

bool QNLMasterTimer::HasClient(const QNLMasterTimerClient* client) const
{
    return std::find(clients_.begin(), clients_.end(), client) != clients_.end();
}

void QNLMasterTimer::TimerTask()
{
    // A client that runs the run loop inside its work could bring a nested tick, which would clear
    // the marks the outer walk relies on.
    if (ticking_)
        return;
    // The tick walks the clients registered when it started, from the last
    // to the first; additions wait for the next tick, removals take effect
    // at once.
    const std::vector<QNLMasterTimerClient*> snapshot = clients_;
    ticking_ = true;
    removedDuringTick_.clear();
    try {
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            QNLMasterTimerClient* client = *it;
            // Compares the address only, before any call, because a removed client may already be
            // deleted.
            if (removedDuringTick_.contains(client))
                continue;
            if (client->TimeToExecute())
                client->TimerTask(nullptr);
        }
    } catch (...) {
        // A failing client ends this tick only.
    }
    ticking_ = false;
    removedDuringTick_.clear();
}

QNLMasterTimerClient::QNLMasterTimerClient(double interval) : interval_(interval) {}

QNLMasterTimerClient::~QNLMasterTimerClient()
{
    unregister();
}

void QNLMasterTimerClient::unregister()
{
    if (timer_)
        timer_->RemoveClient(this);
}

void QNLMasterTimerClient::TimerTask(void* info)
{
    // Stored before the work, so a client that throws still waits a full interval.
    lastRun_ = platform::absoluteTime();
    TimerWorkTask(info);
}

bool QNLMasterTimerClient::TimeToExecute()
{
    return platform::absoluteTime() >= lastRun_ + TriggerInterval();
}

QNLMasterTimerAutoClient::QNLMasterTimerAutoClient(double interval) : QNLMasterTimerClient(interval)
{
    // Without a master timer the client stays unregistered, and nothing here retries later.
    if (QNLMasterTimer* timer = QNLMasterTimer::MasterTimer())
        timer->AddClient(this);
}

QNLMasterTimerTriggeredClient::QNLMasterTimerTriggeredClient(double interval) : QNLMasterTimerClient(interval) {}

void QNLMasterTimerTriggeredClient::AddToMasterTimer()
{
    QNLMasterTimer* timer = QNLMasterTimer::MasterTimer();
    if (!timer)
        return;
    // Without this a new client's last run would be 0 and it would be due on the next tick.
    setLastRun(platform::absoluteTime());
    timer->AddClient(this);
}

void QNLMasterTimerTriggeredClient::RemoveFromMasterTimer()
{
    unregister();
}
