/*
 * Adapts the general controller to one console: its model, messenger and keyset types, menus,
 * preferences and peripheral windows. Several overrides do their own part before or after a call
 * to QNLController, and that order matters. Window handling is passed to windows_ and button
 * grouping to grouping_. Console-only data is reached by casting the base class's model and
 * messenger, and a null result means that step is skipped. Peripheral statuses live in the model
 * and go to the driver when the main window becomes key and when preferences are collected.
 */
#include "editor/app/VYR7100Controller.h"

#include "editor/app/QNLControllerMenus.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/app/QNLPreferenceSheets.h"
#include "editor/app/VYR7kFramoraGrouping.h"
#include "editor/app/VYR7kPeripheralWindows.h"
#include "editor/app/VYR7k_Messenger.h"
#include "editor/model/KeysetFile.h"
#include "editor/model/QNLControl.h"
#include "editor/model/LayoutTables.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"

#include "ipc/ArchiveKeys.h"
#include "ipc/EditorPreferences.h"
#include "platform/app/NotificationCenter.h"
#include "platform/events/EventPoster.h"
#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"

namespace editor {

namespace {
namespace note = notification;
namespace keys = archive_keys::preferences;
namespace model_keys = archive_keys::model;
using Action = QNLMenuAction;

// The background assistant's bundle identifier, as the installer registers it.
constexpr const char* kBackgroundAppID = "com.quarnell.VYR7kBackground";
// Data groups of the Framora unit's bank buttons: clip banks, parameter
// banks, action banks.
constexpr std::uint32_t kClipBankGroup = 37;
constexpr std::uint32_t kParamBankGroup = 38;
constexpr std::uint32_t kActionBankGroup = 39;
constexpr std::int32_t kActionBankCount = 5;
// The panel shows its LCD buttons in banks of this many.
constexpr std::int32_t kButtonsPerBank = 40;

// Null both when there is no model and when it is another kind, so callers need one test.
VYR7100ModelData* consoleModel(QNLModelData* model) { return dynamic_cast<VYR7100ModelData*>(model); }

// Fills the struct by position: Irisyne, Wayvern, Framora. The status message to the driver takes
// Irisyne, Framora, Wayvern instead, so the two lists cannot be copied from each other.
QNLPeripheralStatuses statusesOf(const VYR7100ModelData& model)
{
    return { model.irisyneStatus(), model.wayvernStatus(), model.framoraStatus() };
}

void postBank(const char* name, const void* sender, std::int64_t bank)
{
    platform::app::UserInfo info;
    info.set(notification_key::kBank, bank);
    platform::app::NotificationCenter::defaultCenter().post(name, sender, std::move(info));
}
} // namespace

// The callback reads grouping_ when it runs, so it must not run until grouping_ has been built.
// The group menus are first updated at the end, once the constant server and the extra menu items
// are in place.
VYR7100Controller::VYR7100Controller(QNLControllerServices services)
    : QNLController(std::move(services)),
      windows_(std::make_unique<VYR7kPeripheralWindows>(*this, [this] { grouping_->updateGroupMenus(); })),
      grouping_(std::make_unique<VYR7kFramoraGrouping>(*this))
{
    setConstantServer(std::make_unique<VYR7100_Constant_Server>());
    menus().keysetMenu().addItem(menuItem("Reverse Rocker Buttons", Action::ReverseRBButtons, this));
    menus().windowMenu().addItem(menuItem("Expander", Action::ShowExpander, this));
    grouping_->updateGroupMenus();
}

VYR7100Controller::~VYR7100Controller() = default;

void VYR7100Controller::awakeFromNib()
{
    QNLController::awakeFromNib();
    menus().setConnectionImages(kConnectedImage, kNotConnectedImage);
    checkConnection();
}

void VYR7100Controller::windowDidBecomeKey(QNLWindow* window)
{
    // Nothing is sent when installDone() answers true or when a window other than the main one
    // becomes key.
    if (installDone() || window != &mainWindow())
        return;
    QNLController::windowDidBecomeKey(window);
    // A missing address becomes an empty text, which the messenger turns down because it is not
    // dotted-decimal. The result is not looked at: the statuses go out regardless.
    if (VYR7k_Messenger* link = consoleMessenger())
        link->sendResetSocketMessagePort(ipAddress().value_or(std::string()), ethernetPort());
    sendPeripheralStatuses();
}

VYR7k_Messenger* VYR7100Controller::consoleMessenger() const { return dynamic_cast<VYR7k_Messenger*>(messenger()); }

void VYR7100Controller::sendPeripheralStatuses()
{
    const VYR7100ModelData* model = consoleModel(modelData());
    VYR7k_Messenger* link = consoleMessenger();
    if (!model || !link)
        return;
    link->sendPeripheralStatusForIrisyneFramoraAndWayvern(std::uint32_t(model->irisyneStatus()),
                                                          std::uint32_t(model->framoraStatus()),
                                                          std::uint32_t(model->wayvernStatus()));
}

// Selection and the driver's controls ---------------------------------------

void VYR7100Controller::setSelectedKeyset(std::int32_t keyset)
{
    QNLController::setSelectedKeyset(keyset);
    grouping_->updateGroupMenus();
}

void VYR7100Controller::handleQNLControlGroup(std::int32_t control, std::int32_t group)
{
    // The base class handles the click first, because the tests below read the selection it leaves
    // in the model.
    QNLController::handleQNLControlGroup(control, group);
    constexpr std::uint64_t kGroupingFlags = platform::events::kFlagShift | platform::events::kFlagCommand;
    if (!(currentModifierFlags_ & kGroupingFlags) || group != kFramoraLCDButtonsOnscreenGroup || !modelData())
        return;
    // Only the button clicked: the model answers an index past the panel's
    // buttons with another button.
    QNLControl* selected = modelData()->selectedControl();
    // The group clicked is an onscreen group, while the model's selected group is a data group, so
    // each is compared with its own constant.
    if (modelData()->selectedGroupIndex() == layout::kFramoraLCDButtonGroup && selected
        && selected->controlIndex() == control)
        grouping_->toggleSelection(control, selected);
}

void VYR7100Controller::handleQNLControlGroupWithModifiers(std::int32_t control, std::int32_t group,
                                                           std::uint64_t modifierFlags)
{
    // The flags are kept in a member because handleQNLControlGroup has no parameter for them. They
    // are cleared afterwards, so a later call without modifiers does not toggle the grouping.
    currentModifierFlags_ = modifierFlags;
    handleQNLControlGroup(control, group);
    currentModifierFlags_ = 0;
}

void VYR7100Controller::handleQNLDisplay(std::int32_t cellTag) { handleDisplayInGroup(cellTag, 0); }

void VYR7100Controller::hardwareControlChangeForGroupControlAndAxisWithValue(std::uint32_t group,
                                                                            std::uint32_t control,
                                                                            std::uint32_t axis, std::int32_t value)
{
    // A value of 0 is dropped for any group, so neither the selection nor a bank moves on it.
    if (value == 0)
        return;
    // A clip bank button only posts its bank and does not reach the base class. Parameter and
    // action bank buttons go through the base class first and post afterwards.
    if (group == kClipBankGroup) {
        postBank(note::kRemoteClipBankChange, this, control);
        return;
    }
    QNLController::hardwareControlChangeForGroupControlAndAxisWithValue(group, control, axis, value);
    // The parameter bank is the control number itself. The action bank is the remainder by 5, so
    // control 7 posts bank 2.
    if (group == kParamBankGroup)
        postBank(note::kRemoteClipParamBankChange, this, control);
    else if (group == kActionBankGroup)
        postBank(note::kRemoteClipActBankChange, this, control % kActionBankCount);
}

void VYR7100Controller::selectionChangedInSummaryWindowToGroupAndControl(std::int32_t group, std::int32_t control)
{
    VYR7k_Messenger* link = consoleMessenger();
    // Button 85 lies in bank 85 / 40 = 2. The test for a negative number is needed because -1 / 40
    // is 0 and would send the driver to bank 0. The bank message goes out before the base class
    // handles the selection.
    if (group == layout::kFramoraLCDButtonGroup && link && control >= 0)
        link->sendChangeFramoraBankMessage(std::uint32_t(control / kButtonsPerBank));
    QNLController::selectionChangedInSummaryWindowToGroupAndControl(group, control);
}

// Menus ---------------------------------------------------------------------

bool VYR7100Controller::validateMenuItem(QNLMenuItem& item)
{
    // Null without a model, without a selected keyset or with a keyset of another type; the rocker
    // item then shows as off.
    const auto* keyset = modelData() ? dynamic_cast<const VYR7100Keyset*>(modelData()->selectedKeyset()) : nullptr;
    const auto isKey = [](const QNLWindow* w) { return w && w->isKeyWindow(); };
    switch (item.action) {
    case Action::ReverseRBButtons:
        item.state = keyset && keyset->reverseRBButtons();
        return true;
    case Action::ShowExpander:
        item.state = isKey(expanderWindow());
        return true;
    case Action::HandlePeripheralsMenus:
        item.state = isKey(peripheralWindow(std::int32_t(item.tag)));
        return true;
    case Action::HandleFramoraMenuItems:
        return !grouping_->framoraSelection().empty();
    case Action::HandleAddToGroupMenu:
    case Action::HandleDeleteGroupMenu:
    case Action::HandleSelectGroupMenu:
        return true;
    default:
        return QNLController::validateMenuItem(item);
    }
}

void VYR7100Controller::performMenuItem(const QNLMenuItem& item)
{
    // The tag is a group number for the add, delete and select items; handleFramoraMenuItems takes
    // the tag as it is. HandlePeripheralsMenus has no case here, so it goes to the base class.
    const auto group = std::int32_t(item.tag);
    switch (item.action) {
    case Action::ReverseRBButtons:
        reverseRBButtons();
        break;
    case Action::ShowExpander:
        openExpanderWindow();
        break;
    case Action::HandleFramoraMenuItems:
        grouping_->handleFramoraMenuItems(item.tag);
        break;
    case Action::HandleAddToGroupMenu:
        grouping_->handleAddToGroupMenu(group);
        break;
    case Action::HandleDeleteGroupMenu:
        grouping_->handleDeleteGroupMenu(group);
        break;
    case Action::HandleSelectGroupMenu:
        grouping_->handleSelectGroupMenu(group);
        break;
    default:
        QNLController::performMenuItem(item);
        break;
    }
}

void VYR7100Controller::reverseRBButtons()
{
    auto* keyset = modelData() ? dynamic_cast<VYR7100Keyset*>(modelData()->selectedKeyset()) : nullptr;
    if (!keyset)
        return;
    // The model is changed first and the new value is read back for the driver, sent as 1 or 0.
    // Without a messenger the model still changes.
    keyset->setReverseRBButtons(!keyset->reverseRBButtons());
    if (QNL_PrivateMessenger* link = messenger())
        link->updatePropertyValueForKeyset(keyset_property::kReverseRBButtons, keyset->reverseRBButtons() ? 1 : 0,
                                           std::uint32_t(modelData()->selectedKeysetIndex()));
}

void VYR7100Controller::handleMainWindowChange(QNLWindow* window)
{
    QNLMenu& mainMenu = menus().mainMenu();
    QNLMenu& framoraMenu = grouping_->framoraMenu();
    // Without the null test, a missing main window would match a panel whose window is null too.
    const bool isPanel = window && window == peripheralWindow(kFramoraIndex);
    // framoraMenuActive_ records whether the menu is in the bar, so moving between two windows
    // that are not the panel, or a repeated call for the panel, changes nothing.
    if (isPanel && !framoraMenuActive_) {
        mainMenu.insertItemAtIndex(submenuItem(framoraMenu.title(), &framoraMenu),
                                   mainMenu.indexOfItemWithTag(QNLControllerMenus::kConsoleMenuPlaceTag));
        framoraMenuActive_ = true;
    } else if (!isPanel && framoraMenuActive_) {
        // The menu is looked up by its submenu, as its index may have shifted since it was
        // inserted.
        mainMenu.removeItemAtIndex(mainMenu.indexOfItemWithSubmenu(&framoraMenu));
        framoraMenuActive_ = false;
    }
}

// Windows -------------------------------------------------------------------

void VYR7100Controller::openPeripheralWindow(std::int32_t index) { windows_->openPeripheralWindow(index); }

void VYR7100Controller::openExpanderWindow() { windows_->openExpanderWindow(); }

void VYR7100Controller::setOpenStatesForPeripheralWindows() { windows_->setOpenStatesForPeripheralWindows(); }

void VYR7100Controller::saveOpenStatesForPeripheralWindows() { windows_->saveOpenStatesForPeripheralWindows(); }

QNLWindow* VYR7100Controller::peripheralWindow(std::int32_t index) const { return windows_->peripheralWindow(index); }

QNLWindow* VYR7100Controller::expanderWindow() const { return windows_->expanderWindow(); }

QNLWindow* VYR7100Controller::windowForSender(const void* sender) const
{
    if (QNLWindow* own = QNLController::windowForSender(sender))
        return own;
    return windows_->windowForSender(sender);
}

// Preferences ---------------------------------------------------------------

void VYR7100Controller::setupPreferencePanel()
{
    sheets().setupEthernetPreferences();
    if (const VYR7100ModelData* model = consoleModel(modelData()))
        statusMatrices_.setStatuses(statusesOf(*model));
}

bool VYR7100Controller::validatePreferences() { return sheets().validateEthernetPreferences(); }

void VYR7100Controller::collectPreferences()
{
    sheets().collectEthernetPreferences();
    VYR7100ModelData* model = consoleModel(modelData());
    if (!model)
        return;
    const QNLPeripheralStatuses& chosen = statusMatrices_.statuses();
    model->setIrisyneStatus(chosen.irisyne);
    model->setWayvernStatus(chosen.wayvern);
    model->setFramoraStatus(chosen.framora);
    // Sent after all three are set, since the message reads them back from the model.
    sendPeripheralStatuses();
}

void VYR7100Controller::getGlobalDefaults()
{
    VYR7100ModelData* model = consoleModel(modelData());
    if (!model)
        return;
    const platform::PlistDictionary prefs = platform::Preferences::readDomain(QNL_EditorPreferencesDomain);
    const std::string* address = prefs.string(keys::kAddress);
    const auto port = prefs.number<std::uint32_t>(keys::kEthernetPort);
    // Address and port are taken as a pair: if either is missing, the model keeps both of its own.
    if (address && port) {
        model->setIpAddress(*address);
        model->setEthernetPort(*port);
    }
    const auto irisyne = prefs.number<std::int32_t>(model_keys::kIrisyneStatus);
    const auto wayvern = prefs.number<std::int32_t>(model_keys::kWayvernStatus);
    const auto framora = prefs.number<std::int32_t>(model_keys::kFramoraStatus);
    // All three statuses or none: with two stored and one missing, the model's values stay.
    if (irisyne && wayvern && framora) {
        model->setIrisyneStatus(*irisyne);
        model->setWayvernStatus(*wayvern);
        model->setFramoraStatus(*framora);
    }
}

void VYR7100Controller::saveGlobalDefaults()
{
    const VYR7100ModelData* model = consoleModel(modelData());
    if (!model)
        return;
    // Starting from the stored dictionary keeps the keys not set below in what is written back.
    platform::PlistDictionary prefs = platform::Preferences::readDomain(QNL_EditorPreferencesDomain);
    // Without an address in the model, one stored earlier stays in the dictionary.
    if (model->ipAddress())
        prefs.set(keys::kAddress, platform::Plist::string(*model->ipAddress()));
    prefs.set(keys::kEthernetPort, platform::Plist::integer(model->ethernetPort()));
    prefs.set(model_keys::kIrisyneStatus, platform::Plist::integer(model->irisyneStatus()));
    prefs.set(model_keys::kWayvernStatus, platform::Plist::integer(model->wayvernStatus()));
    prefs.set(model_keys::kFramoraStatus, platform::Plist::integer(model->framoraStatus()));
    // A failed write is only logged; the caller is not told.
    if (!platform::Preferences::writeDomain(QNL_EditorPreferencesDomain, prefs))
        platform::log::error("VYR7100Controller could not write the global defaults to the preferences");
}

// Hooks ---------------------------------------------------------------------

std::unique_ptr<QNLModelData> VYR7100Controller::makeModelData() { return VYR7100ModelData::create(); }

std::unique_ptr<QNLModelData> VYR7100Controller::makeModelDataWithArchive(const platform::PlistDictionary& archive)
{
    // The model must be a VYR7100ModelData, since consoleModel casts to it: with another type the
    // status and global default methods would quietly do nothing.
    return VYR7100ModelData::createWithArchive(archive);
}

std::unique_ptr<QNL_PrivateMessenger> VYR7100Controller::makeMessenger()
{
    // consoleMessenger casts to this type; any other messenger would silence the address, status
    // and bank messages sent from here.
    return std::make_unique<VYR7k_Messenger>(this);
}

std::unique_ptr<QNLKeyset> VYR7100Controller::makeKeysetFromArchive(const platform::PlistDictionary& archive)
{
    return VYR7100Keyset::createFromArchiveWithOwner(archive, modelData());
}

std::string VYR7100Controller::keysetFileType() { return kKeysetFileType; }

std::unique_ptr<QNLWindow> VYR7100Controller::makeKeysetSummaryController()
{
    return makeWindow("VYR7kKeysetSummary");
}

std::unique_ptr<QNLWindow> VYR7100Controller::makeAboutBoxController() { return makeWindow("VYR7kAboutBox"); }

void VYR7100Controller::controllerNames(QNLInstallerNames& names)
{
    // Sets five names in the caller's struct and leaves anything else in it as it was.
    names.controllerName = "vyr7kEthernet";
    names.driverName = "VYR7kEtherMidiDriver.plugin";
    names.backgroundAppName = "VYR7kBackground.app";
    names.backgroundAppID = kBackgroundAppID;
    names.uninstallerName = "VYR-7100 Ethernet uninstaller.app";
}

std::string VYR7100Controller::inspectorNibName() { return "VYR7kExpandersInspector"; }

bool VYR7100Controller::installPlugin() { return false; }

bool VYR7100Controller::needsSetup() { return true; }

} // namespace editor
