// The installer on a copy of the build tree's editor bundle, with the real
// login items: the assistant and the MIDI server it registers start from
// the copy, and the MIDI server loads the driver it installed, which links
// to vyr7k-surface-sim on loopback. The installer sees only the processes
// of this test's session, and every test turns both login items off.
#include "editor/app/QNLController.h"
#include "editor/app/QNLInstallWindow.h"
#include "editor/app/QNLInstaller.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/app/vyr7kEthernetSetupViewController.h"

#include "ipc/ArchiveKeys.h"

#include "ipc/MessagePortProtocol.h"
#include "platform/app/NotificationCenter.h"
#include "platform/app/RecordingDialogs.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/InstallLayout.h"
#include "platform/bundle/Paths.h"
#include "platform/ipc/MessagePort.h"
#include "platform/login/LoginItems.h"
#include "platform/plist/PlistIO.h"
#include "platform/prefs/Preferences.h"
#include "tests/support/DriverRig.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
namespace keys = archive_keys;
using platform::InstallItem;
using platform::layoutItem;
using tests::ChildProcess;
using tests::kPatience;

// These two identifiers name the login items: the tests look up their autostart entries and
// enabled state by them, and TearDown turns both off.
constexpr const char* kAssistantID = "com.quarnell.VYR7kBackground";
constexpr const char* kServerID = "com.quarnell.vyr7k-midiserver";
// Compared against the end of a simulator line, so whatever the simulator prints before the bytes
// doesn't matter; the leading space keeps the first byte from matching the tail of a longer token.
constexpr const char* kIdentityRequest = " F0 15 25 03 F7";

using tests::sessionProcesses;

// Each call tries to open the port afresh, so polling this with waitUntil follows the assistant as
// it comes and goes. It tells that some assistant answers, not which process it is.
bool assistantPortIsLive() { return platform::RemoteMessagePort::open(QNL_VYR7kServerCFMessagePortName).ok(); }

// Whether a program of this name runs in the session (by its short name).
bool runningInSession(const std::string& name)
{
    // A process's short name is cut at a fixed length, so the name sought has to be cut the same
    // way or a longer one would never match. Were the limit 15, "vyr7k-midiserver" would be sought
    // as "vyr7k-midiserve". Programs that differ only beyond the limit look alike here.
    const std::string shortName = name.substr(0, platform::process::kShortNameLength);
    const auto processes = sessionProcesses();
    return std::any_of(processes.begin(), processes.end(), [&](const auto& p) { return p.shortName == shortName; });
}

// Asks the running server through the command-line client, a new process per call, so that
// waitUntil can repeat it until the driver has been loaded. A client that fails or hangs simply
// yields no matching line and counts as "not yet".
bool serverListsTheDriver()
{
    ChildProcess list({ tests::bin("vyr7k-midi"), "list" });
    (void)list.waitForExit(kPatience);
    // The predicate accepts nothing, so this wait just collects output into lines() until the
    // output ends or half a second passes. The exit of the client alone doesn't mean that its
    // output has been read.
    list.waitForLine([](const std::string&) { return false; }, 0.5);
    return std::any_of(list.lines().begin(), list.lines().end(), [](const std::string& l) {
        return l.starts_with("device ") && l.find("name=\"VYR7k Ethernet\"") != std::string::npos;
    });
}

