// A keyset that emulates a standard control surface, for real: the driver
// in vyr7k-midiserver, vyr7k-surface-sim as the console, vyr7k-fakedesk
// with the keyset's application in front, and vyr7k-midi as the host. The
// model comes from vyr7k-model, with the keyset's emulation mode set.
#include "platform/plist/Plist.h"
#include "platform/plist/PlistIO.h"
#include "platform/prefs/Preferences.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DriverRig.h"
#include "tests/support/PlistBuild.h"
#include "tests/support/RunLoopWait.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::Plist;
using tests::bin;
using tests::ChildProcess;
using tests::kPatience;

// This name is passed to vyr7k-midi for its monitor and send commands. The link request below
// starts with a space because the simulator prints a time and then each byte after a space; these
// requests can fall between any two messages, so nextSurfaceMessage has to skip them.
constexpr const char* kPublicEntity = "VYR7k Ethernet/VYR7k";
constexpr const char* kLinkRequest = " F0 15 25 03 F7";

bool isMessage(const std::string& line)
{
    // A time of digits and dots, then at least one group of a space and two uppercase hex digits:
    // "1.25 BF 12 0F" matches, while a line with words in it does not.
    static const std::regex message("^[0-9.]+( [0-9A-F]{2})+$");
    return std::regex_match(line, message);
}

// Each test calls start, usually switchTo, and then drives both ends: surface input through the
// simulator's writeInput, host input through hostSends. Results are read from the simulator's
// lines (spaced bytes after a time) or from a vyr7k-midi monitor (bytes run together), so expected
// strings differ in form between the two.
class EmulationTest : public tests::DriverRig {
protected:
    // The fake desk with `front` in front, the simulator, and the server
    // with a model whose ABCD keyset has emulation mode `mode` and the
    // actions ("LAYER GROUP CONTROL" of ABCD, action dictionary); returns
    // once the driver is online.
    // `displays` likewise puts display functions on displays of ABCD's
    // layer 0 ("GROUP INDEX").
    // The keyset's signature is ABCD unless `signature` names another.
    void start(int mode, const std::string& front,
               const std::vector<std::pair<std::string, platform::PlistDictionary>>& actions = {},
               const std::vector<std::pair<std::string, platform::PlistDictionary>>& displays = {},
               const std::string& signature = "ABCD");

    // The simulator's next message line that is not a link request.
    std::string nextSurfaceMessage()
    {
        // "none" stands in for a timeout, so a caller's ends_with check fails with a readable
        // value instead of reading an empty optional.
        return simulator
            ->waitForLine([](const std::string& l) { return isMessage(l) && !l.ends_with(kLinkRequest); }, kPatience)
            .value_or("none");
    }
    // Which of the byte strings the simulator's next line with one of them
    // holds; "none" when none comes.
    std::string firstOf(const std::vector<std::string>& bytes)
    {
        // Tests use this to tell two outcomes apart: they list the bytes they expect beside those
        // that would appear if the driver did the other thing, and whichever comes first decides.
        // That settles a negative quickly, without waiting out the whole patience.
        std::string found = "none";
        (void)simulator->waitForLine(
            [&](const std::string& l) {
                // The comma expression stores the match in found and then returns true to end the
                // wait. The strings are searched anywhere in the line, so the beginning of a long
                // message is enough.
                for (const std::string& b : bytes)
                    if (l.find(b) != std::string::npos)
                        return found = b, true;
                return false;
            },
            kPatience);
        return found;
    }
    void hostSends(const std::string& hex)
    {
        // One process per message, waited for until it exits, so consecutive calls send in the
        // order they are written.
        ChildProcess send({bin("vyr7k-midi"), "send", kPublicEntity, hex});
        EXPECT_EQ(send.waitForExit(kPatience), 0) << hex;
    }
    static std::unique_ptr<ChildProcess> handshake(std::vector<std::string> options)
    {
        // The vector is taken by value because the program and its subcommand are put in front of
        // the caller's options. Standard error is merged in so that tests can search every line
        // the program prints.
        options.insert(options.begin(), {bin("vyr7k-midi"), "handshake"});
        return std::make_unique<ChildProcess>(tests::mergingStandardError(options));
    }

