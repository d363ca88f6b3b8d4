// QNLController: the editor's application controller. It owns the model,
// the link to the driver, the one undo manager and the secondary windows,
// keeps the selection (in its own fields and in the model root), answers
// the driver's callbacks and posts the notifications through which every
// window follows. Views and inspector pages reach it through controller().
//
// The controller is generic: what depends on the console (model class,
// messenger, file type, installer names, nib names, preferences) comes from
// hooks that the console's subclass, VYR7100Controller, supplies; a hook
// left out logs "... must override ..." and answers nothing.
//
// Life cycle: construct (the newest controller is the shared instance),
// then awakeFromNib() and, in either order, windowIsAwake() from the main
// window; the window set-up runs once, after both. The views post the
// application's will-terminate and the windows' became-main and became-key
// notifications (QNLNotificationNames.h); a user event (a click, a key, a
// menu command) runs inside userEvent(), which makes it one undo step.
//
// Its collaborators, one per area, do the rest: menus (QNLControllerMenus),
// property and action edits (QNLPropertyEdits), keyset commands
// (QNLKeysetCommands) and the two sheets (QNLPreferenceSheets).
//
// Main thread only; every driver request blocks for at most its time-out.
#pragma once

#include "editor/app/QNLMenu.h"
#include "editor/app/QNLViewModels.h"
#include "editor/app/QNL_MessengerDelegate.h"

#include "platform/app/NotificationCenter.h"
#include "platform/app/UndoManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ax {
class Accessibility;
}

namespace platform::desktop {
class Desktop;
}

namespace platform {
class Bundle;
class PlistDictionary;
class Timer;
} // namespace platform

namespace editor {

class QNLAXUtilities;
class QNLAction;
class QNLControl;
class QNLControllerMenus;
class QNLInstallerEntry;
class QNLKeyset;
class QNLKeysetCommands;
class QNLPreferenceSheets;
class QNLPropertyEdits;
class QNL_Constant_Server;
class QNL_PrivateMessenger;

// What the inspector offers as the action being edited.
class QNLEditedActionSource {
public:
    virtual ~QNLEditedActionSource() = default;
    // None when nothing is being edited.
    virtual const QNLAction* editedAction() const = 0;
};

// The five names that the installer needs.
struct QNLInstallerNames {
    std::optional<std::string> controllerName;
    std::optional<std::string> driverName;
    std::optional<std::string> backgroundAppName;
    std::optional<std::string> backgroundAppID;
    std::optional<std::string> uninstallerName;
};

// The controller's outside collaborators; an empty member takes the
// default (plain window models, the recording installer, the platform's
// accessibility and desktop, xdg-open, the editor's bundle).
struct QNLControllerServices {
    std::function<std::unique_ptr<QNLWindow>(const std::string& nibName)> windowFactory;
    std::function<std::unique_ptr<QNLInstallerEntry>(QNLWindow* parentWindow)> installerFactory;
    std::function<std::unique_ptr<platform::ax::Accessibility>()> accessibilityFactory;
    std::function<std::unique_ptr<platform::desktop::Desktop>()> desktopFactory;
    // Opens a file with the desktop's default application.
    std::function<void(const std::string& path)> openDocument;
    platform::Bundle* mainBundle = nullptr;
};

class QNLController : public QNL_MessengerDelegate, public QNLMenuTarget {
public:
    // The shared instance (the newest controller); none before the first.
    static QNLController* controller();

    explicit QNLController(QNLControllerServices services = {});
    ~QNLController() override;
    QNLController(const QNLController&) = delete;
    QNLController& operator=(const QNLController&) = delete;

    // Start-up and windows.
    virtual void awakeFromNib();
    void windowIsAwake();
    virtual void windowDidBecomeKey(QNLWindow* window);
    void triggerAXAlert();
    // The accessibility questions of the controller and the mouse editors.
    QNLAXUtilities& axUtilities() { return *axUtilities_; }
    bool checkConnection();
    void handleTerminateMessage();
    void writeDataToDefaults();
    platform::app::UndoManager& undoManager() { return undoManager_; }
    void showMainWindow();
    void showInspector();
    void showSummary();
    void showAboutBox();
    // Runs one user event as one undo step.
    void userEvent(const std::function<void()>& event);

    // The driver's callbacks.
    void hardwareControlChangeForGroupControlAndAxisWithValue(std::uint32_t group, std::uint32_t control,
                                                              std::uint32_t axis, std::int32_t value) override;
    void handleCurrentControlInfoForKeysetLayerGroupAndControl(std::uint32_t keyset, std::uint32_t layer,
                                                               std::uint32_t group, std::uint32_t control) override;
    void handleConnectionStateChange(bool connected) override;
    QNLModelData* modelData() const override { return modelData_.get(); }

