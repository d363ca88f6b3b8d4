/*
 * Converts four-character codes between a 32-bit number and UTF-8 text by way of Mac Roman, in
 * which each character is one byte. Reading decodes a character, maps it to its byte and shifts
 * that into the number, so the first character ends up in the top byte; writing takes the same
 * path backwards. The number 0 stands for "no code": unusable text gives it, and it is written as
 * empty text.
 */
#include "platform/plist/FourCharCode.h"

#include <array>

namespace platform {

namespace {

// Mac Roman bytes 0x80-0xFF: the Unicode code point of each byte, eight a
// row; the comment names the bytes of the row.
constexpr std::array<char16_t, 128> kMacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, // 0x80-0x87
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, // 0x88-0x8F
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, // 0x90-0x97
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, // 0x98-0x9F
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, // 0xA0-0xA7
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, // 0xA8-0xAF
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, // 0xB0-0xB7
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, // 0xB8-0xBF
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, // 0xC0-0xC7
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, // 0xC8-0xCF
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, // 0xD0-0xD7
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, // 0xD8-0xDF
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, // 0xE0-0xE7
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, // 0xE8-0xEF
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, // 0xF0-0xF7
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7, // 0xF8-0xFF
};

// Decodes one UTF-8 sequence at `at`; false on malformed input.
bool decodeUtf8(std::string_view text, std::size_t& at, char32_t& out)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Read without a bounds check, so the caller must make sure that `at` is inside the text.
    const unsigned char lead = byte(at);
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        out = lead;
        ++at;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        // `minimum` is the smallest code point that needs a sequence of this length; the check
        // after the loop uses it to refuse longer spellings than necessary.
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return false;
    }
    // The remaining size includes the lead byte, so it has to be greater than `extra`, not just
    // equal.
    if (text.size() - at <= static_cast<std::size_t>(extra))
        return false;
    for (int i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return false;
        // Each following byte adds six bits: C3 A9 starts with 3, then gives 3 * 64 + 0x29 = 0xE9.
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    // C0 80 would decode to 0, below the minimum of 0x80, and is refused. So are surrogates and
    // values past the end of Unicode.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    // The position moves only on success; malformed input leaves `at` and `out` as they were.
    at += static_cast<std::size_t>(extra) + 1;
    out = cp;
    return true;
}

// Writes at most three bytes, so `cp` must be below 0x10000. The table's 16-bit entries keep to
// that.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

char32_t macRomanToUnicode(std::uint8_t byte)
{
    return byte < 0x80 ? char32_t(byte) : char32_t(kMacRomanHigh[byte - 0x80]);
}

// Returns an int so that -1, for a character Mac Roman lacks, stays distinct from the bytes 0 to
// 255.
int unicodeToMacRoman(char32_t codePoint)
{
    if (codePoint < 0x80)
        return static_cast<int>(codePoint);
    for (std::size_t i = 0; i < kMacRomanHigh.size(); ++i) {
        if (kMacRomanHigh[i] == codePoint)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

// Counts characters, not UTF-8 bytes: exactly four are needed, each with a Mac Roman byte. "aiff"
// gives 0x61696666.
std::uint32_t fourCharCodeFromString(std::string_view utf8)
{
    std::uint32_t code = 0;
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        char32_t cp = 0;
        if (at >= utf8.size() || !decodeUtf8(utf8, at, cp))
            return 0;
        const int byte = unicodeToMacRoman(cp);
        if (byte < 0)
            return 0;
        code = (code << 8) | static_cast<std::uint32_t>(byte);
    }
    // Text left over after the fourth character makes the result 0, just as text that is too short
    // does.
    return at == utf8.size() ? code : 0;
}

std::string fourCharCodeToString(std::uint32_t code)
{
    std::string out;
    if (code == 0)
        return out;
    // Goes from the top byte down; the cast keeps the low eight bits of each shift. A zero byte
    // inside a nonzero code is written as a NUL character, so the text still has four characters.
    for (int shift = 24; shift >= 0; shift -= 8)
        appendUtf8(out, macRomanToUnicode(static_cast<std::uint8_t>(code >> shift)));
    return out;
}

} // namespace platform