    // Brings the application to the front and waits until the driver has
    // selected its keyset: a press of Mute 12 (no action) reports it.
    void switchTo(const std::string& application, int keyset)
    {
        // The assertions here return from this helper alone, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE. The press is repeated on every poll, which is why no test may
        // place an action on Mute 12: it would run an unknown number of times.
        ASSERT_TRUE(tests::bringToFront(socket, application));
        ASSERT_TRUE(tests::waitUntil(
            [&] { return simulator->writeInput("BF 00 23\nBF 01 23\n") && tests::currentKeyset() == keyset; },
            kPatience))
            << application << " selects keyset " << keyset;
    }
    // A finished program's whole output.
    static const std::vector<std::string>& allLines(ChildProcess& program)
    {
        (void)program.waitForLine([](const std::string&) { return false; }, kPatience);
        // The predicate above accepts no line, so the wait goes on through all the output instead
        // of stopping at a match.
        return program.lines();
    }

    // Filled in by startDesk, then used both for the server's VYR7K_DESKTOP setting and for
    // bringing applications to the front.
    std::string socket;
    // Held by the fixture so that the desk outlives start and runs for the whole test.
    std::unique_ptr<ChildProcess> desk;
};

// The order matters: the desk comes first because the server's environment needs its socket, and
// the model is written and then edited before the server starts, so the driver finds it complete.
void EmulationTest::start(int mode, const std::string& front,
                          const std::vector<std::pair<std::string, platform::PlistDictionary>>& actions,
                          const std::vector<std::pair<std::string, platform::PlistDictionary>>& displays,
                          const std::string& signature)
{
    desk = tests::startDesk(front, socket);
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    // One row of arguments per action: "0 21 2" as the first action becomes "1", "0", "21", "2"
    // and the path of action0.plist.
    std::vector<std::vector<std::string>> placed;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const std::string file = tests::TestEnvironment::root() + "/action" + std::to_string(i) + ".plist";
        ASSERT_TRUE(platform::plist::writeFileAtomic(file, Plist(actions[i].second)));
        // The leading 1 is the index of the added keyset, since the default one has index 0.
        std::vector<std::string> where {"1"};
        std::istringstream words(actions[i].first);
        for (std::string w; words >> w;)
            where.push_back(w);
        where.push_back(file);
        placed.push_back(where);
    }
    ASSERT_NO_FATAL_FAILURE(tests::writeModel(port, {"--keyset", signature, signature, ""}, placed));
    // The emulation mode of ABCD (keyset 1 after the default one).
    platform::PlistDictionary domain = platform::Preferences::readDomain(tests::kEditorDomain);
    // These pointers and the references below lead into domain itself, so each set changes the
    // dictionary that is written back at the end. Copying one of them would lose the edit.
    platform::PlistDictionary* model = domain.dictionary("QNLModelData");
    // Exactly two keysets, the default and the added one; this also guards the index 1 used next.
    ASSERT_TRUE(model && model->array("QNLKeysets") && model->array("QNLKeysets")->size() == 2);
    platform::PlistDictionary* abcd = (*model->array("QNLKeysets"))[1].asDictionary();
    ASSERT_TRUE(abcd);
    // The tests use mode 1, which answers a handshake for device 14, and mode 2, which answers for
    // device 10.
    abcd->set("QNLEMode", Plist::integer(mode));
    for (const auto& [place, action] : displays) {
        std::istringstream words(place);
        std::size_t group = 0, index = 0;
        words >> group >> index;
        platform::PlistArray* layers = abcd->array("QNLLayers");
        // Group and index are checked against the model's arrays before use, so a wrong place
        // fails the test instead of reading past an end.
        ASSERT_TRUE(layers && !layers->empty() && (*layers)[0].asDictionary());
        platform::PlistArray* groups = (*layers)[0].asDictionary()->array("QNLDisplays");
        ASSERT_TRUE(groups && group < groups->size() && (*groups)[group].asArray());
        platform::PlistArray& inGroup = *(*groups)[group].asArray();
        ASSERT_TRUE(index < inGroup.size() && inGroup[index].asDictionary()) << place;
        // Only the action of an existing display entry is set; its other keys stay as the model
        // program wrote them.
        inGroup[index].asDictionary()->set("QNLAction", Plist(action));
    }
    ASSERT_TRUE(platform::Preferences::writeDomain(tests::kEditorDomain, domain));
    ASSERT_NO_FATAL_FAILURE(startServer({"VYR7K_DESKTOP=fake:" + socket}));
    ASSERT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(tests::kHostMode); }, kPatience))
        << "the surface is identified";
}

