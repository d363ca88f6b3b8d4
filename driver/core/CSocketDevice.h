// CSocketDevice: the driver's one TCP connection to the surface.
//
// It connects to the address and port its driver holds, reports the link
// state back (Connected), hands every received chunk to the driver's input
// path (DoHandleInput) and sends the driver's output through a 32 KB send
// ring, keeping what the socket does not take queued until the socket can
// take more.
//
// A failed or lost connection is tried again every kRetryInterval seconds
// while the device exists and the link is not connected: each retry starts
// kRetryInterval after the previous attempt failed, never while one is
// pending, and reports nothing when it fails. Reset() closes the link and
// connects again at once. An address that is not strict dotted decimal, or a
// port outside 1 to 65535, makes no attempt; either way each new address
// and port is logged once.
//
// Lifetime: the driver owns the device (made by Start, deleted by Stop).
// Destroying it closes the socket, empties the send ring and reports the
// link down; no socket callback or retry reaches it afterwards. The socket
// and the retry timer live on the run loop that was current when the socket
// was last made. One thread; no locks.
#pragma once

#include "ipc/CCircularBuffer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace platform {
class TcpClient;
class Timer;
struct Ipv4Endpoint;
} // namespace platform

// What the link needs of its driver.
class CSocketDeviceDriver {
public:
    static constexpr std::size_t kAddressLength = 128;

    virtual ~CSocketDeviceDriver() = default;
    // Copies the surface address (NUL-terminated, at most kAddressLength
    // bytes with the NUL) and port; returns `address`.
    virtual char* GetAddressAndPort(char* address, std::uint32_t* port) = 0;
    // The link came up (true) or went down (false).
    virtual void Connected(bool connected) = 0;
    // One chunk received from the surface.
    virtual void DoHandleInput(std::uint64_t hostTime, std::uint8_t* bytes, unsigned long count) = 0;
};

class CSocketDevice {
public:
    static constexpr std::uint32_t kSendRingDebugID = 1234;
    static constexpr int kSendBufferSize = 512;
    static constexpr double kConnectTimeout = 5.0;
    static constexpr double kRetryInterval = 2.0;

    // With a driver, makes the socket and starts the first attempt.
    explicit CSocketDevice(CSocketDeviceDriver* driver);
    virtual ~CSocketDevice();
    CSocketDevice(const CSocketDevice&) = delete;
    CSocketDevice& operator=(const CSocketDevice&) = delete;

    // 0 when the bytes were handed to the link, -1 when they were not (no
    // bytes, link not connected, ring full or busy, write failed).
    long Write(const std::uint8_t* bytes, long count);

    // Closes the link and connects once more at once to the driver's
    // current address and port.
    void Reset();

    bool IsConnected() const { return connected_; }
    // Bytes accepted and not yet written.
    std::uint32_t QueuedBytes() const { return sendRing_.BytesRemaining(); }

    // Strict dotted decimal, four parts of 0 to 255 (a leading zero is still
    // decimal), and a port of 1 to 65535; none otherwise.
    static std::optional<platform::Ipv4Endpoint> AddressAndPortToSockadr(const char* address, std::uint32_t port);

private:
    void MakeSocket();
    void DestroySocket();
    void ConnectTimerCallback();
    void HandleConnect(int error);
    void ReadData(std::span<const std::uint8_t> data);
    long PrivateWriteData();
    void DiscardSocket();
    void ScheduleRetry();
    void Retry();

    CSocketDeviceDriver* driver_;
    std::unique_ptr<platform::TcpClient> socket_;
    bool connected_ = false;
    CCircularBuffer sendRing_;
    std::unique_ptr<platform::Timer> retryTimer_;
};
