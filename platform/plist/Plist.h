// Plist: a property-list value (dictionary, array, string, integer, real,
// boolean, data, date), with the number conversions that the system relies on.
//
// Dictionaries have string keys and keep insertion order, so a file that is
// read and written back is byte-identical. Integers are 64-bit signed.
//
// Reads are forgiving in one defined way, like the platform's number objects:
// integer, real and boolean read as each other; real to integer truncates
// toward zero and saturates (NaN gives 0). Integers are read at 64 bits and
// range-checked: one that the requested type cannot hold reads as absent,
// never as another number (2^32 + 23 read as uint32_t, or -1 read as
// uint32_t, is absent rather than 23 or 4294967295). A value of the wrong
// kind reads as absent (std::nullopt / nullptr).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class Plist;
class PlistDictionary;
using PlistArray = std::vector<Plist>;
using PlistData = std::vector<std::uint8_t>;

// Seconds since 2001-01-01 00:00:00 UTC, as the platform's dates count.
struct PlistDate {
    double seconds = 0;
    bool operator==(const PlistDate&) const = default;
};

class PlistDictionary {
public:
    using Entry = std::pair<std::string, Plist>;

    const Plist* find(std::string_view key) const;
    Plist* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Replaces the value of an existing key in place, otherwise appends.
    void set(std::string key, Plist value);
    // Appends a key that the caller knows is not there yet (a reader that
    // keeps its own index of a large dictionary), and gives its value's
    // place; set() is the checked form.
    Plist& appendNew(std::string key, Plist value);
    bool remove(std::string_view key);

    std::size_t size() const;
    bool empty() const;
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;
    void reserve(std::size_t n);

    // Typed reads: absent when the key is missing or holds another kind.
    template <class T>
    std::optional<T> number(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const { return number<bool>(key); }
    const std::string* string(std::string_view key) const;
    const PlistDictionary* dictionary(std::string_view key) const;
    PlistDictionary* dictionary(std::string_view key);
    const PlistArray* array(std::string_view key) const;
    PlistArray* array(std::string_view key);
    const PlistData* data(std::string_view key) const;

    bool operator==(const PlistDictionary& other) const;

private:
    std::vector<Entry> entries_;
};

class Plist {
public:
    enum class Type : std::uint8_t { Dictionary, Array, String, Integer, Real, Boolean, Data, Date };

    // An empty dictionary.
    Plist() = default;
    Plist(PlistDictionary d) : v_(std::move(d)) {}
    Plist(PlistArray a) : v_(std::move(a)) {}

    static Plist string(std::string s) { return Plist(Tag {}, std::move(s)); }
    static Plist integer(std::int64_t i) { return Plist(Tag {}, i); }
    static Plist real(double d) { return Plist(Tag {}, d); }
    static Plist boolean(bool b) { return Plist(Tag {}, b); }
    static Plist data(PlistData bytes) { return Plist(Tag {}, std::move(bytes)); }
    static Plist date(double secondsSince2001) { return Plist(Tag {}, PlistDate { secondsSince2001 }); }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isArray() const { return type() == Type::Array; }
    bool isString() const { return type() == Type::String; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Real || type() == Type::Boolean; }

    const PlistDictionary* asDictionary() const { return std::get_if<PlistDictionary>(&v_); }
    PlistDictionary* asDictionary() { return std::get_if<PlistDictionary>(&v_); }
    const PlistArray* asArray() const { return std::get_if<PlistArray>(&v_); }
    PlistArray* asArray() { return std::get_if<PlistArray>(&v_); }
    const std::string* asString() const { return std::get_if<std::string>(&v_); }
    const PlistData* asData() const { return std::get_if<PlistData>(&v_); }
    std::optional<double> asDate() const;

    // Integral or floating-point T; see the file comment for the rules.
    template <class T>
    std::optional<T> number() const;

    bool operator==(const Plist& other) const { return v_ == other.v_; }

private:
    struct Tag {};
    template <class V>
    Plist(Tag, V&& v) : v_(std::forward<V>(v)) {}

    // Order matches Type.
    std::variant<PlistDictionary, PlistArray, std::string, std::int64_t, double, bool, PlistData, PlistDate> v_;
};

// Defined here, where Plist is complete: an entry holds a Plist by value.
inline std::size_t PlistDictionary::size() const { return entries_.size(); }
inline bool PlistDictionary::empty() const { return entries_.empty(); }
inline std::vector<PlistDictionary::Entry>::const_iterator PlistDictionary::begin() const { return entries_.begin(); }
inline std::vector<PlistDictionary::Entry>::const_iterator PlistDictionary::end() const { return entries_.end(); }
inline void PlistDictionary::reserve(std::size_t n) { entries_.reserve(n); }

namespace plist_detail {

// Real to integer: truncate toward zero, saturate, NaN gives 0.
template <class T>
T saturatingFromDouble(double d)
{
    if (std::isnan(d))
        return 0;
    if (d <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (d >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

} // namespace plist_detail

template <class T>
std::optional<T> Plist::number() const
{
    static_assert(std::is_arithmetic_v<T>);
    if (const auto* i = std::get_if<std::int64_t>(&v_)) {
        if constexpr (std::is_same_v<T, bool>)
            return *i != 0;
        else if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(*i);
        else if (std::in_range<T>(*i))
            return static_cast<T>(*i);
        else
            return std::nullopt;
    }
    if (const auto* d = std::get_if<double>(&v_)) {
        if constexpr (std::is_same_v<T, bool>)
            return *d != 0.0;
        else if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(*d);
        else
            return plist_detail::saturatingFromDouble<T>(*d);
    }
    if (const auto* b = std::get_if<bool>(&v_))
        return static_cast<T>(*b ? 1 : 0);
    return std::nullopt;
}

template <class T>
std::optional<T> PlistDictionary::number(std::string_view key) const
{
    const Plist* p = find(key);
    return p ? p->number<T>() : std::nullopt;
}

} // namespace platform
