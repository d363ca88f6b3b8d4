// Reading and writing property lists.
//
// Input may be hostile: size (1 GiB, binary 256 MiB), nesting depth (64) and
// the number of values (16 million) are capped, the values counted before
// anything is built; XML is read by PlistXmlReader.h, strictly, and binary
// by libplist behind PlistInputGuard.h, which refuses reference cycles and
// explosive sharing. Malformed input gives an error, never a crash.
//
// The XML writer writes the standard header and DOCTYPE, tabs for
// indentation, <real> for reals even when integral, <true/> and <false/>,
// base64 <data>, escapes &, < and > (and a carriage return as a character
// reference), leaves out what XML 1.0 cannot hold (control characters but
// tab, newline and carriage return, U+FFFE, U+FFFF, bytes that are no
// UTF-8), and keeps dictionary keys in insertion order; XML that it wrote
// reads and writes back byte-identical.
#pragma once

#include "platform/base/Expected.h"
#include "platform/plist/Plist.h"

#include <cstdint>
#include <span>
#include <string>

namespace platform::plist {

inline constexpr std::size_t kMaxInputBytes = std::size_t(1) << 30;
// Binary input is smaller for the same content, and its references can
// expand it, so its cap is lower.
inline constexpr std::size_t kMaxBinaryInputBytes = std::size_t(256) << 20;
inline constexpr int kMaxDepth = 64;
// Values a document may expand to (containers and scalars, not keys; a
// binary object counts each time a reference uses it), so that reading
// costs in proportion to what the document really holds.
inline constexpr std::uint64_t kMaxValues = 16'000'000;

// XML or binary, told apart by content.
Expected<Plist> parse(std::span<const std::uint8_t> bytes);
Expected<Plist> parse(std::string_view text);
Expected<Plist> readFile(const std::string& path);

std::string toXml(const Plist& value);

// Writes XML atomically (see platform/base/AtomicFile.h). `mode` is the new
// file's permission bits.
[[nodiscard]] bool writeFileAtomic(const std::string& path, const Plist& value, unsigned mode = 0644);

} // namespace platform::plist
