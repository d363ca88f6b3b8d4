// A keyset of the console that emulates a standard control surface, with
// real displays: the host's LCD text and timecode digits on the console's
// displays, kept on every layer and shown on the selected one, and the
// LCD window moved by a scrolling encoder.
#include "driver/actions/QNL_DriverEmulationDisplayAction.h"
#include "driver/actions/QNL_Driver_MIDIUnampper.h"
#include "tests/driver/model/DisplayRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Plist;
using tests::Bytes;
using tests::dictionaryOf;

// Console places: LCD lines of 40 and of 24 characters, the timecode
// display, an encoder.
constexpr unsigned kLCDGroup = 0, kWideLine = 0, kSecondWideLine = 1, kNarrowLine = 2;
constexpr unsigned kTimecodeGroup = 1;
constexpr unsigned kEncoderGroup = 3;

// The header goes in front of prefix and the body behind it, so prefix ends up between the two;
// the LCD tests pass the start position there. sysex(0x14, 0x12, "AB", {0x05}) gives F0 00 00 66
// 14 12 05 41 42 F7.
Bytes sysex(std::uint8_t device, std::uint8_t command, const std::string& body, Bytes prefix = {})
{
    const std::uint8_t head[] = {0xF0, 0x00, 0x00, 0x66, device, command};
    prefix.insert(prefix.begin(), std::begin(head), std::end(head));
    for (char c : body)
        prefix.push_back(std::uint8_t(c));
    prefix.push_back(0xF7);
    return prefix;
}

// The two digit messages of the console's timecode display.
Bytes digit(std::uint8_t index, std::uint8_t pattern)
{
    // The position byte counts down while the index counts up: digit 8 is sent as 0 and digit 1 as
    // 7. Each digit takes two three-byte controller messages, place first and pattern second.
    return {0xBF, 0x67, std::uint8_t(8 - index), 0xBF, 0x68, pattern};
}

// The segment pattern the console shows for the character.
std::uint8_t pattern(char c)
{
    const char text[] = {c, '\0'};
    std::uint8_t out[16];
    std::uint32_t length = sizeof out;
    // Asks the driver's own table through a one-character text, so the expected patterns are not
    // written out a second time here. length starts as the capacity of out.
    EXPECT_TRUE(QNL_Driver_Constants::DriverConstants()->DisplayGroupAndTextToOutgoingMIDIMessage(1, 0, text, out, 1,
                                                                                                  &length, 0, true));
    // The sixth byte is the value of the second controller message, the same place where digit()
    // puts its pattern.
    return out[5];
}

// Each test starts with a keyset in emulation mode 1 added to the rig's model and selected. Tests
// put actions on its displays with put(), feed host messages through host(), and read the result
// as surface bytes or as the action's text.
class EmulatingKeysetTest : public tests::DisplayRig {
protected:
    EmulatingKeysetTest()
    {
        model().AddKeyset(std::make_unique<VYR7k_DriverKeyset>(
            &model(), dictionaryOf({{"QNLName", Plist::string("Host")}, {"QNLSig", Plist::string("HOST")},
                                    {"QNLEMode", Plist::integer(1)}})));
        // AddKeyset leaves the new keyset last, so its index is the count less one. The take()
        // after it drops what selecting the keyset sent, so a test sees only its own traffic.
        model().SetSelectedKeysetIndex(model().NumKeysets() - 1);
        (void)surface.take();
    }

    // The place holds the action, so the returned reference is good only until that place is given
    // another action or nullptr.
    QNL_DriverAction& put(QNL_DriverControl& place, const platform::PlistDictionary& action)
    {
        place.SetAction(make(action, place));
        EXPECT_NE(place.Action(), nullptr);
        return *place.Action();
    }
    // Source 0 reads the first host line and 1 the second. Width is the number of characters the
    // place shows, 40 or 24 here, and does not shorten the text the action keeps.
    static platform::PlistDictionary lcd(std::int64_t source, std::int64_t width)
    {
        return dictionaryOf({{"QNLActnType", Plist::integer(0x100003)}, {"QNLDisplaySrc", Plist::integer(source)},
                             {"QNLControlIndex", Plist::integer(0)}, {"QNLCount", Plist::integer(8)},
                             {"Width", Plist::integer(width)}});
    }
    static platform::PlistDictionary timecode() { return dictionaryOf({{"QNLActnType", Plist::integer(0x100203)}}); }
    // Type 0x206 is also the pot and fader emulation of EmulationActionTest.cpp, with groups 0 and
    // 1; group 2 is what turns the encoder into a display scroller.
    static platform::PlistDictionary displayScroll()
    {
        return dictionaryOf({{"QNLActnType", Plist::integer(0x206)}, {"QNLEmuGrpIdx", Plist::integer(2)}});
    }
    // What the host message shows on the surface through the unmapper.
    Bytes host(const Bytes& message)
    {
        std::uint8_t out[1024];
        // An empty result means only that nothing goes to the surface; the actions may still have
        // taken in new text, as the hidden layer test shows.
        const std::uint32_t n = selected().Unmapper()->UnmapMessage(message, out);
        return Bytes(out, out + n);
    }
    // Gives the part the display shows, after scrolling and width, whereas Text() gives the whole
    // line of 64 characters.
    static std::string textOf(QNL_DriverAction& action)
    {
        char buffer[128];
        const std::uint32_t n = dynamic_cast<QNL_DriverDisplayAction&>(action).GetDisplayText(buffer, sizeof buffer);
        return std::string(buffer, n);
    }
};

