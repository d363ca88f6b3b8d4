// The installer on a bundle laid out at test time, with its processes,
// signals and login items answered in the test, on the manual clock; the
// copies are real, into the test's own folders.
#include "editor/app/QNLInstallWindow.h"
#include "editor/app/QNLInstaller.h"
#include "editor/app/QNLController.h"
#include "editor/app/vyr7kEthernetSetupViewController.h"

#include "ipc/ArchiveKeys.h"

#include "platform/app/RecordingDialogs.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/FileOperations.h"
#include "platform/bundle/InstallLayout.h"
#include "platform/bundle/Paths.h"
#include "platform/clock/Clock.h"
#include "platform/ipc/MessagePort.h"
#include "platform/login/LoginItems.h"
#include "platform/plist/PlistIO.h"
#include "platform/prefs/Preferences.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace editor {
namespace {

namespace fs = std::filesystem;
using platform::InstallItem;
using platform::layoutItem;

// The full text of a run without trouble, compared character by character. Steps are separated by
// a line of underscores, and a step's details follow its name, indented by four spaces; here only
// the background application has one.
constexpr const char* kFreshInstallText = "installing midi driver"
                                          "\n________\ninstalling application support"
                                          "\n________\ninstalling background application"
                                          "\n    background application installed"
                                          "\n________\ninstalling uninstaller"
                                          "\n________\n*** Click Finish to continue ***";

// Writes the least that makes a bundle: an Info.plist with identifier and version and, when an
// executable is named, a small script with mode 0755 under Contents/Linux. The assertion at the
// end leaves this helper only, so a failure is recorded while the calling test goes on.
void writeInfo(const std::string& bundle, const std::string& identifier, const std::string& version,
               const std::string& executable = {})
{
    fs::create_directories(bundle + "/Contents/Linux");
    platform::PlistDictionary info;
    info.set("CFBundleIdentifier", platform::Plist::string(identifier));
    info.set("CFBundleVersion", platform::Plist::string(version));
    if (!executable.empty()) {
        info.set("CFBundleExecutable", platform::Plist::string(executable));
        std::ofstream(bundle + "/Contents/Linux/" + executable) << "#!/bin/sh\n";
        fs::permissions(bundle + "/Contents/Linux/" + executable, fs::perms(0755));
    }
    ASSERT_TRUE(platform::plist::writeFileAtomic(bundle + "/Contents/Info.plist", platform::Plist(info)));
}

std::string installedDriver() { return platform::installedPath(layoutItem(InstallItem::Driver)); }

// Drives the installer through its window. A test arranges the disk and the process table, sets a
// script for the modal run, and calls startInstall, which returns when that run is over. The
// installer's services write into the members below, which the test then compares.
class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto recording = std::make_unique<platform::app::RecordingDialogs>();
        // The plain pointer is taken before ownership moves to Dialogs, and it stays good only
        // while this object is the current one.
        dialogs = recording.get();
        platform::app::Dialogs::setCurrent(std::move(recording));
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The test's name is part of the path, so tests do not see each other's bundles.
        app = tests::TestEnvironment::root() + "/" + name + "/VYR-7100 Ethernet.app";
        writeInfo(app, "com.quarnell.vyr7100-ethernet", "1.0.0");
        // Version 1.0.0 is the mark that the tests with older and newer installed drivers are
        // measured against.
        writeInfo(bundled(InstallItem::Driver), "com.quarnell.VYR7kEtherMidiDriver", "1.0.0", "VYR7kEtherMidiDriver.so");
        fs::create_directories(bundled(InstallItem::Support));
        std::ofstream(bundled(InstallItem::Support) + "/readme") << "support";
        writeInfo(bundled(InstallItem::Assistant), "com.quarnell.VYR7kBackground", "1.0.0", "VYR7kBackground");
        writeInfo(bundled(InstallItem::MidiServer), "com.quarnell.vyr7k-midiserver", "1.0.0", "vyr7k-midiserver");
        writeInfo(bundled(InstallItem::Uninstaller), "com.quarnell.vyr7100-uninstaller", "1.0.0", "vyr7100-uninstaller");
        names = { "vyr7kEthernet", std::string(layoutItem(InstallItem::Driver).name),
                  std::string(layoutItem(InstallItem::Assistant).name),
                  std::string(layoutItem(InstallItem::Assistant).loginItem),
                  std::string(layoutItem(InstallItem::Uninstaller).name) };
    }

    std::string bundled(InstallItem item) const { return platform::bundledPath(app, layoutItem(item)); }

    std::unique_ptr<QNLInstaller> makeInstaller(platform::files::FileCopier* copier = nullptr)
    {
        QNLInstallerServices services;
        services.mainBundle = platform::Bundle::open(app);
        // Gives out a copy of the list as it stands at each call, so the installer sees a process
        // disappear once a signal has removed it.
        services.processes = [this] { return processes; };
        // SIGKILL takes the process out of the table in any case, other signals only when
        // quitsWhenAsked is set. The time is noted as well, so a test can measure the gap between
        // two signals.
        services.signalProcess = [this](pid_t pid, int signal) {
            signals.push_back({ pid, signal, platform::absoluteTime() });
            if (signal == SIGKILL || quitsWhenAsked)
                std::erase_if(processes, [pid](const auto& p) { return p.pid == pid; });
        };
        // Notes the request before answering, so refused registrations are listed too. Just the
        // file name is kept, which spares the tests the full path.
        services.enableLoginItem = [this](const std::string& path) {
            registered.push_back(fs::path(path).filename().string());
            return loginItemsWork;
        };
        services.copier = copier;
        return std::make_unique<QNLInstaller>(&parent, services);
    }

    // The assistant of the editor's bundle, as the process table shows it.
    void assistantRuns(pid_t pid = 4242)
    {
        // The short name has exactly 15 characters, the most that the kernel shows, so it appears
        // here uncut.
        processes.push_back({ pid, "VYR7kBackground", bundled(InstallItem::Assistant) + "/Contents/Linux/VYR7kBackground",
                              "" });
    }

    // Everything in place: driver, support folder, the assistant running and
    // the MIDI server's login item.
    void installEverything()
    {
        fs::create_directories(platform::paths::midiDriversFolder());
        // replaceItem returns an error or nothing, so a false result is the success.
        ASSERT_FALSE(platform::files::replaceItem(bundled(InstallItem::Driver), installedDriver()));
        fs::create_directories(platform::paths::applicationSupport());
        fs::create_directories(platform::paths::autostartFolder());
        // A bare header is enough: the installation counts as whole once this file is in place.
        std::ofstream(platform::login::autostartFilePath("com.quarnell.vyr7k-midiserver")) << "[Desktop Entry]\n";
        assistantRuns();
    }

    // Presses the window's buttons in turn while it runs modally.
    void whileTheWindowRuns(std::function<void(QNLInstallWindow&)> script)
    {
        // The script is stored and runs later, inside startInstall, so it is captured by value and
        // must be set beforehand. If no window opens it does not run at all, which is why the
        // tests check results after the call as well. An assertion that fails in the lambda ends
        // the script, not the test.
        dialogs->duringModal([this, script](const void*) {
            ASSERT_NE(installer->installerWindow(), nullptr);
            script(*installer->installerWindow());
        });
    }

    // The first member, so manual time is in force before the others are built and until they are
    // gone.
    platform::ScopedManualClock clock;
    platform::app::RecordingDialogs* dialogs = nullptr;
    // The installer is given this window's address, so the window is declared first and outlives
    // it.
    QNLWindow parent { "MainMenu" };
    std::string app;
    QNLInstallerNames names;
    std::unique_ptr<QNLInstaller> installer;
    std::vector<platform::process::ProcessInfo> processes;
    struct Signal {
        pid_t pid;
        int signal;
        double at;
    };
    std::vector<Signal> signals;
    // When false, SIGTERM is recorded but the process stays in the table, as with an assistant
    // that hangs.
    bool quitsWhenAsked = true;
    std::vector<std::string> registered;
    // The answer given to each login item request.
    bool loginItemsWork = true;
};

