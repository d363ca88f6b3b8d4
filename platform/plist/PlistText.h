// Small conversions between property-list strings and fixed-size values:
// "{x, y}" points and strings copied into fixed C buffers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct PlistPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PlistPoint&) const = default;
};

// "{x, y}" as the platform writes points; absent when it does not parse.
// Numbers that are not finite read as 0.
std::optional<PlistPoint> parsePoint(std::string_view text);
// Shortest round-trip form of each number: "{100, 200.5}".
std::string formatPoint(PlistPoint p);

// Copies UTF-8 text with its NUL into buf; false (and buf[0] = 0 when
// size > 0) when it does not fit.
[[nodiscard]] bool copyToBuffer(std::string_view text, char* buf, std::size_t size);

} // namespace platform
