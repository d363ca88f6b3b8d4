// The editor program from its bundle, offscreen, against vyr7k-port as the
// driver: it links to the driver, asks for the current control and the
// connection, and on SIGTERM saves its model and exits 0.
#include "ipc/EditorPreferences.h"
#include "platform/plist/Plist.h"
#include "platform/prefs/Preferences.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DriverRig.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tests::kPatience;

TEST(EditorProgram, LinksToTheDriverAndSavesItsModelOnSigterm)
{
    using platform::Plist;
    using platform::Preferences;
    ASSERT_TRUE(Preferences::setValue("QNLIPAdr", Plist::string("127.0.0.1"), QNL_EditorPreferencesDomain));
    ASSERT_TRUE(Preferences::setValue("QNLEnetPrt", Plist::integer(9), QNL_EditorPreferencesDomain));
    tests::ChildProcess driver({ tests::bin("vyr7k-port"), "listen", "QNL_VYR7k", "--answer", "RqCC",
                                 "00000000020000000500000003000000" });
    ASSERT_TRUE(tests::waitUntil([] { return tests::sendToDriver("QNop", "", 0) == "no reply"; }, kPatience))
        << "the driver's stand-in listens";

    // Started through bin/vyr7100-ethernet, the link into the bundle.
    tests::ChildProcess editor(tests::mergingStandardError({ tests::bin("vyr7100-ethernet") }),
                               { "QT_QPA_PLATFORM=offscreen",
                                 "VYR7K_SCREENSHOT_DIR=" + tests::TestEnvironment::root() + "/pictures" });
    // The editor's signature V7kE, last character first, then its requests.
    for (const char* line : { "MPCn 4 456B3756", "RqCC 0", "Cnct 0" })
        EXPECT_TRUE(driver.waitForLine([&](const std::string& l) { return l == line; }, kPatience)) << line;

    kill(editor.pid(), SIGTERM);
    EXPECT_EQ(editor.waitForExit(kPatience), 0);
    for (const std::string& line : editor.lines())
        EXPECT_EQ(line.find("not started from its bundle"), std::string::npos) << line;

    tests::ChildProcess dump({ tests::bin("vyr7k-model"), "dump", Preferences::pathForDomain(QNL_EditorPreferencesDomain) });
    const auto summary = dump.waitForPrefix("model ", kPatience);
    ASSERT_TRUE(summary) << "the domain holds the model the editor made";
    EXPECT_TRUE(summary->starts_with("model keysets 1 ")) << *summary;
}

} // namespace
