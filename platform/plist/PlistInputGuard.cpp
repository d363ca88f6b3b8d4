#include "platform/plist/PlistInputGuard.h"

#include "platform/plist/PlistIO.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace platform::plist {

namespace {

// ASCII only and without the locale: the scan runs over every tag of the input.
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix)
{
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (upper(text[at + i]) != upper(prefix[i]))
            return false;
    }
    return true;
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '_' || c == '-'
        || c == '.';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The name at `at` is `name` as a whole word (not a prefix of a longer name).
bool nameIs(std::string_view text, std::size_t at, std::string_view name)
{
    return text.compare(at, name.size(), name) == 0 && (at + name.size() == text.size() || !isNameChar(text[at + name.size()]));
}

enum class Container : char { Dictionary, Array };

std::string tooManyValues(const char* format)
{
    return std::string(format) + " property list refused: it holds more than " + std::to_string(kMaxValues / 1000000)
        + " million values";
}

// "<!" and "<?" constructs: comments, CDATA, DOCTYPE, processing
// instructions. Moves `i` past the construct, or says why the text is refused.
std::optional<std::string> skipMarkup(std::string_view text, std::size_t& i)
{
    constexpr auto npos = std::string_view::npos;
    const std::string_view rest = text.substr(i);
    const auto skip = [&](std::size_t from, std::string_view terminator, const char* what) -> std::optional<std::string> {
        const std::size_t end = text.find(terminator, i + from);
        if (end == npos)
            return std::string("malformed XML property list: unterminated ") + what;
        i = end + terminator.size();
        return std::nullopt;
    };
    if (rest.starts_with("<?"))
        return skip(2, "?>", "processing instruction");
    if (rest.starts_with("<!--"))
        return skip(4, "-->", "comment");
    if (rest.starts_with("<![CDATA["))
        return skip(9, "]]>", "CDATA section");
    if (startsWithIgnoringCase(text, i, "<!ENTITY"))
        return "XML property list refused: entity declarations are not accepted";
    if (startsWithIgnoringCase(text, i, "<!DOCTYPE")) {
        const std::size_t end = text.find('>', i);
        if (end == npos)
            return "malformed XML property list: unterminated DOCTYPE";
        if (text.substr(i, end - i).find('[') != npos)
            return "XML property list refused: internal DTD subsets are not accepted";
        i = end + 1;
        return std::nullopt;
    }
    return "XML property list refused: unexpected markup declaration";
}

// The body of an <integer> element that starts at `at`. The parser
// underneath reads a leading zero as octal and wraps values that do not fit
// 64 bits; the platform reads decimal and refuses what does not fit. So the
// bytes of a decimal's leading zeros (and a '+' before them) go to `blanks`
// as one range (spaces there make the parser read the same number as
// decimal), and a decimal
// outside the signed and unsigned 64-bit ranges is refused. Other text
// (hexadecimal, entities, damage) is left to the parser.
std::optional<std::string> checkInteger(std::string_view text, std::size_t at, std::vector<ByteRange>& blanks)
{
    const std::size_t end = std::min(text.find('<', at), text.size());
    std::size_t i = at;
    while (i < end && isSpace(text[i]))
        ++i;
    const std::size_t sign = i;
    const bool negative = i < end && text[i] == '-';
    if (i < end && (text[i] == '-' || text[i] == '+'))
        ++i;
    std::size_t first = i;
    while (first + 1 < end && text[first] == '0' && text[first + 1] >= '0' && text[first + 1] <= '9')
        ++first;
    std::uint64_t magnitude = 0;
    std::size_t last = first;
    for (; last < end && text[last] >= '0' && text[last] <= '9'; ++last) {
        const unsigned digit = unsigned(text[last] - '0');
        if (magnitude > (UINT64_MAX - digit) / 10)
            return std::string("XML property list refused: an integer does not fit 64 bits");
        magnitude = magnitude * 10 + digit;
    }
    std::size_t tail = last;
    while (tail < end && isSpace(text[tail]))
        ++tail;
    if (last == first || tail != end)
        return std::nullopt;
    if (negative && magnitude > std::uint64_t(INT64_MAX) + 1)
        return std::string("XML property list refused: an integer does not fit 64 bits");
    if (first > i)
        blanks.push_back({ text[sign] == '+' ? sign : i, first });
    return std::nullopt;
}

} // namespace