TEST_F(InstallerTest, AWholeInstallationShowsNoWindow)
{
    installEverything();
    installer = makeInstaller();
    // The second argument asks for the color plugin step and the third for the setup page. Even
    // with the setup page wanted, a whole installation opens nothing.
    installer->startInstall(names, false, true);
    EXPECT_TRUE(dialogs->questions().empty()) << "no window";
    EXPECT_EQ(installer->installerWindow(), nullptr);
    EXPECT_TRUE(registered.empty()) << "the login items are left alone";
    EXPECT_TRUE(signals.empty());
}

TEST_F(InstallerTest, EachMissingPartMakesTheInstallationIncomplete)
{
    // Each row spoils one thing in an installation that was whole just before. The short name in
    // one row has 14 characters instead of 15, so a mere prefix must not pass for the assistant.
    struct Case {
        const char* what;
        std::function<void()> breakIt;
    } cases[] = {
        { "no driver", [] { fs::remove_all(installedDriver()); } },
        { "an older driver", [] { writeInfo(installedDriver(), "com.quarnell.VYR7kEtherMidiDriver", "0.9b10"); } },
        { "no support folder", [] { fs::remove_all(platform::paths::applicationSupport()); } },
        { "no assistant running", [this] { processes.clear(); } },
        { "an assistant under another short name", [this] { processes[0].shortName = "VYR7kBackgroun"; } },
        { "no MIDI server login item", [] { fs::remove(platform::login::autostartFilePath("com.quarnell.vyr7k-midiserver")); } },
        { "no driver in the editor's bundle", [this] { fs::remove_all(bundled(InstallItem::Driver)); } },
    };
    for (const Case& c : cases) {
        // installEverything adds an assistant each time, so the list is emptied first; a leftover
        // one would hide its absence.
        processes.clear();
        installEverything();
        installer = makeInstaller();
        // Hands the names to the installer that validInstallation compares with. As everything is
        // in place, this opens no window and returns at once.
        installer->startInstall(names, false, true);
        ASSERT_TRUE(installer->validInstallation()) << "whole before: " << c.what;
        c.breakIt();
        // The same installer is asked again after the damage, so the answer has to come from the
        // present state of disk and processes, not from the earlier check.
        EXPECT_FALSE(installer->validInstallation()) << c.what;
        // Puts back the bundle's driver that the last row removes. installEverything copies from
        // it, both in the next round and after the loop.
        writeInfo(bundled(InstallItem::Driver), "com.quarnell.VYR7kEtherMidiDriver", "1.0.0", "VYR7kEtherMidiDriver.so");
    }

    processes.clear();
    installEverything();
    // Installed 1.0.1 against bundled 1.0.0: a version that differs upwards does not call for an
    // installation.
    writeInfo(installedDriver(), "com.quarnell.VYR7kEtherMidiDriver", "1.0.1");
    EXPECT_TRUE(installer->validInstallation()) << "a newer installed driver is current";
}