    // Selection.
    virtual void setSelectedKeyset(std::int32_t keyset);
    void setSelectedLayer(std::int32_t layer);
    void setSelectedGroup(std::int32_t group);
    void setSelectedControl(std::int32_t control);
    void setSelectedDisplayGroup(std::int32_t display, std::int32_t group);
    void setIconForKeyset(const QNLKeyset* keyset);
    void setKeysetLockState(bool locked);
    void updateHardwareControls(std::int32_t previousGroup, std::int32_t previousControl, std::int32_t newGroup,
                                std::int32_t newControl);
    // What the views do to select.
    virtual void handleQNLControlGroup(std::int32_t control, std::int32_t group);
    void handleMultiStateQNLButton(std::int32_t group, std::int32_t region);
    void handleQNLLayerSelector();
    void handleDisplayInGroup(std::int32_t display, std::int32_t group);
    void keysetChangedInSummaryWindow(std::int32_t keyset);
    void layerChangedInSummaryWindow(std::int32_t layer);
    virtual void selectionChangedInSummaryWindowToGroupAndControl(std::int32_t group, std::int32_t control);
    // Re-selects (k, l, g, c) in the model and tells the driver (edits).
    void reselectControl(std::int32_t keyset, std::int32_t layer, std::int32_t group, std::int32_t control);

    // Notifications.
    void notifyWithMessage(const char* name);
    void notifyOfControlChangeForGroup(std::int32_t control, std::int32_t group);
    void notifyOfControlChangeForGroupAndLayer(std::int32_t control, std::int32_t group, std::int32_t layer);
    void notifyOfRemoteControlChange(std::int32_t control, std::int32_t group, bool visibleEditorUpdate);
    void notifyOfDisplaySelectionForGroup(std::int32_t display, std::int32_t group);
    void notifyOfDisplaySelectionForGroupAndLayer(std::int32_t display, std::int32_t group, std::int32_t layer);
    void notifyOfRemoteDisplayChange(std::int32_t display, std::int32_t group, bool visibleEditorUpdate);
    void notifyOfControlOnColorChange(std::int32_t color, std::int32_t group, std::int32_t control);
    void notifyOfControlOffColorChange(std::int32_t color, std::int32_t group, std::int32_t control);
    void notifyOfControlPropertyChange(QNLControl* control);
    void notifyOfControlUserNameChange(QNLControl* control);
    void notifyKeysetSummaryNeedsUpdate();

    // The menus.
    bool validateMenuItem(QNLMenuItem& item) override;
    void performMenuItem(const QNLMenuItem& item) override;

    // State.
    std::int32_t selectedKeyset() const { return selectedKeyset_; }
    std::int32_t selectedLayer() const { return selectedLayer_; }
    std::int32_t selectedGroup() const { return selectedGroup_; }
    std::int32_t selectedControl() const { return selectedControl_; }
    std::int32_t modelDataGroupIndex() const { return modelDataGroupIndex_; }
    std::int32_t modelDataControlIndex() const { return modelDataControlIndex_; }
    std::int32_t selectedDisplay() const { return selectedDisplay_; }
    std::int32_t selectedDisplayGroup() const { return selectedDisplayGroup_; }
    bool displaySelected() const { return displaySelected_; }
    std::int32_t bank() const { return selectedBank_; }
    void setSelectedBank(std::int32_t bank) { selectedBank_ = bank; }
    std::int32_t peripheralIndex() const { return peripheralIndex_; }
    void setPeripheralIndex(std::int32_t index) { peripheralIndex_ = index; }
    bool capturing() const { return capturing_; }
    void setCapturing(bool capturing) { capturing_ = capturing; }
    bool amIAwake() const { return amIAwake_; }
    bool isWindowAwake() const { return isWindowAwake_; }
    bool installDone() const { return installDone_; }
    bool connected() const { return connected_; }
    // A connection poll is scheduled.
    bool isPollingConnection() const;
    std::optional<std::string> ipAddress() const;
    void setIpAddress(std::string address);
    std::uint32_t ethernetPort() const;
    void setEthernetPort(std::uint32_t port);

    // Owned objects and the view models the windows show.
    QNL_PrivateMessenger* messenger() const { return messenger_.get(); }
    const QNL_Constant_Server& constantServer() const { return *constantServer_; }
    QNLWindow& mainWindow() { return *mainWindow_; }
    QNLWindow* inspectorWindow() const { return inspector_.get(); }
    QNLWindow* summaryWindow() const { return summary_.get(); }
    QNLWindow* aboutBoxWindow() const { return aboutBox_.get(); }
    QNLInstallerEntry* installer() const { return installer_.get(); }
    QNLTextField& keysetNameField() { return keysetNameField_; }
    QNLImageView& keysetIcon() { return keysetIcon_; }
    QNLButton& lockButton() { return lockButton_; }
    // Cells tagged with the layer indexes.
    QNLMatrix& layerSelectorMatrix() { return layerSelectorMatrix_; }
    void setEditedActionSource(QNLEditedActionSource* source) { editedActionSource_ = source; }
    QNLEditedActionSource* editedActionSource() const { return editedActionSource_; }
    platform::Bundle* mainBundle() const { return services_.mainBundle; }
    void openDocument(const std::string& path) const;
    std::unique_ptr<QNLWindow> makeWindow(const std::string& nibName) const;

