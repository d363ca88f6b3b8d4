// XmlKeyIndex: where the value of each key of a dictionary being read goes.
//
// A repeated key keeps its first place and takes the last value, as
// PlistDictionary::set() does. Keys of a large dictionary are indexed, so
// that a repeated key is found in constant time; small ones are searched.
//
// Lifetime: one index serves one dictionary while it is filled, and every
// entry of it is added through slotFor().
#pragma once

#include "platform/plist/Plist.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::plist {

class XmlKeyIndex {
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

} // namespace platform::plist