TEST_F(InstallerTest, AShortNameIsComparedByItsFirstFifteenCharacters)
{
    // Cut to 15 characters this becomes "VYR7kBackground", which is the short name in the process
    // table below.
    names.backgroundAppName = "VYR7kBackgroundAssistant.app";
    processes.push_back({ 7, "VYR7kBackground", "", "" });
    installer = makeInstaller();
    // The installation is not whole, so startInstall will run the window modally; the answer given
    // in advance ends that run.
    dialogs->answerModal(1);
    installer->startInstall(names, false, true);
    EXPECT_TRUE(installer->testBackgroundApp());
    // Only the expected name is cut, not the one in the process table, so the full 24 characters
    // no longer match.
    processes[0].shortName = "VYR7kBackgroundAssistant";
    EXPECT_FALSE(installer->testBackgroundApp()) << "the kernel never shows more than 15 characters";
}

TEST_F(InstallerTest, ContinueInstallsStepByStepAndFinishRegistersTheAssistantThenTheMidiServer)
{
    assistantRuns();
    installer = makeInstaller();
    whileTheWindowRuns([&](QNLInstallWindow& window) {
        EXPECT_EQ(window.cancelButton().title, "Cancel");
        EXPECT_TRUE(window.continueButton().visible);
        // The steps have run by the time this returns: the text, the buttons and the stage can be
        // checked on the next lines without any waiting.
        window.pressContinue();
        EXPECT_EQ(window.messageText(), kFreshInstallText);
        EXPECT_FALSE(window.cancelButton().visible);
        EXPECT_EQ(window.continueButton().title, "Finish");
        EXPECT_TRUE(window.continueButton().visible);
        EXPECT_EQ(installer->installStage(), QNLInstaller::Installed);
        EXPECT_TRUE(registered.empty()) << "nothing is registered before the run ends";
        // The button now says Finish. Without a setup page this press ends the modal run, and the
        // registration follows.
        window.pressContinue();
    });
    installer->startInstall(names, false, false);

    EXPECT_EQ(installer->installStage(), QNLInstaller::Done);
    // The window is hidden, not destroyed, so its text can still be read after the run.
    EXPECT_FALSE(installer->installerWindow()->isVisible());
    ASSERT_EQ(signals.size(), 1u) << "the running assistant was asked to quit";
    EXPECT_EQ(signals[0].signal, SIGTERM);
    // The order counts: the assistant comes before the MIDI server.
    EXPECT_EQ(registered, (std::vector<std::string> { "VYR7kBackground.app", "vyr7k-midiserver.app" }));
    EXPECT_EQ(tests::readTextFile(installedDriver() + "/Contents/Info.plist"),
              tests::readTextFile(bundled(InstallItem::Driver) + "/Contents/Info.plist"));
    EXPECT_EQ(tests::readTextFile(platform::paths::applicationSupport() + "/readme"), "support");
    const std::string uninstaller = platform::installedPath(layoutItem(InstallItem::Uninstaller));
    EXPECT_TRUE(fs::exists(uninstaller + "/Contents/Linux/vyr7100-uninstaller"));
    // The launcher must point to the installed copy of the uninstaller, not to the one in the
    // editor's bundle. The path stands in double quotes, which keep a path with spaces in one
    // piece.
    const std::string launcher = tests::readTextFile(platform::uninstallerLauncherPath());
    EXPECT_NE(launcher.find("Exec=\"" + uninstaller + "/Contents/Linux/vyr7100-uninstaller\""), std::string::npos)
        << launcher;
    EXPECT_TRUE(dialogs->alerts().empty());
}

