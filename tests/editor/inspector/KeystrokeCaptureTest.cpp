// Keystroke capture: the name, virtual key code and modifier flags that a
// key press records.

#include "editor/inspector/KeystrokeCapture.h"
#include "platform/events/VirtualKeyTable.h"

#include <gtest/gtest.h>

#include <Qt>

namespace editor::inspector {
namespace {

// Checks keystroke capture with plain structs, so no window or event loop is needed. Qt's key,
// text and modifiers give a character string, that string gives the display name, and the
// modifiers give the flag bits. The last test runs captureKeystroke, whose result holds a name and
// flags together with a key code found from the X keycode. The tests share no fixture and leave no
// setting behind for one another.
TEST(KeystrokeCapture, RemapInputCharNamesTheSpecialCharacters)
{
    // The function keys run without gaps from 0xF704, so F5 is 0xF704 + 4 = 0xF708 and F16 is
    // 0xF704 + 15 = 0xF713. A name of nullopt stands for a press that typed nothing, which differs
    // from an empty name.
    struct Row {
        std::u16string chars;
        std::optional<std::string> name;
    } const rows[] = {
        {u"", std::nullopt},
        {u"\x03", "Enter"},
        {u"\t", "Tab"},
        {u"\r", "Return"},
        {u"\x1b", "Esc"},
        {u" ", "space"},
        {u"\x7f", "<-Delete"},
        {u"\xF700", "Up Arrow"},
        {u"\xF701", "Down Arrow"},
        {u"\xF702", "Left Arrow"},
        {u"\xF703", "Right Arrow"},
        {u"\xF704", "F1"},
        {u"\xF708", "F5"},
        {u"\xF713", "F16"},
        {u"\xF714", "\xEF\x9C\x94"}, // past F16: the character itself
        {u"\xF728", "Delete->"},
        {u"\xF729", "Home"},
        {u"\xF72B", "End"},
        {u"\xF72C", "Page Up"},
        {u"\xF72D", "Page Down"},
        {u"\xF739", "Clear"},
        {u"\xF746", "Help"},
        {u"x", "x"},
        {u"\x00E9t\x00E9", "\xC3\xA9t\xC3\xA9"}, // any other string as received
    };
    for (const Row& row : rows)
        EXPECT_EQ(remapInputChar(row.chars), row.name) << "for " << row.name.value_or("(none)");
}

// Qt's text cannot be passed on as it stands. Ctrl+K arrives as the control character 0x0B, so the
// k has to come from the key, while Key_Z with the text y keeps the y. Forward delete arrives as
// 0x7F, which remapInputChar names "<-Delete", so its key must turn it into 0xF728.
TEST(KeystrokeCapture, CharactersIgnoreEveryModifierButShift)
{
    const KeyModifiers none;
    const KeyModifiers shift {.shift = true};
    const KeyModifiers control {.control = true};
    const KeyModifiers superShift {.super = true, .shift = true};
    const KeyModifiers keypad {.keypad = true};
    struct Row {
        const char* rule;
        int key;
        std::u16string text;
        KeyModifiers modifiers;
        std::u16string chars;
    } const rows[] = {
        {"a plain letter", Qt::Key_X, u"x", none, u"x"},
        {"Ctrl+K is the letter k", Qt::Key_K, u"\x0b", control, u"k"},
        {"Super+Shift+A is A", Qt::Key_A, u"", superShift, u"A"},
        {"Shift applies through the text", Qt::Key_Exclam, u"!", shift, u"!"},
        {"the layout's text wins without other modifiers", Qt::Key_Z, u"y", none, u"y"},
        {"Return", Qt::Key_Return, u"\r", none, u"\r"},
        {"keypad Enter", Qt::Key_Enter, u"\r", keypad, u"\x03"},
        {"Tab", Qt::Key_Tab, u"\t", none, u"\t"},
        {"Shift+Tab is still Tab", Qt::Key_Backtab, u"", shift, u"\t"},
        {"Escape", Qt::Key_Escape, u"\x1b", none, u"\x1b"},
        {"Backspace", Qt::Key_Backspace, u"\b", none, u"\x7f"},
        {"space", Qt::Key_Space, u" ", none, u" "},
        {"F1", Qt::Key_F1, u"", none, u"\xF704"},
        {"F16", Qt::Key_F16, u"", none, u"\xF713"},
        {"Up", Qt::Key_Up, u"", none, u"\xF700"},
        {"Right", Qt::Key_Right, u"", none, u"\xF703"},
        {"forward delete", Qt::Key_Delete, u"\x7f", none, u"\xF728"},
        {"Home", Qt::Key_Home, u"", none, u"\xF729"},
        {"End", Qt::Key_End, u"", none, u"\xF72B"},
        {"Page Up", Qt::Key_PageUp, u"", none, u"\xF72C"},
        {"Page Down", Qt::Key_PageDown, u"", none, u"\xF72D"},
        {"Clear", Qt::Key_Clear, u"", none, u"\xF739"},
        {"Help", Qt::Key_Help, u"", none, u"\xF746"},
        {"a modifier key alone types nothing", Qt::Key_Shift, u"", shift, u""},
    };
    // The X keycode stays 1 in each row, which leaves key, text and modifiers to explain the
    // differences. Return and keypad Enter both carry "\r", so there the key decides.
    for (const Row& row : rows)
        EXPECT_EQ(charactersIgnoringModifiers({1, row.key, row.text, row.modifiers}), row.chars) << row.rule;
}

TEST(KeystrokeCapture, ModifierFlagsAreTheFourBitsWithTheCommandKeyAsConfigured)
{
    // With every field set, the sum is 0x20000 + 0x40000 + 0x80000 + 0x100000 = 0x1E0000; a fifth
    // bit would show that the keypad field had leaked into the flags.
    const KeyModifiers all {.super = true, .control = true, .alt = true, .shift = true, .keypad = true};
    EXPECT_EQ(modifierFlagsForKeys(all, CommandKey::Super), 0x1E0000u) << "keypad adds no flag";
    EXPECT_EQ(modifierFlagsForKeys({.super = true}, CommandKey::Super), 0x100000u);
    EXPECT_EQ(modifierFlagsForKeys({.control = true}, CommandKey::Super), 0x40000u);
    EXPECT_EQ(modifierFlagsForKeys({.alt = true}, CommandKey::Super), 0x80000u);
    EXPECT_EQ(modifierFlagsForKeys({.shift = true}, CommandKey::Super), 0x20000u);
    // Control as the command key swaps two bits: Control now gives 0x100000 and Super gives
    // 0x40000, so the two stay distinct.
    EXPECT_EQ(modifierFlagsForKeys({.control = true}, CommandKey::Control), 0x100000u);
    EXPECT_EQ(modifierFlagsForKeys({.super = true}, CommandKey::Control), 0x40000u);

    setenv("VYR7K_COMMAND_KEY", "ctrl", 1);
    EXPECT_EQ(commandKeyFromEnvironment(), CommandKey::Control);
    // Unsetting does two jobs: it brings up the default, Super, and it keeps the setting from
    // reaching later tests in the same process.
    unsetenv("VYR7K_COMMAND_KEY");
    EXPECT_EQ(commandKeyFromEnvironment(), CommandKey::Super);
}

TEST(KeystrokeCapture, TheKeyCodeComesFromTheXKeycodeAndAKeyWithoutOneIsNotRecorded)
{
    // The X keycode is looked up backwards from the expected key code, so the test follows the
    // table. The dereference requires the table to hold 0x60.
    const unsigned f5 = *platform::events::xKeycodeForMacKeyCode(0x60);
    const auto keystroke = captureKeystroke({f5, Qt::Key_F5, u"", {}}, CommandKey::Super);
    ASSERT_TRUE(keystroke);
    EXPECT_EQ(keystroke->name, "F5");
    EXPECT_EQ(keystroke->keyCode, 0x60);
    EXPECT_EQ(keystroke->modifierFlags, 0u);

    const unsigned a = *platform::events::xKeycodeForMacKeyCode(0x00);
    // Key code 0x00 is a real key here, so zero cannot mean "no key"; a missing key code has to be
    // told by the empty result. The flags are 0x100000 + 0x20000 = 0x120000.
    const auto shifted = captureKeystroke({a, Qt::Key_A, u"A", {.super = true, .shift = true}}, CommandKey::Super);
    ASSERT_TRUE(shifted);
    EXPECT_EQ(shifted->name, "A");
    EXPECT_EQ(shifted->keyCode, 0x00);
    EXPECT_EQ(shifted->modifierFlags, 0x120000u);

    EXPECT_FALSE(captureKeystroke({0, Qt::Key_A, u"a", {}}, CommandKey::Super)) << "no X keycode";
    EXPECT_FALSE(captureKeystroke({255, Qt::Key_A, u"a", {}}, CommandKey::Super)) << "a keycode the table lacks";
}

} // namespace
} // namespace editor::inspector