// Gives each test its own copy of the editor bundle and recorded dialogs in place of real ones. An
// installer run blocks in its modal window, so the button presses are handed over beforehand as a
// script; what the installer left behind is checked after it returns. The login items start real
// processes, which outlive the installer and have to be ended by TearDown.
class InstallerTest : public tests::DriverRig {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DriverRig::SetUp());
        // The plain pointer is taken before ownership moves to Dialogs. It stays valid only while
        // this object is the current one, so a test that calls setCurrent again must not go on
        // using `dialogs`.
        auto recording = std::make_unique<platform::app::RecordingDialogs>();
        dialogs = recording.get();
        platform::app::Dialogs::setCurrent(std::move(recording));
        app = tests::TestEnvironment::root() + "/apps/VYR-7100 Ethernet.app";
        ASSERT_EQ(tests::copyEditorBundle(app), "") << "the built editor bundle";
    }

    void TearDown() override
    {
        // The controller and the installer go before the login items are turned off.
        // `rawInstaller` isn't cleared and points into what the controller owned, so nothing after
        // this line may use it.
        controller.reset();
        installer.reset();
        assistant.reset();
        // EXPECT rather than ASSERT in this function: a failure here must not return early and
        // leave the other item on or its processes running into the next test.
        EXPECT_TRUE(platform::login::setEnabled(kAssistantID, false));
        EXPECT_TRUE(platform::login::setEnabled(kServerID, false));
        // The outcome is kept and judged only after the clean-up below. Killing first would make
        // programs that ignored the switch look as if they had stopped.
        const bool gone = tests::waitUntil(
            [] { return !runningInSession("VYR7kBackground") && !runningInSession("vyr7k-midiserver"); }, kPatience);
        // Ends survivors whose executable lies in this test's bundle copy, matched by path prefix.
        // Other processes of the session, such as the test itself, are left alone.
        for (const auto& p : sessionProcesses()) {
            if (p.executable.starts_with(app))
                kill(p.pid, SIGKILL);
        }
        EXPECT_TRUE(gone) << "turning the login items off stops their programs";
    }

    // Points the installer at the copied bundle instead of the one the test runs from, and at the
    // session's process list. The remaining services keep their defaults.
    editor::QNLInstallerServices services()
    {
        editor::QNLInstallerServices s;
        s.mainBundle = platform::Bundle::open(app);
        s.processes = &sessionProcesses;
        return s;
    }

    // Runs the installer as the controller starts it, `script` pressing the
    // window's buttons while it runs.
    void runInstaller(std::function<void(editor::QNLInstallWindow&)> script)
    {
        // Registered before startInstall, which doesn't return until the modal window is done. The
        // lambda reads `installer` through `this` when the window runs, so it may be set up before
        // the object exists. A failed ASSERT in it leaves the lambda only, not the test.
        dialogs->duringModal([this, script](const void*) {
            ASSERT_NE(installer->installerWindow(), nullptr);
            script(*installer->installerWindow());
        });
        installer = std::make_unique<editor::QNLInstaller>(nullptr, services());
        editor::QNLInstallerNames names;
        // A throwaway controller supplies the names, the plug-in and whether setup is needed, so
        // the installer gets the same answers as from the real console. needsSetup() is asked anew
        // on each run and so reflects what an earlier run stored.
        editor::VYR7100Controller console;
        console.controllerNames(names);
        installer->startInstall(names, console.installPlugin(), console.needsSetup());
    }

    // Starts the assistant as a direct child rather than through its login item, so a test can
    // later tell by waitForExit whether the installer quit this very process.
    void startTheBundlesAssistant()
    {
        const std::string program = platform::bundledPath(app, layoutItem(InstallItem::Assistant))
            + "/Contents/Linux/VYR7kBackground";
        assistant = std::make_unique<ChildProcess>(std::vector<std::string> { program });
        ASSERT_TRUE(tests::waitUntil(&assistantPortIsLive, kPatience)) << "the assistant comes up";
    }

    // The raw text of the preferences file, for comparing before and after; even a change in
    // layout would show up.
    static std::string domainBytes()
    {
        return tests::readTextFile(platform::Preferences::pathForDomain(tests::kEditorDomain));
    }

    platform::app::RecordingDialogs* dialogs = nullptr;
    std::string app;
    std::unique_ptr<editor::QNLInstaller> installer;
    editor::QNLInstaller* rawInstaller = nullptr; // the controller's
    std::unique_ptr<editor::VYR7100Controller> controller;
    std::unique_ptr<ChildProcess> assistant;
};