// Gives the same dictionary as emulation(0x106, group, control).
platform::PlistDictionary buttonEmulation(int group, int control)
{
    return tests::dictionaryOf({{"QNLActnType", Plist::integer(0x106)}, {"QNLEmuGrpIdx", Plist::integer(group)},
                                {"QNLEmuCtlIdx", Plist::integer(control)}});
}

// The tests pass 0x206 for encoders and 0x606 for faders. With 0x206 the group picks what is
// emulated: 0 a pot, 1 the relative encoder of a fader, 2 scrolling the host's LCD.
platform::PlistDictionary emulation(int type, int group, int control)
{
    return tests::dictionaryOf({{"QNLActnType", Plist::integer(type)}, {"QNLEmuGrpIdx", Plist::integer(group)},
                                {"QNLEmuCtlIdx", Plist::integer(control)}});
}

TEST_F(EmulationTest, AHostPassesTheHandshakeOfItsModesDeviceOnly)
{
    ASSERT_NO_FATAL_FAILURE(start(2, "org.example.other"));
    // Settles on the default keyset first, so that the later switch to ABCD is a real activation.
    ASSERT_NO_FATAL_FAILURE(switchTo("org.example.other", 0));
    {
        // Past ABCD's activation, whose connection query is not the answer to a device query.
        ChildProcess host({bin("vyr7k-midi"), "monitor", kPublicEntity});
        // The monitor has to be listening before the switch, or the activation's query could go by
        // unseen and the wait for F00000 would fail.
        ASSERT_TRUE(host.waitForPrefix("# monitoring", kPatience));
        ASSERT_NO_FATAL_FAILURE(switchTo("org.example.abcd", 1));
        ASSERT_TRUE(host.waitForPrefix("F00000", kPatience));
    }

    // The program gets 20 seconds of its own and the test waits longer than that, so a failure
    // shows as the program's exit code and not as a timeout here.
    auto modeB = handshake({"--device", "10", "--timeout", "20"});
    EXPECT_EQ(modeB->waitForExit(kPatience + 20), 0);
    const std::vector<std::string> steps = {"sent device query", "got device reply", "got connection query",
                                            "sent connection reply", "got confirmation", "sent go offline",
                                            "sent version request", "got version reply"};
    // Comment lines are dropped and the last word of each other line is cut off, leaving the
    // step's name to compare.
    std::vector<std::string> seen;
    for (const std::string& line : allLines(*modeB))
        if (!line.starts_with("#"))
            seen.push_back(line.substr(0, line.rfind(' ')));
    EXPECT_EQ(seen, steps) << "every step, in order";

    // The short timeout keeps this quick, since no reply is expected. Both the exit code and the
    // text are checked, so that a failure at a later step does not pass for this one.
    auto modeA = handshake({"--device", "14", "--timeout", "3"});
    EXPECT_EQ(modeA->waitForExit(kPatience + 3), 4) << "a mode B keyset does not answer mode A's device";
    EXPECT_TRUE(modeA->waitForLine([](const std::string& l) { return l.find("failed at device reply") != std::string::npos; },
                                  kPatience));
}

