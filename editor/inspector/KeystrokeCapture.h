// KeystrokeCapture: how the keystroke entry field turns a key press into
// the keystroke that a key-sequence action stores: the key's name, its
// virtual key code and the four modifier flags.
//
//   KeyPress press {event->nativeScanCode(), event->key(), text, mods};
//   if (auto keystroke = captureKeystroke(press, commandKeyFromEnvironment()))
//       editor.keystrokeEntryWithCharKeyCodeAndModifiers(...);
//   else
//       beep(); // the key has no virtual key code: nothing is recorded
//
// The virtual key code comes from the X keycode through the positional
// key table that the event poster uses the other way, so a recorded key
// is typed back on the same key. The name comes from the characters the
// key types ignoring modifiers (Shift applied, every other modifier
// ignored), with the function, arrow and editing keys given the private
// code points of the Mac keyboard, and then remapInputChar().
//
// Pure functions; the key values are Qt's (Qt::Key), passed as integers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace editor::inspector {

struct KeyModifiers {
    bool super = false;
    bool control = false;
    bool alt = false;
    bool shift = false;
    bool keypad = false;
};

struct KeyPress {
    unsigned xKeycode = 0; // 0: none
    int qtKey = 0;
    std::u16string text;   // what the event types, modifiers applied
    KeyModifiers modifiers;
};

// Which key gives the command flag: Super, or Ctrl when VYR7K_COMMAND_KEY
// is "ctrl" (as the event poster maps command), in which case Super gives
// the control flag.
enum class CommandKey { Super, Control };
CommandKey commandKeyFromEnvironment();

struct CapturedKeystroke {
    std::optional<std::string> name;
    std::uint16_t keyCode = 0;
    std::uint32_t modifierFlags = 0;
};

// Only the command, shift, option and control bits.
std::uint32_t modifierFlagsForKeys(const KeyModifiers& modifiers, CommandKey commandKey);

std::u16string charactersIgnoringModifiers(const KeyPress& press);

// `remapInputChar:`: the name of the key whose characters are `chars`;
// none for an empty string.
std::optional<std::string> remapInputChar(std::u16string_view chars);

// None when the key has no virtual key code.
std::optional<CapturedKeystroke> captureKeystroke(const KeyPress& press, CommandKey commandKey);

} // namespace editor::inspector
