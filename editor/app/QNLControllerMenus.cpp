/*
 * Builds the controller's menus once, in the constructor, as items that carry an action, a target
 * and often a tag, and later routes a chosen item to the code that carries it out.
 * performMenuItem() switches on the action and calls the controller, the keyset commands, the
 * preference sheets or a handler here. validateMenuItem() refreshes an item's title or check
 * state, then takes its answer from allows(). The selected keyset isn't cached: keyset() looks it
 * up on each call. Positions matter, since updateKeysetsMenu() and the connection accessors reach
 * items by index.
 */
#include "editor/app/QNLControllerMenus.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLKeysetCommands.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/app/QNLPreferenceSheets.h"
#include "editor/app/QNL_PrivateMessenger.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"

#include "platform/bundle/Bundle.h"
#include "platform/plist/FourCharCode.h"

namespace editor {

namespace {

using Action = QNLMenuAction;

// A signature of 0 means the keyset has none. Its item then gets kUnknownSignature as tag, and
// validateMenuItem() and handleKeysetsMenu() match it by title instead.
std::int64_t keysetTag(const QNLKeyset& keyset)
{
    return keyset.signature() ? keyset.signature() : platform::kUnknownSignature;
}

// "%@" of a menu text filled in turn.
std::string fill(std::string format, std::initializer_list<std::string> values)
{
    // The search restarts at the front for each value, so a value that itself holds "%@" would
    // take in the next one; a keyset name therefore goes last in the list. "%@ock %@ keyset" with
    // "L" and "Brass" gives "Lock Brass keyset". Surplus values are dropped, and surplus
    // placeholders stay in the text.
    for (const std::string& value : values) {
        const auto at = format.find("%@");
        if (at == std::string::npos)
            break;
        format.replace(at, 2, value);
    }
    return format;
}

} // namespace

QNLControllerMenus::QNLControllerMenus(QNLController& controller) : controller_(controller)
{
    // The items and controller_ both refer to the controller, so it must outlive this object.
    QNLMenuTarget* target = &controller;
    editMenu_.addItem(menuItem("Undo", Action::Undo, target));
    editMenu_.addItem(menuItem("Redo", Action::Redo, target));
    editMenu_.addItem(menuItem("End Capture", Action::HandleEndCapture, target));

    keysetMenu_.addItem(menuItem("New Keyset...", Action::HandleNewKeyset, target));
    keysetMenu_.addItem(menuItem("Import Keyset...", Action::HandleImportKeyset, target));
    keysetMenu_.addItem(menuItem("Export Keyset...", Action::HandleExportKeyset, target));
    keysetMenu_.addItem(menuItem("Delete Keyset", Action::HandleDeleteKeyset, target));
    keysetMenu_.addItem(menuItem("Copy Keyset", Action::HandleCopyKeyset, target));
    keysetMenu_.addItem(menuItem("Paste Keyset", Action::HandlePasteKeyset, target));
    keysetMenu_.addItem(menuItem("Clear Keyset", Action::HandleClearKeyset, target));
    keysetMenu_.addItem(menuItem("Lock Keyset", Action::HandleLockUnlockMenu, target));
    keysetMenu_.addItem(menuItem("One-Touch Record", Action::HandleSetOneTouchRecord, target));
    keysetMenu_.addItem(menuItem("Default One-Touch Record", Action::HandleDefaultOneTouchRecord, target));
    keysetMenu_.addItem(menuItem("Set Ethernet Port...", Action::ShowAppPortPanel, target));
    keysetMenu_.addItem(menuItem("Surface Address...", Action::ShowPreferencePanel, target));
    const char* const emulationTitles[] = { "Emulation Off", "Emulation Mode A", "Emulation Mode B" };
    // The tag is the emulation mode itself, 0 for off, then 1 and 2. validateMenuItem() compares
    // it with emulationMode() and handleEmulationMenu() stores it, so reordering the titles would
    // change what each item sets.
    for (std::int64_t tag = 0; tag < 3; ++tag)
        keysetMenu_.addItem(menuItem(emulationTitles[tag], Action::HandleEmulationMenu, target, tag));
    // menuText() has to give a text for each mode below kCount, as adding a null pointer to a
    // std::string is undefined. The mode comes back as the tag in allows() and
    // handleSetAllMenuItems().
    for (std::int32_t mode = 0; mode < action_mode::kCount; ++mode)
        keysetMenu_.addItem(menuItem(std::string("Set All Controls to ") + action_mode::menuText(mode),
                                 Action::HandleSetAllMenuItems, target, mode));

    // These two must stay first and in this order: updateKeysetsMenu() leaves item 0 alone and
    // counts the items from 1 on as keysets.
    keysetsMenu_.addItem(menuItem("Keyset Summary", Action::ShowSummary, target));
    keysetsMenu_.addItem(menuItem("Default", Action::HandleKeysetsMenu, target, platform::fourCC("----")));

    // The first item only shows the state, so it has neither action nor target. Nothing may be
    // added before these two, which connectionMenuItem() and reconnectMenuItem() reach as items 0
    // and 1.
    connectionMenu_.addItem(menuItem("Connection", Action::None, nullptr));
    connectionMenu_.addItem(menuItem("reconnect", Action::AttemptReconnect, target));

    windowMenu_.addItem(menuItem("Main Window", Action::ShowMainWindow, target));
    windowMenu_.addItem(menuItem("Inspector", Action::ShowInspector, target));
    windowMenu_.addItem(menuItem("About", Action::ShowAboutBox, target));
    const char* const peripherals[] = { "Irisyne", "Wayvern", "Framora", "Drevik", "Ostrel" };
    // The tag is the peripheral index that performMenuItem() hands to the controller, so the order
    // of the names counts.
    for (std::int64_t tag = 0; tag < 5; ++tag)
        windowMenu_.addItem(menuItem(peripherals[tag], Action::HandlePeripheralsMenus, target, tag));

    helpMenu_.addItem(menuItem("User Guide", Action::OpenUserGuide, target));
    helpMenu_.addItem(menuItem("Hardware User Guide", Action::OpenHardwareUserGuide, target));

    for (QNLMenu* menu : { &editMenu_, &keysetMenu_, &keysetsMenu_, &connectionMenu_ })
        mainMenu_.addItem(submenuItem(menu->title(), menu));
    mainMenu_.addItem(submenuItem(windowMenu_.title(), &windowMenu_, kConsoleMenuPlaceTag));
    mainMenu_.addItem(submenuItem(helpMenu_.title(), &helpMenu_));
}

void QNLControllerMenus::setConnectionImages(std::string connected, std::string notConnected)
{
    // Only stores the names; the item takes the image at the next updateConnectionMenu().
    connectedImage_ = std::move(connected);
    notConnectedImage_ = std::move(notConnected);
}

// Callers must check for null, which they get when there is no model. A result that isn't null
// also shows that modelData() is set, and the handlers below rely on that when they use it
// unchecked.
QNLKeyset* QNLControllerMenus::keyset() const
{
    QNLModelData* model = controller_.modelData();
    return model ? model->selectedKeyset() : nullptr;
}

// No keyset counts as unlocked, so commands that ask only for !locked(), such as paste, stay
// enabled without one.
bool QNLControllerMenus::locked() const
{
    const QNLKeyset* k = keyset();
    return k && k->locked();
}

// Changes nothing, so it can be asked for display as well as right before a command runs. The tag
// matters to HandleSetAllMenuItems alone. An action without a case is allowed at all times, which
// keeps the lock item usable on a locked keyset.
bool QNLControllerMenus::allows(QNLMenuAction action, std::int64_t tag) const
{
    const QNLKeyset* k = keyset();
    switch (action) {
    case Action::Undo:
        return controller_.undoManager().canUndo();
    case Action::Redo:
        return controller_.undoManager().canRedo();
    case Action::ShowInspector:
        // An inspector window that doesn't exist yet counts as hidden, so the command is enabled.
        return !controller_.inspectorWindow() || !controller_.inspectorWindow()->isVisible();
    case Action::HandleEmulationMenu:
    case Action::HandleDefaultOneTouchRecord:
    case Action::HandlePasteKeyset:
    case Action::HandleClearKeyset:
        return !locked();
    case Action::HandleSetAllMenuItems:
        if (locked() || !k)
            return false;
        // Two modes depend on the keyset's settings: kEmulation needs an emulation mode other than
        // 0, kRawEthernet a keyset that connects via Ethernet.
        if (tag == action_mode::kEmulation)
            return k->emulationMode() != 0;
        if (tag == action_mode::kRawEthernet)
            return k->connectViaEthernet();
        return true;
    case Action::HandleEndCapture:
        return controller_.capturing() && !locked();
    case Action::HandleExportKeyset:
        // Index 0 is the default keyset, which can be neither exported nor deleted.
        return controller_.selectedKeyset() != 0;
    case Action::AttemptReconnect:
        return !controller_.connected();
    case Action::HandleDeleteKeyset:
        return controller_.selectedKeyset() != 0 && !locked();
    default:
        return true;
    }
}

bool QNLControllerMenus::validateMenuItem(QNLMenuItem& item) const
{
    const QNLKeyset* k = keyset();
    const QNLModelData* model = controller_.modelData();
    auto& undo = controller_.undoManager();
    switch (item.action) {
    case Action::Undo:
        item.title = undo.undoMenuItemTitle();
        break;
    case Action::Redo:
        item.title = undo.redoMenuItemTitle();
        break;
    case Action::HandleEmulationMenu:
        item.state = k && item.tag == std::int64_t(k->emulationMode());
        break;
    case Action::HandleKeysetsMenu:
        // A signature identifies the keyset whatever its title. Without one the title must equal
        // the current name, so after a rename the item is checked again only once
        // updateKeysetsMenu() has rebuilt it.
        if (item.tag != platform::kUnknownSignature)
            item.state = k && std::int64_t(k->signature()) == item.tag;
        else
            item.state = k && item.title == k->name();
        break;
    case Action::HandleSetOneTouchRecord:
        item.state = k && k->oneTouchRecord();
        break;
    case Action::HandleDefaultOneTouchRecord:
        item.state = model && model->oneTouchRecordDefault();
        break;
    case Action::ShowAppPortPanel:
        item.title = fill("Set Ethernet Port for %@ Keyset", { k ? k->name() : std::string() });
        break;
    case Action::ShowSummary:
        item.state = controller_.summaryWindow() && controller_.summaryWindow()->isKeyWindow();
        break;
    case Action::ShowMainWindow:
        item.state = controller_.mainWindow().isKeyWindow();
        break;
    case Action::HandleLockUnlockMenu:
        item.title = fill("%@ock %@ keyset", { locked() ? "Unl" : "L", k ? k->name() : std::string() });
        break;
    default:
        break;
    }
    return allows(item.action, item.tag);
}

// Runs the action without asking allows() itself; handleEmulationMenu(), handleSetAllMenuItems()
// and attemptReconnect() do so on their own. The switch has no default, so a new action does
// nothing until it gets a case here.
void QNLControllerMenus::performMenuItem(const QNLMenuItem& item)
{
    QNLKeysetCommands& commands = controller_.keysetCommands();
    QNLPreferenceSheets& sheets = controller_.sheets();
    switch (item.action) {
    case Action::Undo:
        controller_.undoManager().undo();
        break;
    case Action::Redo:
        controller_.undoManager().redo();
        break;
    case Action::ShowInspector:
        controller_.showInspector();
        break;
    case Action::ShowMainWindow:
        controller_.showMainWindow();
        break;
    case Action::ShowSummary:
        controller_.showSummary();
        break;
    case Action::ShowAboutBox:
        controller_.showAboutBox();
        break;
    case Action::HandleEmulationMenu:
        handleEmulationMenu(item.tag);
        break;
    case Action::HandleSetAllMenuItems:
        handleSetAllMenuItems(item.tag);
        break;
    case Action::HandleKeysetsMenu:
        handleKeysetsMenu(item);
        break;
    case Action::HandleEndCapture:
        handleEndCapture();
        break;
    case Action::HandleNewKeyset:
        commands.handleNewKeyset();
        break;
    case Action::HandleImportKeyset:
        commands.handleImportKeyset();
        break;
    case Action::HandleExportKeyset:
        commands.handleExportKeyset();
        break;
    case Action::HandleDeleteKeyset:
        commands.handleDeleteKeyset();
        break;
    case Action::HandleCopyKeyset:
        commands.handleCopyKeyset();
        break;
    case Action::HandlePasteKeyset:
        commands.handlePasteKeyset();
        break;
    case Action::HandleClearKeyset:
        commands.handleClearKeyset();
        break;
    case Action::HandleLockUnlockMenu:
        commands.handleLockUnlockMenu();
        break;
    case Action::HandleSetOneTouchRecord:
        commands.handleSetOneTouchRecord();
        break;
    case Action::HandleDefaultOneTouchRecord:
        commands.handleDefaultOneTouchRecord();
        break;
    case Action::ShowAppPortPanel:
        sheets.showAppPortPanel();
        break;
    case Action::ShowPreferencePanel:
        sheets.showPreferencePanel();
        break;
    case Action::AttemptReconnect:
        attemptReconnect();
        break;
    case Action::OpenUserGuide:
        openUserGuide("QNLUserGuideName", "QNLUserGuideType");
        break;
    case Action::OpenAdditionalUserGuides:
        // Numbered guides have their own name key but share the type key: tag 2 looks up
        // "QNLUserGuideName2" with "QNLUserGuideType".
        openUserGuide("QNLUserGuideName" + std::to_string(item.tag), "QNLUserGuideType");
        break;
    case Action::OpenHardwareUserGuide:
        openUserGuide("QNLHdwrUserGuideName", "QNLHdwrUserGuideType");
        break;
    case Action::HandlePeripheralsMenus:
        // The index is set first, so the controller already holds it while the window opens.
        controller_.setPeripheralIndex(std::int32_t(item.tag));
        controller_.openPeripheralWindow(std::int32_t(item.tag));
        break;
    case Action::ReverseRBButtons:
    case Action::ShowExpander:
    case Action::HandleFramoraMenuItems:
    case Action::HandleAddToGroupMenu:
    case Action::HandleDeleteGroupMenu:
    case Action::HandleSelectGroupMenu:
        // The console's controller performs its own commands.
    case Action::None:
        break;
    }
}

void QNLControllerMenus::handleEmulationMenu(std::int64_t tag)
{
    QNLKeyset* k = keyset();
    if (!k || !allows(Action::HandleEmulationMenu, tag))
        return;
    // Switching emulation on or between modes only sets the mode: a keyset at 1 with tag 2 ends at
    // 2. Tag 0 on a keyset already at 0 also ends here, without an undo step. Mode 2 with tag 0
    // goes on to the swap below.
    if (k->emulationMode() == 0 || tag != 0) {
        // The model alone: the driver takes the mode with the keyset's next
        // whole-keyset message or from the stored model.
        k->setEmulationMode(std::uint32_t(tag));
        return;
    }
    // Turning emulation off replaces the whole keyset with a copy that has none, as one undoable
    // step. A null copy leaves the keyset and its mode as they are.
    auto copy = k->copyWithoutEmulation();
    if (copy)
        controller_.keysetCommands().undoableSwapKeyset(std::move(copy), controller_.modelData()->selectedKeysetIndex(),
                                                        "Disable Emulation");
}

void QNLControllerMenus::handleSetAllMenuItems(std::int64_t tag)
{
    QNLKeyset* k = keyset();
    const char* modeName = action_mode::menuText(std::int32_t(tag));
    // A null modeName marks a tag that is no action mode. It must be ruled out before the name is
    // added to the undo text below.
    if (!k || !modeName || !allows(Action::HandleSetAllMenuItems, tag))
        return;
    // The change is made on a new keyset, so k isn't edited; the swap then puts the new one at the
    // selected index. The emulation mode is carried over explicitly before the controls are set.
    auto fresh = controller_.modelData()->createKeysetWithPropertiesOfKeyset(*k);
    if (!fresh)
        return;
    fresh->setEmulationMode(k->emulationMode());
    fresh->setAllControlsToActionMode(std::int32_t(tag));
    controller_.keysetCommands().undoableSwapKeyset(std::move(fresh), controller_.selectedKeyset(),
                                                    std::string("Set All Controls to ") + modeName);
}

void QNLControllerMenus::handleKeysetsMenu(const QNLMenuItem& item)
{
    QNLModelData* model = controller_.modelData();
    if (!model)
        return;
    const std::int32_t index = item.tag == platform::kUnknownSignature
        ? model->indexOfKeysetWithName(item.title)
        : model->indexOfKeysetWithSignature(std::uint32_t(item.tag));
    // A negative index means that no keyset matches, as when the item is out of date; the
    // selection then stays as it is.
    if (index >= 0)
        controller_.setSelectedKeyset(index);
}

QNLMenuItem QNLControllerMenus::keysetItem(const QNLKeyset& keyset)
{
    return menuItem(keyset.name(), Action::HandleKeysetsMenu, &controller_, keysetTag(keyset));
}

void QNLControllerMenus::updateKeysetsMenu()
{
    const QNLModelData* model = controller_.modelData();
    if (!model)
        return;
    // n counts the keyset items now in the menu, k the keysets in the model, m what both have.
    // With n = 3 and k = 5, items 2 and 3 are rewritten and keysets 3 and 4 appended. With n = 5
    // and k = 2, item 2 is rewritten and three items are removed.
    const int n = keysetsMenu_.numberOfItems() - 1;
    const int k = model->numberOfKeysets();
    const int m = std::min(n, k);
    auto& items = keysetsMenu_.items();
    // Starts at 1 so that an existing item for keyset 0 keeps its title and tag.
    for (int i = 1; i < m; ++i)
        items[std::size_t(i) + 1] = keysetItem(*model->keysetAtIndex(i));
    // Each removal moves the later items down, so the index stays at m + 1, the first place after
    // the items to keep.
    for (int i = 0; i < n - m; ++i)
        keysetsMenu_.removeItemAtIndex(m + 1);
    for (int i = n; i < k; ++i)
        keysetsMenu_.addItem(keysetItem(*model->keysetAtIndex(i)));
    if (keysetsMenu_.changed)
        keysetsMenu_.changed();
}

void QNLControllerMenus::updateConnectionMenu(bool connected)
{
    const std::string& image = connected ? connectedImage_ : notConnectedImage_;
    // Without an image name for this state, the item keeps the image it had.
    if (!image.empty())
        connectionMenuItem().image = image;
    const platform::Bundle* bundle = controller_.mainBundle();
    const char* key = connected ? "QNLConnectedString" : "QNLNotConnectedString";
    const char* fallback = connected ? "(connected)" : "reconnect";
    reconnectMenuItem().title = bundle ? bundle->localizedString(key, "InfoPlist", fallback) : fallback;
    // Follows the same rule as allows() for AttemptReconnect: reconnection is offered only while
    // there is no connection.
    reconnectMenuItem().enabled = !connected;
    if (connectionMenu_.changed)
        connectionMenu_.changed();
}

void QNLControllerMenus::attemptReconnect()
{
    if (!allows(Action::AttemptReconnect))
        return;
    // An address that isn't set goes out as an empty string along with the port. Without a
    // messenger nothing is sent.
    if (QNL_PrivateMessenger* messenger = controller_.messenger())
        messenger->sendResetSocketMessagePort(controller_.ipAddress().value_or(""), controller_.ethernetPort());
}

void QNLControllerMenus::openUserGuide(const std::string& nameKey, const std::string& typeKey)
{
    const platform::Bundle* bundle = controller_.mainBundle();
    if (!bundle)
        return;
    const platform::Plist* name = bundle->infoValue(nameKey);
    const platform::Plist* type = bundle->infoValue(typeKey);
    const std::string* nameText = name ? name->asString() : nullptr;
    const std::string* typeText = type ? type->asString() : nullptr;
    // Both entries must exist and be strings. If not, or if the bundle has no such resource, the
    // command ends without opening or reporting anything.
    if (!nameText || !typeText)
        return;
    if (auto path = bundle->resourcePath(*nameText, *typeText))
        controller_.openDocument(*path);
}

void QNLControllerMenus::handleEndCapture()
{
    // The flag is cleared before the notification, so a receiver that reads it finds the capture
    // already over.
    controller_.setCapturing(false);
    controller_.notifyWithMessage(notification::kEndCapture);
}

// Sends no notification, unlike handleEndCapture(). The flag enables End Capture as long as the
// selected keyset isn't locked.
void QNLControllerMenus::handleStartCapture() { controller_.setCapturing(true); }

} // namespace editor
