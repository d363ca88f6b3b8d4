// Hex text of the test peers: bytes on the command line and in their output.
//
// Input accepts hex digit pairs in either case, optionally separated by
// spaces, colons or commas ("F0 15 25 03 F7", "f0152503f7"); output is
// upper-case pairs without separators.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// Nothing for an odd number of digits or any other character.
std::optional<std::vector<std::uint8_t>> parseHex(std::string_view text);
std::string toHex(std::span<const std::uint8_t> bytes);

// A message id: four characters ("MPCn") or 0x followed by up to 8 hex digits.
std::optional<std::int32_t> parseMessageId(std::string_view text);
// Four characters when all are printable ASCII, else 0x%08X.
std::string messageIdText(std::int32_t id);

// A number of seconds: a finite, non-negative decimal.
std::optional<double> parseSeconds(std::string_view text);

} // namespace tools
