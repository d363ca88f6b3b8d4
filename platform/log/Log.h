// Log: the system log lines the programs write.
//
// Lines go to syslog(3) at error level (never emergency), at most 10 lines
// a second for one text, and to stderr as well when VYR7K_LOG=stderr.
// Tests install a capture sink in place of syslog.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::log {

// printf-style; a trailing newline in the text is dropped.
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

using Sink = std::function<void(std::string_view line)>;
// Replaces syslog with `sink` (an empty sink restores syslog).
void setSink(Sink sink);

// Captures every line for the lifetime of the object (tests).
class ScopedCapture {
public:
    ScopedCapture();
    ~ScopedCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;

private:
    std::vector<std::string> lines_;
};

} // namespace platform::log
