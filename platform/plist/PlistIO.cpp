#include "platform/plist/PlistIO.h"

#include "platform/base/AtomicFile.h"
#include "platform/plist/PlistInputGuard.h"
#include "platform/plist/PlistXmlReader.h"

#include <plist/plist.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unordered_map>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::plist {

namespace {

constexpr std::string_view kBinaryMagic = "bplist00";

struct NodeFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using NodePtr = std::unique_ptr<void, NodeFree>;

// Turns a libplist tree into our value type. Containers are filled in place
// and values moved, so the conversion costs little beside the parse itself.
// The depth check matters for binary input, whose nesting is only known
// after libplist has built the tree.
class Converter {
public:
    bool convert(plist_t node, Plist& out, int depth);
    const std::string& error() const { return error_; }

private:
    bool fail(std::string message)
    {
        error_ = std::move(message);
        return false;
    }
    bool convertDictionary(plist_t node, PlistDictionary& out, int depth);
    bool convertArray(plist_t node, PlistArray& out, int depth);
    std::string keyOf(plist_t value, int depth, std::size_t position);

    // Archives hold many dictionaries with the same keys in the same order.
    // Remembering the key last seen at each depth and position lets most keys
    // be compared in place instead of copied out of libplist and freed again.
    static constexpr std::size_t kRememberedPositions = 32;
    // Dictionaries up to this size check keys by a linear search.
    static constexpr std::size_t kLinearLookupEntries = 32;
    std::vector<std::vector<std::string>> keys_;
    std::string error_;
};

std::string Converter::keyOf(plist_t value, int depth, std::size_t position)
{
    const plist_t keyNode = plist_dict_item_get_key(value);
    if (keys_.size() <= static_cast<std::size_t>(depth))
        keys_.resize(static_cast<std::size_t>(depth) + 1);
    std::vector<std::string>& remembered = keys_[static_cast<std::size_t>(depth)];
    if (position < remembered.size() && plist_key_val_compare(keyNode, remembered[position].c_str()) == 0)
        return remembered[position];
    char* raw = nullptr;
    plist_get_key_val(keyNode, &raw);
    std::string key = raw ? raw : "";
    std::free(raw);
    if (position < kRememberedPositions) {
        if (position >= remembered.size())
            remembered.resize(position + 1);
        remembered[position] = key;
    }
    return key;
}

bool Converter::convertDictionary(plist_t node, PlistDictionary& out, int depth)
{
    const std::size_t size = plist_dict_get_size(node);
    out.reserve(size);
    // Keys that libplist hands over twice keep their first place and take the
    // last value, as set() does. set() looks keys up one by one, which would
    // take quadratic time on a hostile dictionary with many keys; large ones
    // are first gathered with an index, then converted.
    const bool large = size > kLinearLookupEntries;
    std::vector<std::pair<std::string, plist_t>> gathered;
    std::unordered_map<std::string, std::size_t> index;
    if (large) {
        gathered.reserve(size);
        index.reserve(size);
    }
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    bool ok = true;
    for (std::size_t position = 0;; ++position) {
        plist_t child = nullptr;
        plist_dict_next_item(node, it, nullptr, &child);
        if (!child)
            break;
        std::string key = keyOf(child, depth, position);
        if (large) {
            const auto [at, added] = index.try_emplace(key, gathered.size());
            if (added)
                gathered.emplace_back(std::move(key), child);
            else
                gathered[at->second].second = child;
            continue;
        }
        Plist value;
        if (!(ok = convert(child, value, depth + 1)))
            break;
        out.set(std::move(key), std::move(value));
    }
    std::free(it);
    for (auto& [key, child] : gathered) {
        Plist value;
        if (!(ok = ok && convert(child, value, depth + 1)))
            break;
        out.appendNew(std::move(key), std::move(value));
    }
    return ok;
}

bool Converter::convertArray(plist_t node, PlistArray& out, int depth)
{
    out.resize(plist_array_get_size(node));
    plist_array_iter it = nullptr;
    plist_array_new_iter(node, &it);
    bool ok = true;
    for (Plist& slot : out) {
        plist_t child = nullptr;
        plist_array_next_item(node, it, &child);
        if (!child) {
            ok = fail("array shorter than its size");
            break;
        }
        if (!(ok = convert(child, slot, depth + 1)))
            break;
    }
    std::free(it);
    return ok;
}

bool Converter::convert(plist_t node, Plist& out, int depth)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
    case PLIST_ARRAY:
        if (depth > kMaxDepth)
            return fail("property list nested deeper than " + std::to_string(kMaxDepth) + " levels");
        if (plist_get_node_type(node) == PLIST_DICT) {
            out = Plist(PlistDictionary {});
            return convertDictionary(node, *out.asDictionary(), depth);
        }
        out = Plist(PlistArray {});
        return convertArray(node, *out.asArray(), depth);
    case PLIST_STRING: {
        std::uint64_t length = 0;
        const char* s = plist_get_string_ptr(node, &length);
        out = Plist::string(s ? std::string(s, length) : std::string());
        return true;
    }
    case PLIST_UINT: {
        // libplist keeps every integer as 64 bits without sign; negative
        // values come back in two's complement.
        std::uint64_t v = 0;
        plist_get_uint_val(node, &v);
        out = Plist::integer(static_cast<std::int64_t>(v));
        return true;
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        out = Plist::real(v);
        return true;
    }
    case PLIST_BOOLEAN: {
        std::uint8_t v = 0;
        plist_get_bool_val(node, &v);
        out = Plist::boolean(v != 0);
        return true;
    }
    case PLIST_DATE: {
        // libplist gives whole seconds truncated toward zero and the
        // fraction without its sign, so a date before 2001 takes the
        // fraction away. (Within the second before 2001 the sign is lost.)
        std::int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        const double fraction = double(usec) / 1e6;
        out = Plist::date(sec < 0 ? double(sec) - fraction : double(sec) + fraction);
        return true;
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* p = plist_get_data_ptr(node, &length);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(p);
        out = Plist::data(p ? PlistData(bytes, bytes + length) : PlistData());
        return true;
    }
    case PLIST_UID: {
        // Archive object references: the XML form is a one-key dictionary.
        std::uint64_t v = 0;
        plist_get_uid_val(node, &v);
        PlistDictionary ref;
        ref.set("CF$UID", Plist::integer(static_cast<std::int64_t>(v)));
        out = Plist(std::move(ref));
        return true;
    }
    default:
        return fail("property list holds a value of unknown kind");
    }
}

