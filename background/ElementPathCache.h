// ElementPathCache: where the background assistant last found each
// accessibility element, so that a later request for the same identifier
// walks one path instead of searching every window.
//
// An entry names the window by its title and the element by the child index
// at each level below the window, innermost first: indexes[0] is the
// element's index among its parent's children, indexes.back() the index of
// the window's child that holds it. Entries stay until they are removed or
// the cache is emptied; there is no size limit and no expiry.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct CachedElementPath {
    std::string windowTitle;
    std::vector<std::int64_t> indexes;
};

class ElementPathCache {
public:
    const CachedElementPath* find(std::string_view identifier) const;
    void store(std::string identifier, CachedElementPath path);
    void remove(std::string_view identifier);
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    std::map<std::string, CachedElementPath, std::less<>> entries_;
};
