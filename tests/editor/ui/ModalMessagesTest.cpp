// The driver's messages and the editor's modal windows: while an alert runs
// application-modally, a control the driver selects waits and is handled
// once the alert is answered; under a sheet, which blocks only its window,
// it is handled at once.
#include "editor/app/QNLKeysetCommands.h"
#include "editor/app/QNLPreferenceSheets.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/views/MainWindow.h"
#include "editor/views/QNLMatrix.h"
#include "platform/runloop/RunLoop.h"
#include "tests/editor/ui/MainWindowFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <poll.h>

#include <fstream>
#include <vector>

namespace {

using tests::qctl;

class ModalMessagesTest : public tests::MainWindowWithQtDialogsFixture {
protected:
    // Bytes wait on a descriptor that only the default mode serves (the
    // editor's message port): what arrived there is not handled meanwhile.
    bool defaultModeInputWaits() const
    {
        std::vector<pollfd> fds;
        for (const platform::HostDescriptor& d : loop.hostDescriptors(platform::RunLoopMode::Default))
            if (d.read)
                fds.push_back({ d.fd, POLLIN, 0 });
        if (::poll(fds.data(), fds.size(), 0) <= 0)
            return false;
        for (const pollfd& fd : fds)
            if (fd.revents & POLLIN)
                return true;
        return false;
    }

    std::set<std::pair<int, int>> lit(editor::views::MainWindow& window) const
    {
        return tests::litCells(window.matrices());
    }
};

// The stand-in's current control is (5, 3), the F4 key; the driver selects
// (5, 4), F5, which is cell 4 of on-screen group 8.
const std::set<std::pair<int, int>> kF5Lit { { 8, 4 } };

TEST_F(ModalMessagesTest, AControlTheDriverSelectsUnderTheNotAKeysetFileAlertWaitsForItsAnswer)
{
    editor::views::MainWindow& window = startMainWindow();
    const std::string text = tests::TestEnvironment::root() + "/notes." + controller->keysetFileType();
    std::ofstream(text) << "not a property list";

    bool sent = false;
    bool answered = false;
    bool waited = false;
    QElapsedTimer sinceSent;
    int selectionsBeforeAnswer = -1;
    std::set<std::pair<int, int>> litBeforeAnswer;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* panel = qobject_cast<QFileDialog*>(modal)) {
            panel->selectFile(QString::fromStdString(text));
            QMetaObject::invokeMethod(panel, "accept");
            return;
        }
        auto* alert = qobject_cast<QMessageBox*>(modal);
        if (!alert || answered || alert->text() != "Not a Keyset File")
            return;
        if (!sent) {
            notes.clear();
            sent = sendToEditor("QCtl", tests::controlState(5, 4, 0, 1));
            sinceSent.start();
            return;
        }
        // Should the message never wait, the alert is still answered, so
        // that the test fails instead of hanging.
        waited = defaultModeInputWaits();
        if (!waited && sinceSent.elapsed() < kEditorPatience * 1000)
            return;
        selectionsBeforeAnswer = notes.count("QNLRemoteSelectionChange");
        litBeforeAnswer = lit(window);
        answered = tests::clickButton(alert, "OK");
    });
    user.start();
    controller->userEvent([&] { controller->keysetCommands().handleImportKeyset(); });
    user.stop();

    ASSERT_TRUE(sent);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(waited) << "the driver's message waited on its port while the alert ran";
    EXPECT_EQ(selectionsBeforeAnswer, 0) << "nothing was selected while the alert ran";
    EXPECT_NE(litBeforeAnswer, kF5Lit);
    EXPECT_TRUE(waitForQt([&] { return lit(window) == kF5Lit; }));
    EXPECT_TRUE(standInPrinted(qctl(5, 3, 0)));
    EXPECT_TRUE(standInPrinted(qctl(5, 4, 1)));
}

TEST_F(ModalMessagesTest, AControlTheDriverSelectsUnderASheetIsHandledAtOnce)
{
    editor::views::MainWindow& window = startMainWindow();
    controller->userEvent([&] { controller->sheets().showPreferencePanel(); });
    QDialog* sheet = nullptr;
    ASSERT_TRUE(waitForQt([&] {
        sheet = dialogs->sheetOfWindow(&controller->mainWindow());
        return sheet && sheet->isVisible();
    }));
    ASSERT_TRUE(sendToEditor("QCtl", tests::controlState(5, 4, 0, 1)));
    EXPECT_TRUE(waitForQt([&] { return lit(window) == kF5Lit; }));
    EXPECT_TRUE(standInPrinted(qctl(5, 3, 0)));
    EXPECT_TRUE(standInPrinted(qctl(5, 4, 1)));
    EXPECT_TRUE(sheet->isVisible()) << "while the sheet stays";
    ASSERT_TRUE(tests::clickButton(sheet, "Cancel"));
}

} // namespace
