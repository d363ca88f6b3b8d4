#include "platform/plist/PlistXmlBuilder.h"

#include "platform/plist/PlistIO.h"

#include <pugixml.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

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
// character before a comparison. The tree's names end in a NUL.
std::optional<Kind> kindOf(const char* name)
{
    const auto is = [&](Kind kind) -> std::optional<Kind> {
        return std::strcmp(kElements[static_cast<std::size_t>(kind)].name.data(), name) == 0 ? std::optional(kind)
                                                                                              : std::nullopt;
    };
    switch (name[0]) {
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


// The children of an element that are elements: all that a container will
// hold (a dictionary half of them, and a key more), so that it is allocated
// once at its size.
std::size_t elementsIn(const pugi::xml_node& element)
{
    std::size_t n = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        n += child.type() == pugi::node_element ? 1 : 0;
    return n;
}

std::string tagOf(const pugi::xml_node& element)
{
    return "<" + std::string(element.name()) + ">";
}

// Keys of a large dictionary and their places, so that a repeated key is
// found in constant time; small dictionaries are searched.
class KeyIndex {
public:
    // Where the value of `key` goes: a new entry, or the one it repeats.
    Plist& slotFor(PlistDictionary& dictionary, std::string_view key)
    {
        if (!places_ && dictionary.size() < kLinearLookupEntries) {
            if (Plist* existing = dictionary.find(key))
                return *existing;
            return dictionary.appendNew(std::string(key), Plist());
        }
        if (!places_) {
            places_ = std::make_unique<std::unordered_map<std::string, std::size_t>>();
            std::size_t place = 0;
            for (const auto& entry : dictionary)
                places_->emplace(entry.first, place++);
        }
        const auto [at, added] = places_->try_emplace(std::string(key), dictionary.size());
        if (added)
            return dictionary.appendNew(std::string(key), Plist());
        // The dictionary is the reader's own and not const.
        return const_cast<Plist&>((dictionary.begin() + static_cast<std::ptrdiff_t>(at->second))->second);
    }

private:
    static constexpr std::size_t kLinearLookupEntries = 32;
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> places_;
};

} // namespace

Error PlistXmlBuilder::malformed(std::string_view message, std::size_t offset)
{
    return Error { "malformed XML property list: " + std::string(message) + " (at byte " + std::to_string(offset) + ")" };
}

bool PlistXmlBuilder::fail(std::string_view message, std::size_t offset)
{
    if (error_.empty())
        error_ = malformed(message, offset).message;
    return false;
}

bool PlistXmlBuilder::failAt(std::string_view message, Kind kind, std::size_t offset)
{
    return fail("<" + std::string(nameOf(kind)) + "> " + std::string(message), offset);
}

// An element at its '<', any other node at its first character. The tree's
// strings point into the buffer parsed in place, except where pugixml had
// to convert the text from another encoding: 0 there.
std::size_t PlistXmlBuilder::offsetOf(const pugi::xml_node& node) const
{
    const bool element = node.type() == pugi::node_element;
    const auto at = reinterpret_cast<std::uintptr_t>(element ? node.name() : node.value());
    const auto start = reinterpret_cast<std::uintptr_t>(text_) + (element ? 1 : 0);
    if (at < start || at - start > size_)
        return 0;
    return static_cast<std::size_t>(at - start);
}

Expected<Plist> PlistXmlBuilder::build(const pugi::xml_node& document)
{
    Plist out;
    if (!root(document, out))
        return Error { error_ };
    return out;
}

// A node that is neither an element nor text: the DOCTYPE, which may not
// declare anything of its own; the parser keeps nothing else.
bool PlistXmlBuilder::otherNode(const pugi::xml_node& node)
{
    if (node.type() == pugi::node_doctype && std::strchr(node.value(), '['))
        return fail("internal DTD subsets are not accepted", offsetOf(node));
    return true;
}

bool PlistXmlBuilder::childKind(const pugi::xml_node& child, Kind& kind)
{
    const std::optional<Kind> known = kindOf(child.name());
    if (!known)
        return fail("unknown element " + tagOf(child), offsetOf(child));
    kind = *known;
    return true;
}

// The container's own text, or a child of it that is no element: white
// space only.
bool PlistXmlBuilder::containerText(const pugi::xml_node& container, Kind kind, const pugi::xml_node& node)
{
    const auto type = node.type();
    if (type != pugi::node_pcdata && type != pugi::node_cdata && type != pugi::node_element)
        return otherNode(node);
    return allSpace(node.value()) || failAt("holds text outside its elements", kind, offsetOf(container));
}

// The document: its one value, in a <plist> or on its own.
bool PlistXmlBuilder::root(const pugi::xml_node& document, Plist& out)
{
    bool hasRoot = false;
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            if (!allSpace(child.value()))
                return fail("text outside elements", offsetOf(child));
            continue;
        }
        if (child.type() != pugi::node_element) {
            if (!otherNode(child))
                return false;
            continue;
        }
        Kind kind {};
        if (!childKind(child, kind))
            return false;
        if (hasRoot)
            return fail(tagOf(child) + " after the end of the document", offsetOf(child));
        if (kind == Kind::Key)
            return fail("<key> outside a <dict>", offsetOf(child));
        if (!(kind == Kind::Plist ? plistElement(child, out) : value(child, kind, out)))
            return false;
        hasRoot = true;
    }
    return hasRoot || fail("no value", 0);
}

