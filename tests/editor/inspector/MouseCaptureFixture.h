// The fixture of the mouse tab's tests inside the console's controller,
// with `vyr7k-port` as the driver and `vyr7k-fakedesk` as the desktop: the
// editor in front, the application "org.example.k1" with its window "Main"
// at (100, 50), 800 x 600, and "Thin" of no width at (2000, 50) behind it,
// and "org.example.abcd" (signature 'ABCD') with "Other" at (1000, 50). A
// capture started with the Capture button ends with Ctrl+K, as a user
// gives it; the mouse actions that reached the driver.
#pragma once

#include "editor/inspector/InspectorController.h"

#include "editor/inspector/InspectorPanel.h"
#include "editor/inspector/QNLMouseActionEditorView.h"
#include "editor/model/QNLMouseAction.h"
#include "editor/model/QNLStandardActionTypes.h"
#include "editor/ui/TabView.h"
#include "editor/ui/WindowPictures.h"
#include "editor/views/QNLMatrix.h"
#include "tests/editor/app/ControllerTestSupport.h"
#include "tests/editor/ui/MainWindowFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace editor::inspector::testing {

using editor::testing::DriverMessage;
using editor::testing::driverMessageFromLine;
namespace keys = archive_keys;

inline constexpr const char* kCaptureDesk = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>Front</key><string>com.quarnell.vyr7100-ethernet</string>
<key>Pointer</key><string>{10, 10}</string>
<key>Applications</key><array>
  <dict><key>Signature</key><string>V7kE</string><key>BundleID</key><string>com.quarnell.vyr7100-ethernet</string>
    <key>PID</key><integer>501</integer><key>Name</key><string>Editor</string></dict>
  <dict><key>BundleID</key><string>org.example.k1</string><key>PID</key><integer>502</integer>
    <key>Name</key><string>K1 App</string>
    <key>Windows</key><array><dict><key>AXTitle</key><string>Main</string>
      <key>AXPosition</key><string>{100, 50}</string><key>AXSize</key><string>{800, 600}</string></dict>
      <dict><key>AXTitle</key><string>Thin</string>
      <key>AXPosition</key><string>{2000, 50}</string><key>AXSize</key><string>{0, 600}</string></dict></array></dict>
  <dict><key>Signature</key><string>ABCD</string><key>BundleID</key><string>org.example.abcd</string>
    <key>PID</key><integer>503</integer><key>Name</key><string>ABCD App</string>
    <key>Windows</key><array><dict><key>AXTitle</key><string>Other</string>
      <key>AXPosition</key><string>{1000, 50}</string><key>AXSize</key><string>{400, 400}</string></dict></array></dict>
</array></dict></plist>)";

class MouseCaptureFixture : public tests::MainWindowFixture {
protected:
    MouseCaptureFixture()
    {
        storeModel();
        const std::string fixture = tests::TestEnvironment::root() + "/capture-desk.plist";
        std::ofstream(fixture) << kCaptureDesk;
        socket = tests::TestEnvironment::root() + "/capture-desk.sock";
        desk = std::make_unique<tests::ChildProcess>(
            std::vector<std::string> {tests::binDir() + "/vyr7k-fakedesk", "--socket", socket, "serve", fixture});
        // The served line is awaited before the variable is set, so nobody is pointed at a socket
        // that is not ready. EXPECT is used because gtest's ASSERT macros cannot be used in a
        // constructor; after a failure the test body still runs.
        EXPECT_TRUE(desk->waitForPrefix("serving ", kEditorPatience));
        setenv("VYR7K_DESKTOP", ("fake:" + socket).c_str(), 1);
    }
    ~MouseCaptureFixture() override
    {
        // The controller belongs to the base fixture, whose members outlive `desk`. Resetting it
        // here lets it shut down while the desktop process still answers; otherwise the process
        // would be gone first.
        controller.reset();
        unsetenv("VYR7K_DESKTOP");
    }

    // Default, K1 (no signature, bundle id "org.example.k1") and K2 ('ABCD').
    static void storeModel()
    {
        // The two added keysets cover both ways to match an application: K1 has the signature 0
        // and leaves only its bundle identifier, K2 has a signature and no bundle identifier.
        // Their indexes are 1 and 2, the values that startOnF1 takes.
        auto model = VYR7100ModelData::create();
        model->addKeysetWithNameSignatureAndBundleID("K1", 0, "org.example.k1");
        model->addKeysetWithNameAndSignature("K2", platform::fourCC("ABCD"));
        platform::PlistDictionary archive;
        model->writeTo(archive);
        ASSERT_TRUE(platform::Preferences::setValue(keys::preferences::kModelData, platform::Plist(std::move(archive)),
                                                    QNL_EditorPreferencesDomain));
        // The reset follows the write, so default model data made from here on cannot predate the
        // stored archive.
        QNLModelData::resetDefaultModelData();
    }