std::optional<std::string> checkXmlBeforeParse(std::string_view text, std::vector<ByteRange>& blanks)
{
    constexpr auto npos = std::string_view::npos;
    std::array<Container, kMaxDepth> open {};
    int depth = 0;
    std::uint64_t values = 0;
    std::size_t i = 0;
    while ((i = text.find('<', i)) != npos) {
        if (++i == text.size())
            break;
        const char next = text[i];
        if (next == '!' || next == '?') {
            if (auto refusal = skipMarkup(text, --i))
                return refusal;
            continue;
        }
        const bool closing = next == '/';
        const std::size_t nameStart = closing ? i + 1 : i;
        // Only containers nest; every other tag is left to the parser. This
        // runs for every tag of the input, so it looks at one character first.
        const char first = nameStart < text.size() ? text[nameStart] : '\0';
        // Every element opened is a value but for keys and the root.
        if (!closing && !(first == 'k' && nameIs(text, nameStart, "key")) && !(first == 'p' && nameIs(text, nameStart, "plist"))
            && ++values > kMaxValues)
            return tooManyValues("XML");
        Container kind;
        std::string_view name;
        if (first == 'd' && nameIs(text, nameStart, "dict")) {
            kind = Container::Dictionary;
            name = "dict";
        } else if (first == 'a' && nameIs(text, nameStart, "array")) {
            kind = Container::Array;
            name = "array";
        } else if (first == 'i' && !closing && nameIs(text, nameStart, "integer")) {
            const std::size_t end = text.find('>', nameStart);
            if (end == npos || text[end - 1] == '/')
                continue; // left to the parser
            i = end + 1;
            if (auto refusal = checkInteger(text, i, blanks))
                return refusal;
            continue;
        } else {
            continue;
        }
        const std::size_t nameEnd = nameStart + name.size();
        const std::size_t end = text.find('>', nameEnd);
        if (end == npos)
            return "malformed XML property list: unterminated tag";
        i = end + 1;
        // Containers carry no attributes; a tag with anything more than
        // spaces and a final '/' is refused rather than guessed at.
        std::string_view rest = text.substr(nameEnd, end - nameEnd);
        const bool selfClosing = !closing && rest.ends_with('/');
        if (selfClosing)
            rest.remove_suffix(1);
        if (!std::all_of(rest.begin(), rest.end(), isSpace))
            return "malformed XML property list: unexpected text in <" + std::string(name) + "> tag";
        if (selfClosing)
            continue;
        if (closing) {
            if (depth == 0 || open[depth - 1] != kind)
                return "malformed XML property list: unexpected </" + std::string(name) + ">";
            --depth;
        } else {
            if (depth == kMaxDepth)
                return "XML property list nested deeper than " + std::to_string(kMaxDepth) + " levels";
            open[depth++] = kind;
        }
    }
    return std::nullopt;
}

namespace {

// Binary property lists: an 8-byte magic, objects, a table of object
// offsets, and a 32-byte trailer giving the table's layout.
constexpr std::size_t kTrailerBytes = 32;
constexpr std::size_t kMagicBytes = 8;

// One object as far as structure goes.
struct BinaryObject {
    bool container = false;
    bool dictionary = false;
    std::uint64_t count = 0;   // entries of a container
    std::size_t refs = 0;      // where a container's references start
    std::uint64_t payload = 0; // bytes a scalar carries
    bool usableKey = false;    // a string without NUL characters
};

class BinaryLayout {
public:
    std::optional<std::string> read(std::span<const std::uint8_t> bytes);
    bool object(std::uint64_t index, BinaryObject& out) const;
    std::uint64_t reference(std::size_t at) const { return number(at, refSize_); }
    std::size_t refSize() const { return refSize_; }
    std::uint64_t objects() const { return objects_; }
    std::uint64_t top() const { return top_; }

private:
    std::uint64_t number(std::size_t at, std::size_t width) const
    {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v = (v << 8) | b_[at + i];
        return v;
    }

