// Reading XML property lists of the plain form in one pass over the text,
// building each value where it ends up, with no tree of an XML parser.
//
// The plain form is what our writer and the usual writers produce: UTF-8
// (a byte-order mark allowed) without carriage returns or NULs, an XML
// declaration at the start that names no encoding but UTF-8, a DOCTYPE
// without an internal subset, the property-list elements (attributes of
// plain values allowed and ignored), texts with the five standard entities
// and character references, and the rules of PlistXmlReader.h kept.
// On anything else (comments, CDATA, other processing instructions, other
// entities, any error) the reader gives up and the caller reads the
// document with the tree of PlistXmlBuilder.h, which reads every form and
// words every refusal. A document the plain reader reads, the tree reader
// reads equal.
//
// The text may be hostile: every access is bounded by its end, containers
// nest at most kMaxDepth deep; the caller keeps the value cap.
#pragma once

#include "platform/plist/Plist.h"

#include <optional>
#include <string_view>

namespace platform::plist {

std::optional<Plist> readPlainXml(std::string_view text);

} // namespace platform::plist