TEST_F(EmulatingKeysetTest, TheHostsLCDTextIsWidenedIntoCellsAndItsChangeShown)
{
    auto& line1 = dynamic_cast<QNL_DriverLCDEmulationDisplayAction&>(put(displayAt(0, kLCDGroup, kWideLine), lcd(0, 40)));
    auto& line2 = dynamic_cast<QNL_DriverLCDEmulationDisplayAction&>(put(displayAt(0, kLCDGroup, kSecondWideLine), lcd(1, 40)));
    // Eight cells of seven characters, each with a blank behind it, make 8 * 8 = 64.
    EXPECT_EQ(line1.Text(), std::string(64, ' '));
    // Position 5 is the sixth character of the first cell, so the text crosses a cell border: A
    // and B fill cell 0, and C, host position 7, moves to 7 + 1 = 8.
    const Bytes abcdefg = sysex(0x14, 0x12, "ABCDEFG", {0x05});

    // Seven host characters come out as eight, because the separator between the two cells lies
    // inside the changed stretch. The text before and after the stretch is not sent.
    EXPECT_EQ(host(abcdefg), (Bytes {0xF0, 0x15, 0x25, 0x43, 0x05, 0x08, 'A', 'B', ' ', 'C', 'D', 'E', 'F', 'G', 0xF7}));
    EXPECT_EQ(line1.Text().substr(0, 16), "     AB CDEFG   ") << "a blank after each cell of seven";
    EXPECT_TRUE(host(abcdefg).empty()) << "the same text again changes nothing";
    EXPECT_TRUE(host(sysex(0x10, 0x12, "XY", {0x05})).empty()) << "another device";
    EXPECT_TRUE(host(sysex(0x14, 0x13, "XY", {0x05})).empty()) << "another command";
    // Seven bytes that end with the position: there is nothing to write and no closing 0xF7
    // either.
    EXPECT_TRUE(host({0xF0, 0x00, 0x00, 0x66, 0x14, 0x12, 0x05}).empty()) << "no character";

    (void)host(sysex(0x14, 0x12, "ABC", {0x38}));
    // 0x38 is 56, which is 8 cells of 7, so it is the first host position of the second line.
    EXPECT_EQ(line2.Text().substr(0, 3), "ABC") << "line 2 from position 0x38";
    EXPECT_EQ(line1.Text().substr(0, 5), "     ") << "line 1 ignores it";
    (void)host(sysex(0x14, 0x12, std::string(70, 'Z'), {0x37}));
    EXPECT_EQ(line1.Text().substr(62), "Z ") << "up to the last cell's separator, nothing past the text";
    (void)host({0xF0, 0x00, 0x00, 0x66, 0x14, 0x12, 0x00, 'Q', 0x90, 'R', 0xF7});
    EXPECT_EQ(line1.Text()[0], 'Q') << "a high byte ends the text";
    EXPECT_EQ(line1.Text()[1], ' ');
}

