// TcpClient: a non-blocking IPv4 TCP client socket on a run loop.
//
// connect() starts the connection and returns at once; its result arrives
// through onConnected (0 or an errno value), also when it fails at once or
// runs past the connect timeout (ETIMEDOUT). Data arrives through onData in
// chunks of at most 16 KiB; a zero-length chunk means end of stream or a read
// error (readError() tells which). onWritable fires once after each
// requestWritable(). Writes never raise SIGPIPE.
//
// adopt() takes a descriptor that is connected already (one a TcpListener
// accepted) instead of connecting; onConnected is then never called.
//
// Lifetime: invalidate() (or destroying the object) closes the socket and
// drops every callback; both are safe from inside the client's own
// callbacks. Nothing fires after invalidation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace platform {

class RunLoop;

struct Ipv4Endpoint {
    std::uint32_t address = 0; // host byte order: 127.0.0.1 is 0x7F000001
    std::uint16_t port = 0;
    bool operator==(const Ipv4Endpoint&) const = default;
};

// The local or the peer address of a socket descriptor; zero when it has
// none.
enum class SocketEnd { Local, Peer };
Ipv4Endpoint endpointOfSocket(int fd, SocketEnd end);

class TcpClient {
public:
    struct Callbacks {
        std::function<void(int error)> onConnected;
        std::function<void(std::span<const std::uint8_t> chunk)> onData;
        std::function<void()> onWritable;
    };

    static constexpr std::size_t kMaxChunk = 16 * 1024;
    static constexpr double kDefaultConnectTimeout = 5.0;

    TcpClient(RunLoop& loop, Callbacks callbacks);
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // 0 when the attempt started (its result comes through onConnected);
    // an errno value when no socket could be made.
    [[nodiscard]] int connect(Ipv4Endpoint peer, double timeoutSeconds = kDefaultConnectTimeout);
    // Owns `fd` from now on (it is closed on failure too) and makes it
    // non-blocking; 0, or an errno value when it is no usable socket.
    [[nodiscard]] int adopt(int fd);

    // Bytes written (may be fewer than asked), or -errno (-EAGAIN when the
    // send buffer is full).
    [[nodiscard]] long write(std::span<const std::uint8_t> bytes);
    void requestWritable();

    // True from a successful connect until invalidate() or the next connect().
    bool isConnected() const;
    int readError() const;        // errno of the read that ended the stream, 0 for a clean end
    int sendBufferSize() const;   // SO_SNDBUF, 0 without a socket
    // Sets SO_SNDBUF; 0 or an errno value (ENOTCONN without a socket).
    int setSendBufferSize(int bytes);
    Ipv4Endpoint localAddress() const;
    Ipv4Endpoint peerAddress() const; // zero without a connection
    int fd() const;               // -1 without a socket

    void invalidate();

    // Seam for tests: called with the target of every connect() before any
    // packet is sent.
    static void setConnectObserver(std::function<void(Ipv4Endpoint)> observer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
