// DriverPortLink: the background assistant's sending side to the driver's
// port "QNL_VYR7k".
//
// The port is opened when the link is made and opened again by name when a
// send finds it missing or invalid (the driver started later, or was
// restarted), at most once every kReopenInterval, so that a missing driver
// costs one failed open per interval rather than one per message. Every
// message is sent without waiting for a reply, with the assistant's send
// timeout, so the assistant's loop is never held up by the driver.
//
// Time comes from the platform clock; the port watches its peer on the run
// loop of the thread that makes the link.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {
class RemoteMessagePort;
}

class DriverPortLink {
public:
    static constexpr double kReopenInterval = 0.5;

    explicit DriverPortLink(std::string portName);
    ~DriverPortLink();
    DriverPortLink(const DriverPortLink&) = delete;
    DriverPortLink& operator=(const DriverPortLink&) = delete;

    // 0, the port's failure status, or QNL_SendStatusNoPort (-2) when the
    // port is missing and cannot be opened now.
    std::int32_t send(std::uint32_t messageId, std::span<const std::uint8_t> bytes);
    bool isOpen() const;

private:
    void reopenIfDue();

    std::string name_;
    std::unique_ptr<platform::RemoteMessagePort> port_;
    double lastOpenAttempt_ = 0;
};
