#include "tools/vyr7k-surface-sim/LineChannel.h"

#include "platform/runloop/RunLoop.h"
#include "tools/vyr7k-surface-sim/CommandQueue.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace surfacesim {

LineChannel::LineChannel(platform::RunLoop& loop, SurfaceSimulator& simulator, std::function<void()> onQuit, int fd,
                         bool ownsFd, bool writesReplies, std::function<void()> onEnd)
    : fd_(fd), ownsFd_(ownsFd), onEnd_(std::move(onEnd))
{
    CommandQueue::Reply reply = [fd, writesReplies](const std::string& line) {
        if (!writesReplies) {
            if (line.rfind("error", 0) == 0)
                std::fprintf(stderr, "vyr7k-surface-sim: %s\n", line.c_str());
            return;
        }
        std::string text = line + "\n";
        // Replies are short; a client that does not read them loses them.
        [[maybe_unused]] ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    };
    queue_ = std::make_unique<CommandQueue>(loop, simulator, std::move(onQuit), std::move(reply));
    watch_ = loop.watchFd(fd, [this] { readLines(); }, {});
}

LineChannel::~LineChannel()
{
    watch_.reset();
    if (ownsFd_)
        ::close(fd_);
}

void LineChannel::stateChanged() { queue_->stateChanged(); }

void LineChannel::readLines()
{
    char buffer[4096];
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0) {
        if (!partial_.empty())
            queue_->push(std::move(partial_));
        partial_.clear();
        watch_->invalidate();
        // The callback may destroy this channel (and with it the watch whose
        // callback this is, which the run loop allows): nothing is touched after.
        auto onEnd = std::move(onEnd_);
        if (onEnd)
            onEnd();
        return;
    }
    take(std::string_view(buffer, static_cast<std::size_t>(n)));
}

// Splits the bytes into lines. Of a line longer than the queue takes, only
// one byte past the limit is kept, so that the queue refuses the line whole
// and nothing of its tail runs as a command of its own.
void LineChannel::take(std::string_view bytes)
{
    constexpr std::size_t kKept = CommandQueue::kMaxLine + 1;
    for (;;) {
        const std::size_t nl = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, nl);
        partial_.append(piece.substr(0, kKept - std::min(partial_.size(), kKept)));
        if (nl == std::string_view::npos)
            return;
        queue_->push(std::exchange(partial_, std::string()));
        bytes.remove_prefix(nl + 1);
    }
}

ControlSocket::ControlSocket(platform::RunLoop& loop, SurfaceSimulator& simulator, std::function<void()> onQuit)
    : loop_(loop), simulator_(simulator), onQuit_(std::move(onQuit))
{
}

ControlSocket::~ControlSocket()
{
    clients_.clear();
    watch_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
}

bool ControlSocket::listen(const std::string& path, std::string& error)
{
    sockaddr_un a {};
    if (path.empty() || path.size() >= sizeof a.sun_path) {
        error = "control socket path too long";
        return false;
    }
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error = "control socket path exists and is no socket";
            return false;
        }
        ::unlink(path.c_str()); // stale socket of an earlier run
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size());
    mode_t old = umask(0177);
    bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 4) == 0;
    umask(old);
    if (!ok) {
        error = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    watch_ = loop_.watchFd(fd, [this] { acceptClient(); }, {});
    return true;
}

void ControlSocket::stateChanged()
{
    for (auto& c : clients_)
        c->stateChanged();
}

void ControlSocket::acceptClient()
{
    int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    ucred cred {};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != getuid()) {
        ::close(fd); // only this user may steer the simulator
        return;
    }
    auto it = clients_.emplace(clients_.end());
    *it = std::make_unique<LineChannel>(loop_, simulator_, onQuit_, fd, true, true, [this, it] { clients_.erase(it); });
}

} // namespace surfacesim
