#include "platform/plist/PlistXmlPlainReader.h"

#include "platform/plist/PlistIO.h"
#include "platform/plist/PlistXmlElements.h"
#include "platform/plist/PlistXmlKeyIndex.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace platform::plist {

namespace {

using Kind = XmlKind;

bool isAttributeNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isAttributeNameChar(char c)
{
    return isAttributeNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The UTF-8 of a character reference; a NUL, a surrogate or a number beyond
// Unicode is left to the tree reader.
bool appendUtf8(std::uint32_t c, std::string& out)
{
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return false;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return true;
}

// One of the five standard entities or a character reference (&#65; or
// &#x41;), by what stands between '&' and ';'.
bool appendEntity(std::string_view name, std::string& out)
{
    // Entity name, character.
    static constexpr std::array<std::pair<std::string_view, char>, 5> kNamed { {
        { "lt", '<' },
        { "gt", '>' },
        { "amp", '&' },
        { "quot", '"' },
        { "apos", '\'' },
    } };
    for (const auto& [entity, c] : kNamed) {
        if (name == entity) {
            out += c;
            return true;
        }
    }
    if (name.size() < 2 || name[0] != '#')
        return false;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty())
        return false;
    std::uint32_t c = 0;
    for (char d : digits) {
        std::uint32_t v = 0;
        if (d >= '0' && d <= '9')
            v = std::uint32_t(d - '0');
        else if (hex && d >= 'a' && d <= 'f')
            v = std::uint32_t(d - 'a' + 10);
        else if (hex && d >= 'A' && d <= 'F')
            v = std::uint32_t(d - 'A' + 10);
        else
            return false;
        c = c * (hex ? 16 : 10) + v;
        if (c > 0x10FFFF)
            return false;
    }
    return appendUtf8(c, out);
}

bool decodeEntities(std::string_view run, std::string& out)
{
    // The longest that is read here, "#x10FFFF", and some leading zeros.
    constexpr std::size_t kLongestEntity = 12;
    out.clear();
    std::size_t i = 0;
    while (i < run.size()) {
        const std::size_t amp = run.find('&', i);
        out.append(run.substr(i, amp == std::string_view::npos ? std::string_view::npos : amp - i));
        if (amp == std::string_view::npos)
            break;
        const std::size_t semi = run.find(';', amp);
        if (semi == std::string_view::npos || semi - amp > kLongestEntity
            || !appendEntity(run.substr(amp + 1, semi - amp - 1), out))
            return false;
        i = semi + 1;
    }
    return true;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

class PlainReader {
public:
    explicit PlainReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size())
    {
        frames_.reserve(kMaxDepth + 1);
    }

    std::optional<Plist> read();

private:
    // An open <plist>, <dict> or <array>.
    struct Frame {
        Kind kind;
        Plist* value; // <plist>: where its one value goes; otherwise the container
        Plist* slot = nullptr; // <dict>: where the value of the last key goes, until it comes
        bool hasValue = false; // <plist>: its value was read
        XmlKeyIndex keys = {}; // <dict>
    };

    // The character at `q`, or a NUL (which the plain form never holds) at the end.
    char at(const char* q) const { return q < end_ ? *q : '\0'; }
    // Runs for every tag, on short texts: a loop, not a call.
    bool startsWith(std::string_view s) const
    {
        if (std::size_t(end_ - p_) < s.size())
            return false;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (p_[i] != s[i])
                return false;
        }
        return true;
    }
    void skipSpace()
    {
        while (p_ < end_ && isSpace(*p_))
            ++p_;
    }

    bool prolog();
    bool declaration();
    bool doctype();
    bool startTag();
    bool endTag();
    bool elementName(Kind& kind);
    bool attributesAndClose(bool& empty);
    bool closingName(Kind kind);
    bool text(Kind kind, bool empty, std::string_view& out);
    bool element(Kind kind, bool empty);
    Plist* placeOfValue();
    bool closeContainer();

    const char* p_;
    const char* end_;
    std::vector<Frame> frames_;
    int containers_ = 0;
    // The size of the container last finished at each depth: archives
    // repeat the same shapes, so a new container reserves that much.
    std::array<std::uint32_t, kMaxDepth + 1> lastSizes_ {};
    std::string decoded_; // a text with entities
    Plist root_;
    bool hasRoot_ = false;
};

