// TcpListener on BSD sockets and the run loop. One connection is accepted
// per readable pass; the loop calls again while more are waiting.
#include "platform/net/TcpListener.h"

#include "platform/runloop/RunLoop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

constexpr int kBacklog = 8;

} // namespace

struct TcpListener::Impl {
    Impl(RunLoop& runLoop, AcceptCallback callback) : loop(runLoop), onAccept(std::move(callback)) {}
    ~Impl() { closeSocket(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Drops the watch before closing the descriptor, so the loop is not left watching a number the
    // system may hand out again. Calling it without a socket does no harm.
    void closeSocket()
    {
        watch.reset();
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    void onReadable()
    {
        int accepted;
        do {
            // On Linux the new descriptor does not inherit the listener's non-blocking mode;
            // TcpClient::adopt() sets it.
            accepted = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        } while (accepted < 0 && errno == EINTR);
        // A connection can be gone again before it is accepted. The pass then ends and the
        // listener stays watched.
        if (accepted < 0)
            return;
        // The callee may destroy the listener: nothing touches it afterwards.
        AcceptCallback callback = onAccept;
        // Run from the local copy, because destroying the listener also destroys `onAccept` while
        // the call is still in progress.
        callback(accepted);
    }

    RunLoop& loop;
    AcceptCallback onAccept;
    int fd = -1;
    std::unique_ptr<FdWatch> watch;
};

TcpListener::TcpListener(RunLoop& loop, AcceptCallback onAccept)
    : impl_(std::make_unique<Impl>(loop, std::move(onAccept)))
{
}

TcpListener::~TcpListener() = default;

int TcpListener::listen(Ipv4Endpoint address)
{
    // The old socket goes first, so the same port can be bound again; if a later step fails, the
    // object is left not listening.
    impl_->closeSocket();
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return errno;
    const int reuse = 1;
    sockaddr_in bound {};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(address.port);
    bound.sin_addr.s_addr = htonl(address.address);
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0
        || bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0 || ::listen(fd, kBacklog) != 0) {
        // Saved at once, since close() may overwrite errno.
        const int error = errno;
        close(fd);
        return error;
    }
    impl_->fd = fd;
    // The raw pointer stays valid because the Impl owns the watch and drops it in its destructor.
    impl_->watch = impl_->loop.watchFd(fd, [impl = impl_.get()] { impl->onReadable(); }, nullptr);
    return 0;
}

Ipv4Endpoint TcpListener::localAddress() const
{
    return endpointOfSocket(impl_->fd, SocketEnd::Local);
}

bool TcpListener::isListening() const
{
    return impl_->fd >= 0;
}

} // namespace platform
