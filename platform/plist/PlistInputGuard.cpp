#include "platform/plist/PlistInputGuard.h"

#include "platform/plist/PlistIO.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::plist {

namespace {

std::string tooManyValues()
{
    return "binary property list refused: it holds more than " + std::to_string(kMaxValues / 1000000) + " million values";
}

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
    // A node costs the parser and us some 150 bytes, so a small file may
    // expand to a million units, a larger one to eight a byte.
    const std::uint64_t costCap = 8 * std::uint64_t(bytes.size()) + (std::uint64_t(1) << 20);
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
                return tooManyValues();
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
