// LineChannel: text lines from a descriptor (standard input or one client
// of the control socket) into a CommandQueue, with the queue's replies
// written back when the descriptor is a socket.
//
// ControlSocket: a Unix stream socket at a given path (mode 0600) whose
// clients, of this user only, send command lines and read "ok" or
// "error TEXT" for each.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class RunLoop;
class FdWatch;
}

namespace surfacesim {

class CommandQueue;
class SurfaceSimulator;

class LineChannel {
public:
    // Takes ownership of `fd` when `ownsFd`; `onEnd` runs at end of input.
    LineChannel(platform::RunLoop& loop, SurfaceSimulator& simulator, std::function<void()> onQuit, int fd,
                bool ownsFd, bool writesReplies, std::function<void()> onEnd);
    ~LineChannel();
    LineChannel(const LineChannel&) = delete;
    LineChannel& operator=(const LineChannel&) = delete;

    void stateChanged();

private:
    void readLines();
    void take(std::string_view bytes);

    int fd_;
    bool ownsFd_;
    std::function<void()> onEnd_;
    std::string partial_;
    std::unique_ptr<CommandQueue> queue_;
    std::unique_ptr<platform::FdWatch> watch_;
};

class ControlSocket {
public:
    ControlSocket(platform::RunLoop& loop, SurfaceSimulator& simulator, std::function<void()> onQuit);
    ~ControlSocket();
    ControlSocket(const ControlSocket&) = delete;
    ControlSocket& operator=(const ControlSocket&) = delete;

    [[nodiscard]] bool listen(const std::string& path, std::string& error);
    void stateChanged();

private:
    void acceptClient();

    platform::RunLoop& loop_;
    SurfaceSimulator& simulator_;
    std::function<void()> onQuit_;
    std::string path_;
    int fd_ = -1;
    std::unique_ptr<platform::FdWatch> watch_;
    std::list<std::unique_ptr<LineChannel>> clients_;
};

} // namespace surfacesim
