// Displays of the driver's keysets through the console's I/O processor:
// which text each kind of display shows (action, default, blank), the
// bytes that reach the surface, the three-line split of the LCD buttons,
// the temporary LCD text on the manual clock, the panel's LCD buttons by
// bank, and the client texts that become default texts.
#include "driver/model/QNL_DriverDisplayControl.h"

#include "driver/model/FramoraCodec.h"
#include "driver/model/QNL_Driver_LCDButtonDisplayControl.h"
#include "tests/driver/model/DisplayRig.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using tests::Bytes;
using tests::lcdButtonLine;
using tests::lcdLine;

// Drives real displays through the rig and compares the exact messages they send. The usual path
// is to set an action or a default text, drain the surface, call Display() and take what arrives,
// since setting an action can already draw. Tests of overrides also advance the manual clock, so
// one second passes without waiting. The default text, the override and the selected layer are
// state kept between steps, which makes the order of the calls within a test matter.
class DisplayControlTest : public tests::DisplayRig {};

TEST_F(DisplayControlTest, EachDisplayShowsItsActionsTextElseItsDefaultTextElseBlanks)
{
    struct Case {
        const char* what;
        unsigned group, index;
        std::optional<platform::PlistDictionary> action;
        const char* defaultText; // null: left as it is
        std::vector<Bytes> expected;
    } const cases[] = {
        {"line 0 with a default text of five letters", 0, 0, std::nullopt, "HELLO", {lcdLine(0x00, "HELLO", 40)}},
        {"line 1 with a text action", 0, 1, textAction(0x100001, "Cut"), "ignored", {lcdLine(0x40, "Cut", 40)}},
        {"line 0 with an empty default text", 0, 0, std::nullopt, "", {lcdLine(0x00, "", 40)}},
        {"the text of 140 bytes counts as none: the default text", 0, 0, textAction(0x100001, std::string(140, 'x')),
         "HELLO", {lcdLine(0x00, "HELLO", 40)}},
        {"the timecode display without an action shows zeros", 1, 0, std::nullopt, nullptr,
         {{0xF0, 0x15, 0x25, 0x49, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0xF7}}},
        {"the timecode display shows an 11-character text as digits", 1, 0, textAction(0x100001, "01:02:03:04"), nullptr,
         {{0xF0, 0x15, 0x25, 0x49, 0x6A, 0x7D, 0x2F, 0x7D, 0x37, 0x7D, 0x28, 0x7D, 0xF7}}},
    };
    for (const Case& c : cases) {
        QNL_DriverControl& display = displayAt(0, c.group, c.index);
        // A case without an action must clear the previous case's action, as both may use the same
        // display.
        display.SetAction(c.action ? make(*c.action, display) : nullptr);
        if (c.defaultText)
            (void)display.SetDefaultTextToDisplay(c.defaultText);
        (void)surface.take();
        // Activation may already have drawn, and that output was just dropped. This call alone
        // produces the message compared.
        display.Display();
        EXPECT_EQ(surface.take(), c.expected) << c.what;
    }
}

TEST_F(DisplayControlTest, ABlankIsAsWideAsTheLineAndADefaultTextChangesOnlyWhenItDiffers)
{
    auto& line3 = displayAt(0, 0, 3);
    line3.SetAction(make(textAction(0x100001, ""), line3));
    (void)surface.take();
    line3.Display();
    EXPECT_EQ(surface.take(), std::vector<Bytes>({sentBy(0, 3, std::string(24, ' '))}));

    auto& line0 = displayAt(0, 0, 0);
    // The result tells whether the text changed. A caller that wants the new text on the surface
    // has to call Display() as well.
    EXPECT_TRUE(line0.SetDefaultTextToDisplay("HELLO"));
    EXPECT_FALSE(line0.SetDefaultTextToDisplay("HELLO")) << "the same text again";
    EXPECT_TRUE(surface.take().empty()) << "a default text is never drawn by itself";
}

