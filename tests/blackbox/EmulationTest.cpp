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

constexpr const char* kPublicEntity = "VYR7k Ethernet/VYR7k";
constexpr const char* kLinkRequest = " F0 15 25 03 F7";

bool isMessage(const std::string& line)
{
    static const std::regex message("^[0-9.]+( [0-9A-F]{2})+$");
    return std::regex_match(line, message);
}

class EmulationTest : public tests::DriverRig {
protected:
    // The fake desk with `front` in front, the simulator, and the server
    // with a model whose ABCD keyset has emulation mode `mode` and the
    // actions ("LAYER GROUP CONTROL" of ABCD, action dictionary); returns
    // once the driver is online.
    void start(int mode, const std::string& front,
               const std::vector<std::pair<std::string, platform::PlistDictionary>>& actions = {});

    // The simulator's next message line that is not a link request.
    std::string nextSurfaceMessage()
    {
        return simulator
            ->waitForLine([](const std::string& l) { return isMessage(l) && !l.ends_with(kLinkRequest); }, kPatience)
            .value_or("none");
    }
    void hostSends(const std::string& hex)
    {
        ChildProcess send({bin("vyr7k-midi"), "send", kPublicEntity, hex});
        EXPECT_EQ(send.waitForExit(kPatience), 0) << hex;
    }
    static std::unique_ptr<ChildProcess> handshake(std::vector<std::string> options)
    {
        options.insert(options.begin(), {bin("vyr7k-midi"), "handshake"});
        return std::make_unique<ChildProcess>(tests::mergingStandardError(options));
    }

    // Brings the application to the front and waits until the driver has
    // selected its keyset: a press of Mute 12 (no action) reports it.
    void switchTo(const std::string& application, int keyset)
    {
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
        return program.lines();
    }

    std::string socket;
    std::unique_ptr<ChildProcess> desk;
};

void EmulationTest::start(int mode, const std::string& front,
                          const std::vector<std::pair<std::string, platform::PlistDictionary>>& actions)
{
    desk = tests::startDesk(front, socket);
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    std::vector<std::vector<std::string>> placed;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const std::string file = tests::TestEnvironment::root() + "/action" + std::to_string(i) + ".plist";
        ASSERT_TRUE(platform::plist::writeFileAtomic(file, Plist(actions[i].second)));
        std::vector<std::string> where {"1"};
        std::istringstream words(actions[i].first);
        for (std::string w; words >> w;)
            where.push_back(w);
        where.push_back(file);
        placed.push_back(where);
    }
    ASSERT_NO_FATAL_FAILURE(tests::writeModel(port, {"--keyset", "ABCD", "ABCD", ""}, placed));
    // The emulation mode of ABCD (keyset 1 after the default one).
    platform::PlistDictionary domain = platform::Preferences::readDomain(tests::kEditorDomain);
    platform::PlistDictionary* model = domain.dictionary("QNLModelData");
    ASSERT_TRUE(model && model->array("QNLKeysets") && model->array("QNLKeysets")->size() == 2);
    platform::PlistDictionary* abcd = (*model->array("QNLKeysets"))[1].asDictionary();
    ASSERT_TRUE(abcd);
    abcd->set("QNLEMode", Plist::integer(mode));
    ASSERT_TRUE(platform::Preferences::writeDomain(tests::kEditorDomain, domain));
    ASSERT_NO_FATAL_FAILURE(startServer({"VYR7K_DESKTOP=fake:" + socket}));
    ASSERT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(tests::kHostMode); }, kPatience))
        << "the surface is identified";
}

platform::PlistDictionary buttonEmulation(int group, int control)
{
    return tests::dictionaryOf({{"QNLActnType", Plist::integer(0x106)}, {"QNLEmuGrpIdx", Plist::integer(group)},
                                {"QNLEmuCtlIdx", Plist::integer(control)}});
}

TEST_F(EmulationTest, AHostPassesTheHandshakeOfItsModesDeviceOnly)
{
    ASSERT_NO_FATAL_FAILURE(start(2, "org.example.other"));
    ASSERT_NO_FATAL_FAILURE(switchTo("org.example.other", 0));
    {
        // Past ABCD's activation, whose connection query is not the answer to a device query.
        ChildProcess host({bin("vyr7k-midi"), "monitor", kPublicEntity});
        ASSERT_TRUE(host.waitForPrefix("# monitoring", kPatience));
        ASSERT_NO_FATAL_FAILURE(switchTo("org.example.abcd", 1));
        ASSERT_TRUE(host.waitForPrefix("F00000", kPatience));
    }

    auto modeB = handshake({"--device", "10", "--timeout", "20"});
    EXPECT_EQ(modeB->waitForExit(kPatience + 20), 0);
    const std::vector<std::string> steps = {"sent device query", "got device reply", "got connection query",
                                            "sent connection reply", "got confirmation", "sent go offline",
                                            "sent version request", "got version reply"};
    std::vector<std::string> seen;
    for (const std::string& line : allLines(*modeB))
        if (!line.starts_with("#"))
            seen.push_back(line.substr(0, line.rfind(' ')));
    EXPECT_EQ(seen, steps) << "every step, in order";

    auto modeA = handshake({"--device", "14", "--timeout", "3"});
    EXPECT_EQ(modeA->waitForExit(kPatience + 3), 4) << "a mode B keyset does not answer mode A's device";
    EXPECT_TRUE(modeA->waitForLine([](const std::string& l) { return l.find("failed at device reply") != std::string::npos; },
                                  kPatience));
}

TEST_F(EmulationTest, EveryActivationIntroducesTheDeviceWithOneConnectionQuery)
{
    ASSERT_NO_FATAL_FAILURE(start(2, "org.example.other"));
    for (int round = 0; round < 2; ++round) {
        ASSERT_NO_FATAL_FAILURE(switchTo("org.example.other", 0));
        auto host = handshake({"--device", "10", "--wait", "--timeout", "30"});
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
    ASSERT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(" BF 13 0F"); }, kPatience))
        << "ABCD's activation shows M1";

    ChildProcess monitor({bin("vyr7k-midi"), "monitor", kPublicEntity});
    ASSERT_TRUE(monitor.waitForPrefix("# monitoring", kPatience));
    const auto nextNote = [&] { return monitor.waitForLine([](const std::string& l) { return l.starts_with("90"); }, kPatience); };
    ASSERT_TRUE(simulator->writeInput("BF 12 0F\nBF 13 0F\n"));
    EXPECT_EQ(nextNote(), "905B7F") << "the press";
    EXPECT_EQ(nextNote(), "905B00") << "the release";
    ASSERT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(" BF 13 0F"); }, kPatience))
        << "M1's own lamp follows the release";

    hostSends("905B7F");
    EXPECT_TRUE(nextSurfaceMessage().ends_with(" BF 12 0F")) << "the host lights M1";
    hostSends("905B00");
    EXPECT_TRUE(nextSurfaceMessage().ends_with(" BF 13 0F")) << "and puts it out";
    hostSends("905C7F");
    hostSends("B01005");
    EXPECT_TRUE(nextSurfaceMessage().ends_with(" B0 10 05")) << "W1 has no lamp: its note shows nothing";
}

} // namespace
