/*
 * Recognises element names and turns the text of a scalar element into its value. The builder
 * first gets a kind from kindOf(), gathers the element's text under the rule holdsText() gives,
 * and then hands both to scalarValue(), which picks the parser for that kind. Each parser returns
 * nothing on success or the end of a sentence, such as "is not a date", which the builder
 * completes with the element and its offset. No state is shared between calls.
 */
#include "platform/plist/PlistXmlElements.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform::plist {

namespace {

using Kind = XmlKind;

// Decimal whatever its leading zeros, or 0x hexadecimal; the signed and the
// unsigned 64-bit ranges both read (the latter as its bits).
std::optional<std::string> parseInteger(std::string_view text, std::int64_t& out)
{
    text = trimmed(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    int base = 10;
    // Looked for once the sign is gone, so "-0x10" reads as -16. A bare "0x" stays decimal and is
    // refused at its 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // On overflow from_chars still moves `end` past all the digits, which tells a number that is
    // too large from a text that is no number.
    if (text.empty() || end != text.data() + text.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return std::string("is not an integer");
    // A negative number may reach one more than INT64_MAX, the magnitude of INT64_MIN.
    if (ec == std::errc::result_out_of_range || (negative && magnitude > std::uint64_t(INT64_MAX) + 1))
        return std::string("does not fit 64 bits");
    // Negated while unsigned, where wrapping is defined. Without a sign, 18446744073709551615
    // comes out as -1.
    out = static_cast<std::int64_t>(negative ? std::uint64_t(0) - magnitude : magnitude);
    return std::nullopt;
}

std::optional<std::string> parseReal(std::string_view text, double& out)
{
    text = trimmed(text);
    // from_chars takes a '-' but no '+'. A '+' before a '-' is left in place, so that "+-1" is
    // refused instead of reading as -1.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (text.empty() || end != text.data() + text.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return std::string("is not a number");
    if (ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero, as C's strtod does.
        const std::size_t e = text.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        out = std::copysign(tiny ? 0.0 : std::numeric_limits<double>::infinity(), text.front() == '-' ? -1.0 : 1.0);
    }
    return std::nullopt;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts a leap day last in its year and gives January and
    // February to the year before. For 2001-01-01, y becomes 2000, era 5, yoe 0, and doy and doe
    // 306: 5 * 146097 + 306 - 719468 = 11323.
    y -= m <= 2;
    // Division rounds toward zero, so 399 is taken off first to round down: January of year 0 has
    // y = -1, which gives era -1 and yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// YYYY-MM-DDTHH:MM:SS[.fraction]Z, in seconds since 2001-01-01.
std::optional<std::string> parseDate(std::string_view text, double& out)
{
    text = trimmed(text);
    // An unsigned from_chars takes no sign or space, and `end` must reach the full width, so
    // neither "+1" nor "1:" passes for two digits.
    const auto field = [&](std::size_t at, std::size_t width, unsigned low, unsigned high, unsigned& value) {
        if (text.size() < at + width)
            return false;
        const auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + width, value);
        return ec == std::errc() && end == text.data() + at + width && value >= low && value <= high;
    };
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const bool shape = text.size() >= 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':'
        && text[16] == ':' && text.back() == 'Z';
    if (!shape || !field(0, 4, 0, 9999, year) || !field(5, 2, 1, 12, month) || !field(8, 2, 1, 31, day)
        || !field(11, 2, 0, 23, hour) || !field(14, 2, 0, 59, minute) || !field(17, 2, 0, 60, second))
        return std::string("is not a date");
    double fraction = 0;
    // What stands between the seconds and the 'Z': ".5" in "2001-01-01T00:00:01.5Z", which reads
    // as 1.5. The checked length of at least 20 keeps the subtraction from wrapping.
    const std::string_view rest = text.substr(19, text.size() - 20);
    if (!rest.empty()) {
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), fraction);
        if (rest.size() < 2 || rest.front() != '.' || ec != std::errc() || end != rest.data() + rest.size())
            return std::string("is not a date");
    }
    constexpr std::int64_t kDaysTo2001 = 11323;
    const std::int64_t days = daysFromCivil(year, month, day) - kDaysTo2001;
    // The days are signed, so dates before 2001 come out negative.
    out = double(days * 86400 + hour * 3600 + minute * 60 + second) + fraction;
    return std::nullopt;
}

// Base64 with whitespace anywhere; padding only at the end.
std::optional<std::string> parseData(std::string_view text, PlistData& out)
{
    static constexpr std::array<std::int8_t, 256> kValues = [] {
        std::array<std::int8_t, 256> v {};
        v.fill(-1);
        constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t i = 0; i < alphabet.size(); ++i)
            v[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
        return v;
    }();
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int digits = 0;
    int padding = 0;
    for (char c : text) {
        if (isSpace(c))
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const std::int8_t v = kValues[static_cast<unsigned char>(c)];
        if (v < 0 || padding > 0)
            return std::string("is not base64");
        // Each digit adds six bits, so four fill three bytes: "TWFu" gives 77, 97 and 110.
        group = (group << 6) | std::uint32_t(v);
        if (++digits == 4) {
            out.push_back(std::uint8_t(group >> 16));
            out.push_back(std::uint8_t(group >> 8));
            out.push_back(std::uint8_t(group));
            group = 0;
            digits = 0;
        }
    }
    // A lone last digit holds 6 bits, less than a byte. Padding may be left out, but where present
    // it must fill the last group to four: "TQ" and "TQ==" read alike, "TQ=" is refused.
    if (digits == 1 || padding > 2 || (padding > 0 && digits + padding != 4))
        return std::string("is not base64");
    // Two digits hold 12 bits and three hold 18; the shift leaves the first whole byte. "TQ" is 19
    // * 64 + 16 = 1232, and 1232 >> 4 is 77.
    if (digits >= 2)
        out.push_back(std::uint8_t(group >> (digits == 2 ? 4 : 10)));
    if (digits == 3)
        out.push_back(std::uint8_t(group >> 2));
    return std::nullopt;
}


} // namespace

