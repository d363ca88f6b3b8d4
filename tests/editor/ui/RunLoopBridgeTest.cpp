// The run-loop bridge: Qt's event loop serves the platform loop, in the
// default mode, and in the modal mode while an application-modal window
// runs, so that the driver's messages wait for it while common sources run.
#include "editor/ui/RunLoopBridge.h"

#include "editor/app/QNLNotificationNames.h"
#include "platform/clock/Clock.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace {

using platform::RunLoopMode;
namespace note = editor::notification;

// Mute 12: data group 16, control 11; the stand-in's current control is
// group 5, control 3, so a press of Mute 12 moves the selection.
const std::string kPressMute12 = tests::controlState(16, 11, 0, 1);

class RunLoopBridgeTest : public tests::EditorTest {
protected:
    int remoteSelections() const { return notes.count(note::kRemoteSelectionChange); }

    // The editor with its link to the stand-in of the driver, selection
    // notifications of the start-up left behind.
    void startEditor()
    {
        startDriverStandIn();
        startController();
        notes.clear();
    }

    static std::unique_ptr<tests::ChildProcess> startSend(const std::string& hex)
    {
        return std::make_unique<tests::ChildProcess>(std::vector<std::string> {
            tests::binDir() + "/vyr7k-port", "send", "QNL_MessagePort_V7kE", "QCtl", hex, "--reply-timeout", "0" });
    }
};

TEST_F(RunLoopBridgeTest, TheDriversControlStateReachesTheControllerWhileQtRuns)
{
    startEditor();
    ASSERT_TRUE(sendToEditor("QCtl", kPressMute12));
    EXPECT_TRUE(waitForQt([&] { return remoteSelections() > 0; })) << "the press selects Mute 12";
}

TEST_F(RunLoopBridgeTest, AnApplicationModalRunHoldsTheDriversMessagesAndServesCommonSources)
{
    startEditor();
    QDialog dialog;
    std::unique_ptr<tests::ChildProcess> send;
    bool commonTimerRanModal = false;
    int selectionsDuringTheRun = -1;
    // While the dialog runs: one common timer sends the press, a later one
    // looks whether it arrived and closes the dialog.
    const double start = platform::absoluteTime();
    auto sender = loop.addTimer(start + 0.05, 0, [&] {
        commonTimerRanModal = editor::ui::RunLoopBridge::servedMode() == RunLoopMode::Modal;
        send = startSend(kPressMute12);
    }, RunLoopMode::Common);
    auto closer = loop.addTimer(start + 0.5, 0, [&] {
        selectionsDuringTheRun = remoteSelections();
        dialog.accept();
    }, RunLoopMode::Common);
    ASSERT_TRUE(tests::execEndsWithin(dialog, kEditorPatience));

    EXPECT_TRUE(commonTimerRanModal) << "a common timer fires during the modal run";
    EXPECT_EQ(selectionsDuringTheRun, 0) << "the driver's message waits while the modal window runs";
    ASSERT_TRUE(send);
    EXPECT_TRUE(waitForQt([&] { return remoteSelections() > 0; })) << "and arrives once it closed";
    EXPECT_EQ(send->waitForExit(kEditorPatience), 0);
}

TEST_F(RunLoopBridgeTest, AWindowModalDialogBlocksNothing)
{
    startEditor();
    QWidget parent;
    parent.show();
    QDialog dialog(&parent);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.open();
    ASSERT_TRUE(waitForQt([&] { return dialog.isVisible(); }));
    EXPECT_EQ(editor::ui::RunLoopBridge::servedMode(), RunLoopMode::Default);
    auto send = startSend(kPressMute12);
    EXPECT_TRUE(waitForQt([&] { return remoteSelections() > 0; })) << "the press arrives while the dialog is open";
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(send->waitForExit(kEditorPatience), 0);
}

TEST_F(RunLoopBridgeTest, AModalRunStartedByAPlatformCallbackServesWhatItSchedules)
{
    QDialog dialog;
    std::unique_ptr<platform::Timer> closer;
    // Inside the modal run, which runs inside the platform timer's pass, a
    // Qt event schedules the common timer that ends it.
    QTimer::singleShot(0, &dialog, [&] {
        closer = loop.addTimer(platform::absoluteTime() + 0.05, 0, [&] { dialog.accept(); }, RunLoopMode::Common);
    });
    std::optional<bool> ended;
    auto opener = loop.addTimer(platform::absoluteTime(), 0,
                                [&] { ended = tests::execEndsWithin(dialog, kEditorPatience); });
    ASSERT_TRUE(waitForQt([&] { return ended.has_value(); }));
    EXPECT_TRUE(*ended) << "the timer scheduled during the nested modal run fired";
}

TEST_F(RunLoopBridgeTest, APlatformTimerFiresThroughTheBridge)
{
    bool fired = false;
    const int passesBefore = bridge->passes();
    auto timer = loop.addTimer(platform::absoluteTime() + 0.05, 0, [&] { fired = true; });
    EXPECT_TRUE(waitForQt([&] { return fired; }));
    // One pass for the timer: the bridge waited for it rather than polling.
    EXPECT_LE(bridge->passes() - passesBefore, 2);
}

TEST_F(RunLoopBridgeTest, ADescriptorHasANotifierWhileItIsWatched)
{
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    auto notified = [&](int fd) {
        const auto all = bridge->notifiedDescriptors();
        return std::any_of(all.begin(), all.end(), [fd](const auto& d) { return d.fd == fd && d.read; });
    };
    std::string got;
    auto watch = loop.watchFd(fds[0], [&] {
        char buffer[16];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        got.append(buffer, n > 0 ? std::size_t(n) : 0);
    }, {});
    EXPECT_TRUE(waitForQt([&] { return notified(fds[0]); }));
    ASSERT_EQ(write(fds[1], "ab", 2), 2);
    EXPECT_TRUE(waitForQt([&] { return got == "ab"; })) << "the readable descriptor is served";

    watch.reset();
    EXPECT_TRUE(waitForQt([&] { return !notified(fds[0]); })) << "a removed descriptor loses its notifier";
    close(fds[0]);
    close(fds[1]);
}

} // namespace