bool PlistXmlBuilder::plistElement(const pugi::xml_node& element, Plist& out)
{
    if (!containerText(element, Kind::Plist, element))
        return false;
    bool hasValue = false;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            if (!containerText(element, Kind::Plist, child))
                return false;
            continue;
        }
        Kind kind {};
        if (!childKind(child, kind))
            return false;
        if (kind == Kind::Plist)
            return fail("<plist> inside <plist>", offsetOf(child));
        if (hasValue)
            return fail(tagOf(child) + " is a second value in <plist>", offsetOf(child));
        if (kind == Kind::Key)
            return fail("<key> outside a <dict>", offsetOf(child));
        if (!value(child, kind, out))
            return false;
        hasValue = true;
    }
    return hasValue || failAt("holds no value", Kind::Plist, offsetOf(element));
}

// Builds the value of `element`, of the kind its name says, in `out`.
bool PlistXmlBuilder::value(const pugi::xml_node& element, Kind kind, Plist& out)
{
    if (kind != Kind::Dict && kind != Kind::Array)
        return scalar(element, kind, out);
    if (containers_ == kMaxDepth)
        return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels", offsetOf(element));
    ++containers_;
    bool built = containerText(element, kind, element);
    if (built && kind == Kind::Dict) {
        out = Plist(PlistDictionary());
        built = dictionary(element, *out.asDictionary());
    } else if (built) {
        out = Plist(PlistArray());
        built = array(element, *out.asArray());
    }
    --containers_;
    return built;
}

bool PlistXmlBuilder::dictionary(const pugi::xml_node& element, PlistDictionary& out)
{
    out.reserve((elementsIn(element) + 1) / 2);
    KeyIndex keys;
    Plist* slot = nullptr; // where the value of the last key goes, until it comes
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            if (!containerText(element, Kind::Dict, child))
                return false;
            continue;
        }
        Kind kind {};
        if (!childKind(child, kind))
            return false;
        if (kind == Kind::Plist)
            return fail("<plist> inside <dict>", offsetOf(child));
        if ((kind == Kind::Key) == (slot != nullptr))
            return fail(slot ? "<key> where the value of the last key belongs" : tagOf(child) + " where a <key> belongs",
                        offsetOf(child));
        if (kind == Kind::Key) {
            std::string_view key;
            if (!textOf(child, kind, key))
                return false;
            slot = &keys.slotFor(out, key);
            continue;
        }
        if (!value(child, kind, *slot))
            return false;
        slot = nullptr;
    }
    return !slot || failAt("ends after a <key> without its value", Kind::Dict, offsetOf(element));
}

bool PlistXmlBuilder::array(const pugi::xml_node& element, PlistArray& out)
{
    out.reserve(elementsIn(element));
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            if (!containerText(element, Kind::Array, child))
                return false;
            continue;
        }
        Kind kind {};
        if (!childKind(child, kind))
            return false;
        if (kind == Kind::Plist)
            return fail("<plist> inside <array>", offsetOf(child));
        if (kind == Kind::Key)
            return fail("<key> outside a <dict>", offsetOf(child));
        if (!value(child, kind, out.emplace_back()))
            return false;
    }
    return true;
}

// The text of an element that holds no others: its own, and that of the
// text and CDATA nodes in it. An element in it is refused, and so is
// anything but white space in a <true/> or <false/>.
bool PlistXmlBuilder::textOf(const pugi::xml_node& element, Kind kind, std::string_view& text)
{
    const bool keeps = holdsText(kind);
    const auto take = [&](const char* piece) { return keeps || allSpace(piece) || failAt("holds text", kind, offsetOf(element)); };
    if (!take(element.value()))
        return false;
    pugi::xml_node child = element.first_child();
    if (!child) { // most elements: one text, kept in the element itself
        text = element.value();
        return true;
    }
    gathered_.assign(element.value());
    for (; child; child = child.next_sibling()) {
        switch (child.type()) {
        case pugi::node_element: {
            Kind inner {};
            if (!childKind(child, inner))
                return false;
            return fail(tagOf(child) + " inside <" + std::string(nameOf(kind)) + ">", offsetOf(child));
        }
        case pugi::node_pcdata:
        case pugi::node_cdata:
            if (!take(child.value()))
                return false;
            gathered_.append(child.value());
            break;
        default:
            if (!otherNode(child))
                return false;
            break;
        }
    }
    text = gathered_;
    return true;
}

bool PlistXmlBuilder::scalar(const pugi::xml_node& element, Kind kind, Plist& out)
{
    std::string_view text;
    if (!textOf(element, kind, text))
        return false;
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
    if (refusal) {
        const std::string_view shown = trimmed(text).substr(0, 40);
        return failAt("\"" + std::string(shown) + "\" " + *refusal, kind, offsetOf(element));
    }
    return true;
}

} // namespace platform::plist
