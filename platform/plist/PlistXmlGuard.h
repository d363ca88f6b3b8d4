// A fast scan of XML property-list text before the parser sees it.
//
// The parser underneath recurses once per nesting level and has no limit of
// its own, and it would expand entity declarations; so text that nests
// <dict>/<array> deeper than kMaxDepth, declares entities, carries an
// internal DTD subset, or closes containers out of order is refused here.
// The scan reads tags only; everything else is left to the parser.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::plist {

// Why the text is refused, or nothing when it may be parsed.
std::optional<std::string> checkXmlBeforeParse(std::string_view text);

} // namespace platform::plist
