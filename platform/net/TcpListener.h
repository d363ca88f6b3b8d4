// TcpListener: a listening IPv4 TCP socket on a run loop.
//
// listen() binds the address (with SO_REUSEADDR, so that a port whose last
// connection is still closing can be bound again at once) and starts
// listening; every accepted connection arrives through onAccept as a
// descriptor that the callee owns (close-on-exec; hand it to
// TcpClient::adopt). Accepting is watched in the default mode.
//
// Lifetime: destroying the listener closes the socket; it is safe from
// inside onAccept. Nothing fires after that.
#pragma once

#include "platform/net/TcpClient.h"

#include <functional>
#include <memory>

namespace platform {

class RunLoop;

class TcpListener {
public:
    using AcceptCallback = std::function<void(int fd)>;

    TcpListener(RunLoop& loop, AcceptCallback onAccept);
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // 0, or the errno value of the socket, bind or listen call that failed.
    [[nodiscard]] int listen(Ipv4Endpoint address);
    // The bound address (its port when listen() was given port 0); zero
    // while not listening.
    Ipv4Endpoint localAddress() const;
    bool isListening() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