TEST_F(EmulationTest, EveryActivationIntroducesTheDeviceWithOneConnectionQuery)
{
    ASSERT_NO_FATAL_FAILURE(start(2, "org.example.other"));
    for (int round = 0; round < 2; ++round) {
        // Leaving ABCD at the start of each round makes the next switch a new activation; in the
        // second round it undoes the first round's.
        ASSERT_NO_FATAL_FAILURE(switchTo("org.example.other", 0));
        auto host = handshake({"--device", "10", "--wait", "--timeout", "30"});
        // The host must be connected before the application comes to the front, because the
        // driver's query is sent on activation.
        ASSERT_TRUE(host->waitForPrefix("# connected", kPatience));
        ASSERT_TRUE(tests::bringToFront(socket, "org.example.abcd"));
        EXPECT_EQ(host->waitForExit(kPatience + 30), 0) << "round " << round
                                                         << ": the query, then the confirmation as the next message";
    }
}

TEST_F(EmulationTest, AnEmulationButtonSendsItsNoteAndItsLampFollowsTheHost)
{
    // M1 (group 0, control 0, lamp) emulates transport 0; W1 (group 2,
    // control 0, no lamp) emulates transport 1.
    ASSERT_NO_FATAL_FAILURE(
        start(1, "org.example.abcd", {{"0 0 0", buttonEmulation(0, 0)}, {"0 2 0", buttonEmulation(0, 1)}}));
    // Also takes the activation's lamp message out of the way, so that the later wait for the same
    // bytes sees the one the release causes.
    ASSERT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(" BF 13 0F"); }, kPatience))
        << "ABCD's activation shows M1";

    ChildProcess monitor({bin("vyr7k-midi"), "monitor", kPublicEntity});
    ASSERT_TRUE(monitor.waitForPrefix("# monitoring", kPatience));
    const auto nextNote = [&] { return monitor.waitForLine([](const std::string& l) { return l.starts_with("90"); }, kPatience); };
    // BF 12 is the press and BF 13 the release; in the other direction the same bytes light the
    // lamp and put it out. Transport 0 is note 5B, and transport 1, used by W1 below, is 5C.
    ASSERT_TRUE(simulator->writeInput("BF 12 0F\nBF 13 0F\n"));
    EXPECT_EQ(nextNote(), "905B7F") << "the press";
    EXPECT_EQ(nextNote(), "905B00") << "the release";
    // Without this wait, the lamp message of the release could be taken for the answer to the
    // host's first note.
    ASSERT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(" BF 13 0F"); }, kPatience))
        << "M1's own lamp follows the release";

    hostSends("905B7F");
    EXPECT_TRUE(nextSurfaceMessage().ends_with(" BF 12 0F")) << "the host lights M1";
    hostSends("905B00");
    EXPECT_TRUE(nextSurfaceMessage().ends_with(" BF 13 0F")) << "and puts it out";
    hostSends("905C7F");
    // A marker: a message that nothing in the keyset uses, so it passes through to the surface. As
    // it is the very next message seen there, the note before it produced none.
    hostSends("B01005");
    EXPECT_TRUE(nextSurfaceMessage().ends_with(" B0 10 05")) << "W1 has no lamp: its note shows nothing";
}