// Follows the whole chain from the first window activation to the surface: each later check
// depends on the earlier links, so the first failure tells where the chain broke.
TEST_F(InstallerTest, TheFirstRunInstallsAndStartsTheAssistantAndTheMidiServerWhoseDriverReachesTheSurface)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    // A stored model aimed at a loopback port where nothing listens; the
    // setup page aims it at the simulator.
    ASSERT_NO_FATAL_FAILURE(tests::writeModel(1, {}));

    // The console's controller, at its main window's first activation.
    editor::QNLControllerServices hosting;
    hosting.mainBundle = platform::Bundle::open(app);
    // The pointer is noted before ownership passes on, because the modal script needs the
    // installer while it runs. It also proves afterwards that the controller asked for one.
    hosting.installerFactory = [this](editor::QNLWindow* parent) {
        auto made = std::make_unique<editor::QNLInstaller>(parent, services());
        rawInstaller = made.get();
        return made;
    };
    // Three presses of the same button walk through the screens: the first installs and offers
    // Finish, the second opens the setup page and turns the button into "Apply", the third applies
    // the typed values.
    dialogs->duringModal([this](const void*) {
        editor::QNLInstallWindow& window = *rawInstaller->installerWindow();
        window.pressContinue();
        EXPECT_TRUE(window.messageText().ends_with("*** Click Finish to continue ***")) << window.messageText();
        window.pressContinue();
        EXPECT_EQ(window.continueButton().title, "Apply");
        auto* page = dynamic_cast<editor::vyr7kEthernetSetupViewController*>(window.setupPage());
        ASSERT_NE(page, nullptr);
        // One field per part of the address: parts 0 to 3 receive "127", "0", "0" and "1", giving
        // 127.0.0.1.
        for (int part = 0; part < 4; ++part)
            page->ipField(part).typeText(std::array { "127", "0", "0", "1" }[std::size_t(part)]);
        page->portField().typeText(std::to_string(port));
        window.pressContinue();
    });
    controller = std::make_unique<editor::VYR7100Controller>(hosting);
    controller->awakeFromNib();
    controller->windowIsAwake();
    // The installer runs inside this call, once the controller has been woken. When post returns
    // the script has finished, so the stage can be checked at once.
    platform::app::NotificationCenter::defaultCenter().post(editor::notification::kWindowDidBecomeKey, &controller->mainWindow());
    ASSERT_NE(rawInstaller, nullptr);
    EXPECT_EQ(rawInstaller->installStage(), editor::QNLInstaller::Done);

    EXPECT_TRUE(fs::exists(platform::installedPath(layoutItem(InstallItem::Driver)) + "/Contents/Linux/VYR7kEtherMidiDriver.so"));
    EXPECT_TRUE(fs::is_directory(platform::paths::applicationSupport()));
    const std::string uninstaller = platform::installedPath(layoutItem(InstallItem::Uninstaller));
    EXPECT_TRUE(fs::exists(uninstaller + "/Contents/Linux/vyr7100-uninstaller"));
    EXPECT_NE(tests::readTextFile(platform::uninstallerLauncherPath()).find(uninstaller), std::string::npos);
    for (const auto& [id, item] : { std::pair { kAssistantID, InstallItem::Assistant }, std::pair { kServerID, InstallItem::MidiServer } }) {
        const std::string entry = tests::readTextFile(platform::login::autostartFilePath(id));
        // The entry is compared with the resolved path, since a link in the test's root would
        // otherwise make the two texts differ. The search stops at the folder, so the program's
        // file name isn't checked here.
        const std::string program = platform::bundledPath(fs::canonical(app).string(), layoutItem(item)) + "/Contents/Linux/";
        EXPECT_NE(entry.find("Exec=\"" + program), std::string::npos) << entry;
    }

    // The page wrote the surface at the top level and into the stored model.
    const auto domain = platform::Preferences::readDomain(tests::kEditorDomain);
    const platform::PlistDictionary* model = domain.dictionary(keys::preferences::kModelData);
    ASSERT_NE(model, nullptr);
    for (const platform::PlistDictionary* values : { &domain, model }) {
        EXPECT_EQ(*values->string(keys::preferences::kAddress), "127.0.0.1");
        EXPECT_EQ(values->number<std::int64_t>(keys::preferences::kEthernetPort), port);
        for (const char* status : { keys::model::kIrisyneStatus, keys::model::kWayvernStatus, keys::model::kFramoraStatus })
            EXPECT_TRUE(values->number<std::int64_t>(status)) << status;
    }

    EXPECT_TRUE(tests::waitUntil(&assistantPortIsLive, kPatience)) << "the assistant runs";
    EXPECT_TRUE(tests::waitUntil(&serverListsTheDriver, kPatience)) << "the MIDI server loaded the installed driver";
    EXPECT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(kIdentityRequest); }, kPatience))
        << "the driver asks the surface who it is";

    // The next launch finds the installation whole and changes nothing.
    const std::string entryFile = platform::login::autostartFilePath(kAssistantID);
    // The entry's modification time and the count of dialog questions are taken before the second
    // run; both unchanged afterwards show that nothing was asked and the entry wasn't rewritten.
    const auto written = fs::last_write_time(entryFile);
    const std::size_t questions = dialogs->questions().size();
    runInstaller([](editor::QNLInstallWindow&) { ADD_FAILURE() << "no window"; });
    EXPECT_EQ(dialogs->questions().size(), questions) << "no window";
    EXPECT_EQ(fs::last_write_time(entryFile), written);
}

