/*
 * Stores notification payloads as a small list of key and value pairs, and delivers each
 * notification to the observers whose name and sender filters match. Registrations are shared
 * records in one list; a post walks a copy of that list, while removal both erases the record and
 * sets its flag. The flag is what lets a post already under way see a removal.
 */
#include "platform/app/NotificationCenter.h"

#include <algorithm>

namespace platform::app {

UserInfo& UserInfo::set(std::string key, Value value)
{
    // Searching first keeps keys unique, so size() counts distinct keys and a repeated set()
    // overwrites in place.
    for (auto& [k, v] : entries_) {
        if (k == key) {
            v = std::move(value);
            return *this;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
    return *this;
}

const UserInfo::Value* UserInfo::find(std::string_view key) const
{
    for (const auto& [k, v] : entries_) {
        if (k == key)
            return &v;
    }
    return nullptr;
}

namespace {

// Matches the stored kind exactly, without conversion: a key set to the 64-bit integer 2 gives 2
// from intValue() but nothing from doubleValue().
template <class T>
std::optional<T> held(const UserInfo::Value* v)
{
    if (const T* value = v ? std::get_if<T>(v) : nullptr)
        return *value;
    return std::nullopt;
}

} // namespace

std::optional<std::int64_t> UserInfo::intValue(std::string_view key) const { return held<std::int64_t>(find(key)); }
std::optional<bool> UserInfo::boolValue(std::string_view key) const { return held<bool>(find(key)); }
std::optional<double> UserInfo::doubleValue(std::string_view key) const { return held<double>(find(key)); }

const std::string* UserInfo::stringValue(std::string_view key) const
{
    const Value* v = find(key);
    return v ? std::get_if<std::string>(v) : nullptr;
}

struct NotificationCenter::Observer {
    Token token;
    std::string name;
    const void* sender;
    const void* owner;
    Callback callback;
    bool removed = false;

    bool matches(const Notification& n) const
    {
        // A null sender in the registration accepts any sender, so a notification posted with a
        // null sender reaches only observers registered that way.
        return !removed && (name.empty() || name == n.name) && (sender == kAnySender || sender == n.sender);
    }
};

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter centre;
    return centre;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, const void* sender, const void* owner,
                                                          Callback callback)
{
    Token token = nextToken_++;
    observers_.push_back(std::make_shared<Observer>(Observer { token, std::move(name), sender, owner,
                                                               std::move(callback) }));
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::erase_if(observers_, [&](const std::shared_ptr<Observer>& o) {
        if (o->token != token)
            return false;
        // A post under way may still hold this record in its snapshot; without the flag it would
        // run the callback after the removal.
        o->removed = true;
        return true;
    });
}

void NotificationCenter::removeObserversOf(const void* owner)
{
    std::erase_if(observers_, [&](const std::shared_ptr<Observer>& o) {
        if (o->owner != owner)
            return false;
        o->removed = true;
        return true;
    });
}

void NotificationCenter::post(std::string name, const void* sender, UserInfo userInfo)
{
    post(Notification { std::move(name), sender, std::move(userInfo) });
}

void NotificationCenter::post(const Notification& notification)
{
    // The snapshot keeps every observer alive through the delivery; the
    // removed flag tells which ones went away meanwhile.
    const auto snapshot = observers_;
    for (const auto& observer : snapshot) {
        if (observer->matches(notification))
            observer->callback(notification);
    }
}

} // namespace platform::app
