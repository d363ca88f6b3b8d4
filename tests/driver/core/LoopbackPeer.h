// A loopback TCP peer for tests of the surface link: bound to 127.0.0.1 on
// a free port, refusing connections until listen(), one accepted connection
// at a time.
#pragma once

#include "platform/runloop/RunLoop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tests {

using Bytes = std::vector<std::uint8_t>;

constexpr double kPatience = 20.0; // seconds; only a broken build waits this long

class LoopbackPeer {
public:
    LoopbackPeer()
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackPeer()
    {
        if (filler_ >= 0)
            close(filler_);
        closeConnection();
        close(listener_);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t port() const { return port_; }
    // A small receive buffer (inherited by the accepted connection) makes
    // the link's writes partial once the peer reads slowly.
    void listen(int receiveBuffer = 0)
    {
        if (receiveBuffer > 0)
            setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        EXPECT_EQ(::listen(listener_, 4), 0);
    }

    // Listens with an accept queue that one waiting connection fills, so
    // that further connection requests get no answer.
    void listenWithFullQueue()
    {
        EXPECT_EQ(::listen(listener_, 0), 0);
        filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port_);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }

    // Accepts a waiting connection; true once there is one.
    bool accept()
    {
        if (connection_ < 0)
            connection_ = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        return connection_ >= 0;
    }
    // Closes with a reset instead of an orderly end of stream.
    void resetConnection()
    {
        linger hard {1, 0};
        if (connection_ >= 0)
            setsockopt(connection_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        closeConnection();
    }
    void closeConnection()
    {
        if (connection_ >= 0)
            close(connection_);
        connection_ = -1;
    }
    // Reads what has arrived into received(), at most `limit` bytes.
    void drain(std::size_t limit = 65536)
    {
        std::uint8_t buffer[65536];
        ssize_t n;
        while (limit > 0 && connection_ >= 0
               && (n = recv(connection_, buffer, std::min(limit, sizeof buffer), MSG_DONTWAIT)) > 0) {
            received_.insert(received_.end(), buffer, buffer + n);
            limit -= std::size_t(n);
        }
    }
    void send(const Bytes& bytes) { ASSERT_EQ(::send(connection_, bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }
    const Bytes& received() const { return received_; }
    void clearReceived() { received_.clear(); }

private:
    int listener_ = -1;
    int connection_ = -1;
    int filler_ = -1;
    std::uint16_t port_ = 0;
    Bytes received_;
};

} // namespace tests
