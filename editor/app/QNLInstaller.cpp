/*
 * Checks whether the software in the application's bundle is already in place and, if not,
 * installs it from a modal window. startInstall() blocks in runModal() while the button callbacks
 * move installStage_ forward: the first Continue runs the steps from the driver to the Finish text
 * in one go, and endRun() hands the closing stage back as the modal result. A failed step adds a
 * line to the message and does not stop the rest. Login items are registered after the window has
 * closed, and only when the run ended with Done.
 */
#include "editor/app/QNLInstaller.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLInstallWindow.h"
#include "editor/app/QNLSetupPageRegistry.h"
#include "editor/app/QNLSetupViewController.h"
#include "editor/app/QNLVersionCompare.h"

#include "ipc/MessagePortProtocol.h"
#include "platform/app/Dialogs.h"
#include "platform/base/AtomicFile.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/FileOperations.h"
#include "platform/bundle/InstallLayout.h"
#include "platform/bundle/Paths.h"
#include "platform/clock/Clock.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/ipc/MessagePort.h"
#include "platform/login/LoginItems.h"
#include "platform/plist/PlistIO.h"
#include "platform/runloop/RunLoop.h"

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace editor {

namespace {

using platform::InstallItem;
using platform::layoutItem;

// The texts of the window. Each step's text is added to the message with a
// line feed; a step's detail line follows on a line of its own, indented.
constexpr const char* kFirstMessage
    = "VYR-7100 Ethernet needs to install its MIDI driver, support files, background application and uninstaller. "
      "Click Continue to install them.";
constexpr const char* kSeparator = "\n________\n";
constexpr const char* kDetailIndent = "\n    ";
constexpr const char* kDriverText = "installing midi driver";
constexpr const char* kSupportText = "installing application support";
constexpr const char* kColorPluginText = "installing color plugin";
constexpr const char* kBackgroundText = "installing background application";
constexpr const char* kBackgroundInstalled = "background application installed";
constexpr const char* kUninstallerText = "installing uninstaller";
constexpr const char* kFinishText = "*** Click Finish to continue ***";
constexpr const char* kNoColorPlugin = "this installation has no color plugin";
constexpr const char* kNotInstalled = "\n\nNothing has been installed.";
constexpr const char* kNotRegistered = "Background Application Not Registered";
constexpr const char* kUninstallerLauncherName = "VYR-7100 Ethernet Uninstaller";

// How long the installer waits for the assistant's port to go after asking
// it to quit, and to come after starting it.
constexpr double kPortWait = 2.0;
// Both times are in seconds: 2.0 with a check each 0.05 gives about 40 checks before a wait is
// given up.
constexpr double kPortPoll = 0.05;

bool isDirectory(const std::string& path)
{
    // stat() follows symbolic links, so a link to a folder counts as a folder; a missing or
    // unreachable path does not.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The bundle's Info.plist, read afresh (an installed bundle may have been
// replaced since this process first opened it).
std::optional<platform::PlistDictionary> infoOfBundleAt(const std::string& path)
{
    auto info = platform::plist::readFile(path + "/Contents/Info.plist");
    // A file that parses to something other than a dictionary is treated like a missing one, so
    // callers have a single failure to handle.
    if (!info || !info->asDictionary())
        return std::nullopt;
    return *info->asDictionary();
}

std::string bundleVersion(const platform::PlistDictionary& info)
{
    const std::string* version = info.string("CFBundleVersion");
    return version ? *version : std::string();
}

// The program of the bundle at `path` (Contents/Linux/<CFBundleExecutable>);
// "" when the bundle has none that can run.
std::string executableOfBundleAt(const std::string& path)
{
    auto info = infoOfBundleAt(path);
    const std::string* name = info ? info->string("CFBundleExecutable") : nullptr;
    // Stays empty without a plist or an executable name; the empty value then skips access() and
    // is itself the sign of failure.
    std::string program = name ? platform::paths::childPath(path + "/Contents/Linux", *name) : std::string();
    return !program.empty() && access(program.c_str(), X_OK) == 0 ? program : std::string();
}

// `name` without its extension, cut to the kernel's short name.
std::string shortProcessName(const std::string& name)
{
    // Cuts at the last dot unless that dot leads the name: "Helper.app" gives "Helper", while
    // ".app" stays whole.
    const std::size_t dot = name.rfind('.');
    return name.substr(0, dot == std::string::npos || dot == 0 ? name.size() : dot)
        .substr(0, platform::process::kShortNameLength);
}

bool assistantPortIsLive() { return platform::RemoteMessagePort::open(QNL_VYR7kServerCFMessagePortName).ok(); }

// Serves the private mode until `done` holds or `seconds` have passed.
void waitInPrivateMode(double seconds, const std::function<bool()>& done)
{
    if (done())
        return;
    platform::RunLoop& loop = platform::RunLoop::current();
    // The timer ends the run early; without it the loop would serve the mode for the full time
    // even after the condition had come true. A timeout returns just like success, so a caller
    // that cares has to test the condition again.
    auto poll = loop.addTimer(platform::absoluteTime() + kPortPoll, kPortPoll, [&] {
        if (done())
            loop.stop();
    }, platform::RunLoopMode::Private);
    (void)loop.runInMode(platform::RunLoopMode::Private, seconds);
}

// Copies the bundle's `name` of the layout's `item` to its destination,
// making the destination's folder first.
std::optional<platform::Error> installResource(const std::string& bundle, const std::string& name, InstallItem item,
                                               platform::files::FileCopier& copier)
{
    const auto& row = layoutItem(item);
    const std::string source = platform::bundledPath(bundle, row, name);
    const std::string destination = platform::installedPath(row, name);
    // Checked before any folder is made, so a refused name leaves the disk untouched.
    if (source.empty() || destination.empty())
        return platform::Error { "\"" + name + "\" is not the name of one file" };
    const std::string folder = row.destinationFolder();
    if (!platform::paths::makeFolders(folder))
        return platform::Error { "Cannot make the folder \"" + folder + "\"" };
    return platform::files::replaceItem(source, destination, copier);
}

// The launcher of the installed uninstaller, running its program.
std::optional<platform::Error> writeUninstallerLauncher(const std::string& installed)
{
    // The program is looked up in the installed copy, not in the bundle that carried it, so the
    // copy has to be in place before this runs.
    const std::string executable = executableOfBundleAt(installed);
    if (executable.empty())
        return platform::Error { "\"" + installed + "\" names no program" };
    auto text = platform::desktop::DesktopEntry::applicationText(kUninstallerLauncherName, executable);
    const std::string launcher = platform::uninstallerLauncherPath();
    if (!text || launcher.empty() || !platform::paths::makeFolders(platform::paths::launchersFolder())
        || !platform::writeFileAtomic(launcher, *text))
        return platform::Error { "Cannot write the launcher \"" + launcher + "\"" };
    return std::nullopt;
}

} // namespace

QNLInstaller::QNLInstaller(QNLWindow* parentWindow, QNLInstallerServices services)
    : parentWindow_(parentWindow)
    , services_(std::move(services))
{
    // Fills only the gaps the caller left, so later code calls these members without testing them.
    // mainBundle and makeWindowView get no default and may stay empty.
    if (!services_.processes)
        services_.processes = &platform::process::ownProcesses;
    if (!services_.signalProcess)
        services_.signalProcess = [](pid_t pid, int signal) { ::kill(pid, signal); };
    if (!services_.enableLoginItem)
        services_.enableLoginItem = &platform::login::enableBundleAt;
    if (!services_.copier)
        services_.copier = &platform::files::FileCopier::standard();
}

QNLInstaller::~QNLInstaller() = default;

std::string QNLInstaller::bundlePath() const
{
    return services_.mainBundle ? services_.mainBundle->path() : std::string();
}

void QNLInstaller::startInstall(const QNLInstallerNames& names, bool installPlugin, bool needsSetup)
{
    controller_ = names.controllerName.value_or("");
    driver_ = names.driverName.value_or("");
    bgApp_ = names.backgroundAppName.value_or("");
    bgAppID_ = names.backgroundAppID.value_or("");
    uninstallerName_ = names.uninstallerName.value_or("");
    installPlugin_ = installPlugin;
    needsSetup_ = needsSetup;
    if (validInstallation())
        return;

    // The view goes first because it shows the old window. The old window is then replaced before
    // the old page is freed, since it holds a bare pointer to that page.
    windowView_.reset();
    window_ = std::make_unique<QNLInstallWindow>();
    window_->cancelPressed = [this] { cancelInstall(); };
    window_->continuePressed = [this] { initiateInstall(); };
    window_->closeRequested = [this] { closeWindow(); };
    installStage_ = Waiting;
    setupViewController_.reset();
    // With an unusable home folder only Cancel and the close box are left, and both end the run
    // with Cancelled, so nothing is registered afterwards either.
    homeProblem_ = platform::paths::unusableHomeReason();
    if (homeProblem_) {
        window_->setMessageText(*homeProblem_ + kNotInstalled);
        window_->setContinueButton({ "Continue", false });
    } else {
        window_->setMessageText(kFirstMessage);
    }
    // Made after the message and buttons are set, so the view starts from the right texts.
    if (services_.makeWindowView)
        windowView_ = services_.makeWindowView(*window_);

    window_->makeKeyAndOrderFront();
    // Blocks until endRun() stops the modal run. The result is the stage given there: 9 leads on
    // to the registration, 1 does not.
    const int result = platform::app::Dialogs::current().runModal(window_.get());
    window_->close();
    if (result == Done)
        registerLoginItems();
}

// The tests stop at the first failure, which is enough to open the window. Files in place are not
// sufficient: the assistant must also be running and the MIDI server's login item enabled. The
// uninstaller is not tested.
bool QNLInstaller::validInstallation()
{
    const auto& support = layoutItem(InstallItem::Support);
    return testComponentAtPathIsDirectory(driver_, layoutItem(InstallItem::Driver).destinationFolder(), false)
        && testComponentAtPathIsDirectory(std::string(support.name), support.destinationFolder(), true)
        && testBackgroundApp() && platform::login::isEnabled(layoutItem(InstallItem::MidiServer).loginItem);
}

bool QNLInstaller::testComponentAtPathIsDirectory(const std::string& name, const std::string& folder,
                                                  bool isDirectoryItem)
{
    const std::string path = platform::paths::childPath(folder, name);
    if (path.empty())
        return false;
    if (isDirectoryItem)
        return isDirectory(path);
    auto installed = infoOfBundleAt(path);
    if (!installed)
        return false;
    // The bundle's own copy, where the driver plug-in lies in it.
    auto reference = infoOfBundleAt(platform::bundledPath(bundlePath(), layoutItem(InstallItem::Driver), name));
    // Without the bundle's own copy there is nothing to compare with, so the component counts as
    // not installed.
    if (!reference)
        return false;
    // An equal version passes: installed 1.2 against bundled 1.2 gives 0 and is accepted, while
    // installed 1.1 gives a negative result and calls for an install.
    return compareVersionString(bundleVersion(*installed), bundleVersion(*reference)) >= 0;
}

bool QNLInstaller::testBackgroundApp()
{
    const std::string name = shortProcessName(bgApp_);
    const auto processes = services_.processes();
    // An empty name is refused first; otherwise a process with an empty short name would pass for
    // the assistant.
    return !name.empty()
        && std::any_of(processes.begin(), processes.end(), [&](const auto& p) { return p.shortName == name; });
}

std::vector<pid_t> QNLInstaller::getBackgroundApp()
{
    std::vector<pid_t> found;
    // Without an identifier no process can be attributed to the assistant, so none will be
    // signalled.
    if (bgAppID_.empty())
        return found;
    for (const auto& p : services_.processes()) {
        if (!p.executable.empty() && platform::Bundle::enclosingFile(p.executable, bgAppID_))
            found.push_back(p.pid);
    }
    return found;
}

std::vector<pid_t> QNLInstaller::survivorsOf(const std::vector<pid_t>& pids)
{
    std::vector<pid_t> running = getBackgroundApp();
    // Keeps the processes of the given list that still run: for 10 and 11, with 11 and 12 running
    // now, the result is 11. An assistant started in the meantime is thus not killed by
    // forceQuitBackgroundApp().
    std::erase_if(running, [&](pid_t pid) { return std::find(pids.begin(), pids.end(), pid) == pids.end(); });
    return running;
}

// The assistant is asked to quit (SIGTERM) and given a while to close its
// port and end; one that does not is killed.
void QNLInstaller::forceQuitBackgroundApp()
{
    const std::vector<pid_t> pids = getBackgroundApp();
    if (pids.empty())
        return;
    for (pid_t pid : pids)
        services_.signalProcess(pid, SIGTERM);
    // Waits for both, because the port can go before the process has ended.
    waitInPrivateMode(kPortWait, [&] { return !assistantPortIsLive() && survivorsOf(pids).empty(); });
    // The list is made afresh after the wait, so processes that obeyed SIGTERM are not signalled
    // again.
    for (pid_t pid : survivorsOf(pids))
        services_.signalProcess(pid, SIGKILL);
}

void QNLInstaller::cancelInstall()
{
    // On the setup page this button reads "Setup Later". The install steps are over by then, so
    // the run ends with Done and the login items are still registered.
    endRun(installStage_ == SetupShown ? Done : Cancelled);
}

void QNLInstaller::closeWindow()
{
    // Stages 2 to 6 match neither branch, so a close request during the steps is ignored. Before
    // them closing means cancel; after them the login items still have to be registered, so it
    // means Done.
    if (installStage_ == Waiting)
        endRun(Cancelled);
    else if (installStage_ == Installed || installStage_ == SetupShown)
        endRun(Done);
}

void QNLInstaller::initiateInstall()
{
    switch (installStage_) {
    case Installed:
        if (!needsSetup_) {
            endRun(Done);
            return;
        }
        // The stage changes first, so the next press of either button is taken as an answer to the
        // setup page. Cancel was hidden by the driver step and comes back here with its new
        // meaning.
        installStage_ = SetupShown;
        window_->setCancelButton({ "Setup Later", true });
        window_->setContinueButton({ "Apply", true });
        runSetup();
        return;
    case SetupShown:
        // A refused page leaves the stage at SetupShown, so the user can correct the fields and
        // press Apply again.
        if (!finishSetup()) {
            platform::app::Dialogs::current().beep();
            return;
        }
        endRun(Done);
        return;
    case Waiting:
        if (homeProblem_)
            return;
        // The assistant is quit only after the user has agreed to install, so Cancel leaves it
        // running.
        forceQuitBackgroundApp();
        // Runs stages 2, 3, 4, 5, 6 and 7 in turn. The break comes before the increment, so the
        // stage rests at Installed, where the next press picks up.
        for (installStage_ = InstallDriver;; ++installStage_) {
            continueInstall();
            if (installStage_ == Installed)
                break;
        }
        return;
    default:
        return;
    }
}

void QNLInstaller::endRun(std::uint64_t stage)
{
    // The same number becomes the stage and the modal result that startInstall() compares with
    // Done.
    installStage_ = stage;
    platform::app::Dialogs::current().stopModal(int(stage));
}

void QNLInstaller::appendText(std::string_view text)
{
    // Adds to the text already shown, so earlier steps and their failures stay readable.
    window_->setMessageText(window_->messageText() + kSeparator + std::string(text));
}

void QNLInstaller::appendDetail(std::string_view detail)
{
    window_->setMessageText(window_->messageText() + kDetailIndent + std::string(detail));
}

// The steps, by stage; each adds its text and, when it fails, a detail line,
// and the next step runs all the same.
void QNLInstaller::continueInstall()
{
    switch (installStage_) {
    case InstallDriver: installDriver(); break;
    case InstallSupport: installSupport(); break;
    case InstallColorPlugin: installColorPlugin(); break;
    case InstallBackground: installBackgroundApp(); break;
    case InstallUninstaller: installUninstaller(); break;
    case Installed:
        // Brings back the button that the driver step hid; Cancel stays hidden, as there is
        // nothing left to cancel.
        window_->setContinueButton({ "Finish", true });
        appendText(kFinishText);
        break;
    default: break;
    }
}

void QNLInstaller::installDriver()
{
    // Both buttons vanish but keep their titles. The window drops presses of hidden buttons, so
    // the steps cannot be started twice that way. The text below replaces the welcome message,
    // while later steps append to it.
    window_->setCancelButton({ window_->cancelButton().title, false });
    window_->setContinueButton({ window_->continueButton().title, false });
    window_->setMessageText(kDriverText);
    if (auto failure = installResource(bundlePath(), driver_, InstallItem::Driver, *services_.copier))
        appendDetail(failure->message);
}

void QNLInstaller::installSupport()
{
    appendText(kSupportText);
    const std::string name(layoutItem(InstallItem::Support).name);
    if (auto failure = installResource(bundlePath(), name, InstallItem::Support, *services_.copier))
        appendDetail(failure->message);
}

// The colour application's plug-in has no place on this system.
void QNLInstaller::installColorPlugin()
{
    if (!installPlugin_)
        return;
    appendText(kColorPluginText);
    appendDetail(kNoColorPlugin);
}

// The assistant and the MIDI server stay in the bundle; they are
// registered as login items when the run ends.
void QNLInstaller::installBackgroundApp()
{
    appendText(kBackgroundText);
    bool complete = true;
    // Nothing is copied here; the step only checks that each bundle has a program that can run.
    // Each missing one gets its own line, and a single one is enough to suppress the success line.
    for (const LoginItemBundle& bundle : loginItemBundles()) {
        if (bundle.executable.empty()) {
            appendDetail("\"" + bundle.name + "\" is missing from the application");
            complete = false;
        }
    }
    if (complete)
        appendDetail(kBackgroundInstalled);
}

void QNLInstaller::installUninstaller()
{
    appendText(kUninstallerText);
    auto failure = installResource(bundlePath(), uninstallerName_, InstallItem::Uninstaller, *services_.copier);
    // The launcher points into the installed copy, so it is written only after the copy has
    // succeeded. A failure of either part ends up in the same detail line.
    if (!failure)
        failure = writeUninstallerLauncher(platform::installedPath(layoutItem(InstallItem::Uninstaller), uninstallerName_));
    if (failure)
        appendDetail(failure->message);
}

std::vector<QNLInstaller::LoginItemBundle> QNLInstaller::loginItemBundles() const
{
    std::vector<LoginItemBundle> bundles;
    for (InstallItem item : { InstallItem::Assistant, InstallItem::MidiServer }) {
        const auto& row = layoutItem(item);
        LoginItemBundle bundle { item, item == InstallItem::Assistant ? bgApp_ : std::string(row.name), {}, {} };
        bundle.path = platform::bundledPath(bundlePath(), row, bundle.name);
        // An empty path must not reach the lookup, which would then read /Contents/Info.plist at
        // the root of the file system.
        if (!bundle.path.empty())
            bundle.executable = executableOfBundleAt(bundle.path);
        bundles.push_back(std::move(bundle));
    }
    return bundles;
}

// The page of the controller's name replaces the message; without such a
// page the message stays.
void QNLInstaller::runSetup()
{
    // A controller name of "Foo" asks for "FooSetupViewController" and "Foo_Initial_Setup".
    setupViewController_ = QNLSetupPageRegistry::makePage(controller_ + "SetupViewController",
                                                          controller_ + "_Initial_Setup", services_.mainBundle,
                                                          controller_);
    // The buttons already read Apply and Setup Later; Apply still ends the run, because
    // finishSetup() accepts a missing page.
    if (!setupViewController_)
        return;
    // The page is prepared before the window learns of it, because setSetupPage() notifies the
    // view at once. The window gets a bare pointer and the installer keeps the ownership.
    setupViewController_->awakeFromNib();
    window_->setSetupPage(setupViewController_.get());
}

// Apply: false when the page refuses its fields (it then writes nothing).
bool QNLInstaller::finishSetup() { return !setupViewController_ || setupViewController_->finishSetup(); }

// The assistant first, then the MIDI server whose driver asks it; the
// assistant's port is waited for so that the driver finds it.
void QNLInstaller::registerLoginItems()
{
    std::string failures;
    bool assistantStarted = false;
    for (const LoginItemBundle& bundle : loginItemBundles()) {
        std::string reason;
        // A failure is noted and the loop goes on, so a missing assistant does not keep the MIDI
        // server from being registered.
        if (bundle.executable.empty())
            reason = "it is missing from the application";
        else if (!services_.enableLoginItem(bundle.path))
            reason = "its login item could not be written, or its program not started";
        else if (bundle.item == InstallItem::Assistant)
            assistantStarted = true;
        if (!reason.empty())
            failures += (failures.empty() ? "" : "\n") + bundle.name + ": " + reason;
    }
    // Skipped when the assistant was not started, as the wait could then use up its two seconds
    // for nothing. Running out of time is not reported as a failure.
    if (assistantStarted)
        waitInPrivateMode(kPortWait, &assistantPortIsLive);
    if (!failures.empty())
        (void)platform::app::Dialogs::current().runAlert({ kNotRegistered, failures, { "OK" } });
}

} // namespace editor