TEST_F(EmulationTest, EncodersAndFadersSendTheirEmulatedControlsMessages)
{
    // Right encoders 1 and 2 (group 4) as pot 10 and as the relative
    // encoder of fader 2; fader 1 (group 21) as fader 12.
    ASSERT_NO_FATAL_FAILURE(start(1, "org.example.abcd",
                                  {{"0 4 0", emulation(0x206, 0, 10)}, {"0 4 1", emulation(0x206, 1, 2)},
                                   {"0 21 0", emulation(0x606, 0, 12)}}));
    ASSERT_NO_FATAL_FAILURE(switchTo("org.example.abcd", 1));
    ChildProcess monitor({bin("vyr7k-midi"), "monitor", kPublicEntity});
    ASSERT_TRUE(monitor.waitForPrefix("# monitoring", kPatience));
    // The surface: -3 and 5 on pot 10, then -1, +1 and +2 on the relative
    // encoder at 0, then fader 1 at 64.
    ASSERT_TRUE(simulator->writeInput("BF 60 7D\nBF 60 05\nBF 61 7F\nBF 61 01\nBF 61 02\nBF 20 40\n"));
    std::vector<std::string> sent;
    // Six inputs give five messages, because the relative encoder cannot go below 0.
    for (int i = 0; i < 5; ++i) {
        auto line = monitor.waitForLine([](const std::string& l) { return l.starts_with("B") || l.starts_with("E"); },
                                        kPatience);
        ASSERT_TRUE(line) << "message " << i;
        sent.push_back(*line);
    }
    // The pot's steps carry their size with bit 40 set for down: -3 is 43 and 5 is 05. Each step
    // of the relative encoder adds 8 to the pitch bend: +1 gives 8 (08 00), and +2 more gives 24
    // (18 00). The fader's 64 fills both data bytes, 40 40.
    EXPECT_EQ(sent, (std::vector<std::string> {"B01243", "B01205", "E20800", "E21800", "E84040"}))
        << "the step down at 0 sends nothing";
}

TEST_F(EmulationTest, TheHostMovesAnUntouchedFaderOfTheSelectedLayer)
{
    // Fader 3 (group 21, control 2) as fader 2.
    ASSERT_NO_FATAL_FAILURE(start(1, "org.example.abcd", {{"0 21 2", emulation(0x606, 0, 2)}}));
    ASSERT_NO_FATAL_FAILURE(switchTo("org.example.abcd", 1));
    // 7F 3F is 127 + 63 * 128 = 8191, half of 16383, so the motor goes to half of its 127, rounded
    // up to 64. Had the driver passed the bytes on, " E2 7F 3F" would have come instead.
    hostSends("E27F3F");
    EXPECT_EQ(firstOf({" BF 22 40", " E2 7F 3F"}), " BF 22 40") << "the motor goes to 64";

    ASSERT_TRUE(simulator->writeInput("BF 10 02\n"));
    // The reply is four little-endian words: keyset 1, layer 0, group 20 (hex 14), control 2. The
    // touch thus counts as a control of group 20, apart from the fader's own group 21. Touch and
    // pitch bend reach the driver by different routes, so without this wait the bend could arrive
    // first and move the motor.
    ASSERT_TRUE(tests::waitUntil([] { return tests::sendToDriver("RqCC", "", 1.0) == "01000000000000001400000002000000"; },
                                 kPatience))
        << "the touch has reached the driver";
    hostSends("E2007F");
    EXPECT_EQ(firstOf({" BF 22 7F", " E2 00 7F"}), " E2 00 7F") << "a touched fader does not move: the host's bytes pass";
    // Let go before the layer test, so that the touch cannot be what keeps the motor still there.
    ASSERT_TRUE(simulator->writeInput("BF 11 02\n"));

    EXPECT_TRUE(tests::sendToDriver("ChEL", "01000000", 0)) << "layer 2";
    // Repeated because the layer change and the host's message travel separately: a bend that
    // arrives before the change still moves the motor, and the next try decides.
    EXPECT_TRUE(tests::waitUntil([&] {
        hostSends("E27F3F");
        return firstOf({" BF 22 40", " E2 7F 3F"}) == " E2 7F 3F";
    }, kPatience)) << "a hidden layer's fader does not move either";
}

