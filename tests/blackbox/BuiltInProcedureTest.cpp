// Built-in button procedures with the real driver in vyr7k-midiserver:
// presses on vyr7k-surface-sim, vyr7k-port as the background assistant
// (printing every request it gets and answering the window and element
// requests), the fake desk recording what is posted. Every wait has a
// generous deadline; order is asserted, never time.
#include "platform/plist/Plist.h"
#include "platform/plist/PlistIO.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DriverRig.h"
#include "tests/support/PlistBuild.h"
#include "tests/support/RunLoopWait.h"
#include "tests/support/TestEnvironment.h"
#include "tools/support/HexText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Plist;
using tests::ChildProcess;
using tests::deskEvents;
using tests::kPatience;
using Lines = std::vector<std::string>;

// The "Viewer:" window at (100, 50), 322 by 268.
constexpr const char* kViewerFrame = "6400000032000000420100000C010000";
// The colour board's colour tab is shown (1), its parent at (1000, 500),
// every puck at (1100, 650).
const std::vector<std::string> kColorBoardAnswers { "--answer", "QElV", "01000000", "--answer", "QEPp",
                                                    "E8030000F4010000", "--answer", "QElP", "4C0400008A020000" };

platform::PlistDictionary procedure(std::int64_t number)
{
    return tests::dictionaryOf(
        { { "QNLActnType", Plist::integer(0x101) }, { "Mode", Plist::integer(1) }, { "Proc", Plist::integer(number) } });
}

// F1 to F8 are the other switches 0 to 7 (group 5): BF 12 d pressed, BF 13
// d released.
std::string press(int f) { return "BF 12 0" + std::to_string(f - 1) + "\n"; }
std::string release(int f) { return "BF 13 0" + std::to_string(f - 1) + "\n"; }

class BuiltInProcedureTest : public tests::DriverRig {
protected:
    // The fake desk with ABCD in front, the simulator, a model whose ABCD
    // keyset has procedure abcd[i] on F(i + 1) of its first layer and whose
    // WXYZ keyset (org.example.other) has other[i] there, and the server,
    // once ABCD's activation has shown F1's lamp.
    void startWithProcedures(const std::vector<std::int64_t>& abcd, const std::vector<std::int64_t>& other = {})
    {
        std::vector<std::vector<std::string>> actions;
        for (const auto& [keyset, procedures] : { std::pair { "1", &abcd }, std::pair { "2", &other } }) {
            for (std::size_t i = 0; i < procedures->size(); ++i) {
                const std::string file = tests::TestEnvironment::root() + "/action" + keyset + "-" + std::to_string(i)
                    + ".plist";
                ASSERT_TRUE(platform::plist::writeFileAtomic(file, Plist(procedure((*procedures)[i]))));
                actions.push_back({ keyset, "0", "5", std::to_string(i), file });
            }
        }
        desk = tests::startDesk("org.example.abcd", socket);
        ASSERT_NO_FATAL_FAILURE(startSimulator());
        ASSERT_NO_FATAL_FAILURE(tests::writeModel(
            port, { "--keyset", "ABCD", "ABCD", "", "--keyset", "WXYZ", "WXYZ", "" }, actions));
        ASSERT_NO_FATAL_FAILURE(startServer({ "VYR7K_DESKTOP=fake:" + socket }));
        ASSERT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(" BF 13 00"); }, kPatience))
            << "ABCD is selected once its activation shows F1's lamp";
    }
    // Waits until the desk has `count` events and answers them all.
    Lines eventsOnceThereAre(std::size_t count) { return tests::deskEventsOnceThereAre(socket, count); }

    std::string socket;
    std::unique_ptr<ChildProcess> desk;
};

TEST_F(BuiltInProcedureTest, AViewerProcedureClicksAtItsPointAndTheControlTapTapsTwice)
{
    auto assistant = tests::startPortListener("VYR7kBackground", { "--answer", "QWiP", kViewerFrame });
    ASSERT_NO_FATAL_FAILURE(startWithProcedures({ 11, 1024 }));

    ASSERT_TRUE(simulator->writeInput(press(1)));
    EXPECT_EQ(assistant->waitForPrefix("QWiP", kPatience), "QWiP 12 010000005669657765723A00") << "\"Viewer:\", partial";
    EXPECT_EQ(eventsOnceThereAre(2), (Lines { "mouse-moved 191 225 flags 0x0", "left-down 191 225 flags 0x0" }))
        << "point 3 of the colour corrector at 322 x 268 is (91, 175) in the window";
    ASSERT_TRUE(simulator->writeInput(release(1) + press(2) + release(2)));
    EXPECT_EQ(eventsOnceThereAre(7),
              (Lines { "mouse-moved 191 225 flags 0x0", "left-down 191 225 flags 0x0", "left-up 191 225 flags 0x0",
                       "key-down 59 flags 0x40000", "key-up 59 flags 0x0", "key-down 59 flags 0x40000",
                       "key-up 59 flags 0x0" }));
}

