/*
 * Numbers each injected power message, fans it out to the live registrations and tallies their
 * answers. injectPowerMessage() notes who owes an answer and has each Impl queue a timer on its
 * own loop. The callback later receives the number and hands it back through allowPowerChange() or
 * cancelPowerChange(). The registration list and the tally are process-wide, so powerAnswer()
 * needs only the number.
 */
#include "platform/power/PowerNotifier.h"

#include "platform/runloop/RunLoop.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace platform::power {

namespace {

// One injected message: who still owes an answer and whether one said no.
struct Pending {
    std::set<PowerNotifier::Impl*> waiting;
    bool denied = false;
};

std::vector<PowerNotifier::Impl*>& registrations()
{
    static std::vector<PowerNotifier::Impl*> list;
    return list;
}

std::map<std::intptr_t, Pending>& answers()
{
    static std::map<std::intptr_t, Pending> map;
    return map;
}

std::intptr_t gNextArgument = 1;

} // namespace

struct PowerNotifier::Impl {
    PowerNotifier* owner;
    RunLoop& loop;
    RunLoopMode mode;
    Callback callback;
    std::vector<std::unique_ptr<Timer>> deliveries;

    void deliver(PowerMessage message, std::intptr_t argument)
    {
        // Sweeps out deliveries that have fired. Pending ones must stay, because destroying a
        // Timer cancels it.
        std::erase_if(deliveries, [](const std::unique_ptr<Timer>& t) { return !t->isValid(); });
        // Delivered from the loop, never from inside the injecting call.
        deliveries.push_back(loop.addTimer(0, 0, [this, message, argument] { callback(*owner, message, argument); },
                                           mode));
    }

    void answer(std::intptr_t argument, bool allow)
    {
        auto it = answers().find(argument);
        // Only the first answer counts: after an allow, a later cancel from the same registration
        // finds nothing to erase and changes nothing.
        if (it == answers().end() || !it->second.waiting.erase(this))
            return;
        if (!allow)
            it->second.denied = true;
    }
};

PowerNotifier::PowerNotifier(RunLoop& loop, RunLoopMode mode, Callback callback)
    : impl_(std::make_unique<Impl>(Impl { this, loop, mode, std::move(callback), {} }))
{
    registrations().push_back(impl_.get());
}

PowerNotifier::~PowerNotifier()
{
    std::erase(registrations(), impl_.get());
    // A destroyed registration can no longer answer, so it must not hold a message at Pending. A
    // denial it already gave stands.
    for (auto& [argument, pending] : answers())
        pending.waiting.erase(impl_.get());
}

void PowerNotifier::allowPowerChange(std::intptr_t argument) { impl_->answer(argument, true); }

void PowerNotifier::cancelPowerChange(std::intptr_t argument) { impl_->answer(argument, false); }

std::intptr_t injectPowerMessage(PowerMessage message)
{
    std::intptr_t argument = gNextArgument++;
    bool needsAnswer = message == PowerMessage::CanSystemSleep || message == PowerMessage::SystemWillSleep;
    // Created for every message: one that needs no answer keeps an empty waiting set and reads as
    // Allowed at once.
    Pending& pending = answers()[argument];
    for (auto* r : registrations()) {
        if (needsAnswer)
            pending.waiting.insert(r);
        r->deliver(message, argument);
    }
    return argument;
}

PowerAnswer powerAnswer(std::intptr_t argument)
{
    auto it = answers().find(argument);
    if (it == answers().end())
        return PowerAnswer::Pending;
    // Checked before the waiting set, so one denial decides while others still owe an answer.
    if (it->second.denied)
        return PowerAnswer::Denied;
    return it->second.waiting.empty() ? PowerAnswer::Allowed : PowerAnswer::Pending;
}

} // namespace platform::power
