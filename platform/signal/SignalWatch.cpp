/*
 * Turns blocked process signals into callbacks on a run loop. The factory blocks the requested
 * signals, opens a signalfd for the same set and lets the loop watch it; when it becomes readable,
 * one signal number goes to the callback. One state object holds the old mask, the descriptor and
 * the registration, and its destructor undoes all three, also when the signalfd cannot be opened.
 */
#include "platform/signal/SignalWatch.h"

#include "platform/runloop/RunLoop.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/signalfd.h>
#include <unistd.h>

namespace platform {

struct SignalWatch::Impl {
    int fd = -1;
    sigset_t previous {};
    Callback onSignal;
    std::unique_ptr<FdWatch> watch;

    ~Impl()
    {
        // Unregister before closing, so the loop never polls a closed or reused descriptor number.
        watch.reset();
        if (fd >= 0)
            ::close(fd);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }

    void onReadable()
    {
        signalfd_siginfo info;
        // Further signals stay queued in the signalfd, which keeps it readable, so later passes
        // deliver them.
        while (::read(fd, &info, sizeof info) == ssize_t(sizeof info)) {
            if (onSignal)
                onSignal(int(info.ssi_signo)); // may destroy this watch: read nothing more
            return;
        }
    }
};

SignalWatch::SignalWatch(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SignalWatch::~SignalWatch() = default;

Expected<std::unique_ptr<SignalWatch>> SignalWatch::watch(RunLoop& loop, std::initializer_list<int> signals,
                                                          Callback onSignal)
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : signals)
        sigaddset(&set, s);
    auto impl = std::make_unique<Impl>();
    if (pthread_sigmask(SIG_BLOCK, &set, &impl->previous) != 0)
        return Error { "cannot block signals" };
    impl->fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (impl->fd < 0)
        return Error { std::string("signalfd: ") + std::strerror(errno) };
    impl->onSignal = std::move(onSignal);
    Impl* d = impl.get();
    impl->watch = loop.watchFd(impl->fd, [d] { d->onReadable(); }, {}, RunLoopMode::Common);
    return std::unique_ptr<SignalWatch>(new SignalWatch(std::move(impl)));
}

} // namespace platform
