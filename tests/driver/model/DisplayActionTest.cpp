// Display actions: the texts of the name lists, the panel's bank names and
// the encoder names of the LCD buttons, within the caller's buffer; and the
// built-in clip-name and timecode displays fed by the assistant's reports,
// registered while they live and drawn only on the selected layer.
#include "driver/actions/QNL_DriverBuiltInDisplayAction.h"
#include "driver/actions/QNL_DriverDisplayAction.h"
#include "tests/driver/model/DisplayRig.h"

#include <gtest/gtest.h>

namespace {

using platform::Plist;
using tests::Bytes;
using tests::dictionaryOf;
using tests::lcdLine;

// Feeds hand-built dictionaries to the real action factory and checks the resulting display
// actions in two ways. Either textOf asks an action for its text directly, with no drawing
// involved, or the action is set on a display and the messages reaching the recording surface are
// compared. Because surface.take() empties the record, a test drains it before the step it wants
// to observe. The keyset, processor and clock come from the rig and are new for each test.
class DisplayActionTest : public tests::DisplayRig {
protected:
    // The text of the action within a buffer of `size` bytes; the byte
    // after the room must stay untouched.
    static std::string textOf(QNL_DriverAction& action, std::uint32_t size = 256)
    {
        // Casting to a reference throws std::bad_cast for an action that has no display text, so a
        // wrong factory result ends the test here.
        auto& display = dynamic_cast<QNL_DriverDisplayAction&>(action);
        std::vector<char> buffer(size + 1, '#');
        const std::uint32_t n = display.GetDisplayText(buffer.data(), size);
        EXPECT_EQ(buffer[size], '#') << "wrote past the buffer";
        // The returned length leaves out the terminator, so a buffer of 8 bytes holds at most 7
        // characters.
        EXPECT_LT(n, size);
        EXPECT_EQ(buffer[n], '\0');
        return std::string(buffer.data(), n);
    }
    // The width is that of the whole line, not of one cell: 20 characters over 4 names give cells
    // of 5, four characters of the name and a space.
    static platform::PlistDictionary nameList(std::int64_t code, std::int64_t group, std::int64_t first,
                                              std::int64_t count, std::int64_t width, std::int64_t mode = 0)
    {
        return dictionaryOf({{"QNLActnType", Plist::integer(code)}, {"QNLLayerIndex", Plist::integer(0)},
                             {"QNLGroupID", Plist::integer(group)}, {"QNLControlIndex", Plist::integer(first)},
                             {"QNLCount", Plist::integer(count)}, {"Width", Plist::integer(width)},
                             {"QNLMode", Plist::integer(mode)}});
    }
    static platform::PlistDictionary builtIn(std::int64_t code, std::int64_t procedure)
    {
        return dictionaryOf({{"QNLActnType", Plist::integer(code)}, {"Proc", Plist::integer(procedure)}});
    }
    // Writes straight to the control on layer 0. The redraw test renames through the processor
    // instead.
    void name(unsigned group, unsigned index, const char* userName) { controlAt(0, group, index).SetUserName(userName); }
};

TEST_F(DisplayActionTest, NameListsFillCellsOfTheirWidthWithinTheBuffer)
{
    // Left encoders 1 to 4.
    name(3, 0, "Gain");
    name(3, 1, "Q");
    // An empty name must still take up its full cell, or the fourth name would move left.
    name(3, 2, "");
    name(3, 3, "Frequency");
    auto& line = displayAt(0, 0, 0);
    // The size counts the terminator. A width of 3 over 4 names leaves 0 characters per cell, so
    // the line falls back to 3 spaces. One name in a width of 100000 with 16 bytes gives "Gain"
    // and 11 spaces.
    struct Case {
        const char* what;
        std::int64_t first, count, width;
        std::uint32_t size;
        std::string expected;
    } const cases[] = {
        {"cells of four and a space", 0, 4, 20, 256, "Gain Q         Freq "},
        {"cells of five and a space", 0, 4, 24, 256, "Gain  Q           Frequ "},
        {"cut by the caller's buffer", 0, 4, 20, 8, "Gain Q "},
        {"count 0 gives width spaces", 0, 0, 20, 256, std::string(20, ' ')},
        {"cells narrower than a character give spaces", 0, 4, 3, 256, "   "},
        {"past the group's controls: nothing of its own", 300, 4, 20, 256, std::string(20, ' ')},
        {"a blank never exceeds 64 characters", 0, 0, 5000, 256, std::string(64, ' ')},
        {"a huge width stays within the buffer", 0, 1, 100000, 16, "Gain           "},
    };
    for (const Case& c : cases) {
        // A new action is made for each case, since count, width and first control come from its
        // dictionary.
        auto action = make(nameList(0x100002, 3, c.first, c.count, c.width), line);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(textOf(*action, c.size), c.expected) << c.what;
    }
}

TEST_F(DisplayActionTest, RenamingAnEncoderRedrawsOnlyTheListsOfTheMainDisplayGroupThatShowIt)
{
    auto& line0 = displayAt(0, 0, 0);
    auto& line1 = displayAt(0, 0, 1);
    auto& button = displayAt(0, 2, 1);
    line0.SetAction(make(nameList(0x100002, 3, 0, 4, 20), line0));
    line1.SetAction(make(nameList(0x100002, 3, 2, 4, 20), line1));
    // This button has index 1 and so names encoder 1 of group 3, the one renamed below. It is left
    // out of the immediate redraw because it is in display group 2, not because it shows another
    // name.
    button.SetAction(make(dictionaryOf({{"QNLActnType", Plist::integer(0x100402)},
                                        {"QNLGroupID", Plist(platform::PlistArray {Plist::integer(3)})}}),
                          button));
    (void)surface.take();
    processor->UpdateControlUserName("Gain", keysetIndex(), 0, 3, 1);
    // Encoder 1 of the list has no name and gives five spaces, then "Gain" follows. The message is
    // padded to the line's 40 characters although the list asked for 20.
    EXPECT_EQ(surface.take(), std::vector<Bytes>({lcdLine(0x00, "     Gain", 40)}))
        << "line 0 lists encoder 2; line 1 and the LCD button redraw later";
}

TEST_F(DisplayActionTest, ThePanelLineShowsTheSelectedBanksByName)
{
    auto& line = displayAt(0, 0, 6);
    auto banks = make(nameList(0x101100, 0, 0, 0, 40, 1), line);
    ASSERT_NE(banks, nullptr);
    // The type an action reports can differ from the code in its dictionary: 0x101100 becomes
    // 0x100006 here.
    EXPECT_EQ(banks->ActionType(), 0x100006u);
    auto& keyset = selected();
    keyset.SetFramoraParamBank(2);
    keyset.SetFramoraActionBank(3);
    // Banks count from 0 and are shown from 1, so an unnamed parameter bank 2 reads P3 and an
    // unnamed action bank 3 reads F4.
    EXPECT_EQ(textOf(*banks), "(P3: F4)");
    name(38, 2, "Colour balance and more");
    // Each parameter bank has five keys, so action bank 3 within parameter bank 2 takes its name
    // from key 2 * 5 + 3 = 13.
    name(39, 13, "Lift");
    EXPECT_EQ(textOf(*banks), "(Colour balance an: Lift)") << "names cut to 17 characters";
    // The cut falls on the finished text, so the closing parenthesis is lost too.
    EXPECT_EQ(textOf(*banks, 6), "(Colo");

    // Mode 0 lists the parameter keys of the selected parameter bank.
    auto names = make(nameList(0x101100, 39, 0, 5, 20, 0), line);
    // Five cells of 4 characters: keys 10 to 12 are unnamed and give 12 spaces, key 13 gives "Lif"
    // and a space, and key 14 gives 4 more spaces.
    EXPECT_EQ(textOf(*names), std::string(12, ' ') + "Lif" + std::string(5, ' ')) << "keys 10 to 14 for parameter bank 2";
}

TEST_F(DisplayActionTest, LCDButtonEncoderNamesKeepEveryLineInPlace)
{
    // The unit's two rows of encoders.
    name(33, 9, "Threshold");
    name(34, 9, "Mix");
    auto& button = displayAt(0, 2, 9);
    // Each group number stands for one line from the top, and -1 leaves that line blank. The
    // encoder within the group follows from the button's own index, 9.
    const auto names = [&](std::vector<std::int64_t> groups) {
        platform::PlistArray array;
        for (std::int64_t g : groups)
            array.push_back(Plist::integer(g));
        return make(dictionaryOf({{"QNLActnType", Plist::integer(0x100402)}, {"QNLGroupID", Plist(array)}}), button);
    };
    EXPECT_EQ(textOf(*names({33, -1, 34})), "Thresh\n      \nMix   ");
    EXPECT_EQ(textOf(*names({300, 33, 34})), "      \nThresh\nMix   ") << "a missing encoder still gives its line";
    EXPECT_EQ(textOf(*names({})), "      \n      \n      ");
    // Line breaks count against the room: 9 bytes hold six letters, the break, one space and the
    // terminator.
    EXPECT_EQ(textOf(*names({33, -1, 34}), 9), "Thresh\n ") << "cut by the caller's buffer";

    // Activation puts the button into text mode: one message of screen and
    // line definitions.
    (void)surface.take();
    button.SetAction(names({33, -1, 34}));
    const auto sent = surface.take();
    // This must stop the test on failure, because sent[3] is read below.
    ASSERT_EQ(sent.size(), 4u) << "the definitions, then three lines";
    EXPECT_EQ(sent[0].size(), 32u);
    EXPECT_EQ(sent[3], tests::lcdButtonLine(0x11, 2, "Mix   "));
}

TEST_F(DisplayActionTest, BuiltInDisplaysShowTheAssistantsReportsOnTheSelectedLayerOnly)
{
    auto& clip0 = displayAt(0, 0, 0);
    auto& clip2 = displayAt(2, 0, 0);
    auto& timecode = displayAt(0, 1, 0);
    clip0.SetAction(make(builtIn(0x100008, 768), clip0));
    clip2.SetAction(make(builtIn(0x100008, 768), clip2));
    timecode.SetAction(make(builtIn(0x100208, 769), timecode));
    // The time digits are sent last digit first and without separators. With 0x7D for 0 and 0x28
    // for 1, the initial bytes read 01:00:00:00.
    EXPECT_EQ(surface.take(),
              std::vector<Bytes>({lcdLine(0x00, "----", 40),
                                  {0xF0, 0x15, 0x25, 0x49, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x28, 0x7D, 0xF7}}))
        << "the initial texts, from the selected layer only";
    // Both clip displays are registered, the one on the hidden layer included. That is how it
    // receives names while it is not drawn.
    EXPECT_EQ(QNL_DriverBuiltInLCDDisplayAction::Registry().size(), 2u);

    processor->HandleNewEditorClipChange("Interview_Take_03");
    processor->HandleNewEditorTimelineTimecodeChange("10:20:30:40");
    EXPECT_EQ(surface.take(),
              std::vector<Bytes>({lcdLine(0x00, "Interview_Take_03", 40),
                                  {0xF0, 0x15, 0x25, 0x49, 0x7D, 0x6A, 0x7D, 0x2F, 0x7D, 0x37, 0x7D, 0x28, 0xF7}}));

    // Changing the layer redraws displays, so that output is drained before the next report.
    selected().SetSelectedLayerIndex(1);
    (void)surface.take();
    processor->HandleNewEditorClipChange("B-roll");
    EXPECT_TRUE(surface.take().empty()) << "no clip display on layer 1";
    selected().SetSelectedLayerIndex(2);
    // The layer change may draw other displays as well, so the clip line is searched for instead
    // of comparing the whole output.
    const auto shown = surface.take();
    EXPECT_NE(std::find(shown.begin(), shown.end(), lcdLine(0x00, "B-roll", 40)), shown.end())
        << "layer 2 shows the name it kept";

    processor->HandleNewEditorClipChange(std::string(80, 'n').c_str());
    char text[256];
    auto* action = dynamic_cast<QNL_DriverDisplayAction*>(clip2.Action());
    // The buffer has room for 255 characters, so the limit of 63 comes from the action itself.
    EXPECT_EQ(action->GetDisplayText(text, sizeof text), 63u) << "the first 63 characters are kept";

    clip2.SetAction(make(builtIn(0x100008, 769), clip2));
    EXPECT_EQ(QNL_DriverBuiltInLCDDisplayAction::Registry().size(), 1u)
        << "a replaced action leaves; a timecode procedure on a line is not registered";
    // Removing an action must also take it out of its registry, or the next report would reach a
    // destroyed object.
    clip0.SetAction(nullptr);
    timecode.SetAction(nullptr);
    EXPECT_TRUE(QNL_DriverBuiltInLCDDisplayAction::Registry().empty());
    EXPECT_TRUE(QNL_DriverBuiltInTimecodeDisplayAction::Registry().empty());
    (void)surface.take();
    processor->HandleNewEditorClipChange("gone");
    EXPECT_TRUE(surface.take().empty());
}

} // namespace