    QNLControllerMenus& menus() { return *menus_; }
    QNLPropertyEdits& edits() { return *edits_; }
    QNLKeysetCommands& keysetCommands() { return *keysetCommands_; }
    QNLPreferenceSheets& sheets() { return *sheets_; }

    // Hooks of the console's subclass.
    virtual std::unique_ptr<QNLModelData> makeModelData();
    virtual std::unique_ptr<QNLModelData> makeModelDataWithArchive(const platform::PlistDictionary& archive);
    virtual std::unique_ptr<QNL_PrivateMessenger> makeMessenger();
    virtual std::unique_ptr<QNLKeyset> makeKeysetFromArchive(const platform::PlistDictionary& archive);
    virtual std::string keysetFileType();
    virtual std::unique_ptr<QNLWindow> makeKeysetSummaryController();
    virtual std::unique_ptr<QNLWindow> makeAboutBoxController();
    virtual void controllerNames(QNLInstallerNames& names);
    virtual void setupPreferencePanel();
    virtual bool validatePreferences();
    virtual void collectPreferences();
    virtual void setOpenStatesForPeripheralWindows();
    virtual void saveOpenStatesForPeripheralWindows();
    virtual void openPeripheralWindow(std::int32_t index);
    virtual void handleMainWindowChange(QNLWindow* window);
    virtual void handleQNLDisplay(std::int32_t cellTag);
    virtual std::string inspectorNibName();
    virtual bool needsSetup();
    virtual bool installPlugin();
    virtual void getGlobalDefaults();
    virtual void saveGlobalDefaults();

protected:
    // The subclass sets the surface description at construction.
    void setConstantServer(std::unique_ptr<QNL_Constant_Server> server);
    // Writes the model's selection into the on-screen pair, unconditionally.
    void mapModelDataToOnscreen();
    // Windows are told apart by identity: the window the controller (or
    // its subclass) holds at `sender`, or none.
    virtual QNLWindow* windowForSender(const void* sender) const;

private:
    void windowSetUp();
    void registerForNotifications();
    void deferedCheckConnection();
    void postRemoteSelection(std::int32_t control, std::int32_t group, bool visibleEditorUpdate);
    static platform::app::UserInfo selectionInfo(std::int32_t group, std::int32_t index, const char* extraKey,
                                                 platform::app::UserInfo::Value extra, QNLControl* object);
    bool toDataCoordinates(std::int32_t group, std::int32_t control);
    void selectOnscreen(std::int32_t control, std::int32_t group);

    QNLControllerServices services_;
    std::int32_t selectedKeyset_ = 0;
    std::int32_t selectedLayer_ = 0;
    std::int32_t selectedGroup_ = 0;
    std::int32_t selectedControl_ = 0;
    std::int32_t modelDataGroupIndex_ = 0;
    std::int32_t modelDataControlIndex_ = 0;
    std::int32_t selectedDisplay_ = 0;
    std::int32_t selectedDisplayGroup_ = 0;
    bool displaySelected_ = false;
    std::int32_t selectedBank_ = 0;
    std::int32_t peripheralIndex_ = 0;
    bool capturing_ = false;
    bool amIAwake_ = false;
    bool isWindowAwake_ = false;
    bool windowSetUpDone_ = false;
    bool installDone_ = false;
    bool connected_ = false;

    std::unique_ptr<QNL_Constant_Server> constantServer_;
    std::unique_ptr<QNLModelData> modelData_;
    platform::app::UndoManager undoManager_;
    std::unique_ptr<QNLWindow> mainWindow_;
    std::unique_ptr<QNLWindow> inspector_;
    std::unique_ptr<QNLWindow> summary_;
    std::unique_ptr<QNLWindow> aboutBox_;
    std::unique_ptr<QNLInstallerEntry> installer_;
    std::unique_ptr<QNLAXUtilities> axUtilities_;
    std::unique_ptr<platform::Timer> pollTimer_;
    QNLTextField keysetNameField_;
    QNLImageView keysetIcon_;
    QNLButton lockButton_;
    QNLMatrix layerSelectorMatrix_;
    QNLEditedActionSource* editedActionSource_ = nullptr;

    std::unique_ptr<QNLControllerMenus> menus_;
    std::unique_ptr<QNLPropertyEdits> edits_;
    std::unique_ptr<QNLKeysetCommands> keysetCommands_;
    std::unique_ptr<QNLPreferenceSheets> sheets_;
    // Last: the messenger calls back into everything above.
    std::unique_ptr<QNL_PrivateMessenger> messenger_;
};

} // namespace editor