std::optional<Plist> PlainReader::read()
{
    if (startsWith("\xEF\xBB\xBF"))
        p_ += 3;
    if (!prolog())
        return std::nullopt;
    for (;;) {
        skipSpace();
        if (p_ == end_)
            break;
        if (*p_ != '<' || !(at(p_ + 1) == '/' ? endTag() : startTag()))
            return std::nullopt;
    }
    if (!frames_.empty() || !hasRoot_)
        return std::nullopt;
    return std::move(root_);
}

// An XML declaration at the very start, then a DOCTYPE.
bool PlainReader::prolog()
{
    if (startsWith("<?xml") && isSpace(at(p_ + 5)) && !declaration())
        return false;
    skipSpace();
    return !(startsWith("<!DOCTYPE") && isSpace(at(p_ + 9))) || doctype();
}

// "<?xml version="1.0" encoding="UTF-8"?>": an encoding but UTF-8 is left to
// the tree reader's parser, which converts it.
bool PlainReader::declaration()
{
    const std::string_view rest(p_, std::size_t(end_ - p_));
    const std::size_t close = rest.find("?>");
    if (close == std::string_view::npos)
        return false;
    const std::string_view content = rest.substr(5, close - 5);
    if (content.find_first_of(std::string_view("<&\r\0", 4)) != std::string_view::npos)
        return false;
    const std::size_t encoding = content.find("encoding");
    if (encoding != std::string_view::npos) {
        std::size_t i = encoding + 8;
        while (i < content.size() && isSpace(content[i]))
            ++i;
        if (i == content.size() || content[i] != '=')
            return false;
        ++i;
        while (i < content.size() && isSpace(content[i]))
            ++i;
        if (i == content.size() || (content[i] != '"' && content[i] != '\''))
            return false;
        const std::size_t end = content.find(content[i], i + 1);
        if (end == std::string_view::npos || !equalsIgnoringCase(content.substr(i + 1, end - i - 1), "UTF-8"))
            return false;
    }
    p_ += close + 2;
    return true;
}

// <!DOCTYPE ...> with quoted strings that may hold '>', and no internal
// subset.
bool PlainReader::doctype()
{
    const char* q = p_ + 9;
    for (; q < end_ && *q != '>'; ++q) {
        const char c = *q;
        if (c == '[' || c == '<' || c == '\0')
            return false;
        if (c == '"' || c == '\'') {
            const void* close = std::memchr(q + 1, c, std::size_t(end_ - q - 1));
            if (!close)
                return false;
            const std::string_view quoted(q + 1, std::size_t(static_cast<const char*>(close) - q - 1));
            if (quoted.find_first_of(std::string_view("[<\0", 3)) != std::string_view::npos)
                return false;
            q = static_cast<const char*>(close);
        }
    }
    if (q == end_)
        return false;
    p_ = q + 1;
    return true;
}

bool PlainReader::startTag()
{
    ++p_;
    Kind kind {};
    bool empty = false;
    return elementName(kind) && attributesAndClose(empty) && element(kind, empty);
}

// The name of a property-list element, ending where the name ends.
bool PlainReader::elementName(Kind& kind)
{
    for (std::size_t i = 0; i < kXmlKinds; ++i) {
        const std::string_view name = kXmlElementNames[i].name;
        if (at(p_) != name[0] || !startsWith(name))
            continue;
        const char after = at(p_ + name.size());
        if (!isSpace(after) && after != '/' && after != '>')
            return false;
        kind = static_cast<Kind>(i);
        p_ += name.size();
        return true;
    }
    return false;
}

// Attributes, which mean nothing to a property list, then '>' or "/>".
bool PlainReader::attributesAndClose(bool& empty)
{
    for (;;) {
        const char* before = p_;
        skipSpace();
        const char c = at(p_);
        if (c == '>' || (c == '/' && at(p_ + 1) == '>')) {
            empty = c == '/';
            p_ += empty ? 2 : 1;
            return true;
        }
        if (p_ == before || !isAttributeNameStart(c))
            return false;
        while (isAttributeNameChar(at(p_)))
            ++p_;
        skipSpace();
        if (at(p_) != '=')
            return false;
        ++p_;
        skipSpace();
        const char quote = at(p_);
        if (quote != '"' && quote != '\'')
            return false;
        for (++p_; at(p_) != quote; ++p_) {
            const char v = at(p_);
            if (v == '<' || v == '&' || v == '\r' || v == '\0')
                return false;
        }
        ++p_;
    }
}

