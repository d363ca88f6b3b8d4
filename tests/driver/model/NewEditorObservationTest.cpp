// The keyset of the newer video editor, named by the editor's preferences,
// asks the background assistant to observe it once per activation and to
// stop when it is left; vyr7k-port stands in for the assistant. Real time:
// requests go over the assistant's socket.
#include "driver/core/VYR7kIOProcessor.h"

#include "driver/model/QNL_DriverModelData.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "ipc/EditorPreferences.h"
#include "platform/ipc/MessagePort.h"
#include "platform/prefs/Preferences.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PlistBuild.h"
#include "tests/support/RunLoopWait.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

constexpr double kPatience = 20.0;
using platform::Plist;

TEST(NewEditorObservation, TheNewEditorsKeysetAsksOncePerActivationAndStopsWhenLeft)
{
    ASSERT_TRUE(platform::Preferences::setValue(QNL_VideoEditorBundleIDKey, Plist::string("org.example.cut"),
                                                QNL_EditorPreferencesDomain));
    tests::ChildProcess assistant({tests::binDir() + "/vyr7k-port", "listen", "VYR7kBackground", "--answer", "QGlM",
                                   "0A00000014000000"});
    ASSERT_TRUE(tests::waitUntil([] { return bool(platform::RemoteMessagePort::open("VYR7kBackground")); }, kPatience));
    VYR7kIOProcessor processor;
    QNL_DriverModelData& model = *processor.Model();
    EXPECT_EQ(model.NewEditorBundleID(), "org.example.cut");
    const auto keyset = [&](const char* bundleID) {
        return std::make_unique<VYR7k_DriverKeyset>(
            &model, tests::dictionaryOf({{"QNLSig", Plist::string("????")}, {"QNLAppBID", Plist::string(bundleID)}}));
    };
    model.AddKeyset(keyset("org.example.Cut"));
    model.AddKeyset(keyset("org.example.cut"));
    const auto next = [&] { return assistant.waitForLine([](const std::string&) { return true; }, kPatience); };

    model.SetSelectedKeysetIndex(0); // the default keyset: no bundle id
    model.SetSelectedKeysetIndex(1); // another case: another application
    model.SetSelectedKeysetIndex(2);
    model.SetSelectedLayerIndex(1); // activated again without leaving
    model.SetSelectedKeysetIndex(0);
    platform::Point point;
    (void)processor.RequestGlobalMouse(point);

    EXPECT_EQ(next(), "QAcF 12 010000000000000000000000");
    EXPECT_EQ(next().value_or("").substr(0, 4), "QStO");
    EXPECT_EQ(next().value_or("").substr(0, 4), "QGlM") << "nothing else was asked";
}

} // namespace
