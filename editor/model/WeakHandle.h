// WeakHandle: a non-owning link to an object that may go away first.
//
// The object that can be linked to holds a WeakAnchor naming itself; a
// handle taken from the anchor answers the object while it lives and
// nullptr once it is destroyed. The anchor's shared cell is made on the
// first request, so objects nobody links to pay nothing. Copying an
// anchored object gives the copy an anchor of its own (copies are new
// objects; handles to the original keep naming the original).
//
// Single-threaded, like the model that uses it.
#pragma once

#include <memory>

namespace editor {

template <class T>
class WeakAnchor;

template <class T>
class WeakHandle {
public:
    WeakHandle() = default;

    T* get() const
    {
        auto cell = cell_.lock();
        return cell ? *cell : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }

private:
    friend class WeakAnchor<T>;
    explicit WeakHandle(const std::shared_ptr<T*>& cell) : cell_(cell) {}

    std::weak_ptr<T*> cell_;
};

template <class T>
class WeakAnchor {
public:
    explicit WeakAnchor(T* self) : self_(self) {}
    WeakAnchor(const WeakAnchor&) = delete;
    WeakAnchor& operator=(const WeakAnchor&) = delete;

    WeakHandle<T> handle() const
    {
        if (!cell_)
            cell_ = std::make_shared<T*>(self_);
        return WeakHandle<T>(cell_);
    }

private:
    T* self_;
    mutable std::shared_ptr<T*> cell_;
};

// A handle to `object` (of the type its class's weakHandle() gives, so a
// subclass pointer yields its base's handle), or an empty handle for nullptr.
template <class T>
auto weakHandleTo(const T* object) -> decltype(object->weakHandle())
{
    return object ? object->weakHandle() : decltype(object->weakHandle())();
}

} // namespace editor