TEST_F(BuiltInProcedureTest, WithoutTheAssistantAViewerProcedurePostsNothingAndTheLinkStaysUp)
{
    ASSERT_NO_FATAL_FAILURE(startWithProcedures({ 11, 1024 }));
    ASSERT_TRUE(simulator->writeInput(press(1) + release(1) + press(2) + release(2)));
    // The tap comes after the click's press in the driver's one loop, so
    // once it is there the click has been tried.
    EXPECT_EQ(eventsOnceThereAre(4), (Lines { "key-down 59 flags 0x40000", "key-up 59 flags 0x0",
                                              "key-down 59 flags 0x40000", "key-up 59 flags 0x0" }));
    EXPECT_EQ(tests::sendToDriver("Cnct", "", 1.0), "01000000") << "the surface is still connected";
}

TEST_F(BuiltInProcedureTest, ColorBoardProceduresPressDragAndAskTheAssistantOnceForItsSupport)
{
    auto assistant = tests::startPortListener("VYR7kBackground", kColorBoardAnswers);
    ASSERT_NO_FATAL_FAILURE(startWithProcedures({ 523, 531, 520, 521, 522, 704 }, { 520 }));
    const auto next = [&] { return assistant->waitForLine([](const std::string&) { return true; }, kPatience); };

    EXPECT_EQ(next(), "QAcF 12 010000000000000000000000") << "once for the six procedures of the layer";
    EXPECT_EQ(next(), "QPth 4 53000000");
    EXPECT_EQ(next(), "QPth 4 4D000000");
    EXPECT_EQ(next(), "QPth 4 41000000");

    ASSERT_TRUE(simulator->writeInput(press(1)));
    EXPECT_EQ(eventsOnceThereAre(2), (Lines { "mouse-moved 1100 650 flags 0x0", "left-down 1100 650 flags 0x0" }));
    ASSERT_TRUE(simulator->writeInput(release(1) + press(2) + release(2)));
    const Lines board { "mouse-moved 1100 650 flags 0x0", "left-down 1100 650 flags 0x0",
                        "left-dragged 1200 709 flags 0x0", "left-up 1200 709 flags 0x0",
                        "mouse-moved 1365 589 flags 0x0",  "left-down 1365 589 flags 0x0",
                        "left-up 1365 589 flags 0x0" };
    EXPECT_EQ(eventsOnceThereAre(board.size()), board)
        << "puck 0 goes home to 180 right of the board, on its baseline; the reset button is 345 right, 19 up";

    ASSERT_TRUE(simulator->writeInput(press(3) + release(3) + press(4) + release(4) + press(5) + release(5) + press(6)
                                      + release(6)));
    for (const char* element : { "53000000", "4D000000", "41000000", "46010000" })
        EXPECT_EQ(assistant->waitForPrefix("QBtP", kPatience), std::string("QBtP 4 ") + element);
    EXPECT_EQ(deskEvents(socket), board) << "the presses of elements post nothing";

    // WXYZ's keyset has a tab press of its own.
    ASSERT_TRUE(tests::bringToFront(socket, "org.example.other"));
    EXPECT_EQ(next(), "QStO 0") << "leaving the layer switches the support off";
    EXPECT_EQ(next(), "QAcF 12 010000000000000000000000") << "WXYZ's layer switches it on again";
    ASSERT_TRUE(tests::bringToFront(socket, "org.example.abcd"));
    EXPECT_TRUE(assistant->waitForPrefix("QStO", kPatience));
    EXPECT_EQ(assistant->waitForPrefix("QAcF", kPatience), "QAcF 12 010000000000000000000000") << "and back, on again";

    // The editor puts the built-in timecode display on ABCD's timecode
    // display (display group 1): the support goes off, and comes back
    // observing the timecode.
    const std::string display = platform::plist::toXml(Plist(tests::dictionaryOf(
        { { "QNLKeysetIndex", Plist::integer(1) }, { "QNLLayerIndex", Plist::integer(0) },
          { "QNLGroupID", Plist::integer(1) }, { "QNLControlIndex", Plist::integer(0) },
          { "QNActionObject", Plist(tests::dictionaryOf({ { "QNLActnType", Plist::integer(0x100208) },
                                                          { "Proc", Plist::integer(769) } })) } })));
    ASSERT_TRUE(tests::sendToDriver(
        "IDAc", tools::toHex({ reinterpret_cast<const std::uint8_t*>(display.data()), display.size() }), 0));
    EXPECT_TRUE(assistant->waitForPrefix("QStO", kPatience)) << "a new display function switches the support off";
    ASSERT_TRUE(tests::bringToFront(socket, "org.example.other"));
    EXPECT_EQ(assistant->waitForPrefix("QAcF", kPatience), "QAcF 12 010000000100000000000000");
}

} // namespace
