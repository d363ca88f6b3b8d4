// The uninstaller's window on Qt's offscreen platform, on installations
// made by the editor's real installer from the build tree's editor bundle
// (its login items really start the assistant and the MIDI server) or by
// hand. Pictures of the window go to the build tree's screenshots/.
#include "uninstaller/UninstallerWindow.h"

#include "editor/app/QNLInstallWindow.h"
#include "editor/app/QNLInstaller.h"
#include "editor/app/VYR7100Controller.h"
#include "ipc/MessagePortProtocol.h"
#include "platform/app/RecordingDialogs.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/InstallLayout.h"
#include "platform/bundle/Paths.h"
#include "platform/ipc/MessagePort.h"
#include "platform/login/LoginItems.h"
#include "tests/support/DriverRig.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;
using platform::InstallItem;
using platform::layoutItem;
using tests::ChildProcess;
using tests::kPatience;
using uninstaller::Uninstaller;
using uninstaller::UninstallerWindow;

bool assistantPortIsLive() { return platform::RemoteMessagePort::open(QNL_VYR7kServerCFMessagePortName).ok(); }

// `vyr7k-midi list` as a host application runs it: its exit status and
// whether it lists the console's driver.
std::pair<int, bool> listMidiDevices()
{
    ChildProcess list({ tests::bin("vyr7k-midi"), "list" });
    const int status = list.waitForExit(kPatience).value_or(-1);
    (void)list.waitForLine([](const std::string&) { return false; }, 0.5);
    const bool listed = std::any_of(list.lines().begin(), list.lines().end(), [](const std::string& l) {
        return l.starts_with("device ") && l.find("name=\"VYR7k Ethernet\"") != std::string::npos;
    });
    return { status, listed };
}

// Every file and link below `root` (relative paths), leaving out the
// runtime folder and folders themselves.
std::set<std::string> fileTree(const std::string& root)
{
    std::set<std::string> tree;
    const fs::path runtime = fs::path(std::getenv("XDG_RUNTIME_DIR"));
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == runtime) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_directory() || it->is_symlink())
            tree.insert(fs::relative(it->path(), root).string());
    }
    return tree;
}

std::string relativeToRoot(const std::string& path) { return fs::relative(path, tests::TestEnvironment::root()).string(); }

void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

std::string messageOf(const UninstallerWindow& window) { return window.messageField()->text().toStdString(); }

void writeFile(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
}

class UninstallerWindowTest : public tests::DriverRig {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DriverRig::SetUp());
        (void)tests::qtApplication();
        writeSurfaceAddress("127.0.0.1", 1);
    }

    void TearDown() override
    {
        EXPECT_TRUE(platform::login::setEnabled(uninstaller::kBackgroundAppID, false));
        EXPECT_TRUE(platform::login::setEnabled(uninstaller::kMidiServerID, false));
        const auto leftOver = [this] {
            auto processes = tests::sessionProcesses();
            std::erase_if(processes, [this](const auto& p) { return app.empty() || !p.executable.starts_with(app); });
            return processes;
        };
        EXPECT_TRUE(tests::waitUntil([&] { return leftOver().empty(); }, kPatience)) << "no program of the bundle runs";
        for (const auto& p : leftOver())
            kill(p.pid, SIGKILL);
    }

    // Installs from a copy of the build tree's editor bundle as a user
    // does: Continue, Continue at Finish, Setup Later.
    void install()
    {
        app = tests::TestEnvironment::root() + "/apps/VYR-7100 Ethernet.app";
        ASSERT_EQ(tests::copyEditorBundle(app), "") << "the built editor bundle";
        before = fileTree(tests::TestEnvironment::root());

        auto recording = std::make_unique<platform::app::RecordingDialogs>();
        recording->duringModal([this](const void*) {
            editor::QNLInstallWindow& window = *installer->installerWindow();
            window.pressContinue();
            window.pressContinue();
            window.pressCancel();
        });
        platform::app::Dialogs::setCurrent(std::move(recording));
        editor::QNLInstallerServices services;
        services.mainBundle = platform::Bundle::open(app);
        services.processes = &tests::sessionProcesses;
        installer = std::make_unique<editor::QNLInstaller>(nullptr, services);
        editor::QNLInstallerNames names;
        editor::VYR7100Controller console;
        console.controllerNames(names);
        installer->startInstall(names, console.installPlugin(), console.needsSetup());
    }

    // A picture of the window, named `name`.png.
    static void takePicture(QWidget& window, const QString& name)
    {
        QString folder = qEnvironmentVariable("VYR7K_SCREENSHOT_DIR");
        if (folder.isEmpty())
            folder = qEnvironmentVariable("VYR7K_BUILD_DIR", QDir::tempPath()) + "/screenshots";
        QDir().mkpath(folder);
        EXPECT_TRUE(window.grab().save(folder + "/" + name + ".png"));
    }

    std::string app;
    std::set<std::string> before;
    std::unique_ptr<editor::QNLInstaller> installer;
};

