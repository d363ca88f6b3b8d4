/*
 * Converts IPv4 addresses between dotted text and a 32-bit number whose top byte is the first
 * part. parseDottedDecimal() moves one position through the text, which parsePart() advances past
 * each run of digits.
 */
#include "platform/net/Ipv4Address.h"

namespace platform {

namespace {

// One part: at least one digit, worth at most 255. Advances `pos`.
std::optional<std::uint32_t> parsePart(std::string_view text, std::size_t& pos)
{
    std::uint32_t value = 0;
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + std::uint32_t(text[pos] - '0');
        // Checked after each digit, so `value` never exceeds 255 * 10 + 9 = 2559 and a long run of
        // digits cannot overflow it.
        if (value > 255)
            return std::nullopt;
        ++pos;
    }
    if (pos == start)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::uint32_t> parseDottedDecimal(std::string_view text)
{
    std::uint32_t address = 0;
    std::size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        // The bounds test comes first, so text that ends early is refused without reading past its
        // end.
        if (part > 0 && (pos >= text.size() || text[pos++] != '.'))
            return std::nullopt;
        const auto value = parsePart(text, pos);
        if (!value)
            return std::nullopt;
        address = (address << 8) | *value;
    }
    // Anything after the fourth part, even a space or a dot, refuses the whole text.
    if (pos != text.size())
        return std::nullopt;
    return address;
}

std::string dottedDecimalText(std::uint32_t address)
{
    return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xFF) + '.'
        + std::to_string((address >> 8) & 0xFF) + '.' + std::to_string(address & 0xFF);
}

} // namespace platform
