/*
 * Turns text into bytes, a 32-bit id or a number of seconds, and bytes and ids back into text. The
 * hex readers share hexDigit, and a parser yields either a whole value or nothing, never a partial
 * one. No state is kept between calls.
 */
#include "tools/support/HexText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tools {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isSeparator(char c) { return c == ' ' || c == ':' || c == ',' || c == '\t'; }

} // namespace

std::optional<std::vector<std::uint8_t>> parseHex(std::string_view text)
{
    std::vector<std::uint8_t> out;
    int high = -1;
    for (char c : text) {
        // Separators count only between pairs: "F0 15" passes, while in "F 0" the space reaches
        // hexDigit and the whole text is refused.
        if (isSeparator(c) && high < 0)
            continue;
        int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        if (high < 0) {
            high = d;
        } else {
            out.push_back(std::uint8_t(high << 4 | d));
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt;
    return out;
}

std::string toHex(std::span<const std::uint8_t> bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

std::optional<std::int32_t> parseMessageId(std::string_view text)
{
    // The limit of 10 characters keeps the value within 32 bits. This test comes first, so "0x12"
    // is the number 18 and not four characters.
    if (text.size() > 2 && text.size() <= 10 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint32_t v = 0;
        for (char c : text.substr(2)) {
            int d = hexDigit(c);
            if (d < 0)
                return std::nullopt;
            v = v << 4 | std::uint32_t(d);
        }
        return std::int32_t(v);
    }
    if (text.size() != 4)
        return std::nullopt;
    std::uint32_t v = 0;
    // First character highest: "MPCn" becomes 0x4D50436E. The cast to uint8_t stops a negative
    // char from setting the upper bits.
    for (char c : text)
        v = v << 8 | std::uint8_t(c);
    return std::int32_t(v);
}

std::string messageIdText(std::int32_t id)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        auto c = static_cast<unsigned char>(std::uint32_t(id) >> shift);
        if (c < 0x20 || c > 0x7E) {
            char buffer[11];
            std::snprintf(buffer, sizeof buffer, "0x%08X", unsigned(id));
            return buffer;
        }
        out.push_back(char(c));
    }
    return out;
}

std::optional<double> parseSeconds(std::string_view text)
{
    std::string s(text);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // Empty text needs its own test, since strtod then stops at the terminator as if all had been
    // read. isfinite refuses "inf", "nan" and overflow such as "1e999".
    if (s.empty() || *end != '\0' || !std::isfinite(v) || v < 0)
        return std::nullopt;
    return v;
}

} // namespace tools
