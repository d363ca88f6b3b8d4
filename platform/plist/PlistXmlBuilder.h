// PlistXmlBuilder: the property-list meaning of a stream of XML events.
//
// An XML parser calls start() for every element, text() for character data
// (in as many pieces as it likes) and end() when the element closes, each
// with the byte offset where it happens; the builder checks the rules of
// PlistXmlReader.h on elements and their texts as the events arrive (the
// parser keeps those on entities, the reader the value cap) and builds the
// value in place. The
// first refusal stops it: every later call returns false, and error() says
// what went wrong and where.
//
// Lifetime: one builder reads one document.
#pragma once

#include "platform/base/Expected.h"
#include "platform/plist/Plist.h"
#include "platform/plist/PlistIO.h"

#include <cstddef>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::plist {

class PlistXmlBuilder {
public:
    [[nodiscard]] bool start(std::string_view name, std::size_t offset);
    [[nodiscard]] bool text(std::string_view characters, std::size_t offset);
    [[nodiscard]] bool end(std::size_t offset);
    // Refuses with `message` at `offset` (for what the parser itself finds).
    bool fail(std::string_view message, std::size_t offset);

    // After the last event: the value, or why there is none.
    Expected<Plist> take();
    const std::string& error() const { return error_; }

    enum class Kind : std::uint8_t { Plist, Dict, Array, Key, String, Integer, Real, True, False, Data, Date };

private:
    // An open <plist>, <dict> or <array>.
    struct Frame {
        Kind kind;
        std::size_t offset;
        PlistArray array;
        PlistDictionary dictionary;
        std::string key;
        bool hasKey = false;
        bool hasValue = false; // <plist>: its one value was seen
        // Keys of a large dictionary, so that repeated keys are found in
        // constant time; small ones are searched.
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
    };
    // The open element that holds no others, if any.
    struct Scalar {
        Kind kind;
        std::size_t offset;
    };

    bool failAt(std::string_view message, Kind kind, std::size_t offset);
    bool finishScalar(Plist& out);
    bool attach(Plist value);
    void addToDictionary(Frame& dictionary, Plist value);

    std::vector<Frame> frames_;
    std::optional<Scalar> scalar_;
    std::string text_; // character data of the open scalar
    int containers_ = 0;
    // The size of the container last finished at each depth: archives repeat
    // the same shapes, so a new container reserves that much.
    std::array<std::uint32_t, kMaxDepth + 1> lastSizes_ {};
    Plist root_;
    bool hasRoot_ = false;
    bool failed_ = false;
    std::string error_;
};

} // namespace platform::plist