    std::span<const std::uint8_t> b_;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t objects_ = 0;
    std::uint64_t top_ = 0;
    std::uint64_t table_ = 0;
    std::size_t end_ = 0; // objects and references lie before the trailer
};

std::optional<std::string> BinaryLayout::read(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kMagicBytes + kTrailerBytes)
        return "malformed binary property list: truncated";
    b_ = bytes;
    end_ = bytes.size() - kTrailerBytes;
    offsetSize_ = bytes[end_ + 6];
    refSize_ = bytes[end_ + 7];
    objects_ = number(end_ + 8, 8);
    top_ = number(end_ + 16, 8);
    table_ = number(end_ + 24, 8);
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || objects_ == 0 || objects_ > end_
        || top_ >= objects_ || table_ < kMagicBytes || table_ > end_ || objects_ * offsetSize_ > end_ - table_)
        return "malformed binary property list: inconsistent trailer";
    return std::nullopt;
}

bool BinaryLayout::object(std::uint64_t index, BinaryObject& out) const
{
    const std::uint64_t at = number(static_cast<std::size_t>(table_ + index * offsetSize_), offsetSize_);
    if (at < kMagicBytes || at >= table_)
        return false;
    std::size_t pos = static_cast<std::size_t>(at);
    const std::uint8_t marker = b_[pos++];
    const int kind = marker >> 4;
    std::uint64_t count = marker & 0x0F;
    // Kinds with a length: data, strings (8- and 16-bit), uid, containers.
    const bool counted = kind == 0x4 || kind == 0x5 || kind == 0x6 || kind >= 0xA;
    if (counted && count == 0x0F) {
        if (pos >= end_ || (b_[pos] >> 4) != 0x1 || (b_[pos] & 0x0F) > 3)
            return false;
        const std::size_t width = std::size_t(1) << (b_[pos] & 0x0F);
        if (end_ - pos - 1 < width)
            return false;
        count = number(pos + 1, width);
        pos += 1 + width;
    }
    out = {};
    if (kind == 0xA || kind == 0xB || kind == 0xC || kind == 0xD) {
        out.container = true;
        out.dictionary = kind == 0xD;
        out.count = count;
        out.refs = pos;
        const std::uint64_t refs = count * (out.dictionary ? 2 : 1);
        return count <= end_ && refs * refSize_ <= end_ - pos;
    }
    out.payload = counted ? count * (kind == 0x6 ? 2 : 1) : 0;
    if (out.payload > end_ - pos)
        return false;
    // The parser underneath aborts on a dictionary key with a NUL inside.
    const auto* text = b_.data() + pos;
    if (kind == 0x5)
        out.usableKey = std::find(text, text + out.payload, 0) == text + out.payload;
    if (kind == 0x6) {
        out.usableKey = true;
        for (std::uint64_t u = 0; u < count && out.usableKey; ++u)
            out.usableKey = text[2 * u] != 0 || text[2 * u + 1] != 0;
    }
    return true;
}

enum class Visit : std::uint8_t { New, Active, Done };

// A container being scanned: its references and what its children add up to.
struct Frame {
    std::uint64_t index;
    std::size_t refs;
    std::uint64_t total;
    std::uint64_t keys; // a dictionary's references start with its keys
    std::uint64_t next = 0;
    std::uint8_t height = 0;
    std::uint32_t cost = 1;
    std::uint32_t values = 1;
};

} // namespace

