// QNL_EventPoster: turns the actions' requests into synthetic keyboard,
// mouse and scroll-wheel events, so that the application in front reacts as
// if the user typed or used the mouse.
//
// The I/O processor owns exactly one poster and forwards its posting
// operations to it; actions never reach the poster directly. Events go out
// through the platform's event posting (platform/events); modifier keys are
// held through its private source.
//
// Modifier masks are 16-bit: 0x0100 Command, 0x0200 Shift, 0x0800 Option,
// 0x1000 Control (0x0400, caps lock, is never pressed). Points are global
// display coordinates, origin at the top left of the main display, y down.
//
// The poster remembers which modifier keys it holds down: a gesture's end
// always releases the modifiers of its mask, and ReleaseHeldModifiers (the
// driver's Stop) and the destructor release whatever is still held, so no
// modifier key is left down behind the driver.
//
// Driver run-loop thread only.
#pragma once

#include "platform/base/Geometry.h"

#include <cstdint>
#include <memory>

namespace platform::events {
class EventPoster;
}

class QNL_EventPoster {
public:
    // Posts through the desktop's backend (platform::events::makeEventPoster).
    QNL_EventPoster();
    // Posts through `backend`; null posts nothing.
    explicit QNL_EventPoster(std::unique_ptr<platform::events::EventPoster> backend);
    ~QNL_EventPoster();
    QNL_EventPoster(const QNL_EventPoster&) = delete;
    QNL_EventPoster& operator=(const QNL_EventPoster&) = delete;

    // The event flags of the four modifiers set in the mask.
    static std::uint64_t MakeEventFlags(std::uint16_t modifiers);
    // The mask of an archived modifier mask (the editor's flags: Command
    // 0x100000, Shift 0x20000, Option 0x80000, Control 0x40000); every other
    // bit is dropped.
    static std::uint16_t ModifiersFromArchive(std::uint32_t archived);

    // Presses or releases the modifier keys of the mask, in the order
    // Command, Shift, Option, Control.
    void PostModifiers(std::uint16_t modifiers, bool down);
    // One key event; a key-down carries the mask's flags, a key-up none.
    void PostKeystroke(std::uint16_t keyCode, std::uint16_t modifiers, bool down);
    // Presses the modifiers, moves the pointer to the point and, with
    // button, presses the left button there.
    void PostMouseStartEvent(platform::Point point, std::uint16_t modifiers, bool button);
    // Drags (with button) or moves the pointer to the point.
    void PostMouseContinueEvent(platform::Point point, std::uint16_t modifiers, bool button);
    void PostHorizontalScrollWheelContinueEvent(int amount);
    void PostVerticalScrollWheelContinueEvent(int amount);
    // With button, releases the left button at the point; then releases the
    // modifiers of the mask.
    void PostMouseEndEvent(platform::Point point, std::uint16_t modifiers, bool button);

    // Releases every modifier key the poster still holds down.
    void ReleaseHeldModifiers();
    std::uint16_t HeldModifiers() const { return held_; }

private:
    std::unique_ptr<platform::events::EventPoster> backend_;
    std::uint16_t held_ = 0;
};