// Line 1 of the host's LCD on the console's first LCD line (40
// characters), the host's timecode on the timecode display.
const std::vector<std::pair<std::string, platform::PlistDictionary>>& emulatedDisplays()
{
    // Static, so the reference returned stays valid after the call.
    static const std::vector<std::pair<std::string, platform::PlistDictionary>> displays = {
        {"0 0", tests::dictionaryOf({{"QNLActnType", Plist::integer(0x100003)}, {"QNLDisplaySrc", Plist::integer(0)},
                                     {"QNLControlIndex", Plist::integer(0)}, {"QNLCount", Plist::integer(8)},
                                     {"Width", Plist::integer(40)}})},
        {"1 0", tests::dictionaryOf({{"QNLActnType", Plist::integer(0x100203)}})},
    };
    return displays;
}

TEST_F(EmulationTest, TheOlderVideoEditorsFadersGoThroughItsValueMaps)
{
    // Fader 3 (group 21, control 2) as fader 2 of a keyset of the older
    // video editor ('KeyG').
    ASSERT_NO_FATAL_FAILURE(
        start(1, "org.example.old-editor", {{"0 21 2", emulation(0x606, 0, 2)}}, {}, "KeyG"));
    ASSERT_NO_FATAL_FAILURE(switchTo("org.example.old-editor", 1));
    ChildProcess monitor({bin("vyr7k-midi"), "monitor", kPublicEntity});
    ASSERT_TRUE(monitor.waitForPrefix("# monitoring", kPatience));
    // 62 goes out as the data bytes 0 and 67, which is 67 * 128 = 8576, and 2 as 16 and 2, which
    // is 16 + 2 * 128 = 272.
    ASSERT_TRUE(simulator->writeInput("BF 22 3E\nBF 22 02\n"));
    const auto next = [&] { return monitor.waitForLine([](const std::string& l) { return l.starts_with("E2"); }, kPatience); };
    EXPECT_EQ(next(), "E20043") << "62 as {0, 67}";
    EXPECT_EQ(next(), "E21002") << "2 as {16, 2}";

    // Columns: the host's pitch bend (8383, 16383, 197), the motor's position.
    const std::pair<const char*, const char*> positions[] = {
        {"E23F41", " BF 22 40"}, {"E27F7F", " BF 22 7F"}, {"E24501", " BF 22 00"}};
    // These positions show the map at work: in plain proportion to 16383, a bend of 8383 would
    // land on 65 and 197 on 2, but the map gives 64 and 0.
    for (const auto& [bend, motor] : positions) {
        hostSends(bend);
        EXPECT_EQ(firstOf({motor, " E2 "}), motor) << bend;
    }
}