TEST_F(DisplayControlTest, LCDButtonTextsAreSplitIntoThreeLinesOfSix)
{
    struct Case {
        const char* text; // null: no action, the default text
        const char* lines[3];
    } const cases[] = {
        {"ABCDEFGH\nIJ", {"ABCDEF", "H     ", "IJ    "}},
        {"AB", {"AB    ", "      ", "      "}},
        {"\n\nXY", {"      ", "      ", "XY    "}},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", {"ABCDEF", "HIJKLM", "OPQRST"}},
        {nullptr, {"      ", "      ", "      "}},
    };
    // Index 9 is sent as 0x11: the high digit counts rows of eight and the low digit the place in
    // the row, 9 = 1 * 8 + 1.
    auto& button = displayAt(0, 2, 9); // LCD button 10 of the unit with rows of them
    // Drains, draws once and expects three messages in order, one for each line, blank lines
    // included. Without the blank ones, old text would stay on the button.
    const auto expectLines = [&](const char* const (&lines)[3], const char* what) {
        (void)surface.take();
        button.Display();
        std::vector<Bytes> expected;
        for (std::uint8_t line = 0; line < 3; ++line)
            expected.push_back(lcdButtonLine(0x11, line, lines[line]));
        EXPECT_EQ(surface.take(), expected) << what;
    };
    for (const Case& c : cases) {
        button.SetAction(c.text ? make(textAction(0x100401, c.text), button) : nullptr);
        expectLines(c.lines, c.text ? c.text : "no action");
    }
    // Without an action the default text shows, its first 21 characters.
    (void)button.SetDefaultTextToDisplay("AB\nCDEFGHIJ\nKLMNOPQRSTUVWXYZ");
    expectLines({"AB    ", "CDEFGH", "J     "}, "the default text, the character after six dropped");
    (void)button.SetDefaultTextToDisplay("ABCDEF GHIJKL MNOPQRSTUVWXYZ");
    // The spaces at places 7 and 14 are the dropped characters, so each word starts its line
    // without an indent. The cut leaves MNOPQRS, of which six show.
    expectLines({"ABCDEF", "GHIJKL", "MNOPQR"}, "a default text cut to 21 characters");
}

TEST_F(DisplayControlTest, AnOverrideStaysUntilOneSecondAfterItWasLastSet)
{
    auto& keyset = selected();
    auto& line2 = displayAt(0, 0, 2);
    (void)line2.SetDefaultTextToDisplay("Own text");
    const Bytes own = sentBy(0, 2, "Own text");

    keyset.OverrideDisplayWithText(2, "Sens 8.0");
    // Eight characters and 16 spaces fill the 24 of the line, so nothing of the old text remains
    // beside the override.
    EXPECT_EQ(surface.take(), std::vector<Bytes>({sentBy(0, 2, "Sens 8.0" + std::string(16, ' '))}))
        << "shown at once, padded to the line";
    line2.Display();
    EXPECT_TRUE(surface.take().empty()) << "the line is silent while overridden";

    runFor(0.5);
    // Setting the override again restarts the full second from here, at 0.5 s, so it now ends at
    // 1.5 s.
    keyset.OverrideDisplayWithText(2, "Sens 9.0");
    (void)surface.take();
    runFor(0.9);
    EXPECT_TRUE(surface.take().empty()) << "1.4 s after the first, 0.9 s after the last";
    // This brings the clock to 1.6 s, past the new end.
    runFor(0.2);
    EXPECT_EQ(surface.take(), std::vector<Bytes>({own})) << "one second after the last";
    // The keyset leaves the timer once the override has ended, so the two further seconds below
    // draw nothing.
    EXPECT_FALSE(keyset.IsRegistered());
    runFor(2.0);
    EXPECT_TRUE(surface.take().empty());
}

