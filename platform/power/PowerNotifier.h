// PowerNotifier: the system's sleep and wake notifications.
//
// A registration delivers each power message to its callback on the run
// loop and in the mode given at construction. A can-sleep or will-sleep
// message waits for an answer: the receiver calls allowPowerChange() (or
// cancelPowerChange() for can-sleep) with the message's argument.
//
// Linux has no source of these messages yet; tests inject them with
// injectPowerMessage(), which delivers to every live registration on its
// loop's next pass and reports how they answered.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class RunLoop;
enum class RunLoopMode;
} // namespace platform

namespace platform::power {

// The message numbers of the system's power notifications.
enum class PowerMessage : std::uint32_t {
    CanSystemSleep = 0xE0000270,
    SystemWillSleep = 0xE0000280,
    SystemHasPoweredOn = 0xE0000300,
    SystemWillPowerOn = 0xE0000320,
};

enum class PowerAnswer { Pending, Allowed, Denied };

class PowerNotifier {
public:
    using Callback = std::function<void(PowerNotifier& notifier, PowerMessage message, std::intptr_t argument)>;

    PowerNotifier(RunLoop& loop, RunLoopMode mode, Callback callback);
    ~PowerNotifier();
    PowerNotifier(const PowerNotifier&) = delete;
    PowerNotifier& operator=(const PowerNotifier&) = delete;

    void allowPowerChange(std::intptr_t argument);
    void cancelPowerChange(std::intptr_t argument);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Tests: sends `message` to every registration; returns the argument that
// identifies it (for powerAnswer()).
std::intptr_t injectPowerMessage(PowerMessage message);
// Allowed once every registration that got the message allowed it, Denied
// when one cancelled it, Pending otherwise (also for an unknown argument).
PowerAnswer powerAnswer(std::intptr_t argument);

} // namespace platform::power
