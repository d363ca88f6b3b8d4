/*
 * Turns "{x, y}" text into a point and back, and copies text into fixed C buffers. Reading strips
 * white space around the braces and around each number, so "{ 1 ,2 }" reads too, while writing has
 * a single form. No state is kept between calls, and input that does not parse or fit is reported
 * through the return value.
 */
#include "platform/plist/PlistText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

std::string_view trimmed(std::string_view s)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// One coordinate; infinities, NaN and numbers out of a double's range read as 0.
std::optional<double> coordinate(std::string_view text)
{
    text = trimmed(text);
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Tested before the range error, so "1e999x" is refused while "1e999" reads as 0.
    if (end != text.data() + text.size())
        return std::nullopt;
    if (ec == std::errc::result_out_of_range)
        return 0.0;
    if (ec != std::errc())
        return std::nullopt;
    return std::isfinite(value) ? value : 0.0;
}

void appendNumber(std::string& out, double v)
{
    // The shortest form of a double takes at most 24 characters, so 32 suffice.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

} // namespace

std::optional<PlistPoint> parsePoint(std::string_view text)
{
    text = trimmed(text);
    if (!text.starts_with('{') || !text.ends_with('}'))
        return std::nullopt;
    // No single character passes both tests above, so the length is at least 2 and the subtraction
    // cannot wrap.
    text = text.substr(1, text.size() - 2);
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const auto x = coordinate(text.substr(0, comma));
    const auto y = coordinate(text.substr(comma + 1));
    if (!x || !y)
        return std::nullopt;
    return PlistPoint { *x, *y };
}

std::string formatPoint(PlistPoint p)
{
    std::string out = "{";
    appendNumber(out, p.x);
    out += ", ";
    appendNumber(out, p.y);
    out += '}';
    return out;
}

bool copyToBuffer(std::string_view text, char* buf, std::size_t size)
{
    if (size == 0 || !buf)
        return false;
    // Equal is already too long, as the NUL needs a byte: a size of 4 holds "abc" but not "abcd".
    if (text.size() >= size) {
        buf[0] = 0;
        return false;
    }
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = 0;
    return true;
}

} // namespace platform