// Runs for every element, so names are told apart by their first
// character before a comparison, and that stops at the first difference
// (at the latest, at the NUL that ends the name).
std::optional<XmlKind> kindOf(const char* name)
{
    for (std::size_t i = 0; i < kXmlKinds; ++i) {
        const std::string_view candidate = kXmlElementNames[i].name;
        if (candidate[0] != name[0])
            continue;
        std::size_t at = 1;
        while (at < candidate.size() && name[at] == candidate[at])
            ++at;
        // Both have to end here, or "dates" would pass for "date". The index is the kind, which
        // the table's static_assert ensures.
        if (at == candidate.size() && name[at] == '\0')
            return static_cast<XmlKind>(i);
    }
    return std::nullopt;
}

// Elements whose text is their value.
bool holdsText(XmlKind kind)
{
    return kind == Kind::Key || kind == Kind::String || kind == Kind::Integer || kind == Kind::Real || kind == Kind::Data
        || kind == Kind::Date;
}

// On a text of the tree, which ends in a NUL.
bool allSpace(const char* text)
{
    while (isSpace(*text))
        ++text;
    return *text == '\0';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The value of a scalar element of `kind` from its text, or why the text
// is not one.
std::optional<std::string> scalarValue(XmlKind kind, std::string_view text, Plist& out)
{
    // `out` is set on a refusal too, so only the returned value tells whether it counts. A string
    // keeps its outer white space, while numbers and dates are trimmed by their parsers.
    std::optional<std::string> refusal;
    switch (kind) {
    case Kind::String: out = Plist::string(std::string(text)); break;
    case Kind::True: out = Plist::boolean(true); break;
    case Kind::False: out = Plist::boolean(false); break;
    case Kind::Integer: {
        std::int64_t v = 0;
        refusal = parseInteger(text, v);
        out = Plist::integer(v);
        break;
    }
    case Kind::Real: {
        double v = 0;
        refusal = parseReal(text, v);
        out = Plist::real(v);
        break;
    }
    case Kind::Date: {
        double v = 0;
        refusal = parseDate(text, v);
        out = Plist::date(v);
        break;
    }
    case Kind::Data: {
        PlistData bytes;
        refusal = parseData(text, bytes);
        out = Plist::data(std::move(bytes));
        break;
    }
    default: break;
    }
    return refusal;
}

} // namespace platform::plist
