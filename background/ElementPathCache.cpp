/*
 * Keeps the paths in an ordered map whose comparator accepts string views, so lookups build no
 * string.
 */
#include "background/ElementPathCache.h"

const CachedElementPath* ElementPathCache::find(std::string_view identifier) const
{
    // The returned pointer stays valid until its entry is removed or the cache cleared; storing
    // other identifiers does not move it.
    auto it = entries_.find(identifier);
    return it == entries_.end() ? nullptr : &it->second;
}

void ElementPathCache::store(std::string identifier, CachedElementPath path)
{
    entries_.insert_or_assign(std::move(identifier), std::move(path));
}

void ElementPathCache::remove(std::string_view identifier)
{
    if (auto it = entries_.find(identifier); it != entries_.end())
        entries_.erase(it);
}
