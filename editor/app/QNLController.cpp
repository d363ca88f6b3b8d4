/*
 * Holds the editor's current selection and keeps the model, the windows and the driver in step
 * with it. The selection exists in two coordinate systems, the onscreen group and control and the
 * model's data indices, and constantServer_ translates between them. Changes arrive from the
 * driver, the onscreen widgets or the summary window; each is stored, passed to the model and then
 * announced by notifications, driver messages or both. Start-up needs both awakeFromNib and
 * windowIsAwake, in either order, and the later one sets up the windows. A subclass supplies the
 * model, messenger and product-specific windows through the hooks at the end, whose versions here
 * mostly just log an error.
 */
#include "editor/app/QNLController.h"

#include "editor/app/QNLAXUtilities.h"
#include "editor/app/QNLControllerMenus.h"
#include "editor/app/QNLRecordingInstaller.h"
#include "editor/app/QNLKeysetCommands.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/app/QNLPreferenceSheets.h"
#include "editor/app/QNLPropertyEdits.h"
#include "editor/app/QNL_PrivateMessenger.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"

#include "ipc/ArchiveKeys.h"
#include "ipc/EditorPreferences.h"
#include "ipc/MessagePortProtocol.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/app/NotificationCenter.h"
#include "platform/base/CurrentInstance.h"
#include "platform/bundle/Bundle.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/plist/Plist.h"
#include "platform/prefs/Preferences.h"
#include "platform/runloop/RunLoop.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using platform::app::NotificationCenter;
using platform::app::UserInfo;