    // The inspector on F1 of `keyset`, its mouse tab shown.
    QNLMouseActionEditorView& startOnF1(std::int32_t keyset)
    {
        startDriverStandIn({{"RqCC", "01000000" "00000000" "05000000" "03000000"}, {"Cnct", kConnected}});
        startController();
        window = dynamic_cast<views::MainWindow*>(&controller->mainWindow());
        // This function returns a reference, so it cannot leave through an ASSERT macro. It throws
        // instead, which gtest reports as a failure of the test.
        if (!window)
            throw std::runtime_error("the main window is not the Qt window");
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window->widget()));
        controller->setSelectedKeyset(keyset);
        controller->showInspector();
        inspector = dynamic_cast<InspectorController*>(controller->inspectorWindow());
        if (!inspector)
            throw std::runtime_error("the window factory made no inspector");
        // The click selects the control while the inspector is already open, and the page is read
        // only after it.
        tests::clickCell(*window->matrixWithTag(8), 0);
        const InspectorPageView& page = inspector->page(0);
        EXPECT_TRUE(page.editorTabs->selectTabWithIdentifier("MOUS"));
        // selectedPage follows the current tab, so it has to be asked after the mouse tab was
        // selected; any other page makes the cast null.
        auto* mouse = dynamic_cast<QNLMouseActionEditorView*>(page.editorTabs->selectedPage());
        if (!mouse)
            throw std::runtime_error("the button page has no mouse editor");
        return *mouse;
    }

    // Picks an item as a user would. Setting the index by code does not emit Qt's activated
    // signal, so it is emitted by hand; without it the pop-up would show the choice while the
    // editor heard nothing. The index is looked up by tag, and an unknown tag gives -1 and ends
    // the helper.
    static void choose(ui::PopUpButton* popup, int tag)
    {
        const int index = popup->findData(tag);
        ASSERT_GE(index, 0) << "no item of tag " << tag;
        popup->setCurrentIndex(index);
        Q_EMIT popup->activated(index);
    }

    // Runs the desktop program a second time as a client of the same socket. Waiting for its exit
    // puts the move before whatever the caller does next, and a timeout or a nonzero exit code
    // gives false.
    bool movePointer(int x, int y)
    {
        tests::ChildProcess pointer({tests::binDir() + "/vyr7k-fakedesk", "--socket", socket, "pointer",
                                     std::to_string(x), std::to_string(y)});
        return pointer.waitForExit(kEditorPatience) == 0;
    }

    // Capture button, pointer to (x, y), Ctrl+K on the main window.
    void capture(QNLMouseActionEditorView& mouse, int x, int y)
    {
        // The order matters: the button starts the waiting, the pointer must be in place before
        // the key, and the main window must be active because Ctrl+K is typed there and not in the
        // inspector.
        mouse.captureButton()->click();
        ASSERT_TRUE(mouse.isCaptureProgressAnimating());
        ASSERT_TRUE(movePointer(x, y));
        window->widget().activateWindow();
        ASSERT_TRUE(waitForQt([&] { return window->widget().isActiveWindow(); }));
        tests::typeKey(&window->widget(), Qt::Key_K, "k", Qt::ControlModifier);
        // The progress stops after a refused capture as well, so this says only that the capture
        // ended; the caller checks how. A failed assertion returns from this helper alone, which
        // is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitForQt([&] { return !mouse.isCaptureProgressAnimating(); })) << "Ctrl+K ends the capture";
    }

    // The messages the stand-in printed up to the marker that this sends.
    std::vector<DriverMessage> toDriverUntilMarker()
    {
        return editor::testing::driverMessagesUntilMarker(*driverStandIn, kEditorPatience);
    }
    // The mouse actions that reached the driver (InAc) since the last call.
    std::vector<std::unique_ptr<QNLAction>> mouseActionObjectsSent()
    {
        std::vector<std::unique_ptr<QNLAction>> out;
        for (const DriverMessage& m : toDriverUntilMarker()) {
            const platform::PlistDictionary fields = m.dictionary();
            // The pointer leads into `fields`, so both must stay in the same pass of the loop. It
            // is null for messages without an action, which the next check skips.
            const platform::PlistDictionary* archive = fields.dictionary(keys::message::kActionObject);
            if (m.idText() != "InAc" || !archive)
                continue;
            auto action = QNLStandardActionTypes::createActionFromArchiveAndControl(*archive, nullptr);
            // Actions of other kinds are dropped here, and this lets mouseActionsSent cast to a
            // reference without a check.
            if (dynamic_cast<const QNLMouseAction*>(action.get()))
                out.push_back(std::move(action));
        }
        return out;
    }
    // The same as "op type (x, y) name".
    std::vector<std::string> mouseActionsSent()
    {
        std::vector<std::string> out;
        for (const auto& action : mouseActionObjectsSent()) {
            // A captured point at 6.25% of the width and 30 from the top of "Main" reads "1 3
            // {0.0625, 30} Main"; an action without a window name ends in "(none)".
            const auto& mouse = dynamic_cast<const QNLMouseAction&>(*action);
            out.push_back(std::to_string(mouse.operation()) + " " + std::to_string(mouse.locationType()) + " "
                          + platform::formatPoint(mouse.location()) + " " + mouse.windowName().value_or("(none)"));
        }
        return out;
    }

    std::string socket;
    std::unique_ptr<tests::ChildProcess> desk;
    // Both pointers are null until startOnF1 sets them. They are borrowed from the controller and
    // must not be used after it is reset.
    views::MainWindow* window = nullptr;
    InspectorController* inspector = nullptr;
};

} // namespace editor::inspector::testing
