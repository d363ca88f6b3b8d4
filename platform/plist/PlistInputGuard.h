// Fast scans of property-list input before the parser underneath sees it.
//
// That parser recurses once per nesting level with no limit of its own, it
// would expand entity declarations, and its binary reader builds a fresh
// copy of an object for every reference to it. So input is refused here
// when it nests containers deeper than kMaxDepth; for XML also when it
// declares entities, carries an internal DTD subset or closes containers out
// of order; for binary also when its object table is inconsistent, its
// references form a cycle, or the tree they expand to is out of proportion
// to the file. The scans read structure, and of values only the decimal
// integers; the rest is left to the parser.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::plist {

// Bytes [begin, end) of the input.
struct ByteRange {
    std::size_t begin;
    std::size_t end;
};

// Why the input is refused, or nothing when it may be parsed. For XML also
// the ranges of bytes to replace by spaces before parsing, so that every
// decimal integer reads as decimal.
std::optional<std::string> checkXmlBeforeParse(std::string_view text, std::vector<ByteRange>& blanks);
std::optional<std::string> checkBinaryBeforeParse(std::span<const std::uint8_t> bytes);

} // namespace platform::plist