TEST_F(UninstallerWindowTest, UninstallsWhatTheInstallerLaidAndStopsItsPrograms)
{
    ASSERT_NO_FATAL_FAILURE(install());
    ASSERT_TRUE(tests::waitUntil(&assistantPortIsLive, kPatience)) << "the installed assistant runs";
    ASSERT_TRUE(tests::waitUntil([] { return listMidiDevices().second; }, kPatience)) << "the server lists the driver";
    const std::string uninstallerBundle = platform::installedPath(layoutItem(InstallItem::Uninstaller));
    ASSERT_TRUE(fs::exists(uninstallerBundle + "/Contents/Linux/vyr7100-uninstaller"));

    const Uninstaller core;
    UninstallerWindow window(core);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "VYR-7100 Ethernet Uninstaller");
    EXPECT_EQ(messageOf(window), uninstaller::questionMessage(window.isRunningAsAdmin()));
    EXPECT_EQ(window.uninstallAppContainer()->isVisible(), window.isRunningAsAdmin());
    EXPECT_FALSE(window.uninstallAppFolderCheck()->isChecked());
    EXPECT_EQ(window.uninstallButton()->text(), "Uninstall");
    EXPECT_EQ(window.cancelButton()->text(), "Cancel");
    takePicture(window, "uninstallerQuestion");

    click(window.uninstallButton());
    EXPECT_EQ(window.uninstallStage(), 1u);
    EXPECT_EQ(window.uninstallButton()->text(), "Quit");
    EXPECT_FALSE(window.cancelButton()->isVisible());
    EXPECT_FALSE(window.uninstallAppContainer()->isVisible());
    const std::string report = messageOf(window);
    QLabel* field = window.messageField();
    EXPECT_GE(field->height(), field->heightForWidth(field->width())) << "the window grows to show the whole report";
    const std::string items[] = { platform::login::autostartFilePath(uninstaller::kBackgroundAppID),
                                  platform::login::autostartFilePath(uninstaller::kMidiServerID),
                                  platform::installedPath(layoutItem(InstallItem::Driver)),
                                  platform::paths::applicationSupport() };
    EXPECT_TRUE(report.starts_with("Finished!\n\n")) << report;
    for (const std::string& item : items) {
        EXPECT_NE(report.find("Removed \"" + item + "\"\n"), std::string::npos) << report;
        EXPECT_FALSE(fs::exists(fs::symlink_status(item))) << item;
    }
    EXPECT_TRUE(tests::waitUntil([] { return !assistantPortIsLive(); }, kPatience)) << "the assistant has exited";
    EXPECT_TRUE(tests::waitUntil([] { return listMidiDevices().first != 0; }, kPatience)) << "the server has exited";
    takePicture(window, "uninstallerFinished");

    std::set<std::string> expected = before;
    expected.insert(relativeToRoot(uninstallerBundle + "/Contents/Linux/vyr7100-uninstaller"));
    expected.insert(relativeToRoot(platform::uninstallerLauncherPath()));
    std::set<std::string> after = fileTree(tests::TestEnvironment::root());
    // The uninstaller's whole bundle is the one addition besides its launcher.
    std::erase_if(after, [&](const std::string& p) {
        return p.starts_with(relativeToRoot(uninstallerBundle) + "/") && !expected.contains(p);
    });
    EXPECT_EQ(after, expected);

    QSignalSpy terminated(&window, &UninstallerWindow::terminateRequested);
    click(window.uninstallButton());
    ASSERT_EQ(terminated.count(), 1);
    EXPECT_EQ(terminated.at(0).at(0).toInt(), 0);

    // A second run finds nothing and still finishes well.
    UninstallerWindow again(core);
    click(again.uninstallButton());
    for (const std::string& item : items)
        EXPECT_NE(messageOf(again).find("Not present: \"" + item + "\"\n"), std::string::npos) << messageOf(again);
    EXPECT_EQ(again.exitStatus(), 0);
}

TEST_F(UninstallerWindowTest, WithTheBoxOnTheApplicationFolderGoesButTheRunningUninstaller)
{
    const std::string folder = platform::installedPath(layoutItem(InstallItem::ApplicationFolder));
    const std::string own = folder + "/VYR-7100 Ethernet uninstaller.app";
    writeFile(own + "/Contents/Linux/vyr7100-uninstaller");
    writeFile(folder + "/VYR-7100 Ethernet.app/Contents/Info.plist");
    writeFile(platform::paths::dataHome() + "/unrelated.txt");
    const Uninstaller core(own);
    UninstallerWindow window(core);
    window.show();
    if (!window.isRunningAsAdmin())
        GTEST_SKIP() << "the check box shows only to a user who may write into " << platform::paths::applicationsFolder();
    EXPECT_EQ(window.uninstallAppFolderCheck()->text(), "Remove VYR-7100 Ethernet Software Folder?");
    QTest::mouseClick(window.uninstallAppFolderCheck(), Qt::LeftButton);
    ASSERT_TRUE(window.uninstallAppFolderCheck()->isChecked());
    click(window.uninstallButton());
    EXPECT_FALSE(fs::exists(folder + "/VYR-7100 Ethernet.app"));
    EXPECT_TRUE(fs::exists(own + "/Contents/Linux/vyr7100-uninstaller"));
    EXPECT_TRUE(fs::exists(platform::paths::dataHome() + "/unrelated.txt"));
    EXPECT_NE(messageOf(window).find("Removed \"" + folder + "\", kept \"" + own + "\""), std::string::npos);
    EXPECT_TRUE(messageOf(window).ends_with("please don't delete this uninstaller until the VYR-7100 Ethernet software "
                                            "has been uninstalled from all accounts."));
}

TEST_F(UninstallerWindowTest, AHomeAtTheRootFolderIsRefused)
{
    writeFile(platform::paths::applicationSupport() + "/kept.txt");
    tests::ScopedEnv home("HOME", "/");
    const Uninstaller core;
    UninstallerWindow window(core);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(messageOf(window).starts_with("Cannot uninstall VYR-7100 Ethernet Software components.")) << messageOf(window);
    EXPECT_FALSE(window.uninstallButton()->isEnabled());
    EXPECT_FALSE(window.uninstallAppContainer()->isVisible());
    takePicture(window, "uninstallerRefusal");
    click(window.uninstallButton());
    EXPECT_EQ(window.uninstallStage(), 0u);
    EXPECT_TRUE(fs::exists(platform::paths::applicationSupport() + "/kept.txt"));
}

} // namespace
