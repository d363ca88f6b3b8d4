// TcpClient on BSD sockets and the run loop.
//
// The socket is watched on the loop in the default mode. While connecting,
// only the one-shot writable callback is armed: writability ends the attempt
// and SO_ERROR gives its result. Outcomes known at once (a refused connect on
// loopback, an immediate success) and the connect timeout all go through one
// run-loop timer, so every result reaches onConnected from the loop, never
// from inside connect(), and the timeout follows the manual clock in tests.
//
// Every user callback may destroy the client. The code after a callback
// therefore checks a liveness token before it touches the object again.
#include "platform/net/TcpClient.h"

#include "platform/clock/Clock.h"
#include "platform/runloop/RunLoop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <utility>

namespace platform {

namespace {

std::function<void(Ipv4Endpoint)>& connectObserver()
{
    static std::function<void(Ipv4Endpoint)> observer;
    return observer;
}

sockaddr_in toSockaddr(Ipv4Endpoint endpoint)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port);
    address.sin_addr.s_addr = htonl(endpoint.address);
    return address;
}

int socketError(int fd)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

} // namespace

struct TcpClient::Impl {
    enum class Phase { Idle, Connecting, Connected, Invalid };

    Impl(RunLoop& runLoop, Callbacks cbs)
        : loop(runLoop), callbacks(std::make_shared<const Callbacks>(std::move(cbs)))
    {
    }
    ~Impl() { closeSocket(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    int connect(Ipv4Endpoint peer, double timeoutSeconds);
    int adopt(int descriptor);
    void closeSocket();
    void onReadable();
    void onWritable();
    void finishConnect(int error);
    void onConnectTimer();
    void endStream(int error);

    // Calls one user callback; false when the client was destroyed or
    // invalidated meanwhile, and the caller must then return at once.
    template <typename Fn>
    bool callOut(Fn&& fn)
    {
        if (!callbacks)
            return false;
        std::weak_ptr<char> token = alive;
        auto held = callbacks; // the callbacks outlive the call even if the client does not
        fn(*held);
        return !token.expired() && callbacks == held;
    }

    RunLoop& loop;
    std::shared_ptr<const Callbacks> callbacks; // null after invalidate()
    int fd = -1;
    Phase phase = Phase::Idle;
    int readError = 0;
    int pendingConnectResult = ETIMEDOUT; // what the connect timer reports
    bool writableWanted = false;          // asked for while still connecting
    std::unique_ptr<FdWatch> watch;
    std::unique_ptr<Timer> connectTimer;
    std::shared_ptr<char> alive = std::make_shared<char>(); // expires with the client
};

int TcpClient::Impl::connect(Ipv4Endpoint peer, double timeoutSeconds)
{
    if (phase == Phase::Invalid)
        return ECANCELED;
    closeSocket();
    fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return errno;
    // Every write is a few whole messages that the peer waits for (a lamp, a
    // display line): send each at once rather than holding it back until the
    // previous one is acknowledged.
    const int noDelay = 1;
    (void)setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    phase = Phase::Connecting;
    readError = 0;
    watch = loop.watchFd(fd, [this] { onReadable(); }, [this] { onWritable(); });
    watch->setReadEnabled(false);

    if (!(timeoutSeconds > 0) || !std::isfinite(timeoutSeconds))
        timeoutSeconds = kDefaultConnectTimeout;
    pendingConnectResult = ETIMEDOUT;
    connectTimer = loop.addTimer(absoluteTime() + timeoutSeconds, 0, [this] { onConnectTimer(); });

    if (const auto& observer = connectObserver())
        observer(peer);
    const sockaddr_in address = toSockaddr(peer);
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno == EINPROGRESS) {
        watch->requestWritable();
    } else {
        // Known at once; still reported from the loop.
        pendingConnectResult = result == 0 ? 0 : errno;
        connectTimer->setNextFireDate(absoluteTime());
    }
    return 0;
}

int TcpClient::Impl::adopt(int descriptor)
{
    closeSocket();
    if (phase == Phase::Invalid || descriptor < 0) {
        if (descriptor >= 0)
            close(descriptor);
        return phase == Phase::Invalid ? ECANCELED : EBADF;
    }
    fd = descriptor;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        const int error = errno;
        closeSocket();
        return error;
    }
    const int noDelay = 1;
    (void)setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    readError = 0;
    phase = Phase::Connected;
    watch = loop.watchFd(fd, [this] { onReadable(); }, [this] { onWritable(); });
    return 0;
}

