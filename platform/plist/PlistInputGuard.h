// Fast scans of property-list input before the parser underneath sees it.
//
// That parser recurses once per nesting level with no limit of its own, it
// would expand entity declarations, and its binary reader builds a fresh
// copy of an object for every reference to it. So input is refused here
// when it nests containers deeper than kMaxDepth; for XML also when it
// declares entities, carries an internal DTD subset or closes containers out
// of order; for binary also when its object table is inconsistent, its
// references form a cycle, or the tree they expand to is out of proportion
// to the file. The scans read structure only; values are left to the parser.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::plist {

// Why the input is refused, or nothing when it may be parsed.
std::optional<std::string> checkXmlBeforeParse(std::string_view text);
std::optional<std::string> checkBinaryBeforeParse(std::span<const std::uint8_t> bytes);

} // namespace platform::plist
