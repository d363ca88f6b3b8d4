// A fast scan of binary property-list input before libplist sees it.
//
// libplist recurses once per nesting level with no limit of its own, and
// builds a fresh copy of an object for every reference to it. So input is
// refused here when it nests containers deeper than kMaxDepth, when its
// object table is inconsistent, its references form a cycle, the tree they
// expand to is out of proportion to the file or holds more than kMaxValues
// values. The scan reads structure only; the rest is left to the parser.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::plist {

// Why the input is refused, or nothing when it may be parsed.
std::optional<std::string> checkBinaryBeforeParse(std::span<const std::uint8_t> bytes);

} // namespace platform::plist
