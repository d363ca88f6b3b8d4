// CClientState: the one connection of a local TCP server: its socket, the
// input that waits for the rest of a message, the output that waits for
// room in the socket, and the connection's own surface-output filter, so
// that what the filter remembers starts fresh with every connection.
//
// Output goes out as whole blocks in order, never blocking: what the socket
// does not take waits (at most kMaxQueuedBlocks blocks) until the socket is
// writable again. Made and destroyed by its server; destroying it closes the
// connection. Main thread only.
#pragma once

#include "background/CUmbrionMessageFilter.h"
#include "platform/net/TcpClient.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

class CClientState {
public:
    static constexpr std::size_t kMaxQueuedBlocks = 100;
    static constexpr std::size_t kMinMessageLength = 3;
    // The most of an incomplete message kept for the next read.
    static constexpr std::size_t kMaxKeptInput = 64 * 1024;

    struct Events {
        std::function<void(std::span<const std::uint8_t> chunk)> onData; // empty: the peer closed
        std::function<void()> onWritable;
    };

    // Takes `fd` (closed when the record cannot be made); Error() tells.
    CClientState(platform::RunLoop& loop, int fd, Events events);
    CClientState(const CClientState&) = delete;
    CClientState& operator=(const CClientState&) = delete;

    int Error() const { return error_; }
    platform::Ipv4Endpoint localAddress() const { return socket_.localAddress(); }
    platform::Ipv4Endpoint peerAddress() const { return socket_.peerAddress(); }

    // Appends `chunk` to the input and returns the bytes of the complete
    // messages that pass the filter; the incomplete rest is kept.
    std::vector<std::uint8_t> TakeFilteredInput(std::span<const std::uint8_t> chunk);
    // False when the queue is full.
    bool Enqueue(std::span<const std::uint8_t> bytes);
    // Writes what the socket takes: 0, or the errno value of a write that
    // failed for another reason than a full socket.
    int SendPending();

private:
    platform::TcpClient socket_;
    std::vector<std::uint8_t> input_;
    std::deque<std::vector<std::uint8_t>> output_;
    std::size_t sendOffset_ = 0;
    int error_ = 0;
    CUmbrionMessageFilter filter_;
};