// The rest of "</name>", after "</".
bool PlainReader::closingName(Kind kind)
{
    const std::string_view name = nameOf(kind);
    if (!startsWith(name))
        return false;
    p_ += name.size();
    skipSpace();
    if (at(p_) != '>')
        return false;
    ++p_;
    return true;
}

// The text of an element that holds no others, through its closing tag.
// A text with carriage returns, which the parser would normalise, or with
// CDATA, comments or elements in it is left to the tree reader.
bool PlainReader::text(Kind kind, bool empty, std::string_view& out)
{
    out = {};
    if (empty)
        return true;
    const char* start = p_;
    bool entities = false;
    for (; p_ < end_ && *p_ != '<'; ++p_) {
        if (*p_ == '&')
            entities = true;
        else if (*p_ == '\r' || *p_ == '\0')
            return false;
    }
    const std::string_view run(start, std::size_t(p_ - start));
    if (at(p_ + 1) != '/')
        return false;
    p_ += 2;
    if (!closingName(kind))
        return false;
    if (!holdsText(kind)) {
        for (char c : run) {
            if (!isSpace(c))
                return false;
        }
        return true;
    }
    if (!entities) {
        out = run;
        return true;
    }
    if (!decodeEntities(run, decoded_))
        return false;
    out = decoded_;
    return true;
}

bool PlainReader::element(Kind kind, bool empty)
{
    if (kind == Kind::Plist) {
        if (!frames_.empty() || hasRoot_ || empty)
            return false;
        frames_.push_back(Frame { Kind::Plist, &root_ });
        return true;
    }
    if (kind == Kind::Key) {
        std::string_view key;
        if (frames_.empty() || frames_.back().kind != Kind::Dict || frames_.back().slot || !text(kind, empty, key))
            return false;
        Frame& dictionary = frames_.back();
        dictionary.slot = &dictionary.keys.slotFor(*dictionary.value->asDictionary(), key);
        return true;
    }
    Plist* out = placeOfValue();
    if (!out)
        return false;
    if (kind != Kind::Dict && kind != Kind::Array) {
        std::string_view scalarText;
        return text(kind, empty, scalarText) && !scalarValue(kind, scalarText, *out);
    }
    if (containers_ == kMaxDepth)
        return false;
    const std::uint32_t expected = lastSizes_[++containers_];
    if (kind == Kind::Dict) {
        *out = Plist(PlistDictionary());
        out->asDictionary()->reserve(expected);
    } else {
        *out = Plist(PlistArray());
        out->asArray()->reserve(expected);
    }
    frames_.push_back(Frame { kind, out });
    return !empty || closeContainer();
}

// Where the value of the element just opened goes, if one may come here.
// An open container is the last value of the one around it, which takes no
// other value meanwhile, so the places held in frames_ stay where they are.
Plist* PlainReader::placeOfValue()
{
    if (frames_.empty()) {
        if (hasRoot_)
            return nullptr;
        hasRoot_ = true;
        return &root_;
    }
    Frame& top = frames_.back();
    switch (top.kind) {
    case Kind::Plist:
        if (top.hasValue)
            return nullptr;
        top.hasValue = true;
        return top.value;
    case Kind::Array: return &top.value->asArray()->emplace_back();
    default: return std::exchange(top.slot, nullptr);
    }
}

bool PlainReader::endTag()
{
    p_ += 2;
    if (frames_.empty() || !closingName(frames_.back().kind))
        return false;
    if (frames_.back().kind != Kind::Plist)
        return closeContainer();
    if (!frames_.back().hasValue)
        return false;
    hasRoot_ = true;
    frames_.pop_back();
    return true;
}

bool PlainReader::closeContainer()
{
    const Frame& top = frames_.back();
    if (top.slot)
        return false; // a key without its value
    const Plist& value = *top.value;
    lastSizes_[containers_--] =
        static_cast<std::uint32_t>(value.isDictionary() ? value.asDictionary()->size() : value.asArray()->size());
    frames_.pop_back();
    return true;
}

} // namespace

std::optional<Plist> readPlainXml(std::string_view text)
{
    return PlainReader(text).read();
}

} // namespace platform::plist
