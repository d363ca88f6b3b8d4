// Four-character codes: application signatures, target ids and message ids.
//
// As a 32-bit value the first character is the most significant byte. Each
// character is one Mac Roman byte, converted as the original platform does:
// a string whose characters do not all map to Mac Roman, or that is not
// exactly four characters, reads as 0. Code 0 is written as "".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 string -> code (0 when it does not convert).
std::uint32_t fourCharCodeFromString(std::string_view utf8);
// Code -> UTF-8 string ("" for 0).
std::string fourCharCodeToString(std::uint32_t code);

// Builds a code from four bytes at compile time: fourCC("V7kE").
constexpr std::uint32_t fourCC(const char (&s)[5])
{
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16)
        | (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

inline constexpr std::uint32_t kUnknownSignature = fourCC("????");

// Mac Roman byte <-> Unicode code point (bytes below 0x80 are ASCII).
char32_t macRomanToUnicode(std::uint8_t byte);
// Returns -1 when the code point has no Mac Roman byte.
int unicodeToMacRoman(char32_t codePoint);

} // namespace platform
