// SIGTERM ends the editor's event loops, a modal run's among them.
#include "editor/ui/QuitOnSignals.h"

#include "platform/clock/Clock.h"
#include "platform/runloop/RunLoop.h"
#include "platform/signal/SignalWatch.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <csignal>

namespace {

// Raises a real SIGTERM from a loop timer while a dialog runs modally, and passes only if that run
// ends within the patience.
class QuitOnSignalsTest : public tests::EditorTest {};

TEST_F(QuitOnSignalsTest, SigtermEndsAnApplicationModalRun)
{
    auto watch = editor::ui::quitOnSignals(loop);
    ASSERT_TRUE(watch) << watch.error();
    QDialog dialog;
    // The common mode matters: a default-mode timer would wait behind the modal dialog and never
    // raise.
    auto raiser = loop.addTimer(platform::absoluteTime() + 0.05, 0, [] { raise(SIGTERM); }, platform::RunLoopMode::Common);
    EXPECT_TRUE(tests::execEndsWithin(dialog, kEditorPatience)) << "the signal ended the modal run";
}

} // namespace
