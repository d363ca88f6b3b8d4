// CommandQueue: runs the simulator's commands from one source (a script
// file, standard input or one client of the control socket) in order.
//
// Commands, one a line ('#' starts a comment):
//   F0 15 25 03 F7   hex bytes (any spacing) sent to the connected peer
//   wait S           pause this source for S seconds
//   wait-connect     pause until a peer is connected
//   wait-host-mode   pause until the peer sent the host-mode command
//   drop             close the connection
//   refuse | accept  close the listener / listen again on the same port
//   stall | resume   stop / resume reading (nothing is answered meanwhile)
//   silent | answer  stop / resume identity replies
//   panel on|off     answer the LCD-button panel's identity request or not
//   quit             end the simulator
// Each command's outcome ("ok" or "error TEXT") goes to the source's reply
// callback. A wait holds back only the commands of its own source. A line
// longer than kMaxLine is refused whole ("error line too long"); a source
// that reads lines in pieces keeps at most kMaxLine + 1 bytes of one.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class RunLoop;
class Timer;
}

namespace surfacesim {

class SurfaceSimulator;

class CommandQueue {
public:
    using Reply = std::function<void(const std::string& line)>;

    static constexpr std::size_t kMaxLine = 64 * 1024;

    CommandQueue(platform::RunLoop& loop, SurfaceSimulator& simulator, std::function<void()> onQuit, Reply reply);
    ~CommandQueue();
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    void push(std::string line);
    // Re-checks a wait for a connection or host mode (the simulator's state changed).
    void stateChanged();

private:
    enum class Wait { None, Time, Connect, HostMode };

    void pump();
    void execute(const std::string& line);

    platform::RunLoop& loop_;
    SurfaceSimulator& simulator_;
    std::function<void()> onQuit_;
    Reply reply_;
    std::deque<std::string> lines_;
    Wait wait_ = Wait::None;
    std::unique_ptr<platform::Timer> timer_;
    bool pumping_ = false;
};

} // namespace surfacesim
