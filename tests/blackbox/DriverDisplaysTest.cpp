// The driver's displays with the real programs: the built-in clip-name and
// timecode displays show what the assistant reports (vyr7k-port stands in
// for it and for the editor), only on the selected layer; a local client's
// LCD text becomes the line's default text once and never passes a line
// that has an action of its own. Every check waits for the next LCD or
// timecode message the simulator logs and compares it byte for byte.
#include "ipc/SServerSpec.h"
#include "platform/plist/Plist.h"
#include "platform/prefs/Preferences.h"
#include "tests/support/DriverRig.h"
#include "tests/support/PlistBuild.h"
#include "tools/support/HexText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Plist;
using tests::kPatience;
using tests::sendToDriver;

// Spaced hex as the simulator logs it.
std::string spaced(const std::string& hex)
{
    std::string out;
    // The blank goes before each pair but the first, so "F01525" becomes "F0 15 25" with none at
    // either end; the results are compared whole, so a stray blank would fail a test.
    for (std::size_t i = 0; i < hex.size(); i += 2)
        out += (i ? " " : "") + hex.substr(i, 2);
    return out;
}

std::string hexOf(const std::string& text)
{
    return tools::toHex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A console LCD line as the simulator logs it: line 0 or 1, text padded to 40.
std::string lcdLine(unsigned line, const std::string& text)
{
    // The 28 in the message is hex for these 40 characters. Resizing pads a shorter text with
    // blanks and would cut a longer one, so the count always fits the text.
    std::string shown = text;
    shown.resize(40, ' ');
    return std::string("F0 15 25 43 ") + (line == 0 ? "00" : "40") + " 28 " + spaced(hexOf(shown)) + " F7";
}

// A C-string payload.
std::string textPayload(const std::string& text)
{
    // The zero byte ends the C string, as hexOf converts the characters alone: "B-roll" becomes 42
    // 2D 72 6F 6C 6C 00.
    return hexOf(text) + "00";
}

std::string displayFunctionHex(unsigned layer, unsigned group, unsigned index, platform::PlistDictionary function)
{
    return tests::propertyListHex(tests::dictionaryOf({{"QNLKeysetIndex", Plist::integer(0)},
                                                       {"QNLLayerIndex", Plist::integer(layer)},
                                                       {"QNLGroupID", Plist::integer(group)},
                                                       {"QNLControlIndex", Plist::integer(index)},
                                                       {"QNActionObject", Plist(std::move(function))}}));
}

// The display function on a display of the default keyset in the editor's
// preferences.
void setDisplayFunction(unsigned layer, unsigned group, unsigned index, platform::PlistDictionary function)
{
    // The pointers below lead into this copy of the whole domain, so setting the action changes
    // what is written back at the end. A missing step gives null and so does everything after it,
    // which leaves one check to catch them all. The model must have been written before, and the
    // server must start afterwards to find the function at its first activation.
    platform::PlistDictionary domain = platform::Preferences::readDomain(tests::kEditorDomain);
    platform::PlistDictionary* model = domain.dictionary("QNLModelData");
    platform::PlistArray* keysets = model ? model->array("QNLKeysets") : nullptr;
    platform::PlistDictionary* keyset = keysets && !keysets->empty() ? (*keysets)[0].asDictionary() : nullptr;
    platform::PlistArray* layers = keyset ? keyset->array("QNLLayers") : nullptr;
    platform::PlistDictionary* l = layers && layer < layers->size() ? (*layers)[layer].asDictionary() : nullptr;
    platform::PlistArray* groups = l ? l->array("QNLDisplays") : nullptr;
    platform::PlistArray* displays = groups && group < groups->size() ? (*groups)[group].asArray() : nullptr;
    platform::PlistDictionary* display = displays && index < displays->size() ? (*displays)[index].asDictionary() : nullptr;
    ASSERT_NE(display, nullptr) << "display " << layer << ", " << group << ", " << index;
    display->set("QNLAction", Plist(std::move(function)));
    ASSERT_TRUE(platform::Preferences::writeDomain(tests::kEditorDomain, domain));
}

platform::PlistDictionary builtIn(std::int64_t code, std::int64_t procedure)
{
    return tests::dictionaryOf({{"QNLActnType", Plist::integer(code)}, {"Proc", Plist::integer(procedure)}});
}

class DriverDisplaysTest : public tests::DriverRig {
protected:
    // The next LCD or timecode message the surface received, as spaced hex.
    std::string nextDisplay()
    {
        // The blank in front of F0 ties the match to the start of the message, behind the time
        // stamp, which is cut off below. "(none)" cannot equal a message, so it serves the callers
        // as the end of their loops.
        const auto line = simulator->waitForLine(
            [](const std::string& l) {
                return l.find(" F0 15 25 43 ") != std::string::npos || l.find(" F0 15 25 49 ") != std::string::npos;
            },
            kPatience);
        return line ? line->substr(line->find(' ') + 1) : "(none)";
    }
    // Skips display messages until `expected` and answers whether it came.
    bool displayed(const std::string& expected)
    {
        // The messages skipped here are gone for later checks, so expectations must be asked for
        // in the order of arrival. The deadline starts anew with each message; a failure shows
        // only after a full silence.
        for (std::string next = nextDisplay(); next != "(none)"; next = nextDisplay())
            if (next == expected)
                return true;
        return false;
    }
    // The next message for LCD line 0.
    std::string nextLine0()
    {
        for (std::string next = nextDisplay(); next != "(none)"; next = nextDisplay())
            if (next.starts_with("F0 15 25 43 00 "))
                return next;
        return "(none)";
    }
};

const std::string kTimecodeInitial = "F0 15 25 49 7D 7D 7D 7D 7D 7D 28 7D F7";
const std::string kTimecodeReported = "F0 15 25 49 7D 6A 7D 2F 7D 37 7D 28 F7";

TEST_F(DriverDisplaysTest, BuiltInDisplaysShowTheClipNameAndTimecodeOnTheSelectedLayer)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    ASSERT_NO_FATAL_FAILURE(tests::writeModel(port, {}));
    ASSERT_NO_FATAL_FAILURE(setDisplayFunction(0, 0, 0, builtIn(0x100008, 768)));
    ASSERT_NO_FATAL_FAILURE(setDisplayFunction(2, 0, 0, builtIn(0x100008, 768)));
    ASSERT_NO_FATAL_FAILURE(setDisplayFunction(0, 1, 0, builtIn(0x100208, 769)));
    ASSERT_NO_FATAL_FAILURE(startServer());

    // Four characters 2D and 36 blanks make up the 40 of a line.
    EXPECT_EQ(nextLine0(), "F0 15 25 43 00 28 2D 2D 2D 2D " + spaced(hexOf(std::string(36, ' '))) + " F7")
        << "the clip name's initial text at activation";
    EXPECT_TRUE(displayed(kTimecodeInitial)) << "and the timecode's";

    ASSERT_TRUE(sendToDriver("QFSC", textPayload("Interview_Take_03"), 0));
    EXPECT_EQ(nextLine0(), lcdLine(0, "Interview_Take_03"));
    ASSERT_TRUE(sendToDriver("QFTC", textPayload("10:20:30:40"), 0));
    EXPECT_TRUE(displayed(kTimecodeReported));

    ASSERT_TRUE(sendToDriver("ChEL", "01000000", 0));
    EXPECT_EQ(nextLine0(), lcdLine(0, "")) << "layer 1's line 0 has no clip display";
    ASSERT_TRUE(sendToDriver("QFSC", textPayload("B-roll"), 0));
    ASSERT_TRUE(sendToDriver("ChEL", "02000000", 0));
    EXPECT_EQ(nextLine0(), lcdLine(0, "B-roll")) << "layer 2 shows the name it kept";
    EXPECT_TRUE(nextDisplay().starts_with("F0 15 25 43 40 "))
        << "then line 1: the report on layer 1 sent nothing, so the name came only once";
}