TEST_F(InstallerTest, CancelAtTheFirstScreenLeavesEverythingAndTheRunningAssistantAsTheyWere)
{
    ASSERT_NO_FATAL_FAILURE(startTheBundlesAssistant());
    runInstaller([](editor::QNLInstallWindow& window) { window.pressCancel(); });
    EXPECT_EQ(installer->installStage(), editor::QNLInstaller::Cancelled);
    EXPECT_FALSE(fs::exists(platform::paths::midiDriversFolder()));
    EXPECT_FALSE(fs::exists(platform::paths::autostartFolder()));
    EXPECT_TRUE(assistantPortIsLive()) << "the assistant keeps running";
    // No exit within 0.2 seconds counts as still running. This is a short wait for something that
    // should not happen, so it costs its full length on success.
    EXPECT_FALSE(assistant->waitForExit(0.2));
}

TEST_F(InstallerTest, SetupLaterRegistersBothAndLeavesTheEditorsDomainAsItWas)
{
    writeSurfaceAddress("127.0.0.1", 1);
    const std::string before = domainBytes();
    // Without stored content, the comparison at the end would hold between two empty texts and
    // prove nothing.
    ASSERT_FALSE(before.empty());
    ASSERT_NO_FATAL_FAILURE(startTheBundlesAssistant());
    // The second Continue leads to the setup page, where the cancel button reads "Setup Later".
    // Pressing it there skips the settings but still registers the login items, unlike Cancel on
    // the first screen.
    runInstaller([](editor::QNLInstallWindow& window) {
        window.pressContinue();
        window.pressContinue();
        EXPECT_EQ(window.cancelButton().title, "Setup Later");
        window.pressCancel();
    });
    // Has to come before the port check below: once the old assistant is gone, a live port can
    // only belong to a newly started one.
    EXPECT_TRUE(assistant->waitForExit(kPatience)) << "Continue quit the running assistant";
    EXPECT_TRUE(platform::login::isEnabled(kAssistantID));
    EXPECT_TRUE(platform::login::isEnabled(kServerID));
    EXPECT_EQ(domainBytes(), before);
    EXPECT_TRUE(tests::waitUntil(&assistantPortIsLive, kPatience)) << "the registered assistant runs";
}

TEST_F(InstallerTest, ClosingTheWindowAtFinishRegistersBothLoginItems)
{
    writeSurfaceAddress("127.0.0.1", 1);
    // One Continue brings up the Finish screen. Closing the window there counts as finishing, so
    // the stage is Done and not Cancelled.
    runInstaller([](editor::QNLInstallWindow& window) {
        window.pressContinue();
        window.requestClose();
    });
    EXPECT_EQ(installer->installStage(), editor::QNLInstaller::Done);
    EXPECT_TRUE(platform::login::isEnabled(kAssistantID));
    EXPECT_TRUE(platform::login::isEnabled(kServerID));
    EXPECT_TRUE(tests::waitUntil(&assistantPortIsLive, kPatience));
    EXPECT_TRUE(tests::waitUntil([] { return runningInSession("vyr7k-midiserver"); }, kPatience));
}

} // namespace