TEST_F(InstallerTest, SetupLaterAndClosingAtTheEndRegisterCancelAndClosingAtTheStartDoNot)
{
    // The expected stage also selects the other checks: Cancelled means no signals, no login items
    // and nothing on disk, while Done means two registrations, whichever way the window was left.
    struct Case {
        const char* what;
        bool needsSetup;
        std::function<void(QNLInstallWindow&)> script;
        std::uint64_t stage;
    } cases[] = {
        { "Cancel at the first screen", true, [](QNLInstallWindow& w) { w.pressCancel(); }, QNLInstaller::Cancelled },
        { "closing at the first screen", true, [](QNLInstallWindow& w) { w.requestClose(); }, QNLInstaller::Cancelled },
        { "closing at Finish", true,
          [](QNLInstallWindow& w) {
              // After this press the parts are installed, so closing the window now counts as
              // finishing and not as cancelling.
              w.pressContinue();
              w.requestClose();
          },
          QNLInstaller::Done },
        { "Setup Later", true,
          [](QNLInstallWindow& w) {
              // With the setup page wanted, the second press, on Finish, leads to that page
              // instead of ending the run.
              w.pressContinue();
              w.pressContinue();
              EXPECT_EQ(w.cancelButton().title, "Setup Later");
              EXPECT_TRUE(w.cancelButton().visible);
              EXPECT_EQ(w.continueButton().title, "Apply");
              w.pressCancel();
          },
          QNLInstaller::Done },
        { "closing at the setup page", true,
          [](QNLInstallWindow& w) {
              w.pressContinue();
              w.pressContinue();
              w.requestClose();
          },
          QNLInstaller::Done },
    };
    for (const Case& c : cases) {
        // Starts each row from an empty home. The cancelled rows need this, as they check that the
        // folder does not exist afterwards.
        fs::remove_all(platform::paths::dataHome());
        processes.clear();
        assistantRuns();
        signals.clear();
        registered.clear();
        installer = makeInstaller();
        quitsWhenAsked = true;
        whileTheWindowRuns(c.script);
        installer->startInstall(names, false, c.needsSetup);
        EXPECT_EQ(installer->installStage(), c.stage) << c.what;
        if (c.stage == QNLInstaller::Cancelled) {
            EXPECT_TRUE(registered.empty()) << c.what;
            EXPECT_TRUE(signals.empty()) << c.what << ": the assistant keeps running";
            EXPECT_FALSE(fs::exists(platform::paths::dataHome())) << c.what << ": nothing is written";
        } else {
            EXPECT_EQ(registered.size(), 2u) << c.what;
        }
    }
}

