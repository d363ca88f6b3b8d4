// The console's controller in this process against the real driver: the
// plug-in in vyr7k-midiserver, vyr7k-surface-sim as the console and
// vyr7k-fakedesk as the desktop, all on loopback and local sockets.
#include "editor/app/QNLPropertyEdits.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/model/QNLKeySequenceAction.h"
#include "editor/model/QNLModelData.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/DriverRig.h"
#include "tests/support/RunLoopWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace {

using tests::kPatience;

constexpr const char* kEditorID = "com.quarnell.vyr7100-ethernet";
// Mute 12: data group 16, control 11, pressed and released.
constexpr const char* kMute12 = "BF 00 23\nBF 01 23\n";
constexpr std::int32_t kMuteGroup = 16, kMuteControl = 11;
constexpr std::uint16_t kKeyB = 11;

// RqCC's reply, keyset, layer, data group and control, as numbers.
std::optional<std::array<std::int32_t, 4>> driversCurrentControl()
{
    auto reply = tests::sendToDriver("RqCC", "", 1.0);
    if (!reply || reply->size() != 32)
        return std::nullopt;
    std::array<std::int32_t, 4> words {};
    for (std::size_t w = 0; w < words.size(); ++w) {
        for (std::size_t b = 0; b < 4; ++b)
            words[w] |= std::stoi(reply->substr(w * 8 + b * 2, 2), nullptr, 16) << (8 * b);
    }
    return words;
}

// Whether the fake desktop's log of posted events holds `key` going down,
// then up.
bool typedIntoDesk(const std::string& socket, std::uint16_t key)
{
    const std::string flags = std::to_string(key) + " flags 0x0";
    const auto events = tests::deskEvents(socket);
    const auto down = std::find(events.begin(), events.end(), "key-down " + flags);
    return down != events.end() && std::find(down, events.end(), "key-up " + flags) != events.end();
}

class EditorEndToEndTest : public tests::DriverRig {
protected:
    ~EditorEndToEndTest() override { controller.reset(); }

    platform::RunLoop& loop = platform::RunLoop::current();
    std::unique_ptr<editor::VYR7100Controller> controller;
};

TEST_F(EditorEndToEndTest, TheControllerFollowsTheSurfaceAndItsKeySequenceTypesIntoTheDesktop)
{
    std::string socket;
    auto desk = tests::startDesk(kEditorID, socket);
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    ASSERT_NO_FATAL_FAILURE(tests::writeModel(port, {}));
    ASSERT_NO_FATAL_FAILURE(startServer({"VYR7K_DESKTOP=fake:" + socket}));
    ASSERT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(tests::kHostMode); },
                                       kPatience))
        << "the surface is in host mode";

    // The controller starts at the driver's current control.
    const auto current = driversCurrentControl();
    ASSERT_TRUE(current);
    ASSERT_FALSE((*current)[2] == kMuteGroup && (*current)[3] == kMuteControl) << "Mute 12 is not selected yet";
    editor::QNLModelData::resetDefaultModelData();
    controller = std::make_unique<editor::VYR7100Controller>();
    controller->awakeFromNib();
    controller->windowIsAwake();
    EXPECT_TRUE(controller->connected());
    EXPECT_EQ(controller->selectedKeyset(), (*current)[0]);
    EXPECT_EQ(controller->selectedLayer(), (*current)[1]);
    EXPECT_EQ(controller->modelDataGroupIndex(), (*current)[2]);
    EXPECT_EQ(controller->modelDataControlIndex(), (*current)[3]);

    // With the editor in front, a press on the surface selects its control.
    ASSERT_TRUE(simulator->writeInput(kMute12));
    EXPECT_TRUE(tests::waitFor(loop, [&] {
        return controller->modelDataGroupIndex() == kMuteGroup && controller->modelDataControlIndex() == kMuteControl;
    }, kPatience)) << "Mute 12 is selected";

    // A key sequence on Mute 12 of the default keyset, inserted as the
    // inspector inserts an action, types when an application without a
    // keyset of its own is in front.
    editor::QNLButtonKeySequenceAction typeB;
    editor::QNLKeySequenceAction::addKeystrokeWithKeyCodeAndModifiersToSequence("b", kKeyB, 0, typeB.sequence());
    controller->userEvent([&] {
        controller->edits().undoableInsertAction({std::shared_ptr<const editor::QNLAction>(typeB.clone())},
                                                 {0, 0, kMuteGroup, kMuteControl}, "Edit Control Action", false);
    });
    ASSERT_TRUE(tests::bringToFront(socket, "org.example.other"));
    // The surface's press may come before the driver took the edit: press
    // until the keystroke shows.
    EXPECT_TRUE(tests::waitFor(loop, [&] { return simulator->writeInput(kMute12) && typedIntoDesk(socket, kKeyB); },
                               kPatience))
        << "b is typed, down then up";
}

} // namespace
