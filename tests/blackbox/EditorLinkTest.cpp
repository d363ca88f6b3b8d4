// The editor's messenger, in this process, linked to the real driver:
// registration, the connection state as the surface comes and goes, the
// current control, and a new link after the MIDI server restarts.
#include "editor/app/VYR7k_Messenger.h"
#include "editor/model/QNLModelData.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/DriverRig.h"
#include "tests/support/RunLoopWait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RecordingController final : editor::QNL_MessengerDelegate {
    std::unique_ptr<editor::VYR7100ModelData> model = editor::VYR7100ModelData::create();
    std::vector<std::string> states;

    void hardwareControlChangeForGroupControlAndAxisWithValue(std::uint32_t, std::uint32_t, std::uint32_t,
                                                              std::int32_t) override
    {
    }
    void handleCurrentControlInfoForKeysetLayerGroupAndControl(std::uint32_t, std::uint32_t, std::uint32_t,
                                                               std::uint32_t) override
    {
    }
    void handleConnectionStateChange(bool connected) override { states.push_back(connected ? "on" : "off"); }
    editor::QNLModelData* modelData() const override { return model.get(); }
};

class EditorLinkTest : public tests::DriverRig {
protected:
    platform::RunLoop& loop = platform::RunLoop::current();
    RecordingController controller;

    bool driverReportsConnected(editor::VYR7k_Messenger& messenger)
    {
        return tests::waitFor(loop, [&] {
            bool connected = false;
            return messenger.requestConnectStatus(connected) && connected;
        }, tests::kPatience);
    }
    // The latest state the driver reported. It may report the first
    // connection before or after the messenger registered, so what came
    // before the drop says nothing about the drop.
    bool stateBecomes(const std::string& state)
    {
        return tests::waitFor(loop, [&] { return !controller.states.empty() && controller.states.back() == state; },
                              tests::kPatience);
    }
};

TEST_F(EditorLinkTest, TheEditorLinksToTheDriverAndFollowsTheSurfaceAcrossAServerRestart)
{
    ASSERT_NO_FATAL_FAILURE(startLinkedServer());
    editor::VYR7k_Messenger messenger(&controller);
    ASSERT_TRUE(driverReportsConnected(messenger)) << "registered, and connected once the surface has answered";

    std::uint32_t keyset = 9, layer = 9, group = 9, control = 9;
    EXPECT_TRUE(messenger.requestKeysetLayerGroupAndControl(keyset, layer, group, control))
        << "the driver answers the current control with a whole record";

    ASSERT_TRUE(simulator->writeInput("refuse\ndrop\n"));
    EXPECT_TRUE(stateBecomes("off")) << "the driver reports the drop";
    ASSERT_TRUE(simulator->writeInput("accept\n"));
    EXPECT_TRUE(stateBecomes("on")) << "and the reconnection";

    server->terminate();
    ASSERT_NO_FATAL_FAILURE(startServer());
    EXPECT_TRUE(driverReportsConnected(messenger)) << "the messenger links to the new driver by itself";
}

} // namespace
