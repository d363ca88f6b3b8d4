/*
 * Formats each message, counts it against a one-second window kept per text, and passes admitted
 * lines to the installed sink, or to syslog when there is none. The sink and the windows share one
 * mutex-guarded state. The sink is called with that mutex held, so it must not call error() or
 * setSink() itself.
 */
#include "platform/log/Log.h"

#include "platform/clock/Clock.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <syslog.h>
#include <unordered_map>

namespace platform::log {

namespace {

constexpr int kLinesPerSecond = 10;
// Texts not seen for a second are forgotten once this many are tracked.
constexpr std::size_t kTrackedTexts = 256;

struct Window {
    double start = 0;
    int lines = 0;
};

struct State {
    std::mutex mutex;
    Sink sink;
    std::unordered_map<std::string, Window> windows;
};

State& state()
{
    static State s;
    return s;
}

// True when `line` may be written now: at most kLinesPerSecond of one text
// in any one-second window.
bool admit(State& s, const std::string& line, double now)
{
    if (s.windows.size() >= kTrackedTexts) {
        std::erase_if(s.windows, [now](const auto& entry) { return now - entry.second.start >= 1.0; });
        // A flood of distinct texts: forget them all rather than scan them
        // on every line.
        if (s.windows.size() >= kTrackedTexts)
            s.windows.clear();
    }
    // A text not seen before gets a window with zero lines, which the next test treats as new.
    // With a window opened at 5.0, ten lines pass, an eleventh at 5.9 is refused, and one at 6.0
    // opens the next window.
    Window& w = s.windows[line];
    if (w.lines == 0 || now - w.start >= 1.0) {
        w.start = now;
        w.lines = 0;
    }
    if (w.lines >= kLinesPerSecond)
        return false;
    ++w.lines;
    return true;
}

std::string format(const char* fmt, va_list args)
{
    // The first pass uses a copy because vsnprintf consumes its argument list, and a long line
    // needs args again for the second pass.
    va_list copy;
    va_copy(copy, args);
    char small[512];
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0)
        return {};
    std::string line;
    // n leaves out the terminator: 511 characters fit the small buffer, 512 take the second pass.
    if (static_cast<std::size_t>(n) < sizeof small) {
        line.assign(small, static_cast<std::size_t>(n));
    } else {
        line.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), fmt, args);
        line.resize(static_cast<std::size_t>(n));
    }
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

} // namespace

void error(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string line = format(fmt, args);
    va_end(args);

    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!admit(s, line, absoluteTime()))
        return;
    if (s.sink)
        s.sink(line);
    else
        syslog(LOG_ERR, "%s", line.c_str());
    if (const char* to = std::getenv("VYR7K_LOG"); to && std::strcmp(to, "stderr") == 0)
        std::fprintf(stderr, "%s\n", line.c_str());
}

void setSink(Sink sink)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
    // Counts start afresh, so a text that was over its limit reaches the new sink.
    s.windows.clear();
}

ScopedCapture::ScopedCapture()
{
    setSink([this](std::string_view line) { lines_.emplace_back(line); });
}

ScopedCapture::~ScopedCapture()
{
    setSink({});
}

bool ScopedCapture::contains(std::string_view text) const
{
    return std::any_of(lines_.begin(), lines_.end(), [text](const std::string& l) { return l.find(text) != std::string::npos; });
}

} // namespace platform::log
