// VYR7100Controller: the application controller of this console. It gives
// the generic controller its model, messenger, surface description, file
// type, installer names and window factories, and adds what only this
// console has:
//   - the windows of the peripheral units and the expander, and which of
//     them were open at quit (VYR7kPeripheralWindows);
//   - the grouping of the Framora panel's LCD buttons, its menu and the
//     group-name sheet (VYR7kFramoraGrouping); the Framora menu sits in the
//     main menu while the panel's window is main;
//   - the peripheral statuses in the preferences sheet: the sheet's status
//     matrices edit a copy, which the sheet's OK stores in the model and
//     sends to the driver, and Cancel drops;
//   - the global defaults (address, port, statuses) in the preferences;
//   - the reversal of the rocker buttons, and the banks chosen on the
//     Framora unit turned into notifications for the panel window.
//
// A click on a control reaches handleQNLControlGroupWithModifiers with the
// click's modifier flags (platform/events: Shift, and Command, which the
// views map from Ctrl).
#pragma once

#include "editor/app/QNLController.h"
#include "editor/app/QNLStatusMatrices.h"

#include <cstdint>
#include <memory>

namespace editor {

class VYR7kFramoraGrouping;
class VYR7kPeripheralWindows;
class VYR7k_Messenger;

// The connection menu's pictures (bundle images).
inline constexpr const char* kConnectedImage = "vyr7k_connect_icon_on.png";
inline constexpr const char* kNotConnectedImage = "vyr7k_connect_icon_off.png";

class VYR7100Controller : public QNLController {
public:
    // Peripheral indexes of the surface description.
    static constexpr std::int32_t kFramoraIndex = 2;
    // The on-screen group of the Framora panel's LCD buttons.
    static constexpr std::int32_t kFramoraLCDButtonsOnscreenGroup = 44;

    explicit VYR7100Controller(QNLControllerServices services = {});
    ~VYR7100Controller() override;

    void awakeFromNib() override;
    void windowDidBecomeKey(QNLWindow* window) override;

    // Selection and the driver's controls.
    void setSelectedKeyset(std::int32_t keyset) override;
    void handleQNLControlGroup(std::int32_t control, std::int32_t group) override;
    // A click with these modifier flags held.
    void handleQNLControlGroupWithModifiers(std::int32_t control, std::int32_t group, std::uint64_t modifierFlags);
    void handleQNLDisplay(std::int32_t cellTag) override;
    void hardwareControlChangeForGroupControlAndAxisWithValue(std::uint32_t group, std::uint32_t control,
                                                              std::uint32_t axis, std::int32_t value) override;
    void selectionChangedInSummaryWindowToGroupAndControl(std::int32_t group, std::int32_t control) override;

    // Menus.
    bool validateMenuItem(QNLMenuItem& item) override;
    void performMenuItem(const QNLMenuItem& item) override;
    void handleMainWindowChange(QNLWindow* window) override;
    bool framoraMenuActive() const { return framoraMenuActive_; }
    void reverseRBButtons();

    // Windows.
    void openPeripheralWindow(std::int32_t index) override;
    void openExpanderWindow();
    void setOpenStatesForPeripheralWindows() override;
    void saveOpenStatesForPeripheralWindows() override;
    QNLWindow* peripheralWindow(std::int32_t index) const;
    QNLWindow* expanderWindow() const;

    // Preferences.
    void setupPreferencePanel() override;
    bool validatePreferences() override;
    void collectPreferences() override;
    // The preferences sheet's status matrices (a copy of the model's
    // statuses while the sheet is up).
    QNLStatusMatrices& statusMatrices() { return statusMatrices_; }
    void handleStatusPrefRadioGroups(std::int32_t tag) { statusMatrices_.handleStatusPrefRadioGroups(tag); }
    void getGlobalDefaults() override;
    void saveGlobalDefaults() override;

    VYR7kFramoraGrouping& grouping() { return *grouping_; }
    VYR7k_Messenger* consoleMessenger() const;

    // Hooks of the generic controller.
    std::unique_ptr<QNLModelData> makeModelData() override;
    std::unique_ptr<QNLModelData> makeModelDataWithArchive(const platform::PlistDictionary& archive) override;
    std::unique_ptr<QNL_PrivateMessenger> makeMessenger() override;
    std::unique_ptr<QNLKeyset> makeKeysetFromArchive(const platform::PlistDictionary& archive) override;
    std::string keysetFileType() override;
    std::unique_ptr<QNLWindow> makeKeysetSummaryController() override;
    std::unique_ptr<QNLWindow> makeAboutBoxController() override;
    void controllerNames(QNLInstallerNames& names) override;
    std::string inspectorNibName() override;
    bool installPlugin() override;
    bool needsSetup() override;

protected:
    QNLWindow* windowForSender(const void* sender) const override;

private:
    void sendPeripheralStatuses();

    std::unique_ptr<VYR7kPeripheralWindows> windows_;
    std::unique_ptr<VYR7kFramoraGrouping> grouping_;
    QNLStatusMatrices statusMatrices_;
    bool framoraMenuActive_ = false;
    std::uint64_t currentModifierFlags_ = 0;
};

} // namespace editor
