/*
 * Stores dictionary entries in a vector and searches it front to back, so a lookup costs time in
 * proportion to the number of entries. The typed getters go through find() and then ask the value
 * for its kind, so a missing key and a value of another kind both give nullptr. Pointers handed
 * out point into the vector and last only until an append reallocates it or a removal shifts it.
 */
#include "platform/plist/Plist.h"

#include <algorithm>

namespace platform {

const Plist* PlistDictionary::find(std::string_view key) const
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.first == key; });
    return it == entries_.end() ? nullptr : &it->second;
}

Plist* PlistDictionary::find(std::string_view key)
{
    // Casting const away is valid because this overload runs only on a non-const dictionary.
    return const_cast<Plist*>(std::as_const(*this).find(key));
}

void PlistDictionary::set(std::string key, Plist value)
{
    if (Plist* existing = find(key))
        *existing = std::move(value);
    else
        entries_.emplace_back(std::move(key), std::move(value));
}

Plist& PlistDictionary::appendNew(std::string key, Plist value)
{
    // No lookup happens here: a duplicate key would be stored, but find() would keep returning the
    // earlier entry.
    return entries_.emplace_back(std::move(key), std::move(value)).second;
}

bool PlistDictionary::remove(std::string_view key)
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.first == key; });
    if (it == entries_.end())
        return false;
    // Later entries move down one place, which keeps insertion order.
    entries_.erase(it);
    return true;
}

const std::string* PlistDictionary::string(std::string_view key) const
{
    const Plist* p = find(key);
    return p ? p->asString() : nullptr;
}

const PlistDictionary* PlistDictionary::dictionary(std::string_view key) const
{
    const Plist* p = find(key);
    return p ? p->asDictionary() : nullptr;
}

PlistDictionary* PlistDictionary::dictionary(std::string_view key)
{
    Plist* p = find(key);
    return p ? p->asDictionary() : nullptr;
}

const PlistArray* PlistDictionary::array(std::string_view key) const
{
    const Plist* p = find(key);
    return p ? p->asArray() : nullptr;
}

PlistArray* PlistDictionary::array(std::string_view key)
{
    Plist* p = find(key);
    return p ? p->asArray() : nullptr;
}

const PlistData* PlistDictionary::data(std::string_view key) const
{
    const Plist* p = find(key);
    return p ? p->asData() : nullptr;
}

// Dictionaries compare as maps: the same keys with equal values, in any
// order. Keys are unique, so equal sizes and every key found equal suffice.
bool PlistDictionary::operator==(const PlistDictionary& other) const
{
    if (entries_.size() != other.entries_.size())
        return false;
    // Same order settles it in one pass; {a, b} against {b, a} falls through to a lookup per key.
    if (entries_ == other.entries_)
        return true;
    return std::all_of(entries_.begin(), entries_.end(), [&other](const Entry& e) {
        const Plist* p = other.find(e.first);
        return p && *p == e.second;
    });
}

std::optional<double> Plist::asDate() const
{
    // Dates don't convert: an integer or real gives nullopt.
    if (const auto* d = std::get_if<PlistDate>(&v_))
        return d->seconds;
    return std::nullopt;
}

} // namespace platform