// Types an address and a port into the setup page.
void enterSurface(QNLInstallWindow& window, const std::array<const char*, 4>& address, const char* port)
{
    // The cast gives null both when no page is shown and when it is another kind of page. The
    // assertion leaves only this helper, so the script that called it carries on.
    auto* page = dynamic_cast<vyr7kEthernetSetupViewController*>(window.setupPage());
    ASSERT_NE(page, nullptr) << "the console's setup page is shown";
    for (int part = 0; part < 4; ++part)
        page->ipField(part).typeText(address[std::size_t(part)]);
    page->portField().typeText(port);
}

TEST_F(InstallerTest, ApplyWritesTheSetupPagesFieldsOnlyWhenValidAndStaysOtherwise)
{
    installer = makeInstaller();
    whileTheWindowRuns([&](QNLInstallWindow& w) {
        w.pressContinue();
        // The setup page is absent while the messages are shown and turns up only after the next
        // press.
        EXPECT_EQ(w.setupPage(), nullptr) << "the message until Finish";
        w.pressContinue();
        ASSERT_EQ(w.setupPage(), installer->setupViewController());
        // One row has a good address with a port that is too high, the other a good port with a
        // last part of 256. The page is stricter than the reset record, which does accept port
        // 65535.
        struct Case {
            std::array<const char*, 4> address;
            const char* port;
        } refused[] = {
            { { "127", "0", "0", "1" }, "65535" },
            { { "127", "0", "0", "256" }, "5000" },
        };
        for (const Case& c : refused) {
            enterSurface(w, c.address, c.port);
            // Counted before the press, so the check asks for exactly one beep per refusal.
            const int beeps = dialogs->beeps();
            w.pressContinue();
            EXPECT_EQ(dialogs->beeps(), beeps + 1) << c.port;
            EXPECT_EQ(installer->installStage(), QNLInstaller::SetupShown) << c.port << ": the page stays";
            // The preferences file is looked for on disk, so a value stored there before the check
            // of the fields would be noticed.
            EXPECT_FALSE(fs::exists(platform::Preferences::pathForDomain("com.quarnell.vyr7100-ethernet")))
                << c.port << ": nothing is written";
        }
        EXPECT_TRUE(registered.empty());
        // The window is still the same one: after two refusals the page can be corrected and
        // applied without starting over.
        enterSurface(w, { "127", "0", "0", "1" }, "5000");
        w.pressContinue();
    });
    installer->startInstall(names, false, true);
    EXPECT_EQ(installer->installStage(), QNLInstaller::Done);
    EXPECT_EQ(registered.size(), 2u);
    // Reads the domain afresh from its file, so the values checked are those that were written.
    // The four fields are joined with dots into one address.
    auto domain = platform::Preferences::readDomain("com.quarnell.vyr7100-ethernet");
    EXPECT_EQ(*domain.string(archive_keys::preferences::kAddress), "127.0.0.1");
    EXPECT_EQ(domain.number<std::int64_t>(archive_keys::preferences::kEthernetPort), 5000);
}