TEST_F(EmulatingKeysetTest, TheLCDWindowFollowsTheScrollAmount)
{
    auto& wide = put(displayAt(0, kLCDGroup, kWideLine), lcd(0, 40));
    auto& narrow = put(displayAt(0, kLCDGroup, kNarrowLine), lcd(0, 24));
    std::string text;
    for (int cell = 0; cell < 8; ++cell)
        text += std::string(7, char('a' + cell));
    (void)host(sysex(0x14, 0x12, text, {0x00}));
    // The whole line is taken before any scrolling, as the reference from which each expected
    // window is cut.
    const std::string widened = dynamic_cast<QNL_DriverLCDEmulationDisplayAction&>(wide).Text();
    ASSERT_EQ(widened.substr(0, 9), "aaaaaaa b");

    auto& scroller = put(controlAt(0, kEncoderGroup, 0), displayScroll());
    (void)surface.take();
    // The step is added to the scroll amount, which starts at 0.
    scroller.Execute(0, 10, nullptr);
    EXPECT_EQ(selected().GetEmulatedDisplayScrollAmount(), 10u);
    EXPECT_EQ(textOf(wide), widened.substr(10, 40)) << "characters 10 to 49";
    // The comparison covers everything sent, so the take() above is needed to drop what placing
    // the actions sent. Both lines start at the same character and differ only in width: 10 to 49
    // and 10 to 33.
    EXPECT_EQ(surface.take(), (std::vector<Bytes> {sentBy(kLCDGroup, kWideLine, widened.substr(10, 40)),
                                                   sentBy(kLCDGroup, kNarrowLine, widened.substr(10, 24))}))
        << "the emulated lines redraw";
    // Host positions 2 to 5 lie in cell 0 and stay at characters 2 to 5, all before the window's
    // start at 10.
    EXPECT_TRUE(host(sysex(0x14, 0x12, "WXYZ", {0x02})).empty()) << "a change left of the window";

    scroller.Execute(0, 13, nullptr);
    EXPECT_EQ(selected().GetEmulatedDisplayScrollAmount(), 23u);
    // Character 23 is the separator of the third cell, 2 * 8 + 7, so the expected text is one
    // blank.
    EXPECT_EQ(textOf(narrow), widened.substr(23, 1)) << "the single character at 23";
    // Columns: step, the amount after it.
    const std::pair<int, std::uint32_t> steps[] = {{8, 31}, {5, 32}, {0, 32}, {-40, 0}, {-1, 0}};
    // The rows build on one another from 23. The amount is held between 0 and 32: 31 + 5 stops at
    // 32, and 32 - 40 stops at 0.
    for (const auto& [step, amount] : steps) {
        scroller.Execute(0, step, nullptr);
        EXPECT_EQ(selected().GetEmulatedDisplayScrollAmount(), amount) << step;
    }
}

TEST_F(EmulatingKeysetTest, AHiddenLayersTextIsKeptAndShownWhenItsLayerIsSelected)
{
    // The action sits on layer 1 while layer 0 is selected.
    auto& hidden = put(displayAt(1, kLCDGroup, kWideLine), lcd(0, 40));
    EXPECT_TRUE(host(sysex(0x14, 0x12, "HIDDEN", {0x00})).empty());
    EXPECT_EQ(textOf(hidden).substr(0, 6), "HIDDEN");
    (void)surface.take();
    selected().SetSelectedLayerIndex(1);
    const auto shown = surface.take();
    // Looks for the line among the messages, since a layer's redraw may send other places too.
    EXPECT_NE(std::find(shown.begin(), shown.end(), sentBy(kLCDGroup, kWideLine, textOf(hidden))), shown.end())
        << "the layer's redraw shows it";
}

TEST_F(EmulatingKeysetTest, AKeysetThatDoesNotEmulateKeepsItsDisplaysBlank)
{
    // The emulating keyset of the fixture is the last one, so the one before it is taken.
    model().SetSelectedKeysetIndex(model().NumKeysets() - 2); // ABCD, mode 0
    auto& line = dynamic_cast<QNL_DriverLCDEmulationDisplayAction&>(put(displayAt(0, kLCDGroup, kWideLine), lcd(0, 40)));
    auto& clock = dynamic_cast<QNL_DriverTimecodeEmulationDisplayAction&>(put(displayAt(0, kTimecodeGroup, 0), timecode()));
    // With no device byte, the line has nothing to match against the 0x14 of the host's message.
    EXPECT_EQ(line.DeviceByte(), 0);
    EXPECT_TRUE(host(sysex(0x14, 0x12, "ABC", {0x00})).empty());
    EXPECT_TRUE(host({0xB0, 0x41, 0x35}).empty());
    EXPECT_EQ(line.Text(), std::string(64, ' '));
    // The text the clock starts with; on an emulating keyset the host's digits make a text of 20
    // characters instead.
    EXPECT_EQ(clock.Text(), " 01:00:00:00 ");
}

