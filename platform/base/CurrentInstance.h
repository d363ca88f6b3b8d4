// CurrentInstance<T>: the "newest is current" rule of the process-wide
// objects (the MIDI server, the driver, its timer and I/O processor, the
// editor's model and constant server, the language tables, ...).
//
// A constructor makes its object current; a destructor releases it, which
// leaves no current object when it was the current one and changes nothing
// when a newer one has taken its place:
//
//   Foo::Foo() { platform::CurrentInstance<Foo>::set(this); }
//   Foo::~Foo() { platform::CurrentInstance<Foo>::release(this); }
//   Foo* Foo::current() { return platform::CurrentInstance<Foo>::get(); }
//
// Call them from the library that holds T (its source files), so that the
// one slot of T lives there. One thread per slot (the run loop's).
#pragma once

namespace platform {

template <class T>
class CurrentInstance {
public:
    CurrentInstance() = delete;

    // The current object, or null while there is none.
    static T* get() { return slot(); }
    // Makes `object` current; null leaves none.
    static void set(T* object) { slot() = object; }
    // `object` goes away: none is current if it was, else nothing changes.
    static void release(const T* object)
    {
        if (slot() == object)
            slot() = nullptr;
    }

private:
    static T*& slot()
    {
        static T* current = nullptr;
        return current;
    }
};

} // namespace platform