void TcpClient::Impl::closeSocket()
{
    connectTimer.reset();
    watch.reset();
    if (fd >= 0)
        close(fd);
    fd = -1;
    writableWanted = false;
    if (phase != Phase::Invalid)
        phase = Phase::Idle;
}

void TcpClient::Impl::onWritable()
{
    if (phase == Phase::Connecting) {
        finishConnect(socketError(fd));
        return;
    }
    callOut([](const Callbacks& c) {
        if (c.onWritable)
            c.onWritable();
    });
}

void TcpClient::Impl::onConnectTimer()
{
    finishConnect(pendingConnectResult);
}

void TcpClient::Impl::finishConnect(int error)
{
    connectTimer.reset();
    sockaddr_in local {};
    socklen_t length = sizeof local;
    if (error == 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        error = errno;
    if (error != 0) {
        closeSocket();
    } else {
        phase = Phase::Connected;
        watch->setReadEnabled(true);
        if (writableWanted)
            watch->requestWritable();
        writableWanted = false;
    }
    callOut([error](const Callbacks& c) {
        if (c.onConnected)
            c.onConnected(error);
    });
}

// One read per pass: the loop calls again while more is waiting.
void TcpClient::Impl::onReadable()
{
    std::uint8_t buffer[kMaxChunk];
    ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
        callOut([&](const Callbacks& c) {
            if (c.onData)
                c.onData(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)));
        });
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    endStream(n == 0 ? 0 : errno);
}

// End of stream or a read error: told once, then the socket is read no more.
void TcpClient::Impl::endStream(int error)
{
    readError = error;
    watch->setReadEnabled(false);
    callOut([](const Callbacks& c) {
        if (c.onData)
            c.onData({});
    });
}

TcpClient::TcpClient(RunLoop& loop, Callbacks callbacks)
    : impl_(std::make_unique<Impl>(loop, std::move(callbacks)))
{
}

TcpClient::~TcpClient() = default;

int TcpClient::connect(Ipv4Endpoint peer, double timeoutSeconds)
{
    return impl_->connect(peer, timeoutSeconds);
}

long TcpClient::write(std::span<const std::uint8_t> bytes)
{
    if (impl_->phase != Impl::Phase::Connected)
        return -ENOTCONN;
    if (bytes.empty())
        return 0;
    ssize_t n;
    do {
        n = send(impl_->fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -errno : static_cast<long>(n);
}

void TcpClient::requestWritable()
{
    switch (impl_->phase) {
    case Impl::Phase::Connected:
        impl_->watch->requestWritable();
        break;
    case Impl::Phase::Connecting:
        impl_->writableWanted = true; // the writable callback is busy with the connect
        break;
    case Impl::Phase::Idle:
    case Impl::Phase::Invalid:
        break;
    }
}

bool TcpClient::isConnected() const
{
    return impl_->phase == Impl::Phase::Connected;
}

int TcpClient::readError() const
{
    return impl_->readError;
}

int TcpClient::sendBufferSize() const
{
    if (impl_->fd < 0)
        return 0;
    int size = 0;
    socklen_t length = sizeof size;
    if (getsockopt(impl_->fd, SOL_SOCKET, SO_SNDBUF, &size, &length) != 0)
        return 0;
    return size;
}

int TcpClient::setSendBufferSize(int bytes)
{
    if (impl_->fd < 0)
        return ENOTCONN;
    return setsockopt(impl_->fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0 ? 0 : errno;
}

Ipv4Endpoint endpointOfSocket(int fd, SocketEnd end)
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if (fd < 0 || (end == SocketEnd::Local ? getsockname(fd, raw, &length) : getpeername(fd, raw, &length)) != 0)
        return {};
    return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

Ipv4Endpoint TcpClient::localAddress() const
{
    return endpointOfSocket(impl_->fd, SocketEnd::Local);
}

Ipv4Endpoint TcpClient::peerAddress() const
{
    return endpointOfSocket(impl_->fd, SocketEnd::Peer);
}

int TcpClient::adopt(int fd)
{
    return impl_->adopt(fd);
}

int TcpClient::fd() const
{
    return impl_->fd;
}

void TcpClient::invalidate()
{
    impl_->phase = Impl::Phase::Invalid;
    impl_->closeSocket();
    impl_->callbacks.reset();
}

void TcpClient::setConnectObserver(std::function<void(Ipv4Endpoint)> observer)
{
    connectObserver() = std::move(observer);
}

} // namespace platform
