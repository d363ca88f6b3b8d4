#include "editor/inspector/KeystrokeCapture.h"

#include "editor/model/QNLKeySequenceAction.h"
#include "platform/events/VirtualKeyTable.h"

#include <QString>
#include <QtCore/qnamespace.h>

#include <cstdlib>
#include <cstring>

namespace editor::inspector {

namespace {

// Keys that type no text of their own and the character the Mac keyboard
// reports for them. Insert and Num Lock sit where the Mac's Help and
// keypad Clear keys are.
struct SpecialKey {
    int qtKey;
    char16_t character;
};
constexpr SpecialKey kSpecialKeys[] = {
    {Qt::Key_Return, 0x0D},   {Qt::Key_Tab, 0x09},       {Qt::Key_Backtab, 0x09},    {Qt::Key_Escape, 0x1B},
    {Qt::Key_Backspace, 0x7F}, {Qt::Key_Space, 0x20},    {Qt::Key_Up, 0xF700},       {Qt::Key_Down, 0xF701},
    {Qt::Key_Left, 0xF702},   {Qt::Key_Right, 0xF703},   {Qt::Key_Delete, 0xF728},   {Qt::Key_Home, 0xF729},
    {Qt::Key_End, 0xF72B},    {Qt::Key_PageUp, 0xF72C},  {Qt::Key_PageDown, 0xF72D}, {Qt::Key_Clear, 0xF739},
    {Qt::Key_NumLock, 0xF739}, {Qt::Key_Help, 0xF746},   {Qt::Key_Insert, 0xF746},
};
constexpr char16_t kKeypadEnter = 0x03;
constexpr char16_t kFirstFunctionKey = 0xF704; // F1; F16 is 0xF713
constexpr int kFunctionKeys = 16;

// Names of single characters; the function keys are formed apart.
struct CharacterName {
    char16_t character;
    const char* name;
};
constexpr CharacterName kCharacterNames[] = {
    {0x03, "Enter"},        {0x09, "Tab"},           {0x0D, "Return"},         {0x1B, "Esc"},
    {0x20, "space"},        {0x7F, "<-Delete"},      {0xF700, "Up Arrow"},     {0xF701, "Down Arrow"},
    {0xF702, "Left Arrow"}, {0xF703, "Right Arrow"}, {0xF728, "Delete->"},     {0xF729, "Home"},
    {0xF72B, "End"},        {0xF72C, "Page Up"},     {0xF72D, "Page Down"},    {0xF739, "Clear"},
    {0xF746, "Help"},
};

bool isPrintable(char16_t c) { return c >= 0x20 && c != 0x7F && !(c >= 0xF700 && c <= 0xF8FF); }

} // namespace

CommandKey commandKeyFromEnvironment()
{
    const char* command = std::getenv("VYR7K_COMMAND_KEY");
    return command && std::strcmp(command, "ctrl") == 0 ? CommandKey::Control : CommandKey::Super;
}

std::uint32_t modifierFlagsForKeys(const KeyModifiers& modifiers, CommandKey commandKey)
{
    const bool command = commandKey == CommandKey::Super ? modifiers.super : modifiers.control;
    const bool control = commandKey == CommandKey::Super ? modifiers.control : modifiers.super;
    std::uint32_t flags = 0;
    if (command)
        flags |= modifier_flag::kCommand;
    if (control)
        flags |= modifier_flag::kControl;
    if (modifiers.alt)
        flags |= modifier_flag::kOption;
    if (modifiers.shift)
        flags |= modifier_flag::kShift;
    return flags;
}

std::u16string charactersIgnoringModifiers(const KeyPress& press)
{
    if (press.qtKey == Qt::Key_Enter)
        return {press.modifiers.keypad ? kKeypadEnter : char16_t(0x0D)};
    if (press.qtKey >= Qt::Key_F1 && press.qtKey < Qt::Key_F1 + kFunctionKeys)
        return {char16_t(kFirstFunctionKey + (press.qtKey - Qt::Key_F1))};
    for (const SpecialKey& key : kSpecialKeys)
        if (key.qtKey == press.qtKey)
            return {key.character};
    // Without Ctrl, Alt or Super the event's own text is the key's text
    // with Shift applied, in any keyboard layout.
    const KeyModifiers& m = press.modifiers;
    if (!m.control && !m.alt && !m.super && !press.text.empty() && isPrintable(press.text[0]))
        return press.text;
    // Otherwise the key value: Qt reports letters in upper case and other
    // characters at the Shift level held.
    if (press.qtKey >= 0x20 && press.qtKey < 0xFFFF && isPrintable(char16_t(press.qtKey))) {
        char16_t c = char16_t(press.qtKey);
        if (c >= 'A' && c <= 'Z' && !m.shift)
            c = char16_t(c - 'A' + 'a');
        return {c};
    }
    return {};
}

std::optional<std::string> remapInputChar(std::u16string_view chars)
{
    if (chars.empty())
        return std::nullopt;
    const char16_t c = chars.front();
    if (c >= kFirstFunctionKey && c < kFirstFunctionKey + kFunctionKeys)
        return "F" + std::to_string(c - (kFirstFunctionKey - 1));
    for (const CharacterName& entry : kCharacterNames)
        if (entry.character == c)
            return std::string(entry.name);
    return QString::fromStdU16String(std::u16string(chars)).toStdString();
}

std::optional<CapturedKeystroke> captureKeystroke(const KeyPress& press, CommandKey commandKey)
{
    if (press.xKeycode == 0)
        return std::nullopt;
    const auto keyCode = platform::events::macKeyCodeForXKeycode(press.xKeycode);
    if (!keyCode)
        return std::nullopt;
    return CapturedKeystroke {remapInputChar(charactersIgnoringModifiers(press)), *keyCode,
                              modifierFlagsForKeys(press.modifiers, commandKey)};
}

} // namespace editor::inspector