Expected<Plist> convertTree(plist_t root)
{
    if (!root)
        return Error { "malformed binary property list" };
    NodePtr owner(root);
    Converter converter;
    Plist out;
    if (!converter.convert(root, out, 1))
        return Error { converter.error() };
    return out;
}

} // namespace

Expected<Plist> parse(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return Error { "empty property list" };
    if (bytes.size() > kMaxInputBytes)
        return Error { "property list larger than 1 GiB" };
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!text.starts_with(kBinaryMagic))
        return readXml(text);
    if (auto refusal = checkBinaryBeforeParse(bytes))
        return Error { *refusal };
    plist_t root = nullptr;
    plist_from_bin(text.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    return convertTree(root);
}

Expected<Plist> parse(std::string_view text)
{
    return parse(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Expected<Plist> readFile(const std::string& path)
{
    // O_NONBLOCK: a FIFO in place of the file must not hang the reader; it
    // changes nothing for a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Error { path + ": " + std::strerror(errno) };
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Error { path + ": not a regular file" };
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxInputBytes) {
        ::close(fd);
        return Error { path + ": property list larger than 1 GiB" };
    }
    std::string buffer;
    buffer.reserve(static_cast<std::size_t>(st.st_size) + 1); // the XML reader's one byte more
    buffer.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    buffer.resize(done); // the file may have shrunk meanwhile
    // XML is read where it lies, which saves copying a large file.
    auto result = buffer.empty() || std::string_view(buffer).starts_with(kBinaryMagic) ? parse(std::string_view(buffer))
                                                                                        : readXmlInPlace(buffer);
    if (!result)
        return Error { path + ": " + result.error() };
    return result;
}

bool writeFileAtomic(const std::string& path, const Plist& value, unsigned mode)
{
    return platform::writeFileAtomic(path, toXml(value), mode);
}

} // namespace platform::plist