TEST_F(EmulatingKeysetTest, TimecodeDigitsShowOneAtATime)
{
    auto& clock = dynamic_cast<QNL_DriverTimecodeEmulationDisplayAction&>(put(displayAt(0, kTimecodeGroup, 0), timecode()));
    // Columns: host message, surface bytes, text positions and what they hold.
    struct Case {
        const char* what;
        Bytes message, surface;
        // A digit takes two characters, itself and its point or a blank, so digit i starts at 2 *
        // i. The controller counts down from 0x49: 0x41 is digit 8, at 16. Bit 6 of the value adds
        // the point: 0x71 is '1' (0x31) with 0x40.
        std::size_t at;
        std::string text;
    } const cases[] = {
        {"digit index 8", {0xB0, 0x41, 0x35}, digit(8, 0x4F), 16, "5 "},
        {"the rightmost digit: text only", {0xB0, 0x40, 0x36}, {}, 18, "6 "},
        {"the leftmost digit: text only", {0xB0, 0x49, 0x37}, {}, 0, "7 "},
        {"a digit with its point", {0xB0, 0x48, 0x71}, digit(1, 0x28), 2, "1."},
        {"a letter", {0xB0, 0x47, 0x05}, digit(2, 0x57), 4, "E "},
        {"not a digit", {0xB0, 0x4A, 0x31}, {}, 0, "7 "},
        {"cut short", {0xB0, 0x42}, {}, 14, "  "},
    };
    // One clock serves all rows, so order matters: the row for 0x4A finds the "7 " that 0x49 left
    // at the start.
    for (const Case& c : cases) {
        EXPECT_EQ(host(c.message), c.surface) << c.what;
        EXPECT_EQ(clock.Text().substr(c.at, 2), c.text) << c.what;
    }
    EXPECT_EQ(clock.Text().size(), 20u);

    // The text form, rightmost digit first: digits 9, 8, 7 (and nothing past the text).
    Bytes sevenAndEight = digit(7, pattern('3'));
    for (std::uint8_t b : digit(8, pattern('2')))
        sevenAndEight.push_back(b);
    // 0x31 is '1' for digit 9, which changes only the text; 0x72 is '2' with its point for digit
    // 8; 0x33 is '3' for digit 7. The surface gets the lower index first, the reverse of the
    // host's order.
    EXPECT_EQ(host(sysex(0x14, 0x10, "\x31\x72\x33")), sevenAndEight) << "digit indices 7 and 8";
    // The digits set by the table above are gone: places 0 to 6 are 14 blanks, then come "3 ",
    // "2." and "1 ".
    EXPECT_EQ(clock.Text(), std::string(14, ' ') + "3 2.1 ");

    // Another layer and back: the display's redraw, then the host's digits.
    selected().SetSelectedLayerIndex(1);
    (void)surface.take();
    selected().SetSelectedLayerIndex(0);
    const auto redraw = surface.take();
    const auto at = std::find(redraw.begin(), redraw.end(), sentBy(kTimecodeGroup, 0, clock.Text()));
    Bytes digits;
    for (std::uint8_t i = 1; i <= 8; ++i)
        for (std::uint8_t b : digit(i, pattern(clock.Text()[2 * i])))
            digits.push_back(b);
    // The search starts at the display's own redraw, so digits sent before it would not count. If
    // that redraw is absent, at is the end and this check fails as well.
    EXPECT_NE(std::find(at, redraw.end(), digits), redraw.end()) << "digits 1 to 8 after the display's own redraw";
}

TEST_F(EmulatingKeysetTest, TheSMPTEBeatsButtonReachesTheTimecodeDisplay)
{
    auto& clock = dynamic_cast<QNL_DriverTimecodeEmulationDisplayAction&>(put(displayAt(0, kTimecodeGroup, 0), timecode()));
    // Placing the action is enough to make it known to the keyset, through which the button finds
    // it.
    EXPECT_EQ(selected().EmulationTimecodeAction(), &clock);
    auto& smpte = put(controlAt(0, 0, 0), dictionaryOf({{"QNLActnType", Plist::integer(0x106)},
                                                         {"QNLEmuGrpIdx", Plist::integer(7)}}));
    smpte.Execute(0, 1, nullptr);
    EXPECT_TRUE(clock.SMPTEBeatMode());
    smpte.Execute(0, 0, nullptr);
    EXPECT_TRUE(clock.SMPTEBeatMode());
    // The clock reference must not be used after this line.
    displayAt(0, kTimecodeGroup, 0).SetAction(nullptr);
    EXPECT_EQ(selected().EmulationTimecodeAction(), nullptr) << "the display leaves the keyset when it goes";
}

} // namespace