TEST_F(EmulationTest, TheHostsTextAndDigitsReachTheDisplaysOfTheSelectedLayer)
{
    // Right encoder 3 (group 4) scrolls the host's LCD.
    ASSERT_NO_FATAL_FAILURE(start(1, "org.example.abcd", {{"0 4 2", emulation(0x206, 2, 0)}}, emulatedDisplays()));
    ASSERT_NO_FATAL_FAILURE(switchTo("org.example.abcd", 1));

    // The host writes ABCDEFG from column 5. A blank is added after its column 6, so A and B stay
    // at 5 and 6, the blank is at 7 and C moves to 8: position 05, eight characters.
    const std::string shown = " F0 15 25 43 05 08 41 42 20 43 44 45 46 47 F7";
    hostSends("F000006614120541424344454647F7");
    EXPECT_EQ(firstOf({shown, " F0 00 00 66 14 12 05 41 42 43 44 45 46 47 F7"}), shown)
        << "the host's text, widened, on the first line";
    hostSends("F000006614120541424344454647F7");
    // The same kind of text message with device byte 10 where this keyset's host uses 14. The B0
    // 10 05 after it is a marker that passes through, proving that neither message drew anything.
    hostSends("F000006610120558F7");
    hostSends("B01005");
    EXPECT_EQ(firstOf({" F0 15 25 43", " B0 10 05"}), " B0 10 05")
        << "the same text again, or another device's, shows nothing";
    ASSERT_TRUE(simulator->writeInput("BF 62 0A\n"));
    // Position 0 and 40 (hex 28) characters. Character 10 is counted in the widened text, where C
    // is at 8, D at 9 and E at 10, so the line begins with EFG and then blanks.
    EXPECT_EQ(firstOf({" F0 15 25 43 00 28 45 46 47 20 20"}), " F0 15 25 43 00 28 45 46 47 20 20")
        << "scrolled by 10, the line shows the text from character 10";

    // Controller 41 is answered with position 00 and 48 with 07, one less than its last digit. The
    // value 35 is the character 5; 71 is 31, the character 1, with bit 40 added for the point.
    hostSends("B04135");
    ASSERT_EQ(firstOf({" BF 67 00", " B0 41 35"}), " BF 67 00") << "digit index 8";
    EXPECT_TRUE(nextSurfaceMessage().ends_with(" BF 68 4F")) << "shows 5";
    hostSends("B04871");
    ASSERT_EQ(firstOf({" BF 67 07", " B0 48 71"}), " BF 67 07") << "digit index 1";
    EXPECT_TRUE(nextSurfaceMessage().ends_with(" BF 68 28")) << "shows 1 and its point";

    // Leaving the layer and coming back makes the driver draw it again. The host sends nothing in
    // between, so the digits must come from what the driver kept.
    EXPECT_TRUE(tests::sendToDriver("ChEL", "01000000", 0)) << "layer 2";
    EXPECT_TRUE(tests::sendToDriver("ChEL", "00000000", 0)) << "and back";
    // The loop follows the order of the redraw, position 07 before 00; the other way round, the
    // wait for 00 would read past 07.
    for (const auto& [select, shows] : {std::pair {" BF 67 07", " BF 68 28"}, std::pair {" BF 67 00", " BF 68 4F"}}) {
        // A plain variable for the lambda to capture, since a structured binding cannot be
        // captured before C++20.
        const char* const digitIndex = select;
        ASSERT_TRUE(simulator->waitForLine([&](const std::string& l) { return l.ends_with(digitIndex); }, kPatience));
        EXPECT_TRUE(nextSurfaceMessage().ends_with(shows)) << "the host's digits come back with the layer";
    }
}

TEST_F(EmulationTest, HostileHostMessagesChangeNothingAndTheDriverGoesOn)
{
    // The button and both displays are in place so that the messages below meet a keyset with a
    // lamp, an LCD line and a timecode to update.
    ASSERT_NO_FATAL_FAILURE(start(1, "org.example.abcd", {{"0 0 0", buttonEmulation(0, 0)}}, emulatedDisplays()));
    ASSERT_NO_FATAL_FAILURE(switchTo("org.example.abcd", 1));
    const char* const hostile[] = {
        "F000006614",                   // unterminated
        "F0000066141205",               // a position and no text
        "F00000661412054142FF4344F7",   // a high byte inside
        "F0000066141000",               // unterminated timecode
        "F7",
        "B04A01", "B049", "E2", "905B",  // short and foreign channel messages
    };
    // The exit code is ignored, as the sending program may itself refuse malformed bytes; what
    // counts is how the driver behaves afterwards.
    for (const char* bytes : hostile) {
        ChildProcess send({bin("vyr7k-midi"), "send", kPublicEntity, bytes});
        (void)send.waitForExit(kPatience);
    }
    hostSends("B01005");
    EXPECT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(" B0 10 05"); }, kPatience))
        << "the next host message still passes";
    // The reply is a little-endian 1: the surface is still connected.
    EXPECT_EQ(tests::sendToDriver("Cnct", "", 1.0), "01000000") << "and the driver still answers";
    // Device 14 belongs to mode 1, which this keyset was started with.
    auto host = handshake({"--device", "14", "--timeout", "20"});
    EXPECT_EQ(host->waitForExit(kPatience + 20), 0) << "the handshake still works";
}

} // namespace
