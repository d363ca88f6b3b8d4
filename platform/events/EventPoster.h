// EventPoster: synthetic keyboard, mouse and scroll-wheel events for the
// application in front, as if the user typed or used the mouse.
//
// Key codes are the virtual key codes of the Mac keyboard (VirtualKeyTable.h
// maps them to X keycodes); flags are the event modifier flags below.
// Points are global display coordinates (Geometry.h). Posting never fails
// loudly: an event that cannot be delivered is dropped.
//
// The backend is chosen when the poster is made: makeEventPoster() follows
// VYR7K_DESKTOP (x11, fake:<socket>, none); tests use RecordingEventPoster.
#pragma once

#include "platform/base/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::events {

// Event modifier flags carried by key and mouse events.
inline constexpr std::uint64_t kFlagShift = 0x20000;
inline constexpr std::uint64_t kFlagControl = 0x40000;
inline constexpr std::uint64_t kFlagOption = 0x80000;
inline constexpr std::uint64_t kFlagCommand = 0x100000;
inline constexpr std::uint64_t kModifierFlags = kFlagShift | kFlagControl | kFlagOption | kFlagCommand;

// Virtual key codes of the modifier keys.
inline constexpr std::uint16_t kKeyCommand = 55;
inline constexpr std::uint16_t kKeyShift = 56;
inline constexpr std::uint16_t kKeyCapsLock = 57;
inline constexpr std::uint16_t kKeyOption = 58;
inline constexpr std::uint16_t kKeyControl = 59;

// Where a key event comes from: no source (ordinary keystrokes) or the
// poster's private source, through which modifier keys are held down.
enum class KeySource { Default, Private };

enum class MouseEventType { Moved, LeftDown, LeftDragged, LeftUp };

// One posted event, as the recording and fake backends keep it.
struct PostedEvent {
    enum class Kind { Key, Mouse, Scroll };
    Kind kind = Kind::Key;
    KeySource source = KeySource::Default;
    std::uint16_t keyCode = 0;
    bool down = false;
    std::uint64_t flags = 0;
    MouseEventType mouse = MouseEventType::Moved;
    Point point;
    std::uint32_t wheelCount = 0;
    std::int32_t wheel1 = 0;
    std::int32_t wheel2 = 0;

    bool operator==(const PostedEvent&) const = default;

    static PostedEvent key(KeySource source, std::uint16_t keyCode, bool down, std::uint64_t flags);
    static PostedEvent mouseEvent(MouseEventType type, Point point, std::uint64_t flags);
    static PostedEvent scroll(std::uint32_t wheelCount, std::int32_t wheel1, std::int32_t wheel2);

    // One line: "key-down 0 flags 0x40000", "key-up 56 flags 0x0 private",
    // "left-down 100 200 flags 0x0", "scroll 2 0 5".
    std::string describe() const;
};

class EventPoster {
public:
    virtual ~EventPoster() = default;

    virtual void postKey(KeySource source, std::uint16_t keyCode, bool down, std::uint64_t flags) = 0;
    virtual void postMouse(MouseEventType type, Point point, std::uint64_t flags) = 0;
    // Pixel amounts: wheel 1 is vertical (positive scrolls up), wheel 2
    // horizontal (positive scrolls left) and is read only when wheelCount is 2.
    virtual void postScrollWheel(std::uint32_t wheelCount, std::int32_t wheel1, std::int32_t wheel2) = 0;
};

// The poster of no desktop: drops every event.
class NoEventPoster final : public EventPoster {
public:
    void postKey(KeySource, std::uint16_t, bool, std::uint64_t) override {}
    void postMouse(MouseEventType, Point, std::uint64_t) override {}
    void postScrollWheel(std::uint32_t, std::int32_t, std::int32_t) override {}
};

// The backend VYR7K_DESKTOP names (a poster that drops everything for none,
// or when the named backend cannot be reached).
std::unique_ptr<EventPoster> makeEventPoster();

} // namespace platform::events
