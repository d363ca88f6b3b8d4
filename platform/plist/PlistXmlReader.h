// Reading an XML property list straight into platform::Plist: the plain
// form in one pass over the text (PlistXmlPlainReader.h), every other form
// and every refusal on pugixml's tree (PlistXmlBuilder.h), to the same
// value.
//
// The input may be hostile. The reader refuses, with the element and its
// byte offset in the message, and never with a partial value:
// - more than kMaxDepth nested containers or kMaxValues values;
// - entity declarations and internal DTD subsets (the five standard entities
//   and character references are read; another entity reads as its text);
// - unknown elements, text outside elements other than whitespace, a <key>
//   outside a <dict>, a <dict> whose keys and values do not alternate, and
//   more than one value in <plist>;
// - an <integer> that is not a decimal (or 0x hexadecimal) number fitting
//   64 bits, signed or not (leading zeros stay decimal), a <real> that is
//   not a number, a <date> not in the form 2001-01-01T00:00:00Z (a
//   fraction of a second is allowed), <data> that is not base64 (whitespace
//   allowed).
// Within a <dict> a repeated key keeps its first place and takes the last
// value, as PlistDictionary::set() does.
#pragma once

#include "platform/base/Expected.h"
#include "platform/plist/Plist.h"

#include <string>
#include <string_view>

namespace platform::plist {

Expected<Plist> readXml(std::string_view text);
// The same on text the caller gives up: where the tree reads it, it is
// parsed where it lies (and left changed), which saves a copy. Reserve one
// byte beyond its size.
Expected<Plist> readXmlInPlace(std::string& text);
// The same by the parser's tree alone, for comparing the two ways of
// reading (PlistXmlPlainReader.h).
Expected<Plist> readXmlByTree(std::string_view text);

} // namespace platform::plist
