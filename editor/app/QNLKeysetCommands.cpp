/*
 * Carries out the keyset commands and the lock and one-touch-record toggles on the controller's
 * model. When a keyset is added or exchanged, it gets its owner and goes into the model first; the
 * selection, the menu and the messenger, which may be absent, then work from its index and the
 * stored object. Delete, paste and clear go through the undoable functions, each of which
 * registers its own reverse, so redo needs no code of its own. An index is a position in the
 * model's list, where 0 is the default keyset.
 */
#include "editor/app/QNLKeysetCommands.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLIconUtils.h"
#include "editor/app/QNLControllerMenus.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/app/QNL_PrivateMessenger.h"
#include "editor/model/KeysetFile.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"

#include "platform/app/Dialogs.h"
#include "platform/app/NotificationCenter.h"
#include "platform/app/Pasteboard.h"
#include "platform/bundle/Bundle.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/log/Log.h"
#include "platform/plist/FourCharCode.h"
#include "platform/plist/Plist.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <typeinfo>

namespace editor {

namespace {

using platform::app::Dialogs;
using Action = QNLMenuAction;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string alreadyExistsText(const std::string& name)
{
    return "A keyset for " + quoted(name) + " already exists in the list of active keysets";
}

// Without a slash rfind() gives npos, and adding 1 wraps to 0, so "a.x" comes back whole, while
// "/dir/a.x" gives "a.x".
std::string fileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::optional<QNLApplicationIdentity> bundleIdentity(const std::string& path)
{
    const platform::Bundle* bundle = platform::Bundle::open(path);
    if (!bundle)
        return std::nullopt;
    const platform::PlistDictionary& info = bundle->infoDictionary();
    QNLApplicationIdentity identity;
    // A signature that is not four characters counts as none.
    if (const std::string* signature = info.string("CFBundleSignature"); signature && signature->size() == 4)
        identity.signature = platform::fourCharCodeFromString(*signature);
    if (const std::string* id = info.string("CFBundleIdentifier"))
        identity.bundleID = *id;
    // The executable's name serves only when CFBundleName is missing; with neither, the name keeps
    // its initial value.
    if (const std::string* name = info.string("CFBundleName"))
        identity.name = *name;
    else if (const std::string* executable = info.string("CFBundleExecutable"))
        identity.name = *executable;
    return identity;
}

std::optional<QNLApplicationIdentity> desktopFileIdentity(const std::string& path)
{
    const auto entry = platform::desktop::DesktopEntry::read(path);
    if (entry.empty())
        return std::nullopt;
    QNLApplicationIdentity identity;
    // The desktop file's ID takes the place of a bundle identifier, so both kinds of application
    // are matched by the same code.
    identity.bundleID = platform::desktop::desktopFileID(path);
    identity.signature = entry.signature();
    const std::string* name = entry.value("Name");
    identity.name = name ? *name : entry.program();
    return identity;
}

} // namespace

std::optional<QNLApplicationIdentity> applicationIdentityAtPath(const std::string& path)
{
    // Trailing slashes would hide the extension: "/Apps/X.app/" becomes "/Apps/X.app". One
    // character is always kept, so "/" stays as it is. The suffixes are compared with case, so
    // "X.APP" gives no identity.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.ends_with('/'))
        trimmed.pop_back();
    if (trimmed.ends_with(".desktop"))
        return desktopFileIdentity(trimmed);
    if (trimmed.ends_with(".app"))
        return bundleIdentity(trimmed);
    return std::nullopt;
}

QNLKeysetCommands::QNLKeysetCommands(QNLController& controller) : controller_(controller) {}

std::int32_t QNLKeysetCommands::matchingKeyset(std::uint32_t signature,
                                               const std::optional<std::string>& bundleID) const
{
    // Used without a test for null, so callers must have checked the model first.
    const QNLModelData* model = controller_.modelData();
    // A known signature decides alone: when no keyset has it, the bundle ID is not tried. The ID
    // counts only when the signature is 0 or the unknown one. A negative result means that no
    // keyset matches.
    if (signature != 0 && signature != platform::kUnknownSignature)
        return model->indexOfKeysetWithSignature(signature);
    return bundleID ? model->indexOfKeysetWithBundleID(*bundleID) : -1;
}

void QNLKeysetCommands::alertAlreadyExists(const std::string& name) const
{
    Dialogs::current().runAlert({ "Keyset Already Exists", alreadyExistsText(name), { "OK" } });
}

void QNLKeysetCommands::appendKeyset(std::unique_ptr<QNLKeyset> keyset)
{
    QNLModelData* model = controller_.modelData();
    // The owner is set while the keyset is still held here; the next line moves it away, and later
    // steps read the stored one through its index.
    keyset->setOwner(model);
    model->addKeyset(std::move(keyset));
    // The new keyset is the last: with 3 before, the count is now 4 and the index 3.
    const std::int32_t index = model->numberOfKeysets() - 1;
    if (QNL_PrivateMessenger* messenger = controller_.messenger())
        messenger->sendAddKeysetMessageKeyset(std::uint32_t(index), *model->keysetAtIndex(index));
    controller_.setSelectedKeyset(index);
    controller_.menus().updateKeysetsMenu();
    controller_.notifyWithMessage(notification::kKeysetCountChange);
}

void QNLKeysetCommands::handleNewKeyset()
{
    QNLModelData* model = controller_.modelData();
    if (!model)
        return;
    // Cancelling the panel, or picking something without an identity, ends the command without a
    // message.
    const auto path = Dialogs::current().runOpenPanel({ { "app", "desktop" } });
    if (!path)
        return;
    const auto identity = applicationIdentityAtPath(*path);
    if (!identity)
        return;
    // An application that already has a keyset is refused before anything is created; unlike
    // import, this command does not offer to replace it.
    if (matchingKeyset(identity->signature, identity->bundleID) >= 0) {
        alertAlreadyExists(identity->name);
        return;
    }
    auto keyset = model->createKeysetWithNameSignatureAndBundleID(identity->name, identity->signature,
                                                                  identity->bundleID);
    if (!keyset)
        return;
    keyset->setIcon(QNLIconUtils::defaultIconUtils().iconForBundle(*path));
    appendKeyset(std::move(keyset));
}

void QNLKeysetCommands::handleExportKeyset()
{
    QNLModelData* model = controller_.modelData();
    // The menu's rule is asked here too, so the command obeys it even when the call does not come
    // from the menu.
    if (!model || !controller_.menus().allows(Action::HandleExportKeyset))
        return;
    const QNLKeyset* keyset = model->keysetAtIndex(controller_.selectedKeyset());
    if (!keyset)
        return;
    const auto path = Dialogs::current().runSavePanel({ { controller_.keysetFileType() }, keysetFileName(*keyset), true });
    if (!path)
        return;
    // Cleared so that a failure which sets no errno is not blamed on an older error; a zero
    // afterwards selects the general text.
    errno = 0;
    if (writeKeysetFile(*keyset, *path))
        return;
    const std::string reason = errno ? std::strerror(errno) : "the file could not be written";
    Dialogs::current().runAlert(
        { "Export Failed", "The keyset could not be saved to " + quoted(*path) + ": " + reason, { "OK" } });
}

void QNLKeysetCommands::handleImportKeyset()
{
    QNLModelData* model = controller_.modelData();
    if (!model)
        return;
    // Covers the panel, the reading and the changes to the model, so a standard exception from any
    // of them ends in the log instead of reaching the caller.
    try {
        const auto path = Dialogs::current().runOpenPanel({ { controller_.keysetFileType() } });
        if (!path)
            return;
        auto read = readKeysetFile(*path, *model);
        if (!read) {
            Dialogs::current().runAlert(
                { "Not a Keyset File", quoted(fileNameOf(*path)) + " is not a keyset file.", { "OK" } });
            return;
        }
        std::unique_ptr<QNLKeyset> keyset = std::move(read.value());
        const std::int32_t index = matchingKeyset(keyset->signature(), keyset->bundleID());
        if (index < 0) {
            appendKeyset(std::move(keyset));
            return;
        }
        const int pressed = Dialogs::current().runAlert(
            { "Keyset Already Exists", alreadyExistsText(keyset->name()),
              { "Replace Existing Keyset", "Don't Replace Existing Keyset" } });
        // 0 is the first button, Replace; any other answer drops the keyset just read and leaves
        // the model as it was.
        if (pressed != 0)
            return;
        keyset->setOwner(model);
        // The keyset takes over the index of the one it replaces, so the messenger sends an update
        // for that index, not an add.
        model->replaceKeysetAtIndexWithKeyset(index, std::move(keyset));
        controller_.setSelectedKeyset(index);
        controller_.menus().updateKeysetsMenu();
        if (QNL_PrivateMessenger* messenger = controller_.messenger())
            messenger->sendUpdateKeysetMessageKeyset(std::uint32_t(index), *model->keysetAtIndex(index));
    } catch (const std::exception& e) {
        platform::log::error("handleImportKeyset exception name: %s reason: %s", typeid(e).name(), e.what());
    }
}

void QNLKeysetCommands::handleDeleteKeyset()
{
    QNLModelData* model = controller_.modelData();
    if (!model || !controller_.menus().allows(Action::HandleDeleteKeyset))
        return;
    const QNLKeyset* keyset = model->keysetAtIndex(controller_.selectedKeyset());
    if (!keyset)
        return;
    const int pressed = Dialogs::current().runAlert(
        { "Delete Keyset?", "Do you really want to delete the keyset " + quoted(keyset->name()) + "?",
          { "Delete", "Don't Delete" } });
    if (pressed == 0)
        undoableDeleteKeyset(controller_.selectedKeyset());
}

void QNLKeysetCommands::undoableDeleteKeyset(std::int32_t index)
{
    QNLModelData* model = controller_.modelData();
    // The default keyset stays, however the call comes.
    if (!model || index <= 0)
        return;
    // The model hands the removed keyset back, which keeps it alive for undo. None means that
    // nothing was removed, so no message is sent and no undo registered.
    auto held = model->deleteKeysetAtIndex(index);
    if (!held)
        return;
    if (QNL_PrivateMessenger* messenger = controller_.messenger())
        messenger->sendDeleteKeysetMessage(std::uint32_t(index));
    const std::int32_t selected = controller_.selectedKeyset();
    // With 4 keysets and the last one, 3, selected and deleted, 3 is not below the new count of 3,
    // so the selection becomes 2. Deleting a selected 1 leaves it at 1, now the keyset that moved
    // up.
    controller_.setSelectedKeyset(selected < model->numberOfKeysets() ? selected : selected - 1);
    controller_.menus().updateKeysetsMenu();
    // A lambda holding a unique_ptr could not be copied; the shared_ptr around it makes the undo
    // action copyable while there is still one owned keyset. Running the action moves that keyset
    // out, so it serves once.
    auto shared = std::make_shared<std::unique_ptr<QNLKeyset>>(std::move(held));
    auto& undo = controller_.undoManager();
    undo.registerUndo([this, shared, index] { undoableRestoreKeysetAtIndex(std::move(*shared), index); });
    undo.setActionName("Delete Keyset");
    controller_.notifyWithMessage(notification::kKeysetCountChange);
}

void QNLKeysetCommands::undoableRestoreKeysetAtIndex(std::unique_ptr<QNLKeyset> keyset, std::int32_t index)
{
    QNLModelData* model = controller_.modelData();
    // A null keyset is also what an undo action would pass if it ran a second time.
    if (!model || !keyset)
        return;
    keyset->setOwner(model);
    // The keyset returns to its old position, not to the end, so those behind it move back by one,
    // and the messenger is given the same index.
    model->insertKeysetAtIndex(std::move(keyset), index);
    if (QNL_PrivateMessenger* messenger = controller_.messenger())
        messenger->sendAddKeysetMessageKeyset(std::uint32_t(index), *model->keysetAtIndex(index));
    controller_.setSelectedKeyset(index);
    controller_.menus().updateKeysetsMenu();
    auto& undo = controller_.undoManager();
    // Deleting again is the reverse of restoring and gives redo. The index is enough here, because
    // the model owns the keyset again.
    undo.registerUndo([this, index] { undoableDeleteKeyset(index); });
    undo.setActionName("Delete Keyset");
}

void QNLKeysetCommands::undoableSwapKeyset(std::unique_ptr<QNLKeyset> keyset, std::int32_t index,
                                           const std::string& actionName)
{
    QNLModelData* model = controller_.modelData();
    // The index is tested before the keyset is given away, so a bad one changes nothing and
    // registers no undo.
    if (!model || !keyset || !model->keysetAtIndex(index))
        return;
    keyset->setOwner(model);
    auto held = model->replaceKeysetAtIndexWithKeyset(index, std::move(keyset));
    controller_.notifyKeysetSummaryNeedsUpdate();
    controller_.notifyOfRemoteControlChange(controller_.selectedControl(), controller_.selectedGroup(), true);
    controller_.setSelectedKeyset(index);
    controller_.menus().updateKeysetsMenu();
    auto shared = std::make_shared<std::unique_ptr<QNLKeyset>>(std::move(held));
    auto& undo = controller_.undoManager();
    // The action calls this function with the displaced keyset, which displaces the other in turn,
    // so undo and redo swap the same two keysets back and forth under one action name.
    undo.registerUndo([this, shared, index, actionName] { undoableSwapKeyset(std::move(*shared), index, actionName); });
    undo.setActionName(actionName);
    // Read back from the model, because the parameter was moved away above.
    if (QNL_PrivateMessenger* messenger = controller_.messenger())
        messenger->sendUpdateKeysetMessageKeyset(std::uint32_t(index), *model->keysetAtIndex(index));
}

void QNLKeysetCommands::handleCopyKeyset()
{
    const QNLModelData* model = controller_.modelData();
    const QNLKeyset* keyset = model ? model->selectedKeyset() : nullptr;
    if (!keyset)
        return;
    auto& board = platform::app::Pasteboard::general();
    board.declareTypes({ kKeysetPasteboardType }, &controller_);
    platform::PlistDictionary archive;
    // The pasteboard gets an archive of the keyset, not the keyset itself; a paste builds a new
    // one from it.
    keyset->writeTo(archive);
    (void)board.setPropertyListForType(platform::Plist(std::move(archive)), kKeysetPasteboardType);
}

void QNLKeysetCommands::handlePasteKeyset()
{
    QNLModelData* model = controller_.modelData();
    if (!model || !controller_.menus().allows(Action::HandlePasteKeyset))
        return;
    const auto plist = platform::app::Pasteboard::general().propertyListForType(kKeysetPasteboardType);
    // The pointer leads into plist, which therefore has to live until the new keyset has been
    // made.
    const platform::PlistDictionary* archive = plist ? plist->asDictionary() : nullptr;
    const QNLKeyset* target = model->keysetAtIndex(controller_.selectedKeyset());
    if (!archive || !target)
        return;
    auto keyset = controller_.makeKeysetFromArchive(*archive);
    if (!keyset)
        return;
    // The pasted keyset takes on the target's identity, so it still belongs to the application
    // whose place it fills and not to the one it was copied from. These reads come before the
    // swap, which takes the target out of the model.
    keyset->setName(target->name());
    keyset->setSignature(target->signature());
    keyset->setBundleID(target->bundleID());
    keyset->setEmulationMode(target->emulationMode());
    // The target id names the application to the driver and the assistant.
    keyset->setTargetID(target->targetID());
    undoableSwapKeyset(std::move(keyset), controller_.selectedKeyset(), "Paste Keyset");
}

void QNLKeysetCommands::handleClearKeyset()
{
    QNLModelData* model = controller_.modelData();
    if (!model || !controller_.menus().allows(Action::HandleClearKeyset))
        return;
    const QNLKeyset* target = model->keysetAtIndex(controller_.selectedKeyset());
    if (!target)
        return;
    auto keyset = model->createKeysetWithNameSignatureAndBundleID(target->name(), target->signature(),
                                                                  target->bundleID().value_or(std::string()));
    if (!keyset)
        return;
    // A missing bundle ID was passed to the creation as an empty string. This restores "none",
    // which matchingKeyset() treats differently: it then returns -1 without a search.
    keyset->setBundleID(target->bundleID());
    keyset->setEmulationMode(target->emulationMode());
    keyset->setTargetID(target->targetID());
    undoableSwapKeyset(std::move(keyset), controller_.selectedKeyset(), "Clear Keyset");
}

void QNLKeysetCommands::handleLockUnlockMenu()
{
    QNLModelData* model = controller_.modelData();
    QNLKeyset* keyset = model ? model->selectedKeyset() : nullptr;
    if (!keyset)
        return;
    // Here the keyset's own state is flipped and the result handed to the controller; in the
    // button's handler the button's state leads.
    keyset->setLocked(!keyset->locked());
    controller_.setKeysetLockState(keyset->locked());
}

void QNLKeysetCommands::handleLockUnlockButton()
{
    QNLModelData* model = controller_.modelData();
    QNLKeyset* keyset = model ? model->selectedKeyset() : nullptr;
    if (!keyset)
        return;
    // Takes the button's state as it stands instead of flipping the keyset's, so the two agree
    // afterwards even if they did not before. Observers learn the new state from the notification.
    keyset->setLocked(controller_.lockButton().state());
    platform::app::NotificationCenter::defaultCenter().post(
        notification::kLockStateChange, &controller_,
        platform::app::UserInfo().set(notification_key::kLock, keyset->locked()));
}

void QNLKeysetCommands::handleSetOneTouchRecord()
{
    QNLModelData* model = controller_.modelData();
    if (QNLKeyset* keyset = model ? model->selectedKeyset() : nullptr)
        keyset->setOneTouchRecord(!keyset->oneTouchRecord());
}

void QNLKeysetCommands::handleDefaultOneTouchRecord()
{
    QNLModelData* model = controller_.modelData();
    // Flips the model's default and leaves the selected keyset's own setting alone.
    if (model && controller_.menus().allows(Action::HandleDefaultOneTouchRecord))
        model->setOneTouchRecordDefault(!model->oneTouchRecordDefault());
}

} // namespace editor
