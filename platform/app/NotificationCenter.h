// NotificationCenter: named notifications within the editor process.
//
// Views and inspector pages post what happened; the controller and the views
// observe. An observer names the notification it wants (or any) and the
// sender it wants (or any). post() calls the matching observers at once, on
// the calling thread, in the order they registered, from the list as it stood
// when the post began: an observer added during delivery waits for the next
// post, and one removed during delivery is not called. Observers may post
// again from their callback (nested posts deliver fully before the outer one
// goes on).
//
//   auto& centre = NotificationCenter::defaultCenter();
//   auto token = centre.addObserver("QNLSelectedKeysetChange", kAnySender, this,
//       [this](const Notification& n) { refresh(n.userInfo.intValue("QNLKeysetIndex")); });
//   centre.post("QNLSelectedKeysetChange", this, UserInfo().set("QNLKeysetIndex", 2));
//   centre.removeObserversOf(this); // in the destructor
//
// Senders and owners are identities only (never dereferenced). Single
// threaded: every call comes from the main thread.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform::app {

// The payload of a notification: string keys mapping to a number, a flag, a
// text or an object of the model. A key that is absent means "none" (for
// example no control).
class UserInfo {
public:
    using Value = std::variant<std::int64_t, bool, double, std::string, std::any>;

    UserInfo& set(std::string key, Value value);
    // An object of the model, kept by pointer; the poster keeps it alive
    // for the duration of the post.
    template <class T>
    UserInfo& setObject(std::string key, T* object)
    {
        return set(std::move(key), Value(std::in_place_index<4>, object));
    }

    bool contains(std::string_view key) const { return find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }

    // Absent when the key is missing or holds another kind.
    std::optional<std::int64_t> intValue(std::string_view key) const;
    std::optional<bool> boolValue(std::string_view key) const;
    std::optional<double> doubleValue(std::string_view key) const;
    const std::string* stringValue(std::string_view key) const;
    template <class T>
    T* object(std::string_view key) const
    {
        const Value* v = find(key);
        const std::any* held = v ? std::get_if<std::any>(v) : nullptr;
        T* const* object = held ? std::any_cast<T*>(held) : nullptr;
        return object ? *object : nullptr;
    }

private:
    const Value* find(std::string_view key) const;
    std::vector<std::pair<std::string, Value>> entries_;
};

struct Notification {
    std::string name;
    const void* sender = nullptr;
    UserInfo userInfo;
};

inline constexpr const void* kAnySender = nullptr;

class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;
    using Token = std::uint64_t;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process's centre, on which the editor's notifications travel.
    static NotificationCenter& defaultCenter();

    // `name` empty observes every name; `sender` kAnySender every sender.
    // `owner` groups observers for removeObserversOf().
    Token addObserver(std::string name, const void* sender, const void* owner, Callback callback);
    void removeObserver(Token token);
    void removeObserversOf(const void* owner);

    void post(std::string name, const void* sender = nullptr, UserInfo userInfo = {});
    void post(const Notification& notification);

private:
    struct Observer;
    std::vector<std::shared_ptr<Observer>> observers_;
    Token nextToken_ = 1;
};

} // namespace platform::app
