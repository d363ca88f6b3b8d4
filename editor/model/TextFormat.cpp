/*
 * Fills format texts in one pass from left to right, and counts, cuts and pads display texts by
 * skipping UTF-8 continuation bytes.
 */
#include "editor/model/TextFormat.h"

#include <algorithm>
#include <cstdio>

namespace editor::text {

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Every digit: a far-off point of an archive prints hundreds of them.
std::string formatNumber(double value)
{
    const int length = std::snprintf(nullptr, 0, "%.0f", value);
    // The first call only measures; a negative result, its error answer, becomes an empty text.
    std::string out(static_cast<std::size_t>(std::max(length, 0)), '\0');
    std::snprintf(out.data(), out.size() + 1, "%.0f", value);
    return out;
}

} // namespace

std::string fillFormat(std::string_view format, std::span<const FormatArg> args)
{
    constexpr std::string_view kText = "%@";
    constexpr std::string_view kNumber = "%.0f";
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size();) {
        const std::string_view rest = format.substr(i);
        // Tested before the placeholders, so "%%@" prints "%@" and uses no argument.
        if (rest.starts_with("%%")) {
            out += '%';
            i += 2;
        } else if (rest.starts_with(kText) || rest.starts_with(kNumber)) {
            const bool wantsText = rest.starts_with(kText);
            if (next < args.size()) {
                const FormatArg& arg = args[next];
                if (wantsText && std::holds_alternative<std::string_view>(arg))
                    out += std::get<std::string_view>(arg);
                else if (!wantsText && std::holds_alternative<double>(arg))
                    out += formatNumber(std::get<double>(arg));
            }
            // An argument of the wrong kind is used up too, so later placeholders keep their own.
            ++next;
            i += wantsText ? kText.size() : kNumber.size();
        } else {
            out += format[i++];
        }
    }
    return out;
}

std::string hexByte(std::uint8_t byte)
{
    char buf[3];
    std::snprintf(buf, sizeof buf, "%.2x", byte);
    return buf;
}

std::size_t characterCount(std::string_view s)
{
    std::size_t count = 0;
    for (char c : s)
        count += isContinuationByte(c) ? 0 : 1;
    return count;
}

std::string_view firstCharacters(std::string_view s, std::size_t count)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (isContinuationByte(s[i]))
            continue;
        // Cuts where the next character starts, so the last one keeps all its bytes: one character
        // of "éa" is the two bytes of "é".
        if (seen == count)
            return s.substr(0, i);
        ++seen;
    }
    return s;
}

std::string fitToWidth(std::string_view s, std::size_t width)
{
    std::string out(firstCharacters(s, width));
    // The subtraction cannot wrap, as the cut left at most width characters.
    out.append(width - characterCount(out), ' ');
    return out;
}

} // namespace editor::text