TEST_F(InstallerTest, AFailedCopyKeepsTheOlderDriverAndAddsADetailLineAndTheOtherStepsRun)
{
    fs::create_directories(platform::paths::midiDriversFolder());
    // An installed 0.9 against the bundled 1.0.0 makes the installer replace the driver, which is
    // the copy that is about to fail.
    writeInfo(installedDriver(), "com.quarnell.VYR7kEtherMidiDriver", "0.9", "VYR7kEtherMidiDriver.so");
    // Fails on the second file copied out of a .plugin folder, so the driver's copy breaks off
    // halfway, after one file has gone through. The count moves only for such files; copies for
    // the other steps go straight to the real copier.
    struct FailingCopier final : platform::files::FileCopier {
        std::optional<platform::Error> copyFile(const std::string& from, const std::string& to) override
        {
            if (from.find(".plugin/") != std::string::npos && ++copies == 2)
                return platform::Error { "no space left on the device" };
            return FileCopier::copyFile(from, to);
        }
        int copies = 0;
    } copier;
    installer = makeInstaller(&copier);
    whileTheWindowRuns([](QNLInstallWindow& w) {
        w.pressContinue();
        // The reason appears as an indented line under the driver's step, before the separator,
        // and the remaining steps still lead to the Finish line.
        EXPECT_TRUE(w.messageText().starts_with("installing midi driver\n    no space left on the device\n________\n"))
            << w.messageText();
        EXPECT_TRUE(w.messageText().ends_with("*** Click Finish to continue ***"));
        w.pressContinue();
    });
    installer->startInstall(names, false, false);
    auto info = platform::plist::readFile(installedDriver() + "/Contents/Info.plist");
    ASSERT_TRUE(info && info->asDictionary());
    // The old version is still readable, so the driver in place must not be removed before its
    // successor has been copied completely.
    EXPECT_EQ(*info->asDictionary()->string("CFBundleVersion"), "0.9") << "the older driver is intact";
    EXPECT_TRUE(fs::exists(platform::paths::applicationSupport() + "/readme")) << "the next steps ran";
    // A copy in progress would show up as an entry whose name begins with a dot, and none may
    // remain after the failure.
    for (const auto& e : fs::directory_iterator(platform::paths::midiDriversFolder()))
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << "no half copy is left: " << e.path();
}

TEST_F(InstallerTest, MissingHelpersAddDetailLines)
{
    // Both helpers are taken out of the editor's bundle after SetUp has laid them out, and before
    // the installer is made.
    fs::remove_all(bundled(InstallItem::Uninstaller));
    fs::remove_all(bundled(InstallItem::MidiServer));
    installer = makeInstaller();
    whileTheWindowRuns([](QNLInstallWindow& w) {
        w.pressContinue();
        const std::string& text = w.messageText();
        // The missing MIDI server is reported under the background application's step, as it has
        // no step of its own.
        EXPECT_NE(text.find("installing background application\n    \"vyr7k-midiserver.app\" is missing"),
                  std::string::npos) << text;
        EXPECT_NE(text.find("installing uninstaller\n    Cannot find"), std::string::npos) << text;
        w.pressContinue();
    });
    // Asks for the color plugin step as well; it too has to leave a detail line under its name.
    installer->startInstall(names, true, false);
    EXPECT_NE(installer->installerWindow()->messageText().find("installing color plugin\n    "), std::string::npos);
    EXPECT_FALSE(fs::exists(platform::uninstallerLauncherPath()));
    // One missing helper does not hold back the other: the assistant is registered, and the
    // server's absence is told in a single alert afterwards.
    EXPECT_EQ(registered, (std::vector<std::string> { "VYR7kBackground.app" }));
    ASSERT_EQ(dialogs->alerts().size(), 1u);
    EXPECT_EQ(dialogs->alerts()[0].message, "Background Application Not Registered");
    EXPECT_NE(dialogs->alerts()[0].informativeText.find("vyr7k-midiserver.app: "), std::string::npos);
}

