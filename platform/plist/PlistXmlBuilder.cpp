#include "platform/plist/PlistXmlBuilder.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform::plist {

namespace {

using Kind = PlistXmlBuilder::Kind;

// Element names and what they are, for the messages as well.
struct ElementName {
    std::string_view name;
    Kind kind;
};
constexpr std::array kElements {
    ElementName { "plist", Kind::Plist },   ElementName { "dict", Kind::Dict },
    ElementName { "array", Kind::Array },   ElementName { "key", Kind::Key },
    ElementName { "string", Kind::String }, ElementName { "integer", Kind::Integer },
    ElementName { "real", Kind::Real },     ElementName { "true", Kind::True },
    ElementName { "false", Kind::False },   ElementName { "data", Kind::Data },
    ElementName { "date", Kind::Date },
};

constexpr bool inKindOrder()
{
    for (std::size_t i = 0; i < kElements.size(); ++i) {
        if (kElements[i].kind != static_cast<Kind>(i))
            return false;
    }
    return true;
}
static_assert(inKindOrder(), "kElements is indexed by Kind");

// Runs for every element, so most names are told apart by their first
// character before a comparison.
std::optional<Kind> kindOf(std::string_view name)
{
    const auto is = [&](Kind kind) -> std::optional<Kind> {
        return kElements[static_cast<std::size_t>(kind)].name == name ? std::optional(kind) : std::nullopt;
    };
    switch (name.empty() ? '\0' : name[0]) {
    case 'k': return is(Kind::Key);
    case 's': return is(Kind::String);
    case 'i': return is(Kind::Integer);
    case 'r': return is(Kind::Real);
    case 't': return is(Kind::True);
    case 'f': return is(Kind::False);
    case 'a': return is(Kind::Array);
    case 'p': return is(Kind::Plist);
    case 'd':
        if (auto kind = is(Kind::Dict))
            return kind;
        if (auto kind = is(Kind::Data))
            return kind;
        return is(Kind::Date);
    default: return std::nullopt;
    }
}

std::string_view nameOf(Kind kind)
{
    return kElements[static_cast<std::size_t>(kind)].name;
}

bool isContainer(Kind kind)
{
    return kind == Kind::Dict || kind == Kind::Array;
}

// Elements whose text is their value.
bool holdsText(Kind kind)
{
    return kind == Kind::Key || kind == Kind::String || kind == Kind::Integer || kind == Kind::Real || kind == Kind::Data
        || kind == Kind::Date;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool allSpace(std::string_view text)
{
    for (char c : text) {
        if (!isSpace(c))
            return false;
    }
    return true;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Decimal whatever its leading zeros, or 0x hexadecimal; the signed and the
// unsigned 64-bit ranges both read (the latter as its bits).
std::optional<std::string> parseInteger(std::string_view text, std::int64_t& out)
{
    text = trimmed(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (text.empty() || end != text.data() + text.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return std::string("is not an integer");
    if (ec == std::errc::result_out_of_range || (negative && magnitude > std::uint64_t(INT64_MAX) + 1))
        return std::string("does not fit 64 bits");
    out = static_cast<std::int64_t>(negative ? std::uint64_t(0) - magnitude : magnitude);
    return std::nullopt;
}

std::optional<std::string> parseReal(std::string_view text, double& out)
{
    text = trimmed(text);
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
    y -= m <= 2;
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
    const std::string_view rest = text.substr(19, text.size() - 20);
    if (!rest.empty()) {
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), fraction);
        if (rest.size() < 2 || rest.front() != '.' || ec != std::errc() || end != rest.data() + rest.size())
            return std::string("is not a date");
    }
    constexpr std::int64_t kDaysTo2001 = 11323;
    const std::int64_t days = daysFromCivil(year, month, day) - kDaysTo2001;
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
        group = (group << 6) | std::uint32_t(v);
        if (++digits == 4) {
            out.push_back(std::uint8_t(group >> 16));
            out.push_back(std::uint8_t(group >> 8));
            out.push_back(std::uint8_t(group));
            group = 0;
            digits = 0;
        }
    }
    if (digits == 1 || padding > 2 || (padding > 0 && digits + padding != 4))
        return std::string("is not base64");
    if (digits >= 2)
        out.push_back(std::uint8_t(group >> (digits == 2 ? 4 : 10)));
    if (digits == 3)
        out.push_back(std::uint8_t(group >> 2));
    return std::nullopt;
}

constexpr std::size_t kLinearLookupEntries = 32;

} // namespace

bool PlistXmlBuilder::fail(std::string_view message, std::size_t offset)
{
    if (!failed_) {
        failed_ = true;
        error_ = "malformed XML property list: ";
        error_ += message;
        error_ += " (at byte " + std::to_string(offset) + ")";
    }
    return false;
}

bool PlistXmlBuilder::failAt(std::string_view message, Kind kind, std::size_t offset)
{
    return fail("<" + std::string(nameOf(kind)) + "> " + std::string(message), offset);
}

bool PlistXmlBuilder::start(std::string_view name, std::size_t offset)
{
    if (failed_)
        return false;
    const std::optional<Kind> kind = kindOf(name);
    const auto tag = [&] { return "<" + std::string(name) + ">"; }; // for messages only
    if (!kind)
        return fail("unknown element " + tag(), offset);
    if (scalar_)
        return fail(tag() + " inside <" + std::string(nameOf(scalar_->kind)) + ">", offset);
    if (frames_.empty()) {
        if (hasRoot_)
            return fail(tag() + " after the end of the document", offset);
        if (*kind == Kind::Key)
            return fail("<key> outside a <dict>", offset);
    } else {
        const Frame& parent = frames_.back();
        if (*kind == Kind::Plist)
            return fail("<plist> inside <" + std::string(nameOf(parent.kind)) + ">", offset);
        if (parent.kind == Kind::Plist && parent.hasValue)
            return fail(tag() + " is a second value in <plist>", offset);
        if (*kind == Kind::Key && parent.kind != Kind::Dict)
            return fail("<key> outside a <dict>", offset);
        if (parent.kind == Kind::Dict && (*kind == Kind::Key) == parent.hasKey)
            return fail(parent.hasKey ? "<key> where the value of the last key belongs" : tag() + " where a <key> belongs", offset);
    }
    if (!isContainer(*kind) && *kind != Kind::Plist) {
        scalar_ = Scalar { *kind, offset };
        text_.clear();
        return true;
    }
    if (isContainer(*kind) && ++containers_ > kMaxDepth)
        return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels", offset);
    frames_.push_back(Frame { *kind, offset, {}, {}, {}, false, false, nullptr });
    if (*kind == Kind::Dict)
        frames_.back().dictionary.reserve(lastSizes_[containers_]);
    else if (*kind == Kind::Array)
        frames_.back().array.reserve(lastSizes_[containers_]);
    return true;
}

bool PlistXmlBuilder::text(std::string_view characters, std::size_t offset)
{
    if (failed_)
        return false;
    if (scalar_ && holdsText(scalar_->kind)) {
        text_.append(characters);
        return true;
    }
    if (allSpace(characters))
        return true;
    if (scalar_)
        return failAt("holds text", scalar_->kind, scalar_->offset);
    if (frames_.empty())
        return fail("text outside elements", offset);
    return failAt("holds text outside its elements", frames_.back().kind, frames_.back().offset);
}

bool PlistXmlBuilder::finishScalar(Plist& out)
{
    std::optional<std::string> refusal;
    switch (scalar_->kind) {
    case Kind::String: out = Plist::string(std::move(text_)); break;
    case Kind::True: out = Plist::boolean(true); break;
    case Kind::False: out = Plist::boolean(false); break;
    case Kind::Integer: {
        std::int64_t v = 0;
        refusal = parseInteger(text_, v);
        out = Plist::integer(v);
        break;
    }
    case Kind::Real: {
        double v = 0;
        refusal = parseReal(text_, v);
        out = Plist::real(v);
        break;
    }
    case Kind::Date: {
        double v = 0;
        refusal = parseDate(text_, v);
        out = Plist::date(v);
        break;
    }
    case Kind::Data: {
        PlistData bytes;
        refusal = parseData(text_, bytes);
        out = Plist::data(std::move(bytes));
        break;
    }
    default: break;
    }
    if (refusal) {
        const std::string_view shown = trimmed(text_).substr(0, 40);
        return failAt("\"" + std::string(shown) + "\" " + *refusal, scalar_->kind, scalar_->offset);
    }
    return true;
}

void PlistXmlBuilder::addToDictionary(Frame& d, Plist value)
{
    d.hasKey = false;
    PlistDictionary& entries = d.dictionary;
    if (!d.index && entries.size() < kLinearLookupEntries) {
        if (Plist* existing = entries.find(d.key))
            *existing = std::move(value);
        else
            entries.appendNew(std::move(d.key), std::move(value));
        return;
    }
    if (!d.index) {
        d.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
        std::size_t position = 0;
        for (const auto& entry : entries)
            d.index->emplace(entry.first, position++);
    }
    const auto [at, added] = d.index->try_emplace(d.key, entries.size());
    if (added)
        entries.appendNew(std::move(d.key), std::move(value));
    else
        *entries.find(at->first) = std::move(value);
}

// Gives a finished value to the element around it.
bool PlistXmlBuilder::attach(Plist value)
{
    if (frames_.empty()) {
        root_ = std::move(value);
        hasRoot_ = true;
        return true;
    }
    Frame& parent = frames_.back();
    switch (parent.kind) {
    case Kind::Array: parent.array.push_back(std::move(value)); break;
    case Kind::Dict: addToDictionary(parent, std::move(value)); break;
    default: // <plist>
        parent.hasValue = true;
        root_ = std::move(value);
        hasRoot_ = true;
        break;
    }
    return true;
}

bool PlistXmlBuilder::end(std::size_t offset)
{
    if (failed_)
        return false;
    Plist value;
    if (scalar_) {
        if (scalar_->kind == Kind::Key) {
            Frame& dictionary = frames_.back();
            dictionary.key = std::move(text_);
            dictionary.hasKey = true;
            scalar_.reset();
            return true;
        }
        if (!finishScalar(value))
            return false;
        scalar_.reset();
        return attach(std::move(value));
    }
    if (frames_.empty())
        return fail("a closing tag without an element", offset);
    Frame& element = frames_.back();
    switch (element.kind) {
    case Kind::Plist:
        if (!element.hasValue)
            return failAt("holds no value", element.kind, element.offset);
        frames_.pop_back();
        return true;
    case Kind::Dict:
        if (element.hasKey)
            return failAt("ends after a <key> without its value", element.kind, element.offset);
        lastSizes_[containers_] = static_cast<std::uint32_t>(element.dictionary.size());
        value = Plist(std::move(element.dictionary));
        break;
    default:
        lastSizes_[containers_] = static_cast<std::uint32_t>(element.array.size());
        value = Plist(std::move(element.array));
        break;
    }
    --containers_;
    frames_.pop_back();
    return attach(std::move(value));
}

Expected<Plist> PlistXmlBuilder::take()
{
    if (!failed_ && scalar_)
        failAt("is not closed", scalar_->kind, scalar_->offset);
    else if (!failed_ && !frames_.empty())
        failAt("is not closed", frames_.back().kind, frames_.back().offset);
    else if (!failed_ && !hasRoot_)
        fail("no value", 0);
    if (failed_)
        return Error { error_ };
    return std::move(root_);
}

} // namespace platform::plist
