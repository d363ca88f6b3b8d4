// QNLInstaller: puts the deliverables that the editor's bundle carries in
// place, once per launch, when the main window first becomes key.
//
// startInstall() checks the installation (validInstallation) and returns at
// once when it is whole. Otherwise it runs its window (QNLInstallWindow)
// modally through the dialogs: Continue quits a running background
// assistant and runs the steps 2 to 7 (driver, support folder, colour
// plug-in, assistant, uninstaller, "Finish"); Finish ends the run, or shows
// the setup page first when the controller asks for one (Apply, Setup
// Later). A run that ends with 9 registers the assistant, then the MIDI
// server, as login items, and waits for the assistant's port; Cancel (1)
// leaves everything as it was. The window's texts are the constants at the
// top of QNLInstaller.cpp.
//
// Where things go comes from the install layout (platform/bundle/
// InstallLayout.h); nothing is written when the home folder is not usable
// (paths::unusableHomeReason), and the window says why. A copy replaces the
// installed item only when it is complete.
//
// Main thread only. The modal run serves the modal run-loop mode, so the
// editor's port and its retry timer wait meanwhile; the waits for the
// assistant's port run in the private mode.
#pragma once

#include "editor/app/QNLRecordingInstaller.h"

#include "platform/process/ProcessList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Bundle;
enum class InstallItem;
} // namespace platform

namespace platform::files {
class FileCopier;
}

namespace editor {

class QNLInstallWindow;
class QNLSetupViewController;

// The installer's outside collaborators; an empty member takes the real one.
struct QNLInstallerServices {
    // The editor's bundle, which carries what is installed.
    platform::Bundle* mainBundle = nullptr;
    // The processes of the calling user (platform::process::ownProcesses).
    std::function<std::vector<platform::process::ProcessInfo>()> processes;
    // kill(2).
    std::function<void(pid_t pid, int signal)> signalProcess;
    // platform::login::enableBundleAt.
    std::function<bool(const std::string& bundlePath)> enableLoginItem;
    // How the copies are made (FileCopier::standard()).
    platform::files::FileCopier* copier = nullptr;
    // Makes the view of each run's window before it is shown; the view
    // lives as long as the handle and is dropped before its window. Empty:
    // the window has no view (the dialogs then run it as they can).
    std::function<std::shared_ptr<void>(QNLInstallWindow& window)> makeWindowView;
};

class QNLInstaller final : public QNLInstallerEntry {
public:
    // The stages of the run.
    enum Stage : std::uint64_t {
        Waiting = 0,        // the window is up, nothing done
        Cancelled = 1,
        InstallDriver = 2,
        InstallSupport = 3,
        InstallColorPlugin = 4,
        InstallBackground = 5,
        InstallUninstaller = 6,
        Installed = 7,      // "Finish" shown
        SetupShown = 8,     // "Apply" and "Setup Later"
        Done = 9,           // register the login items
    };

    QNLInstaller(QNLWindow* parentWindow, QNLInstallerServices services = {});
    ~QNLInstaller() override;
    QNLInstaller(const QNLInstaller&) = delete;
    QNLInstaller& operator=(const QNLInstaller&) = delete;

    void startInstall(const QNLInstallerNames& names, bool installPlugin, bool needsSetup) override;

    bool validInstallation();
    // Whether `name` is in `folder`: for a directory that it exists, for a
    // plug-in that it is at least as new as the bundle's copy.
    bool testComponentAtPathIsDirectory(const std::string& name, const std::string& folder, bool isDirectory);
    // Whether a process of the background assistant runs (by short name).
    bool testBackgroundApp();
    // The assistant's processes: those whose program lies in a bundle of
    // the assistant's identifier.
    std::vector<pid_t> getBackgroundApp();

    // The buttons' actions and the close box.
    void cancelInstall();
    void initiateInstall();
    void closeWindow();

    std::uint64_t installStage() const { return installStage_; }
    // The window of the current or last run; none before the first.
    QNLInstallWindow* installerWindow() const { return window_.get(); }
    // The setup page once shown; none before.
    QNLSetupViewController* setupViewController() const { return setupViewController_.get(); }
    QNLWindow* parentWindow() const { return parentWindow_; }

private:
    void continueInstall();
    void installDriver();
    void installSupport();
    void installColorPlugin();
    void installBackgroundApp();
    void installUninstaller();
    void runSetup();
    bool finishSetup();
    void endRun(std::uint64_t stage);
    void forceQuitBackgroundApp();
    void registerLoginItems();

    void appendText(std::string_view text);
    void appendDetail(std::string_view detail);
    std::string bundlePath() const;
    std::vector<pid_t> survivorsOf(const std::vector<pid_t>& pids);
    // The two programs that stay in the bundle as login items, in the order
    // they are registered; `executable` is empty when the bundle lacks one.
    struct LoginItemBundle {
        platform::InstallItem item;
        std::string name, path, executable;
    };
    std::vector<LoginItemBundle> loginItemBundles() const;

    QNLWindow* parentWindow_;
    QNLInstallerServices services_;
    std::string controller_, driver_, bgApp_, bgAppID_, uninstallerName_;
    bool installPlugin_ = false;
    bool needsSetup_ = false;
    std::uint64_t installStage_ = Waiting;
    // Why nothing may be written, when the home folder is not usable.
    std::optional<std::string> homeProblem_;
    std::unique_ptr<QNLInstallWindow> window_;
    std::unique_ptr<QNLSetupViewController> setupViewController_;
    // Last, so that the view goes before the window and page it shows.
    std::shared_ptr<void> windowView_;
};

} // namespace editor
