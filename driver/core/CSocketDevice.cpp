#include "driver/core/CSocketDevice.h"

#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/net/Ipv4Address.h"
#include "platform/net/TcpClient.h"
#include "platform/runloop/RunLoop.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// The last address and port logged, so that each setting is logged once
// however often the link connects or retries with it.
std::string& lastLoggedTarget()
{
    static std::string target;
    return target;
}

void logTargetOnce(const char* format, const std::string& target)
{
    if (lastLoggedTarget() == target)
        return;
    lastLoggedTarget() = target;
    platform::log::error(format, target.c_str());
}

} // namespace

CSocketDevice::CSocketDevice(CSocketDeviceDriver* driver) : driver_(driver)
{
    sendRing_.SetDebugID(kSendRingDebugID);
    if (driver_)
        MakeSocket();
}

CSocketDevice::~CSocketDevice()
{
    DestroySocket();
}

std::optional<platform::Ipv4Endpoint> CSocketDevice::AddressAndPortToSockadr(const char* address, std::uint32_t port)
{
    if (address == nullptr || port < 1 || port > 65535)
        return std::nullopt;
    const auto value = platform::parseDottedDecimal(address);
    if (!value)
        return std::nullopt;
    return platform::Ipv4Endpoint {*value, static_cast<std::uint16_t>(port)};
}

long CSocketDevice::Write(const std::uint8_t* bytes, long count)
{
    if (count <= 0 || bytes == nullptr || !connected_)
        return -1;
    if (count > long(CCircularBuffer::kMaxQueued))
        return -1;
    if (sendRing_.AddBytes(std::span(bytes, std::size_t(count))) == 0)
        return -1;
    return PrivateWriteData();
}

void CSocketDevice::Reset()
{
    DestroySocket();
    MakeSocket();
}

void CSocketDevice::MakeSocket()
{
    platform::TcpClient::Callbacks callbacks;
    callbacks.onConnected = [this](int error) { HandleConnect(error); };
    callbacks.onData = [this](std::span<const std::uint8_t> chunk) { ReadData(chunk); };
    callbacks.onWritable = [this] { PrivateWriteData(); };
    socket_ = std::make_unique<platform::TcpClient>(platform::RunLoop::current(), std::move(callbacks));
    ConnectTimerCallback();
}

// Closes the socket without telling the driver; what is still queued
// belongs to the old connection and would arrive torn on a new one.
void CSocketDevice::DiscardSocket()
{
    retryTimer_.reset();
    socket_.reset();
    connected_ = false;
    sendRing_.Reset(0, 0);
}

void CSocketDevice::DestroySocket()
{
    DiscardSocket();
    if (driver_)
        driver_->Connected(false);
}

void CSocketDevice::ConnectTimerCallback()
{
    if (!driver_ || !socket_ || connected_)
        return;
    char address[CSocketDeviceDriver::kAddressLength] = {};
    std::uint32_t port = 0;
    driver_->GetAddressAndPort(address, &port);
    address[sizeof address - 1] = '\0';
    const auto peer = AddressAndPortToSockadr(address, port);
    if (!peer) {
        logTargetOnce("CSocketDevice: surface address %s is not usable; not connecting",
                      std::string(address) + " port " + std::to_string(port));
        return;
    }
    logTargetOnce("CSocketDevice: connecting to %s",
                  platform::dottedDecimalText(peer->address) + " port " + std::to_string(peer->port));
    if (socket_->connect(*peer, kConnectTimeout) != 0)
        ScheduleRetry();
}

void CSocketDevice::HandleConnect(int error)
{
    if (error != 0 || !socket_ || !socket_->isConnected()) {
        ScheduleRetry();
        return;
    }
    (void)socket_->setSendBufferSize(kSendBufferSize); // a smaller buffer is a wish, not a need
    connected_ = true;
    driver_->Connected(true);
    PrivateWriteData();
}

void CSocketDevice::ReadData(std::span<const std::uint8_t> data)
{
    if (data.empty()) {
        Reset();
        return;
    }
    // The driver's input path takes a writable buffer; the chunk is the
    // socket's own.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[data.size()]);
    std::memcpy(copy.get(), data.data(), data.size());
    driver_->DoHandleInput(platform::hostTimeNs(), copy.get(), data.size());
}

long CSocketDevice::PrivateWriteData()
{
    if (!socket_ || sendRing_.IsBusy() || sendRing_.IsEmpty() || !connected_)
        return -1;
    const std::uint32_t writeMark = sendRing_.GetBufferIn();
    const std::uint32_t readMark = sendRing_.GetBufferOut();
    const std::uint32_t queued = sendRing_.BytesRemaining();
    std::uint8_t buffer[CCircularBuffer::kCapacity];
    const std::uint32_t taken = sendRing_.GetBytes(std::span(buffer, queued));
    if (taken < queued) {
        // The ring gave less than it holds: put everything back for later.
        sendRing_.Reset(writeMark, readMark);
        return 0;
    }
    const long written = socket_->write(std::span<const std::uint8_t>(buffer, taken));
    if (written == long(taken))
        return 0;
    if (written >= 0) {
        // Keep exactly the unwritten tail queued, in order.
        sendRing_.Reset(writeMark, (readMark + std::uint32_t(written)) % CCircularBuffer::kCapacity);
        socket_->requestWritable();
        return 0;
    }
    if (written == -EAGAIN || written == -EWOULDBLOCK) {
        sendRing_.Reset(writeMark, readMark);
        socket_->requestWritable();
        return -1;
    }
    // The link is broken: report it and connect again after the retry
    // interval. The taken bytes belonged to the broken link.
    connected_ = false;
    driver_->Connected(false);
    ScheduleRetry();
    return -1;
}

void CSocketDevice::ScheduleRetry()
{
    if (retryTimer_ || !driver_)
        return;
    retryTimer_ = platform::RunLoop::current().addTimer(platform::absoluteTime() + kRetryInterval, 0, [this] { Retry(); });
}

void CSocketDevice::Retry()
{
    DiscardSocket(); // also retires the timer that is firing now
    MakeSocket();
}