TEST_F(DriverDisplaysTest, AClientsTextBecomesTheDefaultTextOnceAndNeverPassesALineWithAnAction)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    ASSERT_NO_FATAL_FAILURE(tests::writeModel(port, {}));
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_EQ(nextLine0(), lcdLine(0, "")) << "the default keyset is activated";

    const std::string hello = "F0152543000548454C4C4FF7";
    const auto clientText = [](const std::string& hex) {
        const auto bytes = tools::parseHex(hex).value_or(std::vector<std::uint8_t>());
        // The driver gets the bytes wrapped in a record under the signature ABCD. The answer says
        // only that the message was sent; its effect has to be read from the surface.
        SServerSpec record(0x41424344, bytes);
        const auto payload = record.Serialize();
        return sendToDriver("QDat", tools::toHex(payload), 0).has_value();
    };
    ASSERT_TRUE(clientText(hello));
    EXPECT_EQ(nextLine0(), spaced(hello)) << "the client's text reaches the surface";
    ASSERT_TRUE(clientText(hello));
    ASSERT_TRUE(sendToDriver("ChEL", "00000000", 0));
    EXPECT_EQ(nextLine0(), lcdLine(0, "HELLO"))
        << "the same text again is not sent, and activation shows it as the line's default text";

    ASSERT_TRUE(sendToDriver("IDAc", displayFunctionHex(0, 0, 0, tests::dictionaryOf({
                                         {"QNLActnType", Plist::integer(0x100001)},
                                         {"QNLDisplayTxt", Plist::string("Fixed")}})),
                             0));
    EXPECT_EQ(nextLine0(), lcdLine(0, "Fixed"));
    // Three letters, 57 45 4E, for the line that now has an action. The activation after it forces
    // a message, so the absence of the client's text is seen without waiting for silence.
    ASSERT_TRUE(clientText("F0152543000357454EF7"));
    ASSERT_TRUE(sendToDriver("ChEL", "00000000", 0));
    EXPECT_EQ(nextLine0(), lcdLine(0, "Fixed")) << "a line with an action swallows the client's text";
}

} // namespace
