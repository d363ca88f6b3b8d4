// Built-in procedures of an encoder and the shuttle with the real driver in
// vyr7k-midiserver: turns on vyr7k-surface-sim, vyr7k-port as the background
// assistant (printing every request and answering the pointer and window
// requests), the fake desk recording what is posted. Every wait has a
// generous deadline; order is asserted, never time.
#include "ipc/EditorPreferences.h"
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
#include <string>
#include <vector>

namespace {

using platform::Plist;
using tests::ChildProcess;
using tests::deskEvents;
using tests::kPatience;
using Lines = std::vector<std::string>;

// The pointer at (400, 300) and the "Viewer:" window at (100, 50), 322 by
// 268.
const std::vector<std::string> kAnswers { "--answer", "QGlM", "900100002C010000", "--answer", "QWiP",
                                          "6400000032000000420100000C010000" };

// The main unit's first encoder (group 4, control 0) turns with BF 60 d, the
// shuttle ring (group 1, control 6) with BF 66 d; d is 7-bit signed.
std::string turn(const char* controller, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "BF %s %02X\n", controller, value & 0x7F);
    return text;
}
std::string encoder(int value) { return turn("60", value); }
std::string shuttle(int value) { return turn("66", value); }

class EncoderShuttleProcedureTest : public tests::DriverRig {
protected:
    // The fake desk with `front` in front, the simulator, a model whose
    // keysets (vyr7k-model's --keyset arguments) have `type` procedure
    // `number` on the first layer's control GROUP CONTROL and the Control
    // tap on F1, and the server, once the first keyset's activation has
    // shown F1's lamp.
    void start(const char* front, const std::vector<std::string>& keysets, const std::vector<std::string>& where,
               std::int64_t type, std::int64_t number, const std::string& newEditor = {})
    {
        const std::string file = tests::TestEnvironment::root() + "/action.plist";
        const std::string tap = tests::TestEnvironment::root() + "/tap.plist";
        ASSERT_TRUE(platform::plist::writeFileAtomic(
            file, Plist(tests::dictionaryOf(
                      { { "QNLActnType", Plist::integer(type) }, { "Proc", Plist::integer(number) } }))));
        ASSERT_TRUE(platform::plist::writeFileAtomic(
            tap, Plist(tests::dictionaryOf({ { "QNLActnType", Plist::integer(0x101) }, { "Mode", Plist::integer(1) },
                                             { "Proc", Plist::integer(1024) } }))));
        std::vector<std::vector<std::string>> actions;
        for (std::size_t k = 1; k <= keysets.size() / 4; ++k) {
            actions.push_back({ std::to_string(k), "0", where[0], where[1], file });
            actions.push_back({ std::to_string(k), "0", "5", "0", tap });
        }
        desk = tests::startDesk(front, socket);
        ASSERT_NO_FATAL_FAILURE(startSimulator());
        ASSERT_NO_FATAL_FAILURE(tests::writeModel(port, keysets, actions));
        if (!newEditor.empty()) {
            ASSERT_TRUE(platform::Preferences::setValue(QNL_VideoEditorBundleIDKey, Plist::string(newEditor),
                                                        QNL_EditorPreferencesDomain));
        }
        ASSERT_NO_FATAL_FAILURE(startServer({ "VYR7K_DESKTOP=fake:" + socket }));
        ASSERT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(" BF 13 00"); }, kPatience))
            << "the keyset is selected once its activation shows F1's lamp";
    }
    Lines eventsOnceThereAre(std::size_t count) { return tests::deskEventsOnceThereAre(socket, count); }
    static std::unique_ptr<ChildProcess> assistant() { return tests::startPortListener("VYR7kBackground", kAnswers); }

    std::string socket;
    std::unique_ptr<ChildProcess> desk;
};

TEST_F(EncoderShuttleProcedureTest, AnEncoderMovesToItsSliderScrollsAndPutsThePointerBack)
{
    const auto port = assistant();
    ASSERT_NO_FATAL_FAILURE(start("org.example.abcd", { "--keyset", "ABCD", "ABCD", "" }, { "4", "0" }, 0x201, 4));
    ASSERT_TRUE(simulator->writeInput(encoder(1)));
    EXPECT_EQ(eventsOnceThereAre(1), Lines { "mouse-moved 155 190 flags 0x0" }) << "moved, not pressed";
    ASSERT_TRUE(simulator->writeInput(encoder(3)));
    EXPECT_EQ(eventsOnceThereAre(3),
              (Lines { "mouse-moved 155 190 flags 0x0", "scroll 2 0 -5", "mouse-moved 400 300 flags 0x0" }))
        << "the end of motion puts the pointer back, and no button was ever pressed";
}

TEST_F(EncoderShuttleProcedureTest, TheShuttlePlaysKeysForTheNewEditorNamedInThePreferences)
{
    const auto port = assistant();
    ASSERT_NO_FATAL_FAILURE(start("org.example.cut", { "--keyset", "Cut", "????", "org.example.cut" }, { "1", "6" },
                                  0x401, 0, "org.example.cut"));
    ASSERT_TRUE(simulator->writeInput(shuttle(2) + shuttle(4) + shuttle(6) + shuttle(4) + shuttle(0)));
    Lines expected;
    for (int key : { 37, 37, 37, 40, 40 })
        expected.insert(expected.end(), { "key-down " + std::to_string(key) + " flags 0x0",
                                          "key-up " + std::to_string(key) + " flags 0x0" });
    EXPECT_EQ(eventsOnceThereAre(expected.size()), expected);
    ASSERT_TRUE(simulator->writeInput(shuttle(-4)));
    expected.insert(expected.end(), { "key-down 38 flags 0x0", "key-up 38 flags 0x0" });
    EXPECT_EQ(eventsOnceThereAre(expected.size()), expected) << "turned back from rest: reverse";
}

TEST_F(EncoderShuttleProcedureTest, WithoutTheNewEditorsIdentifierTheShuttleAsksForTheSliderWindow)
{
    const auto port = assistant();
    ASSERT_NO_FATAL_FAILURE(
        start("org.example.cut", { "--keyset", "Cut", "????", "org.example.cut" }, { "1", "6" }, 0x401, 0));
    ASSERT_TRUE(simulator->writeInput(shuttle(2)));
    const auto request = port->waitForPrefix("QTWP", kPatience);
    ASSERT_TRUE(request);
    EXPECT_NE(request->find(" 04000000" "43616E76617300"), std::string::npos) << *request << ": four targets, Canvas first";
    EXPECT_EQ(deskEvents(socket), Lines {}) << "no keys, and no window was found";
}

TEST_F(EncoderShuttleProcedureTest, WithoutTheAssistantTurnsPostNothingAndTheLinkStaysUp)
{
    ASSERT_NO_FATAL_FAILURE(start("org.example.abcd", { "--keyset", "ABCD", "ABCD", "" }, { "4", "0" }, 0x201, 4));
    ASSERT_TRUE(simulator->writeInput(encoder(1) + encoder(3) + encoder(-2)));
    ASSERT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(" F0 15 25 03 F7"); }, kPatience))
        << "the driver still sends its keep-alive";
    EXPECT_EQ(tests::sendToDriver("Cnct", "", 1.0), "01000000") << "the surface is still connected";
    EXPECT_EQ(deskEvents(socket), Lines {});
}

} // namespace
