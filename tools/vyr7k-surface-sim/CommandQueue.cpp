/*
 * Runs command lines one at a time against the simulator and answers through the reply callback.
 * push queues a line and calls pump, which hands lines to execute until none are left or a command
 * sets a wait. The timer or stateChanged ends the wait, replies and pumps again, so the "ok" of a
 * wait comes when it ends, not when it starts.
 */
#include "tools/vyr7k-surface-sim/CommandQueue.h"

#include "platform/clock/Clock.h"
#include "platform/runloop/RunLoop.h"
#include "tools/support/HexText.h"
#include "tools/vyr7k-surface-sim/SurfaceSimulator.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

namespace surfacesim {

namespace {

// Without a '#', find gives npos and substr takes the whole line. A blank or comment-only line
// yields no words, and execute drops it without a reply.
std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Words of hex digit pairs ("F0 15", "F015"); nothing when any word is not.
std::optional<std::vector<std::uint8_t>> parseHex(const std::vector<std::string>& ws)
{
    std::string text;
    for (const auto& w : ws)
        text += w + ' ';
    return tools::parseHex(text);
}

} // namespace

CommandQueue::CommandQueue(platform::RunLoop& loop, SurfaceSimulator& simulator, std::function<void()> onQuit, Reply reply)
    : loop_(loop), simulator_(simulator), onQuit_(std::move(onQuit)), reply_(std::move(reply))
{
}

CommandQueue::~CommandQueue() = default;

void CommandQueue::push(std::string line)
{
    lines_.push_back(std::move(line));
    pump();
}

// execute also calls this right after setting a wait, so a condition that already holds is
// answered at once. The nested pump then returns early and the outer loop goes on with the next
// line.
void CommandQueue::stateChanged()
{
    if ((wait_ == Wait::Connect && simulator_.isConnected()) || (wait_ == Wait::HostMode && simulator_.inHostMode())) {
        wait_ = Wait::None;
        reply_("ok");
        pump();
    }
}

void CommandQueue::pump()
{
    if (pumping_) // a command's effect called back into the queue
        return;
    pumping_ = true;
    while (wait_ == Wait::None && !lines_.empty()) {
        std::string line = std::move(lines_.front());
        lines_.pop_front();
        execute(line);
    }
    pumping_ = false;
}

void CommandQueue::execute(const std::string& line)
{
    // A line of exactly 65536 bytes still runs; one of 65537, the most LineChannel keeps, is
    // refused before it is split.
    if (line.size() > kMaxLine)
        return reply_("error line too long (more than " + std::to_string(kMaxLine) + " bytes)");
    const auto ws = words(line);
    if (ws.empty())
        return;
    const std::string& cmd = ws[0];
    std::string error;
    auto done = [&](bool ok) { reply_(ok ? std::string("ok") : "error " + error); };

    if (cmd == "wait" && ws.size() == 2) {
        char* end = nullptr;
        double seconds = std::strtod(ws[1].c_str(), &end);
        // The whole word must be a number: "1s" stops strtod at the 's'. "inf" and "nan" do parse,
        // so isfinite has to turn them away.
        if (*end != '\0' || !std::isfinite(seconds) || seconds < 0) {
            error = "bad wait time: " + ws[1];
            return done(false);
        }
        wait_ = Wait::Time;
        timer_ = loop_.addTimer(platform::absoluteTime() + seconds, 0, [this] {
            wait_ = Wait::None;
            reply_("ok");
            pump();
        });
    } else if (cmd == "wait-connect" || cmd == "wait-host-mode") {
        wait_ = cmd == "wait-connect" ? Wait::Connect : Wait::HostMode;
        stateChanged();
    } else if (cmd == "drop") {
        simulator_.dropConnection();
        done(true);
    } else if (cmd == "refuse" || cmd == "accept") {
        done(simulator_.setRefusing(cmd == "refuse", error));
    } else if (cmd == "stall" || cmd == "resume") {
        simulator_.setStalled(cmd == "stall");
        done(true);
    } else if (cmd == "silent" || cmd == "answer") {
        simulator_.setSilent(cmd == "silent");
        done(true);
    } else if (cmd == "panel" && ws.size() == 2 && (ws[1] == "on" || ws[1] == "off")) {
        simulator_.setPanelAnswers(ws[1] == "on");
        done(true);
    } else if (cmd == "quit") {
        done(true);
        onQuit_();
    } else if (auto bytes = parseHex(ws)) {
        // Set beforehand because done reads it only when send returns false, which means that no
        // peer is connected.
        error = "not connected";
        done(simulator_.send(*bytes));
    } else {
        error = "unknown command: " + line;
        done(false);
    }
}

} // namespace surfacesim
