// Small text helpers of the action descriptors and display previews.
//
// Format texts of the surface description service use "%@" for a text,
// "%.0f" for a number printed without decimals and "%%" for a percent
// sign; fillFormat() fills them in order. Display texts are counted in
// characters (UTF-8 code points), never in bytes, so that a cut never
// splits a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace editor::text {

using FormatArg = std::variant<std::string_view, double>;

// Fills the placeholders in order; a placeholder without an argument, or
// an argument of the other kind, prints nothing.
std::string fillFormat(std::string_view format, std::span<const FormatArg> args);

// Two lower-case hex digits.
std::string hexByte(std::uint8_t byte);

// Characters in `s`.
std::size_t characterCount(std::string_view s);
// The first `count` characters of `s` (all of it when shorter).
std::string_view firstCharacters(std::string_view s, std::size_t count);
// `s` cut to `width` characters, or padded with blanks up to it.
std::string fitToWidth(std::string_view s, std::size_t width);

} // namespace editor::text