namespace editor {

namespace {

using SharedController = platform::CurrentInstance<QNLController>;
namespace note = notification;
namespace key = notification_key;

NotificationCenter& centre() { return NotificationCenter::defaultCenter(); }

// Runs `program path` detached: the child forks the opener and leaves at
// once, so no process is left to reap and no shell reads the path.
void spawnDetached(const char* program, const std::string& path)
{
    const pid_t child = fork();
    // Without a child there is nothing to wait for; the document simply does not open.
    if (child < 0)
        return;
    if (child == 0) {
        pid_t opener = 0;
        char* const argv[] = { const_cast<char*>(program), const_cast<char*>(path.c_str()), nullptr };
        const int status = posix_spawnp(&opener, program, nullptr, nullptr, argv, environ);
        // _exit leaves the child without running the editor's exit handlers or flushing its copied
        // stdio buffers, which would otherwise happen twice.
        _exit(status == 0 ? 0 : 127);
    }
    int status = 0;
    // A signal can interrupt the wait, so it is repeated on EINTR; stopping early would leave the
    // child as a zombie.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

platform::Bundle* editorBundle() { return platform::Bundle::forIdentifier(QNL_EditorPreferencesDomain); }

} // namespace

QNLController* QNLController::controller() { return SharedController::get(); }

// Registers itself, fills in the services that were not given, and then builds the window and the
// helpers. The helpers receive a controller still under construction, and virtual calls made now
// reach this class's hooks and not a subclass's. That is why the model and the messenger are made
// later, in awakeFromNib.
QNLController::QNLController(QNLControllerServices services)
    : services_(std::move(services))
    , constantServer_(std::make_unique<QNL_Constant_Server>())
    , layerSelectorMatrix_({ 0, 1, 2, 3 })
{
    SharedController::set(this);
    // The defaults go in before the first use of services_, so later code can call
    // installerFactory and openDocument without testing them.
    if (!services_.mainBundle)
        services_.mainBundle = editorBundle();
    if (!services_.installerFactory)
        services_.installerFactory = [](QNLWindow* parent) { return std::make_unique<QNLRecordingInstaller>(parent); };
    if (!services_.openDocument)
        services_.openDocument = [](const std::string& path) { spawnDetached("xdg-open", path); };
    axUtilities_ = std::make_unique<QNLAXUtilities>(services_.accessibilityFactory, services_.desktopFactory);
    mainWindow_ = makeWindow("MainMenu");
    menus_ = std::make_unique<QNLControllerMenus>(*this);
    edits_ = std::make_unique<QNLPropertyEdits>(*this);
    keysetCommands_ = std::make_unique<QNLKeysetCommands>(*this);
    sheets_ = std::make_unique<QNLPreferenceSheets>(*this);
}

// The observers go first, since their handlers hold this pointer. The messenger is then destroyed
// while the other members still exist.
QNLController::~QNLController()
{
    centre().removeObserversOf(this);
    messenger_.reset();
    SharedController::release(this);
}

// A null server is ignored, because the translating methods use constantServer_ without a check.
void QNLController::setConstantServer(std::unique_ptr<QNL_Constant_Server> server)
{
    if (server)
        constantServer_ = std::move(server);
}

// Uses the injected factory when there is one, else a plain QNLWindow. The factory's result is
// passed on even when null, so users of the windows test for it.
std::unique_ptr<QNLWindow> QNLController::makeWindow(const std::string& nibName) const
{
    if (services_.windowFactory)
        return services_.windowFactory(nibName);
    return std::make_unique<QNLWindow>(nibName);
}

void QNLController::openDocument(const std::string& path) const { services_.openDocument(path); }

// Start-up ------------------------------------------------------------------

void QNLController::awakeFromNib()
{
    // Loads or creates the model, takes over the driver's selection and only then starts
    // listening. The order matters: the setters below run while messenger_ is still empty, so the
    // starting zeros do not overwrite the selection the driver holds.
    const auto stored = platform::Preferences::copyValue(archive_keys::preferences::kModelData,
                                                         QNL_EditorPreferencesDomain);
    // A stored value that is not a dictionary counts as no archive and leads to a new model.
    // archive points into stored, which must live as long as it is used.
    const platform::PlistDictionary* archive = stored ? stored->asDictionary() : nullptr;
    if (archive) {
        modelData_ = makeModelDataWithArchive(*archive);
        menus_->updateKeysetsMenu();
    } else {
        modelData_ = makeModelData();
    }
    getGlobalDefaults();

    setSelectedGroup(0);
    setSelectedControl(0);
    // The data indices are put back to 0 because setSelectedControl may just have replaced them
    // with translated ones.
    modelDataGroupIndex_ = 0;
    modelDataControlIndex_ = 0;
    setSelectedKeyset(0);
    setSelectedLayer(0);

    // The hook may return null. The editor then runs on its own selection, and each later use
    // tests messenger_.
    messenger_ = makeMessenger();
    if (messenger_) {
        // The driver's selection, taken as it stands: nothing goes back.
        std::uint32_t keyset = 0, layer = 0, group = 0, control = 0;
        // The values are written straight to the fields, as setSelectedKeyset and setSelectedLayer
        // would send change messages. If the request fails, the zeros from above stay.
        if (messenger_->requestKeysetLayerGroupAndControl(keyset, layer, group, control)) {
            selectedKeyset_ = std::int32_t(keyset);
            selectedLayer_ = std::int32_t(layer);
            modelDataGroupIndex_ = std::int32_t(group);
            modelDataControlIndex_ = std::int32_t(control);
        }
    }
    // The driver reports data indices, so the onscreen pair has to be derived from them before
    // anything is displayed.
    mapModelDataToOnscreen();
    if (modelData_) {
        modelData_->setSelectedKeysetIndex(selectedKeyset_);
        // A keyset index past the list names the model's clamped keyset.
        selectedKeyset_ = modelData_->selectedKeysetIndex();
        modelData_->setSelectedLayerIndex(selectedLayer_);
        modelData_->setSelectedGroupIndex(modelDataGroupIndex_);
        modelData_->setSelectedControlIndex(modelDataControlIndex_);
        const QNLKeyset* keyset = modelData_->selectedKeyset();
        keysetNameField_.setText(keyset ? keyset->name() : std::string());
        setIconForKeyset(keyset);
        layerSelectorMatrix_.selectCellWithTag(selectedLayer_);
    }
    // Registered after the first selection, so the notifications posted by the setters above do
    // not reach this object's own handlers.
    registerForNotifications();
    // Set once the model and the selection are ready. If the window was reported awake earlier,
    // its set-up has been waiting for this point.
    amIAwake_ = true;
    if (isWindowAwake_)
        windowSetUp();
}

// The counterpart of the end of awakeFromNib: whichever of the two comes second finds the other's
// flag set and runs windowSetUp.
void QNLController::windowIsAwake()
{
    isWindowAwake_ = true;
    if (amIAwake_)
        windowSetUp();
}

void QNLController::windowSetUp()
{
    if (windowSetUpDone_)
        return;
    // Set before the work, so that a repeated or nested call does nothing.
    windowSetUpDone_ = true;
    const std::string name = "QNLMainWindPos";
    // Failing to register the name is logged and otherwise ignored.
    if (!mainWindow_->setFrameAutosaveName(name))
        platform::log::error("setFrameAutosaveName:%s failed", name.c_str());
    // Tells listeners about the starting keyset and control before the windows come to the front.
    notifyWithMessage(note::kSelectedKeysetChange);
    postRemoteSelection(selectedControl_, selectedGroup_, true);
    showMainWindow();
    showInspector();
}

// Runs the one-time work that needs the main window on screen: installation, the accessibility
// request, the defaults and the other windows. Other windows becoming key are ignored.
void QNLController::windowDidBecomeKey(QNLWindow* window)
{
    if (window != mainWindow_.get() || installDone_)
        return;
    // Set before the installer starts, so the main window becoming key again, for example after a
    // dialog, does not start a second installation.
    installDone_ = true;
    QNLInstallerNames names;
    controllerNames(names);
    // installer_ is a member so that the installer outlives this call; the factory may return
    // null, and the steps below run in either case.
    installer_ = services_.installerFactory(mainWindow_.get());
    if (installer_)
        installer_->startInstall(names, installPlugin(), needsSetup());
    triggerAXAlert();
    // Read a second time, after the installer has been started; the first reading was in
    // awakeFromNib.
    getGlobalDefaults();
    setOpenStatesForPeripheralWindows();
}

// The probe point lies 20 units right of and below the window's origin: an origin of (100, 50)
// gives (120, 70). The request itself is what counts, so its result and info are dropped.
void QNLController::triggerAXAlert()
{
    const platform::Point origin = mainWindow_ ? mainWindow_->frameOrigin() : platform::Point {};
    QNLAXObjectInfo info;
    (void)axUtilities_->getAXObjectsUnderMousePtr(info, platform::Point { origin.x + 20, origin.y + 20 });
}

bool QNLController::checkConnection()
{
    // Stays false when there is no messenger or the request leaves it alone, and both cases count
    // as not connected.
    bool state = false;
    if (messenger_)
        messenger_->requestConnectStatus(state);
    connected_ = state;
    if (connected_) {
        // Once connected, the waiting timer is dropped and polling ends.
        pollTimer_.reset();
        menus_->updateConnectionMenu(true);
        return true;
    }
    // Each failed check sets a timer whose callback runs this method again, so polling goes on
    // until a check succeeds. The new timer replaces the earlier one in pollTimer_.
    pollTimer_ = platform::RunLoop::current().addTimer(platform::absoluteTime() + QNL_EditorConnectionPollInterval, 0,
                                                       [this] { deferedCheckConnection(); });
    return false;
}

void QNLController::deferedCheckConnection() { checkConnection(); }

bool QNLController::isPollingConnection() const { return pollTimer_ && pollTimer_->isValid(); }

// Every handler is registered with this as its observer, which lets the destructor remove them all
// in one call. Handlers for property edits are added by edits_ through the same function.
void QNLController::registerForNotifications()
{
    auto observe = [this](const char* name, std::function<void(const platform::app::Notification&)> handler) {
        centre().addObserver(name, platform::app::kAnySender, this, std::move(handler));
    };
    edits_->registerHandlers(observe);
    observe(note::kStartCapture, [this](const auto&) { menus_->handleStartCapture(); });
    observe(note::kApplicationWillTerminate, [this](const auto&) { handleTerminateMessage(); });
    observe(note::kWindowDidBecomeMain, [this](const auto& n) { handleMainWindowChange(windowForSender(n.sender)); });
    // A window that becomes key is also treated as a change of main window, and that handler runs
    // before the one-time set-up.
    observe(note::kWindowDidBecomeKey, [this](const auto& n) {
        QNLWindow* window = windowForSender(n.sender);
        handleMainWindowChange(window);
        windowDidBecomeKey(window);
    });
}

// The observers accept any sender, so this maps the sender's address to one of the four windows
// kept here and gives null for others. Windows not made yet are skipped, so a null sender matches
// none of them.
QNLWindow* QNLController::windowForSender(const void* sender) const
{
    for (QNLWindow* w : { mainWindow_.get(), inspector_.get(), summary_.get(), aboutBox_.get() }) {
        if (w && w == sender)
            return w;
    }
    return nullptr;
}

// The last chance to save: the model and the defaults first, then which windows were open.
void QNLController::handleTerminateMessage()
{
    writeDataToDefaults();
    saveOpenStatesForPeripheralWindows();
}

void QNLController::writeDataToDefaults()
{
    // Without a model nothing is written, so an archive already in the preferences stays as it is.
    // The global defaults are saved in either case.
    if (modelData_) {
        platform::PlistDictionary archive;
        modelData_->writeTo(archive);
        if (!platform::Preferences::setValue(archive_keys::preferences::kModelData, platform::Plist(std::move(archive)),
                                             QNL_EditorPreferencesDomain))
            platform::log::error("QNLController could not write the model to the preferences");
    }
    saveGlobalDefaults();
}

void QNLController::showMainWindow()
{
    if (mainWindow_)
        mainWindow_->makeKeyAndOrderFront();
}

// Makes the inspector on first use and then announces the selection again, because an inspector
// made just now has missed the earlier notifications.
void QNLController::showInspector()
{
    if (!inspector_)
        inspector_ = makeWindow(inspectorNibName());
    notifyWithMessage(note::kSelectedKeysetChange);
    notifyOfControlChangeForGroup(selectedControl_, selectedGroup_);
    if (inspector_)
        inspector_->makeKeyAndOrderFront();
}

void QNLController::showSummary()
{
    // Made on first use and kept. A hook that returns null is asked again the next time.
    if (!summary_)
        summary_ = makeKeysetSummaryController();
    if (summary_)
        summary_->makeKeyAndOrderFront();
}

void QNLController::showAboutBox()
{
    if (!aboutBox_)
        aboutBox_ = makeAboutBoxController();
    if (!aboutBox_)
        return;
    aboutBox_->makeKeyAndOrderFront();
    aboutBox_->play();
}

// Puts everything the event registers with the undo manager into one group, so that a single undo
// takes all of it back.
void QNLController::userEvent(const std::function<void()>& event)
{
    undoManager_.beginGroup();
    event();
    undoManager_.endGroup();
}

// Driver callbacks ----------------------------------------------------------

void QNLController::hardwareControlChangeForGroupControlAndAxisWithValue(std::uint32_t group, std::uint32_t control,
                                                                         std::uint32_t, std::int32_t value)
{
    // A value of 0 selects nothing; the summary window's path passes 1 to get through here.
    if (value == 0 || !modelData_)
        return;
    // Read before the setters run, since these are the positions whose state must be cleared on
    // the hardware at the end.
    const std::int32_t previousGroup = modelData_->selectedGroupIndex();
    const std::int32_t previousControl = modelData_->selectedControlIndex();
    const std::int32_t previousOnscreenGroup = selectedGroup_;
    const std::int32_t previousOnscreenControl = selectedControl_;
    // A touched control is selected, even the one that was selected before a display.
    const bool displayWasSelected = std::exchange(displaySelected_, false);
    // Starts from the present selection, so a field the translation does not write keeps its
    // current value.
    GroupPosition onscreen { selectedGroup_, selectedControl_ };
    constantServer_->modelDataGroupIDAndControlIndexToOnscreenGroupAndControl(std::int32_t(group),
                                                                              std::int32_t(control), onscreen);
    // The group must be set before the control, because setSelectedControl translates the control
    // index within selectedGroup_.
    setSelectedGroup(onscreen.group);
    setSelectedControl(onscreen.index);
    // The same control again needs no announcement. After a display it does: with control 4 of
    // group 2 selected, then a display, touching control 4 again must bring it back.
    if (!displayWasSelected && onscreen.group == previousOnscreenGroup && onscreen.index == previousOnscreenControl)
        return;
    // A position without data coordinates is not announced, and the hardware is left as it was.
    if (!toDataCoordinates(onscreen.group, onscreen.index))
        return;
    // Announced as a remote selection, which sets this path apart from selectOnscreen and its
    // kSelectionChange.
    postRemoteSelection(onscreen.index, onscreen.group, true);
    updateHardwareControls(previousGroup, previousControl, modelDataGroupIndex_, modelDataControlIndex_);
}

// Takes over a complete selection reported by the driver. Keyset and layer go through their
// setters; group and control arrive as data indices, so they are stored directly and mapped to the
// screen.
void QNLController::handleCurrentControlInfoForKeysetLayerGroupAndControl(std::uint32_t keyset, std::uint32_t layer,
                                                                          std::uint32_t group, std::uint32_t control)
{
    setSelectedKeyset(std::int32_t(keyset));
    setSelectedLayer(std::int32_t(layer));
    modelDataGroupIndex_ = std::int32_t(group);
    modelDataControlIndex_ = std::int32_t(control);
    mapModelDataToOnscreen();
    if (modelData_) {
        modelData_->setSelectedGroupIndex(modelDataGroupIndex_);
        modelData_->setSelectedControlIndex(modelDataControlIndex_);
        const QNLKeyset* selected = modelData_->selectedKeyset();
        keysetNameField_.setText(selected ? selected->name() : std::string());
        setIconForKeyset(selected);
    }
    // setSelectedKeyset has already posted this once, but with the onscreen group and control of
    // the earlier selection. It is repeated now that the mapped position is in place.
    notifyWithMessage(note::kSelectedKeysetChange);
    postRemoteSelection(selectedControl_, selectedGroup_, true);
}

// Takes the state as reported and updates the menu; pollTimer_ is left alone, so a poll in
// progress ends at its own next check.
void QNLController::handleConnectionStateChange(bool connected)
{
    connected_ = connected;
    menus_->updateConnectionMenu(connected);
}

// Selection -----------------------------------------------------------------

void QNLController::mapModelDataToOnscreen()
{
    // Writes the two onscreen fields directly. Unlike setSelectedGroup it posts nothing, so
    // callers have to announce the change themselves.
    GroupPosition onscreen { selectedGroup_, selectedControl_ };
    constantServer_->modelDataGroupIDAndControlIndexToOnscreenGroupAndControl(modelDataGroupIndex_,
                                                                              modelDataControlIndex_, onscreen);
    selectedGroup_ = onscreen.group;
    selectedControl_ = onscreen.index;
}

// The reverse of mapModelDataToOnscreen. When the server has no data position for the pair it
// returns false and both data indices keep their values; callers use the result to decide whether
// to go on.
bool QNLController::toDataCoordinates(std::int32_t group, std::int32_t control)
{
    GroupPosition data { modelDataGroupIndex_, modelDataControlIndex_ };
    if (!constantServer_->onscreenGroupAndControlToDataGroupIndexAndControlIndex(group, control, data))
        return false;
    modelDataGroupIndex_ = data.group;
    modelDataControlIndex_ = data.index;
    return true;
}

void QNLController::setSelectedKeyset(std::int32_t keyset)
{
    selectedKeyset_ = keyset;
    const QNLKeyset* selected = nullptr;
    if (modelData_) {
        modelData_->setSelectedKeysetIndex(keyset);
        // The model may clamp the index, so it is read back, and the driver is sent the keyset
        // really selected and not the one asked for.
        selectedKeyset_ = modelData_->selectedKeysetIndex();
        selected = modelData_->selectedKeyset();
    }
    // Posted after the model has changed, so that a listener reading the model finds the new
    // keyset.
    notifyWithMessage(note::kSelectedKeysetChange);
    notifyOfControlChangeForGroup(selectedControl_, selectedGroup_);
    keysetNameField_.setText(selected ? selected->name() : std::string());
    setIconForKeyset(selected);
    // Empty until awakeFromNib has made the messenger, which keeps the start-up selection from
    // being sent.
    if (messenger_)
        messenger_->sendChangeEditKeysetMessage(std::uint32_t(selectedKeyset_));
    // With no keyset selected the state is unlocked.
    setKeysetLockState(selected && selected->locked());
}

// Updates the model, the selector and the driver but posts no notification; callers that need
// listeners to know post kSelectedLayerChange themselves.
void QNLController::setSelectedLayer(std::int32_t layer)
{
    selectedLayer_ = layer;
    if (modelData_)
        modelData_->setSelectedLayerIndex(layer);
    layerSelectorMatrix_.selectCellWithTag(layer);
    if (messenger_)
        messenger_->sendChangeEditLayerMessage(std::uint32_t(layer));
}

void QNLController::setSelectedGroup(std::int32_t group)
{
    // An unchanged group is not announced again.
    if (group == selectedGroup_)
        return;
    selectedGroup_ = group;
    notifyWithMessage(note::kSelectedGroupChange);
}

// Has no early return for an unchanged index, because the same index in a newly selected group is
// another data position. Call it after setSelectedGroup. If the pair cannot be translated,
// selectedControl_ still changes while the model keeps its earlier selection.
void QNLController::setSelectedControl(std::int32_t control)
{
    selectedControl_ = control;
    if (toDataCoordinates(selectedGroup_, control) && modelData_) {
        modelData_->setSelectedGroupIndex(modelDataGroupIndex_);
        modelData_->setSelectedControlIndex(modelDataControlIndex_);
    }
}

// Stores the display beside the control selection, which is left untouched. The announcement is
// made by handleDisplayInGroup.
void QNLController::setSelectedDisplayGroup(std::int32_t display, std::int32_t group)
{
    selectedDisplay_ = display;
    selectedDisplayGroup_ = group;
    if (modelData_)
        modelData_->setSelectedDisplayGroup(display, group);
}

// A missing keyset and a keyset without an icon both clear the icon.
void QNLController::setIconForKeyset(const QNLKeyset* keyset)
{
    keysetIcon_.setIcon(keyset ? keyset->icon() : std::nullopt);
}

// Updates the button and posts the state, so that other views can follow the lock without asking
// the model.
void QNLController::setKeysetLockState(bool locked)
{
    lockButton_.setState(locked);
    centre().post(note::kLockStateChange, this, UserInfo().set(key::kLock, locked));
}

// Takes data indices, not onscreen ones. State 0 goes to the previous control before state 1 goes
// to the new one; when both are the same control, as after a display, this order leaves it at 1.
void QNLController::updateHardwareControls(std::int32_t previousGroup, std::int32_t previousControl,
                                           std::int32_t newGroup, std::int32_t newControl)
{
    // Goes through the shared messenger and not messenger_, and does nothing when there is none.
    QNL_CarbonCocoaMessenger* shared = QNL_CarbonCocoaMessenger::defaultQNLMessenger();
    if (!shared)
        return;
    shared->sendControlStateMessageForGroupControlAndAxis(0, std::uint32_t(previousGroup),
                                                          std::uint32_t(previousControl), 0);
    shared->sendControlStateMessageForGroupControlAndAxis(1, std::uint32_t(newGroup), std::uint32_t(newControl), 0);
}

void QNLController::handleQNLControlGroup(std::int32_t control, std::int32_t group) { selectOnscreen(control, group); }

void QNLController::handleMultiStateQNLButton(std::int32_t group, std::int32_t region)
{
    // Region 0 is a click on the widget outside its regions; other regions serve as control
    // indices. Note that selectOnscreen takes the control before the group.
    if (region != 0) {
        selectOnscreen(region, group);
        return;
    }
    // Outside the widget's regions: only the group is selected.
    displaySelected_ = false;
    setSelectedGroup(group);
}

// The path for selections made in the editor's own window. It follows the same steps as a touched
// hardware control, except that the position is already onscreen and needs no mapping first.
void QNLController::selectOnscreen(std::int32_t control, std::int32_t group)
{
    // The control that was selected before a display is selected again.
    const bool displayWasSelected = std::exchange(displaySelected_, false);
    if (!modelData_)
        return;
    // Kept before the setters replace them: the model's pair for the hardware messages, the
    // onscreen pair for the comparison below.
    const std::int32_t previousGroup = modelData_->selectedGroupIndex();
    const std::int32_t previousControl = modelData_->selectedControlIndex();
    const std::int32_t previousOnscreenGroup = selectedGroup_;
    const std::int32_t previousOnscreenControl = selectedControl_;
    setSelectedGroup(group);
    setSelectedControl(control);
    if (!displayWasSelected && group == previousOnscreenGroup && control == previousOnscreenControl)
        return;
    // setSelectedControl has made this translation already but does not report its outcome; it is
    // repeated for the result.
    if (!toDataCoordinates(group, control))
        return;
    notifyOfControlChangeForGroup(control, group);
    updateHardwareControls(previousGroup, previousControl, modelDataGroupIndex_, modelDataControlIndex_);
}

void QNLController::handleQNLLayerSelector()
{
    const auto layer = layerSelectorMatrix_.selectedTag();
    // No selected cell, or the layer already in use, leaves everything as it is.
    if (!layer || *layer == selectedLayer_)
        return;
    setSelectedLayer(*layer);
    // The control is announced again because the same position holds a different control object on
    // another layer.
    notifyOfControlChangeForGroup(selectedControl_, selectedGroup_);
    notifyWithMessage(note::kSelectedLayerChange);
}

void QNLController::handleDisplayInGroup(std::int32_t display, std::int32_t group)
{
    // Remembers that a display has the focus. selectedGroup_ and selectedControl_ stay, so the
    // next click on that same control must count as a change, and this flag is what makes it do
    // so.
    displaySelected_ = true;
    setSelectedDisplayGroup(display, group);
    notifyOfDisplaySelectionForGroup(display, group);
}

void QNLController::keysetChangedInSummaryWindow(std::int32_t keyset)
{
    // The keyset already selected is ignored; otherwise setSelectedKeyset does all of the
    // announcing.
    if (keyset != selectedKeyset_)
        setSelectedKeyset(keyset);
}

// Does the same as the main window's layer selector and also posts kRemoteLayerChange with the new
// index, for listeners that follow changes made elsewhere.
void QNLController::layerChangedInSummaryWindow(std::int32_t layer)
{
    if (layer == selectedLayer_)
        return;
    setSelectedLayer(layer);
    notifyOfControlChangeForGroup(selectedControl_, selectedGroup_);
    notifyWithMessage(note::kSelectedLayerChange);
    centre().post(note::kRemoteLayerChange, this, UserInfo().set(key::kLayerIndex, std::int64_t(layer)));
}

void QNLController::selectionChangedInSummaryWindowToGroupAndControl(std::int32_t group, std::int32_t control)
{
    // Treated like a touched control, so group and control are data indices here. Axis 0 is not
    // used, and value 1 passes the test for 0.
    hardwareControlChangeForGroupControlAndAxisWithValue(std::uint32_t(group), std::uint32_t(control), 0, 1);
}

// Sets the model to an exact position given in data indices and moves the hardware state to it. It
// posts no notification and leaves the controller's own selection fields as they are.
void QNLController::reselectControl(std::int32_t keyset, std::int32_t layer, std::int32_t group,
                                    std::int32_t control)
{
    if (!modelData_)
        return;
    // Read before the model moves, so the control that loses the selection can be cleared.
    const std::int32_t previousGroup = modelData_->selectedGroupIndex();
    const std::int32_t previousControl = modelData_->selectedControlIndex();
    modelData_->setSelectedKeysetIndex(keyset);
    modelData_->setSelectedLayerIndex(layer);
    modelData_->setSelectedGroupIndex(group);
    modelData_->setSelectedControlIndex(control);
    setIconForKeyset(modelData_->selectedKeyset());
    updateHardwareControls(previousGroup, previousControl, group, control);
}

// Notifications -------------------------------------------------------------

void QNLController::notifyWithMessage(const char* name) { centre().post(name, this); }

void QNLController::notifyOfControlChangeForGroup(std::int32_t control, std::int32_t group)
{
    notifyOfControlChangeForGroupAndLayer(control, group, selectedLayer_);
}

// The payload of the selection notifications: a position, a layer or the
// visible-editor flag, and the object when there is one.
UserInfo QNLController::selectionInfo(std::int32_t group, std::int32_t index, const char* extraKey,
                                      UserInfo::Value extra, QNLControl* object)
{
    UserInfo info;
    // Integers are widened to 64 bits, so receivers must read them as that type. Group 2, control
    // 5, layer 1 gives kGroupID 2, kControlIndex 5 and kLayerIndex 1; for a display, kControlIndex
    // holds the display's index.
    info.set(key::kGroupID, std::int64_t(group)).set(key::kControlIndex, std::int64_t(index)).set(extraKey, extra);
    // Without an object the key is left out, so a receiver has to allow for its absence.
    if (object)
        info.setObject(key::kControlObject, object);
    return info;
}

void QNLController::notifyOfControlChangeForGroupAndLayer(std::int32_t control, std::int32_t group,
                                                          std::int32_t layer)
{
    // The object is whatever the model has selected now, so the model must be moved to the control
    // before this is called.
    centre().post(note::kSelectionChange, this,
                  selectionInfo(group, control, key::kLayerIndex, std::int64_t(layer),
                                modelData_ ? modelData_->selectedControl() : nullptr));
}

void QNLController::notifyOfRemoteControlChange(std::int32_t control, std::int32_t group, bool visibleEditorUpdate)
{
    postRemoteSelection(control, group, visibleEditorUpdate);
}

void QNLController::postRemoteSelection(std::int32_t control, std::int32_t group, bool visibleEditorUpdate)
{
    // Unlike notifyOfControlChangeForGroupAndLayer, this looks the control up by the given
    // position in the current keyset and layer. The payload therefore fits even when that is not
    // the selected control; a position that cannot be translated is posted without an object.
    QNLControl* named = nullptr;
    GroupPosition data {};
    if (modelData_ && constantServer_->onscreenGroupAndControlToDataGroupIndexAndControlIndex(group, control, data))
        named = modelData_->controlForKeysetLayerGroupAtIndex(modelData_->selectedKeysetIndex(),
                                                              modelData_->selectedLayerIndex(), data.group, data.index);
    centre().post(note::kRemoteSelectionChange, this,
                  selectionInfo(group, control, key::kBool, visibleEditorUpdate, named));
}

void QNLController::notifyOfDisplaySelectionForGroup(std::int32_t display, std::int32_t group)
{
    notifyOfDisplaySelectionForGroupAndLayer(display, group, selectedLayer_);
}

void QNLController::notifyOfDisplaySelectionForGroupAndLayer(std::int32_t display, std::int32_t group,
                                                             std::int32_t layer)
{
    // The display object comes from the model's selection, so setSelectedDisplayGroup has to run
    // first.
    centre().post(note::kDisplaySelectionChange, this,
                  selectionInfo(group, display, key::kLayerIndex, std::int64_t(layer),
                                modelData_ ? modelData_->selectedDisplay() : nullptr));
}

void QNLController::notifyOfRemoteDisplayChange(std::int32_t display, std::int32_t group, bool visibleEditorUpdate)
{
    // Carries the visible-editor flag in place of a layer, like the remote control notification.
    centre().post(note::kRemoteDisplaySelectionChange, this,
                  selectionInfo(group, display, key::kBool, visibleEditorUpdate,
                                modelData_ ? modelData_->selectedDisplay() : nullptr));
}

void QNLController::notifyOfControlOnColorChange(std::int32_t color, std::int32_t group, std::int32_t control)
{
    // Names the control by its position alone, without an object; group and control are passed on
    // as given.
    centre().post(note::kDispColorChange, this, selectionInfo(group, control, key::kColor, std::int64_t(color), nullptr));
}

void QNLController::notifyOfControlOffColorChange(std::int32_t color, std::int32_t group, std::int32_t control)
{
    centre().post(note::kDispOffColorChange, this,
                  selectionInfo(group, control, key::kOffColor, std::int64_t(color), nullptr));
}

void QNLController::notifyOfControlPropertyChange(QNLControl* control)
{
    // Carries just the object and no position, so a receiver has to compare the object itself.
    centre().post(note::kControlPropertyChange, this, UserInfo().setObject(key::kControlObject, control));
}

void QNLController::notifyOfControlUserNameChange(QNLControl* control)
{
    centre().post(note::kShowUserNameChange, this, UserInfo().setObject(key::kControlObject, control));
}

void QNLController::notifyKeysetSummaryNeedsUpdate() { notifyWithMessage(note::kUpdateKSum); }

// Menus ---------------------------------------------------------------------

bool QNLController::validateMenuItem(QNLMenuItem& item) { return menus_->validateMenuItem(item); }

void QNLController::performMenuItem(const QNLMenuItem& item)
{
    // Whatever a menu command changes becomes one undo step.
    userEvent([&] { menus_->performMenuItem(item); });
}

// Settings ------------------------------------------------------------------

std::optional<std::string> QNLController::ipAddress() const
{
    return modelData_ ? modelData_->ipAddress() : std::nullopt;
}

void QNLController::setIpAddress(std::string address)
{
    // Without a model the address is dropped.
    if (modelData_)
        modelData_->setIpAddress(std::move(address));
}

// A port of 0 also stands for having no model.
std::uint32_t QNLController::ethernetPort() const { return modelData_ ? modelData_->ethernetPort() : 0; }

void QNLController::setEthernetPort(std::uint32_t port)
{
    if (modelData_)
        modelData_->setEthernetPort(port);
}

// Hooks ---------------------------------------------------------------------

std::unique_ptr<QNLModelData> QNLController::makeModelData()
{
    // A null model is tolerated: selections are then kept in the controller's own fields, and
    // nothing is archived on exit.
    platform::log::error("QNLController subclasses must override makeModelData");
    return nullptr;
}

std::unique_ptr<QNLModelData> QNLController::makeModelDataWithArchive(const platform::PlistDictionary&)
{
    // A null result here is not followed by an attempt to make a fresh model.
    platform::log::error("QNLController subclasses must override makeModelDataWithArchive");
    return nullptr;
}

std::unique_ptr<QNL_PrivateMessenger> QNLController::makeMessenger()
{
    // Without a messenger, checkConnection reports no connection and goes on polling.
    platform::log::error("QNLController subclasses must override makeMessenger");
    return nullptr;
}

std::unique_ptr<QNLKeyset> QNLController::makeKeysetFromArchive(const platform::PlistDictionary&)
{
    platform::log::error("QNLController subclasses must override makeKeysetFromArchive");
    return nullptr;
}

std::string QNLController::keysetFileType()
{
    platform::log::error("QNLController subclasses must override keysetFileType");
    return {};
}

std::unique_ptr<QNLWindow> QNLController::makeKeysetSummaryController()
{
    // showSummary accepts the null and shows nothing.
    platform::log::error("QNLController subclasses MUST override makeKeysetSummaryController");
    return nullptr;
}

std::unique_ptr<QNLWindow> QNLController::makeAboutBoxController()
{
    platform::log::error("QNLController subclasses MUST override makeAboutBoxController");
    return nullptr;
}

void QNLController::controllerNames(QNLInstallerNames& names)
{
    // The three names are cleared, so an installer started with them sees no names and no
    // leftovers from the caller.
    platform::log::error("QNLController subclasses must override controllerName:driverName:andBackgroundAppName:");
    names.controllerName.reset();
    names.driverName.reset();
    names.backgroundAppName.reset();
}

void QNLController::setupPreferencePanel()
{
    platform::log::error("QNLController subclasses must override setupPreferencePanel!");
}

bool QNLController::validatePreferences()
{
    // Answers false, so preferences nobody has checked do not count as valid.
    platform::log::error("QNLController subclasses must override validatePreferences!");
    return false;
}

void QNLController::collectPreferences()
{
    platform::log::error("QNLController subclasses must override collectPreferences!");
}

void QNLController::setOpenStatesForPeripheralWindows()
{
    // Called once, at the end of the main window's first activation.
    platform::log::error("override - setOpenStatesForPeripheralWindows!");
}

void QNLController::saveOpenStatesForPeripheralWindows()
{
    // The counterpart of setOpenStatesForPeripheralWindows, called on termination after the model
    // has been written.
    platform::log::error("override saveOpenStatesForPeripheralWindows!!");
}

void QNLController::openPeripheralWindow(std::int32_t) { platform::log::error("override openPeripheralWindow!!"); }

// Called for every window that becomes main or key, with null when the window is not one of this
// controller's.
void QNLController::handleMainWindowChange(QNLWindow*) { platform::log::error("override handleMainWindowChange"); }

void QNLController::handleQNLDisplay(std::int32_t) { platform::log::error("override handleQNLDisplay"); }

// A working default, read once when the inspector is first made; an override has no effect after
// that.
std::string QNLController::inspectorNibName() { return "Inspector"; }

// This answer and installPlugin's are passed to the installer's startInstall.
bool QNLController::needsSetup() { return false; }

bool QNLController::installPlugin() { return false; }

// Does nothing by default and logs nothing, so overriding is optional. An override runs twice
// during start-up and must allow for that; the first call comes before the messenger exists.
void QNLController::getGlobalDefaults() {}

// Called at the end of writeDataToDefaults, even when there is no model to archive.
void QNLController::saveGlobalDefaults() {}

} // namespace editor