TEST_F(InstallerTest, ARefusedLoginItemIsReportedAfterTheRun)
{
    // The requests are still made and recorded, but each is answered with a refusal.
    loginItemsWork = false;
    installer = makeInstaller();
    whileTheWindowRuns([](QNLInstallWindow& w) {
        w.pressContinue();
        w.pressContinue();
    });
    installer->startInstall(names, false, false);
    // The recorded line joins the kind of dialog, its title and its buttons.
    EXPECT_EQ(dialogs->questions().back(), "alert Background Application Not Registered [OK]");
    // One line per refused helper, in the order of registration, so the first refusal does not
    // stop the second attempt.
    const std::string& reasons = dialogs->alerts().back().informativeText;
    EXPECT_TRUE(reasons.starts_with("VYR7kBackground.app: ")) << reasons;
    EXPECT_NE(reasons.find("\nvyr7k-midiserver.app: "), std::string::npos) << reasons;
}

TEST_F(InstallerTest, AnAssistantThatDoesNotQuitIsKilledAfterTwoSeconds)
{
    // The assistant's port stays open until it is killed.
    auto port = platform::LocalMessagePort::create("VYR7kBackground", platform::RunLoop::current(),
                                                   platform::RunLoopMode::Default, {});
    ASSERT_TRUE(port.ok());
    assistantRuns(51);
    // A second process that must be left alone: both signals below have to go to 51.
    processes.push_back({ 52, "bash", "/bin/bash", "" }); // not the assistant
    // SIGTERM now leaves the process in the table, so the installer has to go on to SIGKILL.
    quitsWhenAsked = false;
    installer = makeInstaller();
    const double start = platform::absoluteTime();
    // The first run is cancelled, to show that the assistant is not touched until Continue is
    // pressed. The same installer is then started a second time with a new script.
    whileTheWindowRuns([](QNLInstallWindow& w) { w.pressCancel(); });
    installer->startInstall(names, false, false);
    EXPECT_TRUE(signals.empty()) << "nothing before Continue";

    whileTheWindowRuns([](QNLInstallWindow& w) {
        w.pressContinue();
        w.pressContinue();
    });
    installer->startInstall(names, false, false);
    ASSERT_EQ(signals.size(), 2u);
    EXPECT_EQ(signals[0].pid, 51);
    EXPECT_EQ(signals[0].signal, SIGTERM);
    EXPECT_EQ(signals[1].pid, 51);
    EXPECT_EQ(signals[1].signal, SIGKILL);
    // The times come from the manual clock. The small allowance takes up rounding in the
    // floating-point difference.
    EXPECT_GE(signals[1].at - signals[0].at, 2.0 - 1e-9);
    // Measured from before the cancelled run, so that run and the wait together stay under three
    // seconds.
    EXPECT_LT(signals[1].at - start, 3.0);
}

TEST_F(InstallerTest, AHomeThatCannotTakeAnInstallationGetsNothingWritten)
{
    // One home is the root folder and the other is not an absolute path.
    for (const char* home : { "/", "relative-home" }) {
        // Set before the installer is made and put back at the end of each round.
        tests::ScopedEnv env("HOME", home);
        installer = makeInstaller();
        whileTheWindowRuns([](QNLInstallWindow& w) {
            EXPECT_FALSE(w.continueButton().visible);
            // The button is hidden, yet it is pressed all the same: the press must have no effect,
            // and the cancel after it ends the run.
            w.pressContinue();
            w.pressCancel();
        });
        installer->startInstall(names, false, false);
        EXPECT_EQ(installer->installStage(), QNLInstaller::Cancelled) << home;
        EXPECT_NE(installer->installerWindow()->messageText().find("Nothing has been installed."), std::string::npos);
        // Checked while HOME still has the odd value, so the path looked at is the one an
        // installation would have used.
        EXPECT_FALSE(fs::exists(platform::paths::dataHome() + "/vyr7k")) << home;
        EXPECT_TRUE(registered.empty()) << home;
    }
}

} // namespace
} // namespace editor
