/*
 * Sends messages through a held port and, when that port is missing or invalid, first tries to
 * reopen it if the interval allows. A message that still finds no port is not kept for later.
 */
#include "background/DriverPortLink.h"

#include "ipc/MessagePortProtocol.h"
#include "platform/clock/Clock.h"
#include "platform/ipc/MessagePort.h"

DriverPortLink::DriverPortLink(std::string portName) : name_(std::move(portName))
{
    lastOpenAttempt_ = platform::absoluteTime();
    if (auto opened = platform::RemoteMessagePort::open(name_))
        port_ = std::move(opened.value());
}

DriverPortLink::~DriverPortLink() = default;

bool DriverPortLink::isOpen() const
{
    return port_ && port_->isValid();
}

void DriverPortLink::reopenIfDue()
{
    const double now = platform::absoluteTime();
    // After an attempt at 10.0, a send at 10.3 gives up here and one at 10.5 tries again.
    if (now - lastOpenAttempt_ < kReopenInterval)
        return;
    lastOpenAttempt_ = now;
    // Dropped first, so a failed open leaves no invalid port behind.
    port_.reset();
    if (auto opened = platform::RemoteMessagePort::open(name_))
        port_ = std::move(opened.value());
}

std::int32_t DriverPortLink::send(std::uint32_t messageId, std::span<const std::uint8_t> bytes)
{
    if (!isOpen())
        reopenIfDue();
    if (!isOpen())
        return QNL_SendStatusNoPort;
    const MessageTimeouts timeouts = MessagePortTimeouts::kAssistantToDriver;
    return port_->send(static_cast<std::int32_t>(messageId), bytes, timeouts.send, timeouts.reply);
}