std::optional<std::string> checkBinaryBeforeParse(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > kMaxBinaryInputBytes)
        return "binary property list larger than " + std::to_string(kMaxBinaryInputBytes >> 20) + " MiB";
    BinaryLayout layout;
    if (auto refusal = layout.read(bytes))
        return refusal;

    // The parser copies an object for every reference to it, so the tree it
    // builds is measured here: one unit a node plus the bytes of each scalar.
    const std::uint64_t costCap = 8 * std::uint64_t(bytes.size()) + (std::uint64_t(16) << 20);
    const auto n = static_cast<std::size_t>(layout.objects());
    std::vector<Visit> state(n, Visit::New);
    std::vector<std::uint8_t> height(n, 0);
    std::vector<std::uint32_t> cost(n, 0);
    std::vector<std::uint32_t> values(n, 0); // the values an object expands to, keys aside
    std::vector<Frame> stack;

    // Scalars finish at once; containers are pushed.
    const auto start = [&](std::uint64_t index) -> std::optional<std::string> {
        BinaryObject o;
        if (!layout.object(index, o))
            return "malformed binary property list: object " + std::to_string(index) + " is damaged";
        if (!o.container) {
            state[index] = Visit::Done;
            cost[index] = static_cast<std::uint32_t>(std::min<std::uint64_t>(costCap, 1 + o.payload));
            values[index] = 1;
            return std::nullopt;
        }
        if (stack.size() == kMaxDepth)
            return "binary property list nested deeper than " + std::to_string(kMaxDepth) + " levels";
        state[index] = Visit::Active;
        stack.push_back({ index, o.refs, o.count * (o.dictionary ? 2 : 1), o.dictionary ? o.count : 0 });
        return std::nullopt;
    };
    // Adds a finished child to the container on top of the stack.
    const auto absorb = [&](std::uint64_t child, bool isKey) -> std::optional<std::string> {
        Frame& f = stack.back();
        if (stack.size() + height[child] > kMaxDepth)
            return "binary property list nested deeper than " + std::to_string(kMaxDepth) + " levels";
        f.height = std::max(f.height, height[child]);
        const std::uint64_t sum = std::uint64_t(f.cost) + cost[child];
        if (sum >= costCap)
            return std::string("binary property list refused: its references expand out of proportion to the file");
        f.cost = static_cast<std::uint32_t>(sum);
        if (!isKey) {
            const std::uint64_t expanded = std::uint64_t(f.values) + values[child];
            if (expanded > kMaxValues)
                return tooManyValues("binary");
            f.values = static_cast<std::uint32_t>(expanded);
        }
        return std::nullopt;
    };

    if (auto refusal = start(layout.top()))
        return refusal;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.total) {
            const Frame done = f;
            stack.pop_back();
            state[done.index] = Visit::Done;
            height[done.index] = static_cast<std::uint8_t>(done.height + 1);
            cost[done.index] = done.cost;
            values[done.index] = done.values;
            if (!stack.empty()) {
                if (auto refusal = absorb(done.index, false))
                    return refusal;
            }
            continue;
        }
        const std::uint64_t child = layout.reference(f.refs + f.next * layout.refSize());
        const bool isKey = f.next < f.keys;
        ++f.next;
        if (child >= n)
            return "malformed binary property list: reference to a missing object";
        if (isKey) {
            BinaryObject key;
            if (!layout.object(child, key) || !key.usableKey)
                return "malformed binary property list: a dictionary key is not a plain string";
        }
        if (state[child] == Visit::Active)
            return "malformed binary property list: objects refer to themselves";
        if (state[child] == Visit::New) {
            if (auto refusal = start(child))
                return refusal;
            if (state[child] == Visit::Active)
                continue;
        }
        if (auto refusal = absorb(child, isKey))
            return refusal;
    }
    return std::nullopt;
}

} // namespace platform::plist
