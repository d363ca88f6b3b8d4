// VirtualKeyTable: the positional map between the Mac keyboard's virtual
// key codes and X keycodes (Linux evdev code + 8). A key maps by where it
// sits on the keyboard, not by what it types, so the table works with any
// keyboard layout. The event poster uses it one way, the editor's keystroke
// capture the other way.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace platform::events {

struct VirtualKey {
    std::uint16_t macKeyCode;
    std::uint16_t evdevCode;
    const char* name;
};

// Sorted by macKeyCode; both code columns are unique.
std::span<const VirtualKey> virtualKeyTable();

// X keycode (evdev + 8) of a virtual key code; nothing for an unknown code.
std::optional<unsigned> xKeycodeForMacKeyCode(std::uint16_t macKeyCode);
// Virtual key code of an X keycode; nothing for a key the table lacks.
std::optional<std::uint16_t> macKeyCodeForXKeycode(unsigned xKeycode);

inline constexpr unsigned kEvdevToXKeycode = 8;

} // namespace platform::events