TEST_F(DisplayControlTest, ANewOverrideElsewhereOrALayerChangeEndsTheOldOne)
{
    auto& keyset = selected();
    (void)displayAt(0, 0, 2).SetDefaultTextToDisplay("Line two");
    keyset.OverrideDisplayWithText(2, "first");
    (void)surface.take();
    keyset.OverrideDisplayWithText(4, "second");
    // The order matters: the old line is restored first, then the new override is drawn. A keyset
    // holds one override at a time.
    EXPECT_EQ(surface.take(), std::vector<Bytes>({sentBy(0, 2, "Line two"), sentBy(0, 4, "second" + std::string(18, ' '))}))
        << "the first line gets its own text back";

    keyset.SetSelectedLayerIndex(1);
    (void)surface.take();
    EXPECT_FALSE(keyset.IsRegistered()) << "the layer change ended the timer";
    runFor(2.0);
    EXPECT_TRUE(surface.take().empty()) << "and nothing is drawn for it later";
    keyset.SetSelectedLayerIndex(0);
    // The mark on the line itself must be cleared too. Otherwise the line would stay silent after
    // the return to layer 0, with no timer left to free it.
    EXPECT_FALSE(dynamic_cast<QNL_DriverLCDDisplayControl&>(displayAt(0, 0, 4)).IsOverridden());

    keyset.OverrideDisplayWithText(8, "nowhere");
    // The index is stored even though no such line exists, so it does not prove that an override
    // is showing.
    EXPECT_EQ(keyset.OverriddenDisplayIndex(), 8u);
    EXPECT_FALSE(keyset.IsRegistered()) << "no LCD line 8: nothing shown, no timer";
}

TEST_F(DisplayControlTest, PanelLCDButtonsDrawOnlyInTheirBankAndShowIcons)
{
    setFramoraStatus(2);
    auto& bank0 = displayAt(0, 3, 5);
    // A bank has 40 buttons, so index 125 is bank 3, button 5 (3 * 40 + 5). It shares its physical
    // button with bank0 and must not draw over it.
    auto& bank3 = displayAt(0, 3, 125);
    bank3.SetAction(make(textAction(0x101001, "AB"), bank3));
    bank3.Display();
    EXPECT_TRUE(surface.take().empty()) << "bank 3 while bank 0 is shown";

    bank0.SetAction(make(tests::dictionaryOf({{"QNLActnType", platform::Plist::integer(0x101007)},
                                              {"QNLIconIndex", platform::Plist::integer(12)}}),
                         bank0));
    std::uint8_t screen[32], icon[32];
    const auto screenLength = VYR_Framora_GetScreenDefMessage(5, 0x40, screen);
    const auto iconLength = VYR_Framora_GetIconDataMessage(5, 12, icon);
    EXPECT_EQ(surface.take(), std::vector<Bytes>({Bytes(screen, screen + screenLength), Bytes(icon, icon + iconLength)}))
        << "activation: the icon screen mode, then the icon";

    // Without an action the button has to leave icon mode before it can show text, so the screen
    // message comes ahead of the blank lines.
    bank0.SetAction(nullptr);
    const auto textLength = VYR_Framora_GetScreenDefMessage(5, 0, screen);
    const auto sent = surface.take();
    ASSERT_EQ(sent.size(), 4u) << "text mode, then three blank lines";
    EXPECT_EQ(sent[0], Bytes(screen, screen + textLength));
}

TEST_F(DisplayControlTest, AClientsTextBecomesTheDefaultTextOfALineWithoutAnAction)
{
    // The client's message addresses position 0 with a count of 5, followed by the letters HELLO.
    const Bytes hello = {0xF0, 0x15, 0x25, 0x43, 0x00, 0x05, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0xF7};
    serverData(hello);
    EXPECT_EQ(surface.take(), std::vector<Bytes>({hello})) << "passed on once";
    // Just the first five characters are compared, since the stored text may be longer than what
    // the client sent.
    EXPECT_EQ(dynamic_cast<QNL_DriverDisplayControl&>(displayAt(0, 0, 0)).DefaultText().substr(0, 5), "HELLO");
    serverData(hello);
    EXPECT_TRUE(surface.take().empty()) << "the same text again is not sent";

    auto& line0 = displayAt(0, 0, 0);
    // With an action in place the line belongs to the action, so a client's text may not reach the
    // surface and overwrite it.
    line0.SetAction(make(textAction(0x100001, "Fixed"), line0));
    (void)surface.take();
    serverData({0xF0, 0x15, 0x25, 0x43, 0x00, 0x03, 0x4E, 0x45, 0x57, 0xF7});
    EXPECT_TRUE(surface.take().empty()) << "a line with an action swallows the text";
}

} // namespace
