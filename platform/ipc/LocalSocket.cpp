#include "platform/ipc/LocalSocket.h"

#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/runloop/RunLoop.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::ipc {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

Error errnoError(const std::string& what, int err) { return Error { what + ": " + std::strerror(err) }; }

bool isNameByteKept(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool fillAddress(const std::string& path, sockaddr_un& address)
{
    if (path.empty() || path.size() > kMaxSocketPathBytes || path.find('\0') != std::string::npos)
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

bool readPeerCredentials(int fd, ucred& credentials)
{
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && length == sizeof credentials;
}

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Milliseconds to poll until `deadline`, or -1 once it has passed. A poll
// that runs out counts as the deadline reached whatever the clock says, so a
// manual clock in tests cannot make a wait endless.
int pollMillisecondsUntil(double deadline)
{
    double remaining = deadline - absoluteTime();
    if (remaining <= 0)
        return -1;
    double ms = std::ceil(remaining * 1000.0);
    return ms > INT_MAX ? INT_MAX : int(ms);
}

enum class WaitResult { Ready, TimedOut, Failed };

WaitResult waitFor(int fd, short events, double deadline)
{
    for (;;) {
        int ms = pollMillisecondsUntil(deadline);
        if (ms < 0)
            return WaitResult::TimedOut;
        pollfd p { fd, events, 0 };
        int n = ::poll(&p, 1, ms);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return WaitResult::Failed;
        if (n == 0)
            return WaitResult::TimedOut;
        return WaitResult::Ready;
    }
}

// Holds an exclusive lock on a folder while a listener checks and binds.
struct FolderLock {
    int fd = -1;
    explicit FolderLock(const std::string& folder)
    {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0)
            ::flock(fd, LOCK_EX);
    }
    ~FolderLock()
    {
        if (fd >= 0)
            ::close(fd); // releases the lock
    }
};

std::string folderOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string encodeSocketName(std::string_view name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        if (isNameByteKept(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

Expected<std::string> socketPath(const std::string& folder, std::string_view name)
{
    if (name.empty())
        return Error { "empty socket name" };
    std::string path = folder + "/" + encodeSocketName(name);
    if (path.size() > kMaxSocketPathBytes)
        return Error { "socket path longer than " + std::to_string(kMaxSocketPathBytes) + " bytes: " + path };
    return path;
}

// ---------------------------------------------------------------------------
// LocalConnection

namespace {

// A frame to write: its header and its payload in two pieces, gathered by
// one system call without copying them together.
struct OutFrame {
    std::uint8_t header[kFrameHeaderBytes];
    std::span<const std::uint8_t> pieces[2];
    std::size_t total;

    OutFrame(std::span<const std::uint8_t> payload, std::span<const std::uint8_t> more)
        : pieces { payload, more }, total(kFrameHeaderBytes + payload.size() + more.size())
    {
        encodeFrameHeader(std::uint32_t(payload.size() + more.size()), header);
    }

    // Calls `f(bytes, count)` for each non-empty rest of a part after the
    // first `done` bytes of the frame.
    template <class F>
    void forEachRest(std::size_t done, F f) const
    {
        std::span<const std::uint8_t> parts[3] = { { header, kFrameHeaderBytes }, pieces[0], pieces[1] };
        for (const auto& part : parts) {
            if (done >= part.size()) {
                done -= part.size();
                continue;
            }
            f(part.data() + done, part.size() - done);
            done = 0;
        }
    }
};

} // namespace

struct LocalConnection::Impl {
    int fd = -1;
    ucred peer {};
    FrameReader reader;
    // Bytes accepted by sendFrame() or left by a timed-out write, not yet sent.
    std::vector<std::uint8_t> pending;
    std::size_t pendingStart = 0;
    // The listener's path for a connection it accepted (which keeps the
    // server limits of SocketLimits.h); empty for one made with connect().
    std::string servedAt;

    RunLoop* loop = nullptr;
    RunLoopMode mode {};
    Callbacks callbacks;
    std::unique_ptr<FdWatch> watch;
    // Delivers frames left for a later pass, or a closure: a repeating timer
    // whose next fire date moves to now when there is work, so that a pass
    // that arms it from its own callback leaves the rest to the next pass.
    std::unique_ptr<Timer> deferred;
    bool deferredArmed = false;
    std::unique_ptr<Timer> stall; // runs while a large frame is partial
    int closedError = -1;         // >= 0 once closed and not yet reported
    bool delivering = false;
    // Cleared when the object is destroyed, so a callback that destroys it
    // ends the delivery loop safely.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    explicit Impl(FrameBudget* budget = nullptr) : reader(kMaxFrameBytes, budget) {}

    ~Impl()
    {
        *alive = false;
        closeFd();
    }

    bool served() const { return !servedAt.empty(); }
    bool hasPending() const { return pendingStart < pending.size(); }
    std::size_t pendingBytes() const { return pending.size() - pendingStart; }
    // A served peer with this much waiting for it gets no further frames read.
    bool backedUp() const { return served() && pendingBytes() > kSendQueueBytes; }

    void closeFd()
    {
        watch.reset();
        stall.reset();
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        pending.clear(); // nobody can take it any more
        pendingStart = 0;
        reader.discardPartialFrame();
    }

    // Closes and reports `error` through onClosed on the next loop pass,
    // never from inside the call that found the failure.
    void failLater(int error)
    {
        if (fd < 0)
            return;
        closeFd();
        closedError = error;
        armDeferred();
    }

    // A served peer past one of its limits: said once, as it is closed once.
    void drop(int error, const std::string& why)
    {
        if (fd < 0)
            return;
        if (served())
            log::error("local socket %s: disconnected the peer (pid %d): %s", servedAt.c_str(), int(peer.pid),
                       why.c_str());
        failLater(error);
    }

    void armDeferred()
    {
        if (!loop)
            return;
        deferredArmed = true;
        if (deferred) {
            deferred->setNextFireDate(absoluteTime());
            return;
        }
        constexpr double kFarApart = 1e11;
        deferred = loop->addTimer(absoluteTime(), kFarApart, [this] { runDeferred(); }, mode);
    }

    void runDeferred()
    {
        auto token = alive;
        deferredArmed = false;
        pump();
        if (*token && !deferredArmed)
            deferred.reset(); // nothing left: the loop holds no timer for an idle connection
    }

    // Reads only while no complete frame waits and the peer is not backed
    // up; the socket keeps the rest meanwhile.
    void updateReading()
    {
        if (watch)
            watch->setReadEnabled(!reader.hasFrame() && !backedUp());
    }

    // A served peer may hold a large partial frame for kStalledFrameSeconds
    // after its last complete frame.
    void updateStallTimer(bool completedFrame)
    {
        if (completedFrame || !reader.holdsLargePartialFrame())
            stall.reset();
        if (!served() || !loop || stall || !reader.holdsLargePartialFrame())
            return;
        stall = loop->addTimer(absoluteTime() + kStalledFrameSeconds, 0, [this] {
            drop(ETIMEDOUT, "it held a large partial frame and completed nothing for "
                     + std::to_string(int(kStalledFrameSeconds)) + " s");
        }, mode);
    }

    // Hands at most kFramesPerPass buffered frames to onFrame, one at a time,
    // and leaves the rest to later passes; then, with no frame left, reports
    // a closure. A callback may unschedule, close or destroy the connection.
    // A nested run of the loop inside a callback delivers nothing: the outer
    // pass continues in order when the callback returns.
    void pump()
    {
        if (delivering || !loop) {
            updateReading(); // the outer delivery goes on when the nested pass ends
            return;
        }
        auto token = alive;
        delivering = true;
        for (std::size_t handed = 0; loop && callbacks.onFrame && reader.hasFrame() && !backedUp(); ++handed) {
            if (handed == kFramesPerPass) {
                armDeferred();
                break;
            }
            auto frame = reader.next();
            callbacks.onFrame(std::move(*frame));
            if (!*token)
                return;
        }
        delivering = false;
        updateReading();
        if (closedError < 0 || !loop || (reader.hasFrame() && callbacks.onFrame))
            return;
        int error = closedError;
        closedError = -1;
        if (callbacks.onClosed)
            callbacks.onClosed(error);
    }

    int readerFailureError() const
    {
        return reader.failure() == FrameReader::Failure::OverBudget ? ENOBUFS : EMSGSIZE;
    }

    // Reads what the socket holds, within `budget` bytes and until a
    // complete frame is there. Returns the closure error when the stream
    // ended or failed, else -1.
    int readAvailable(std::size_t budget)
    {
        reader.releaseSpareBuffer();
        std::size_t total = 0;
        while (fd >= 0 && total < budget && !reader.hasFrame()) {
            std::span<std::uint8_t> space = reader.prepare(kReadChunk);
            ssize_t n = ::read(fd, space.data(), space.size());
            if (n > 0) {
                total += std::size_t(n);
                if (!reader.commit(std::size_t(n)))
                    return readerFailureError();
                if (std::size_t(n) < space.size())
                    break; // drained for now
                continue;
            }
            if (n == 0)
                return 0;
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            return errno;
        }
        return -1;
    }

    void onReadable()
    {
        int ended = readAvailable(kReadBytesPerPass);
        if (ended == EMSGSIZE)
            drop(ended, "it announced a frame of more than " + std::to_string(kMaxFrameBytes >> 20) + " MiB");
        else if (ended == ENOBUFS)
            drop(ended, "its frame would pass the " + std::to_string(kLargeFrameBudgetBytes >> 20)
                     + " MiB that all large frames may hold together");
        if (ended >= 0) {
            closeFd();
            closedError = ended;
        } else {
            updateStallTimer(reader.hasFrame());
        }
        pump();
    }

    // Writes pending bytes without blocking; false on a socket error.
    bool flushPending()
    {
        while (hasPending()) {
            ssize_t n = ::send(fd, pending.data() + pendingStart, pending.size() - pendingStart, MSG_NOSIGNAL);
            if (n > 0) {
                pendingStart += std::size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            return false;
        }
        pending.clear();
        pendingStart = 0;
        return true;
    }

    void onWritable()
    {
        if (!flushPending()) {
            failLater(errno);
            return;
        }
        if (hasPending() && watch)
            watch->requestWritable();
        resumeWhenDrained();
    }

    // Frames held back while the peer was backed up go on once it is not.
    void resumeWhenDrained()
    {
        if (!backedUp() && reader.hasFrame())
            armDeferred();
        updateReading();
    }

    void queue(const std::uint8_t* bytes, std::size_t n)
    {
        if (pendingStart > 0 && pendingStart == pending.size()) {
            pending.clear();
            pendingStart = 0;
        }
        pending.insert(pending.end(), bytes, bytes + n);
    }

    // Writes what is left of `frame` after `done` bytes with one call;
    // returns bytes written or -1.
    ssize_t writeFrameOnce(const OutFrame& frame, std::size_t done)
    {
        iovec parts[3];
        int count = 0;
        frame.forEachRest(done, [&](const std::uint8_t* p, std::size_t n) {
            parts[count++] = { const_cast<std::uint8_t*>(p), n };
        });
        msghdr message {};
        message.msg_iov = parts;
        message.msg_iovlen = std::size_t(count);
        for (;;) {
            ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            return n;
        }
    }

    void queueRest(const OutFrame& frame, std::size_t done)
    {
        frame.forEachRest(done, [&](const std::uint8_t* p, std::size_t n) { queue(p, n); });
        if (watch)
            watch->requestWritable();
        updateReading();
    }

    // Reads until a complete frame is there, waiting only on this socket
    // until `deadline`.
    IoStatus awaitFrame(double deadline)
    {
        for (;;) {
            if (reader.hasFrame())
                return IoStatus::Ok;
            if (fd < 0)
                return IoStatus::Closed;
            int ended = readAvailable(SIZE_MAX);
            if (ended >= 0)
                failLater(ended);
            if (reader.hasFrame())
                return IoStatus::Ok;
            if (ended >= 0)
                return ended == EMSGSIZE ? IoStatus::TooLarge
                    : ended == 0 || ended == ECONNRESET ? IoStatus::Closed
                                                        : IoStatus::Error;
            WaitResult w = waitFor(fd, POLLIN, deadline);
            if (w == WaitResult::TimedOut)
                return IoStatus::TimedOut;
            if (w == WaitResult::Failed) {
                failLater(errno);
                return IoStatus::Error;
            }
        }
    }
};

LocalConnection::LocalConnection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

LocalConnection::~LocalConnection() = default;

Expected<std::unique_ptr<LocalConnection>> LocalConnection::connect(const std::string& path, double timeoutSeconds)
{
    sockaddr_un address;
    if (!fillAddress(path, address))
        return Error { "bad socket path: " + path };
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errnoError("socket", errno);
    // A full backlog makes a blocking connect wait; the send timeout bounds it.
    double seconds = std::max(timeoutSeconds, 0.001);
    timeval limit { time_t(seconds), suseconds_t((seconds - std::floor(seconds)) * 1e6) };
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        int err = errno;
        ::close(fd);
        return errnoError("connect " + path, err);
    }
    auto impl = std::make_unique<Impl>();
    impl->fd = fd;
    if (!readPeerCredentials(fd, impl->peer))
        return errnoError("peer credentials of " + path, errno);
    if (impl->peer.uid != geteuid())
        return Error { "listener at " + path + " belongs to another user" };
    timeval none {};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
    setNonBlocking(fd);
    return std::unique_ptr<LocalConnection>(new LocalConnection(std::move(impl)));
}

void LocalConnection::schedule(RunLoop& loop, RunLoopMode mode, Callbacks callbacks)
{
    Impl& d = *impl_;
    d.watch.reset();
    d.deferred.reset();
    d.stall.reset();
    d.loop = &loop;
    d.mode = mode;
    d.callbacks = std::move(callbacks);
    if (d.fd >= 0) {
        d.watch = loop.watchFd(d.fd, [&d] { d.onReadable(); }, [&d] { d.onWritable(); }, mode);
        if (d.hasPending())
            d.watch->requestWritable();
        d.updateReading();
        d.updateStallTimer(false);
    }
    if (d.reader.hasFrame() || d.closedError >= 0)
        d.armDeferred();
}

void LocalConnection::unschedule()
{
    Impl& d = *impl_;
    d.watch.reset();
    d.deferred.reset();
    d.stall.reset();
    d.loop = nullptr;
    d.callbacks = {};
}

bool LocalConnection::sendFrame(std::span<const std::uint8_t> payload, std::span<const std::uint8_t> more)
{
    Impl& d = *impl_;
    if (d.fd < 0 || payload.size() + more.size() > kMaxFrameBytes)
        return false;
    OutFrame frame(payload, more);
    if (d.hasPending()) {
        if (d.served() && d.pendingBytes() + frame.total > kSendQueueHardCapBytes) {
            d.drop(ENOBUFS, "it does not read: more than " + std::to_string(kSendQueueHardCapBytes >> 20)
                       + " MiB would wait for it");
            return false;
        }
        d.queueRest(frame, 0);
        return true;
    }
    ssize_t n = d.writeFrameOnce(frame, 0);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        d.failLater(errno);
        return false;
    }
    std::size_t done = n < 0 ? 0 : std::size_t(n);
    if (done < frame.total)
        d.queueRest(frame, done);
    return true;
}

LocalConnection::IoStatus LocalConnection::writeFrameBefore(std::span<const std::uint8_t> payload, double deadline,
                                                            std::span<const std::uint8_t> more)
{
    Impl& d = *impl_;
    if (payload.size() + more.size() > kMaxFrameBytes)
        return IoStatus::TooLarge;
    if (d.fd < 0)
        return IoStatus::Closed;
    auto failed = [&d](int err) {
        d.failLater(err);
        return err == EPIPE || err == ECONNRESET ? IoStatus::Closed : IoStatus::Error;
    };
    // Earlier bytes first, so that frames stay whole and in order.
    while (d.hasPending()) {
        if (!d.flushPending())
            return failed(errno);
        if (!d.hasPending())
            break;
        WaitResult w = waitFor(d.fd, POLLOUT, deadline);
        if (w == WaitResult::TimedOut)
            return IoStatus::TimedOut; // nothing of this frame was sent
        if (w == WaitResult::Failed)
            return failed(errno);
    }
    OutFrame frame(payload, more);
    std::size_t done = 0;
    while (done < frame.total) {
        ssize_t n = d.writeFrameOnce(frame, done);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return failed(errno);
        WaitResult w = waitFor(d.fd, POLLOUT, deadline);
        if (w == WaitResult::Failed)
            return failed(errno);
        if (w == WaitResult::TimedOut) {
            if (done > 0)
                d.queueRest(frame, done); // finished later, never torn
            return IoStatus::TimedOut;
        }
    }
    d.resumeWhenDrained();
    return IoStatus::Ok;
}

LocalConnection::IoStatus LocalConnection::readFrameBefore(std::vector<std::uint8_t>& frame, double deadline)
{
    std::span<const std::uint8_t> inPlace;
    IoStatus status = readFrameInPlaceBefore(inPlace, deadline);
    if (status == IoStatus::Ok)
        frame.assign(inPlace.begin(), inPlace.end()); // into the caller's room, reused
    return status;
}

LocalConnection::IoStatus LocalConnection::readFrameInPlaceBefore(std::span<const std::uint8_t>& frame, double deadline)
{
    Impl& d = *impl_;
    IoStatus status = d.awaitFrame(deadline);
    if (status == IoStatus::Ok) {
        frame = *d.reader.nextInPlace();
        if (d.reader.hasFrame())
            d.armDeferred(); // the rest goes to the loop's callbacks later
    }
    return status;
}

bool LocalConnection::isOpen() const { return impl_->fd >= 0; }

std::size_t LocalConnection::pendingBytes() const { return impl_->pendingBytes(); }

void LocalConnection::close()
{
    impl_->closeFd();
    impl_->deferred.reset();
    impl_->closedError = -1;
}

pid_t LocalConnection::peerPid() const { return impl_->peer.pid; }
uid_t LocalConnection::peerUid() const { return impl_->peer.uid; }
int LocalConnection::fd() const { return impl_->fd; }

// ---------------------------------------------------------------------------
// LocalListener

struct LocalListener::Impl {
    int fd = -1;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    AcceptCallback onAccept;
    std::unique_ptr<FdWatch> watch;

    ~Impl()
    {
        watch.reset();
        // Remove the socket file only while it is still the one bound here.
        struct stat st;
        if (!path.empty() && ::lstat(path.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode)
            ::unlink(path.c_str());
        if (fd >= 0)
            ::close(fd);
    }

    void onReadable()
    {
        for (;;) {
            int client = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (client < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return; // EAGAIN, or a resource shortage that the next pass retries
            }
            ucred peer {};
            if (!readPeerCredentials(client, peer) || peer.uid != geteuid()) {
                ::close(client); // another user's process: never seen by the callback
                continue;
            }
            auto impl = std::make_unique<LocalConnection::Impl>(&FrameBudget::served());
            impl->fd = client;
            impl->peer = peer;
            impl->servedAt = path;
            auto token = std::weak_ptr<int>(aliveToken);
            onAccept(std::unique_ptr<LocalConnection>(new LocalConnection(std::move(impl))));
            if (token.expired())
                return; // the callback destroyed the listener
        }
    }

    std::shared_ptr<int> aliveToken = std::make_shared<int>(0);
};

LocalListener::LocalListener(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

LocalListener::~LocalListener() = default;

const std::string& LocalListener::path() const { return impl_->path; }

namespace {

enum class Probe { Absent, Stale, Live, Failed };

// What sits at `path`: nothing, a socket nobody listens on, a live listener.
Probe probe(const std::string& path, const sockaddr_un& address, std::string& why)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? Probe::Absent : (why = std::strerror(errno), Probe::Failed);
    if (!S_ISSOCK(st.st_mode))
        return why = "not a socket", Probe::Failed;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return why = std::strerror(errno), Probe::Failed;
    int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    int err = rc == 0 ? 0 : errno;
    ::close(fd);
    if (rc == 0 || err == EAGAIN || err == EINPROGRESS)
        return Probe::Live; // accepted, or a full backlog: someone listens
    if (err == ECONNREFUSED)
        return Probe::Stale;
    if (err == ENOENT)
        return Probe::Absent;
    return why = std::strerror(err), Probe::Failed;
}

} // namespace

Expected<std::unique_ptr<LocalListener>> LocalListener::listen(const std::string& path, RunLoop& loop,
                                                               RunLoopMode mode, AcceptCallback onAccept)
{
    sockaddr_un address;
    if (!fillAddress(path, address))
        return Error { "bad socket path: " + path };
    FolderLock lock(folderOf(path));
    if (lock.fd < 0)
        return errnoError("socket folder of " + path, errno);

    std::string why;
    switch (probe(path, address, why)) {
    case Probe::Live:
        return Error { "in use: " + path };
    case Probe::Failed:
        return Error { path + ": " + why };
    case Probe::Stale:
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return errnoError("remove stale socket " + path, errno);
        break;
    case Probe::Absent:
        break;
    }

    auto impl = std::make_unique<Impl>();
    impl->fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (impl->fd < 0)
        return errnoError("socket", errno);
    if (::bind(impl->fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return errnoError("bind " + path, errno);
    impl->path = path; // from here on the file is ours to remove
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
        impl->device = st.st_dev;
        impl->inode = st.st_ino;
    }
    ::chmod(path.c_str(), 0600);
    if (::listen(impl->fd, SOMAXCONN) != 0)
        return errnoError("listen " + path, errno);
    impl->onAccept = std::move(onAccept);
    Impl* d = impl.get();
    impl->watch = loop.watchFd(impl->fd, [d] { d->onReadable(); }, {}, mode);
    return std::unique_ptr<LocalListener>(new LocalListener(std::move(impl)));
}

} // namespace platform::ipc
