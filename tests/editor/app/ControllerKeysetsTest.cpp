// Keyset commands (delete with undo, emulation and set-all swaps, lock,
// copy, paste, clear, new, export and import), the menu rules that guard
// them and the keysets menu.
#include "tests/editor/app/ControllerTestSupport.h"

#include "editor/model/KeysetFile.h"
#include "platform/plist/PlistIO.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace editor;
using namespace editor::testing;
namespace note = editor::notification;
using Action = editor::QNLMenuAction;

namespace {

// The tests run items of the keyset menu and check the keyset list, the undo step and the messages
// sent to the driver. Answers to panels and alerts are queued in dialogs before the command that
// asks for them. Several commands are also called directly, past the menu, to show that they apply
// the same rules themselves. Turning emulation off replaces the keyset object instead of editing
// it, and other commands may do so too, so a pointer taken before a command need not be the
// current keyset after it.
class ControllerKeysetsTest : public ControllerTest {
protected:
    // Set before the constructor body runs, which then creates the folder. HOME has to be set,
    // since a std::string cannot be built from a null pointer.
    std::string folder = std::string(std::getenv("HOME")) + "/keysets";

    ControllerKeysetsTest()
    {
        childDriver = true;
        std::filesystem::create_directories(folder);
    }

    QNLMenuItem& keysetItem(Action action, std::int64_t tag = 0)
    {
        // The tag separates items that share an action, such as the emulation items 0 and 2. The
        // caller has to name an item that exists, because a reference to it is returned.
        QNLMenuItem* item = menus().keysetMenu().itemWithActionAndTag(action, tag);
        EXPECT_NE(item, nullptr);
        return *item;
    }
    bool perform(Action action, std::int64_t tag = 0)
    {
        return menus().keysetMenu().perform(keysetItem(action, tag));
    }
    bool enabled(Action action, std::int64_t tag = 0)
    {
        QNLMenuItem& item = keysetItem(action, tag);
        // The rules are applied in update, so the flag is read after it and not before.
        menus().keysetMenu().update();
        return item.enabled;
    }
    std::vector<std::string> keysetNames()
    {
        // Names come in list order, so comparing them checks the positions as well as the
        // contents.
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < model().numberOfKeysets(); ++i)
            names.push_back(model().keysetAtIndex(i)->name());
        return names;
    }
    std::string undoTitle() { return controller->undoManager().undoMenuItemTitle(); }
    void undo() { controller->userEvent([&] { controller->undoManager().undo(); }); }
    void redo() { controller->userEvent([&] { controller->undoManager().redo(); }); }
};

TEST_F(ControllerKeysetsTest, DeleteSelectsTheKeysetThatMovedInAndUndoPutsItBack)
{
    // Gives Default and Keyset 1 to Keyset 3 at the indexes 0 to 3.
    start(4);
    controller->setSelectedKeyset(2);
    (void)sent();
    // Queued first because the alert is answered while perform is still running. Answer 0 is the
    // button that confirms.
    dialogs->answerAlert(0);
    ASSERT_TRUE(perform(Action::HandleDeleteKeyset));
    EXPECT_EQ(dialogs->alerts().back().message, "Delete Keyset?");
    EXPECT_EQ(dialogs->alerts().back().informativeText, "Do you really want to delete the keyset \"Keyset 2\"?");
    EXPECT_EQ(keysetNames(), (std::vector<std::string> { "Default", "Keyset 1", "Keyset 3" }));
    // The index stays 2 but now means another keyset: Keyset 3 moved from 3 to 2 and closed the
    // gap.
    EXPECT_EQ(controller->selectedKeyset(), 2);
    EXPECT_EQ(controller->keysetNameField().text(), "Keyset 3");
    // The menu holds one item more than the list, so three keysets make four items.
    EXPECT_EQ(menus().keysetsMenu().numberOfItems(), 4);
    EXPECT_NE(lastPosted(note::kKeysetCountChange), nullptr);
    auto messages = sent();
    ASSERT_FALSE(messages.empty());
    // The deletion has to lead the messages; whatever follows it is left open. Its index is the
    // place the keyset had before it was removed.
    EXPECT_EQ(messages[0].idText(), "QDlK");
    EXPECT_EQ(messages[0].integer("QNLKeysetIndex"), 2);
    EXPECT_EQ(undoTitle(), "Undo Delete Keyset");

    // Undo inserts at the old index 2 and pushes Keyset 3 back to 3. The driver gets QAdK with
    // that same index, the mirror of the deletion.
    undo();
    EXPECT_EQ(keysetNames(), (std::vector<std::string> { "Default", "Keyset 1", "Keyset 2", "Keyset 3" }));
    EXPECT_EQ(controller->selectedKeyset(), 2);
    EXPECT_EQ(menus().keysetsMenu().numberOfItems(), 5);
    messages = sent();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].idText(), "QAdK");
    EXPECT_EQ(messages[0].integer("QNLKeysetIndex"), 2);

    redo();
    EXPECT_EQ(ids(sent()).front(), "QDlK");
    EXPECT_EQ(model().numberOfKeysets(), 3);

    // After the redo the list is Default, Keyset 1, Keyset 3, so index 2 is the last. No keyset
    // can move into its place and the selection falls back to 1.
    controller->setSelectedKeyset(2);
    dialogs->answerAlert(0);
    ASSERT_TRUE(perform(Action::HandleDeleteKeyset));
    EXPECT_EQ(controller->selectedKeyset(), 1) << "the last keyset deleted: the one before it";
}

TEST_F(ControllerKeysetsTest, TheDefaultKeysetIsNeverDeletedOrExported)
{
    // No keyset is selected by hand, so the default one at index 0 is the selected one.
    start(3);
    EXPECT_FALSE(perform(Action::HandleDeleteKeyset));
    EXPECT_FALSE(perform(Action::HandleExportKeyset));
    // The menu has refused already. These calls go past it, and undoableDeleteKeyset goes past the
    // confirming command as well, so each has to turn index 0 away itself, before it asks or sends
    // anything.
    controller->keysetCommands().handleDeleteKeyset();
    controller->keysetCommands().undoableDeleteKeyset(0);
    controller->keysetCommands().handleExportKeyset();
    EXPECT_TRUE(dialogs->questions().empty());
    EXPECT_EQ(model().numberOfKeysets(), 3);
    EXPECT_TRUE(sent().empty());
}

TEST_F(ControllerKeysetsTest, EmulationChangesOnlyTheModelExceptTurningItOff)
{
    start(3);
    controller->setSelectedKeyset(1);
    // Written straight to the model, so that the menu command below goes from one emulation mode
    // to another and not from off to on.
    model().selectedKeyset()->setEmulationMode(1);
    (void)sent();
    // The tag becomes the mode. Between two modes that are both on, the value changes in place,
    // with no undo step and no message.
    ASSERT_TRUE(perform(Action::HandleEmulationMenu, 2));
    EXPECT_EQ(model().selectedKeyset()->emulationMode(), 2u);
    EXPECT_FALSE(controller->undoManager().canUndo());
    EXPECT_TRUE(sent().empty()) << "mode A to B";

    // Kept to tell a swap from an edit in place. Turning emulation off puts a new object in the
    // list under the same name and index, and undo brings back this very one, so it has to outlive
    // the swap.
    const QNLKeyset* before = model().selectedKeyset();
    ASSERT_TRUE(perform(Action::HandleEmulationMenu, 0));
    EXPECT_NE(model().selectedKeyset(), before);
    EXPECT_EQ(model().selectedKeyset()->emulationMode(), 0u);
    EXPECT_EQ(model().selectedKeyset()->name(), "Keyset 1");
    EXPECT_EQ(undoTitle(), "Undo Disable Emulation");
    auto messages = sent();
    ASSERT_FALSE(messages.empty());
    // The update is expected at the end of the messages, while adding and deleting a keyset are
    // checked at the front.
    EXPECT_EQ(messages.back().idText(), "QUpK");
    EXPECT_EQ(messages.back().integer("QNLKeysetIndex"), 1);

    undo();
    EXPECT_EQ(model().selectedKeyset(), before);
    EXPECT_EQ(ids(sent()).back(), "QUpK");

    // Tag 1 is the Native MIDI choice, as the undo title shows. Like turning emulation off, it
    // ends with QUpK for the driver.
    ASSERT_TRUE(perform(Action::HandleSetAllMenuItems, 1));
    EXPECT_EQ(undoTitle(), "Undo Set All Controls to Native MIDI");
    EXPECT_EQ(ids(sent()).back(), "QUpK");
}

TEST_F(ControllerKeysetsTest, LockedKeysetValidation)
{
    start(3);
    controller->setSelectedKeyset(1);
    // Capture, an emulation mode and the Ethernet connection are switched on first, so that the
    // lock is the one condition that differs between the two rounds.
    controller->setCapturing(true);
    // The reference has to stay good to the end of the test. It does because the paste and clear
    // below are refused and the lock command changes the keyset in place.
    QNLKeyset& keyset = *model().selectedKeyset();
    keyset.setEmulationMode(1);
    keyset.setConnectViaEthernet(true);
    // The two flags are the expected enabled state without and with the lock. The last four rows
    // stay enabled under a lock; the lock item itself must, or the menu could not free a locked
    // keyset.
    struct Case {
        Action action;
        std::int64_t tag;
        bool unlocked, locked;
    } const cases[] = {
        { Action::HandleEmulationMenu, 0, true, false },
        { Action::HandleEmulationMenu, 2, true, false },
        { Action::HandleSetAllMenuItems, 0, true, false },
        { Action::HandleSetAllMenuItems, 2, true, false },
        { Action::HandleSetAllMenuItems, 3, true, false },
        { Action::HandleDefaultOneTouchRecord, 0, true, false },
        { Action::HandlePasteKeyset, 0, true, false },
        { Action::HandleClearKeyset, 0, true, false },
        { Action::HandleDeleteKeyset, 0, true, false },
        { Action::HandleExportKeyset, 0, true, true },
        { Action::HandleLockUnlockMenu, 0, true, true },
        { Action::HandleSetOneTouchRecord, 0, true, true },
        { Action::ShowAppPortPanel, 0, true, true },
    };
    // Locked comes last on purpose: the titles and the refused commands after the loop need the
    // keyset locked.
    for (bool locked : { false, true }) {
        keyset.setLocked(locked);
        for (const auto& c : cases)
            EXPECT_EQ(enabled(c.action, c.tag), locked ? c.locked : c.unlocked)
                << int(c.action) << "/" << c.tag << (locked ? " locked" : " unlocked");
        // End Capture sits in the Edit menu, which needs an update of its own.
        auto& endCapture = *menus().editMenu().itemWithAction(Action::HandleEndCapture);
        menus().editMenu().update();
        EXPECT_EQ(endCapture.enabled, !locked);
    }
    // The title names what the item would do, not the present state, so a locked keyset reads
    // Unlock.
    EXPECT_EQ(keysetItem(Action::HandleLockUnlockMenu).title, "Unlock Keyset 1 keyset");
    EXPECT_EQ(keysetItem(Action::ShowAppPortPanel).title, "Set Ethernet Port for Keyset 1 Keyset");
    controller->keysetCommands().handleClearKeyset();
    controller->keysetCommands().handlePasteKeyset();
    EXPECT_FALSE(controller->undoManager().canUndo()) << "commands check the rule again";

    // With the lock gone, and the mode and the connection gone too, the two refusals below can
    // come from those missing conditions alone.
    keyset.setLocked(false);
    keyset.setEmulationMode(0);
    keyset.setConnectViaEthernet(false);
    EXPECT_FALSE(enabled(Action::HandleSetAllMenuItems, 2)) << "emulation needs a mode";
    EXPECT_FALSE(enabled(Action::HandleSetAllMenuItems, 3)) << "raw Ethernet needs the Ethernet connection";
    EXPECT_TRUE(perform(Action::HandleLockUnlockMenu));
    EXPECT_TRUE(keyset.locked());
    // The menu command changes the model and the button follows it.
    EXPECT_TRUE(controller->lockButton().state());
    EXPECT_EQ(lastPosted(note::kLockStateChange)->userInfo.boolValue(notification_key::kLock), true);
}

TEST_F(ControllerKeysetsTest, LockButtonAndOneTouchFlagsChangeOnlyTheModel)
{
    start(2);
    controller->setSelectedKeyset(1);
    (void)sent();
    // The state is set before the handler runs, as a press would leave it, and the handler carries
    // it over to the model. This is the opposite direction to the menu command.
    controller->lockButton().setState(true);
    controller->keysetCommands().handleLockUnlockButton();
    EXPECT_TRUE(model().selectedKeyset()->locked());
    EXPECT_EQ(lastPosted(note::kLockStateChange)->userInfo.boolValue(notification_key::kLock), true);

    // The keyset is locked at this point and the command still works, while the command for the
    // default is refused below until the lock is off.
    ASSERT_TRUE(perform(Action::HandleSetOneTouchRecord));
    EXPECT_TRUE(model().selectedKeyset()->oneTouchRecord());
    menus().keysetMenu().update();
    EXPECT_TRUE(keysetItem(Action::HandleSetOneTouchRecord).state);
    EXPECT_FALSE(perform(Action::HandleDefaultOneTouchRecord)) << "locked";
    model().selectedKeyset()->setLocked(false);
    // The lock was taken off in the model with no menu update in between, so perform has to judge
    // the rule afresh and cannot rely on the enabled flag from the last update.
    ASSERT_TRUE(perform(Action::HandleDefaultOneTouchRecord));
    // The default is kept by the model as a whole, the flag checked before it by the keyset.
    EXPECT_TRUE(model().oneTouchRecordDefault());
    EXPECT_TRUE(sent().empty()) << "lock and one-touch never reach the driver";
    EXPECT_FALSE(controller->undoManager().canUndo());
}

TEST_F(ControllerKeysetsTest, PasteTakesLayersAndIconButKeepsTheTargetsIdentity)
{
    start(3);
    // Marks the source with an icon, a user name on layer 0, group 5, index 2, and a port, so that
    // what the paste brings over can be recognised.
    model().keysetAtIndex(1)->setIcon(KeysetIcon { KeysetIcon::Origin::Archive, { 1, 2, 3 } });
    model().keysetAtIndex(1)->controlForLayerGroupAtIndex(0, 5, 2)->setUserName("From keyset 1");
    model().keysetAtIndex(1)->setEthernetPort(50001);
    // Lands at index 3, behind the three keysets from start. Its name, signature, bundle
    // identifier, mode and targetID are read back later to show what a paste leaves alone.
    QNLKeyset* target = model().addKeysetWithNameSignatureAndBundleID("No Signature", platform::kUnknownSignature,
                                                                      "org.example.nosig");
    target->setEmulationMode(2);
    const std::uint32_t targetID = target->targetID();
    // With zero here, a paste that lost the value could pass for one that kept it.
    ASSERT_NE(targetID, 0u);
    controller->setSelectedKeyset(1);
    ASSERT_TRUE(perform(Action::HandleCopyKeyset));

    controller->setSelectedKeyset(3);
    (void)sent();
    ASSERT_TRUE(perform(Action::HandlePasteKeyset));
    // Looked up again by index and not through target, because a paste can put another object in
    // that place.
    const QNLKeyset& pasted = *model().keysetAtIndex(3);
    EXPECT_EQ(pasted.name(), "No Signature");
    EXPECT_EQ(pasted.signature(), platform::kUnknownSignature);
    EXPECT_EQ(pasted.bundleID(), "org.example.nosig");
    EXPECT_EQ(pasted.emulationMode(), 2u);
    EXPECT_EQ(pasted.targetID(), targetID);
    EXPECT_EQ(pasted.icon(), model().keysetAtIndex(1)->icon());
    EXPECT_EQ(pasted.controlForLayerGroupAtIndex(0, 5, 2)->userName(), "From keyset 1");
    // 50001 was set on the source keyset, so the port comes along with the copied contents, unlike
    // the name and the other fields above.
    EXPECT_EQ(pasted.ethernetPort(), 50001u) << "a pasted keyset keeps its own port";
    EXPECT_EQ(undoTitle(), "Undo Paste Keyset");
    EXPECT_EQ(ids(sent()).back(), "QUpK");

    // Clears the keyset just pasted: the icon and the user name that came with the paste go, and
    // the target's own name, mode and targetID stay once more.
    ASSERT_TRUE(perform(Action::HandleClearKeyset));
    const QNLKeyset& cleared = *model().keysetAtIndex(3);
    EXPECT_EQ(cleared.name(), "No Signature");
    EXPECT_EQ(cleared.targetID(), targetID);
    EXPECT_EQ(cleared.emulationMode(), 2u);
    EXPECT_FALSE(cleared.icon().has_value());
    EXPECT_EQ(cleared.controlForLayerGroupAtIndex(0, 5, 2)->userName(), "");
    EXPECT_EQ(undoTitle(), "Undo Clear Keyset");

    // Declaring another type takes the copied keyset off the pasteboard. The menu item still runs,
    // so perform gives true, but the command finds nothing to paste.
    platform::app::Pasteboard::general().declareTypes({ "other" }, nullptr);
    // An unchanged address afterwards shows that no swap took place.
    const QNLKeyset* before = model().keysetAtIndex(3);
    ASSERT_TRUE(perform(Action::HandlePasteKeyset));
    EXPECT_EQ(model().keysetAtIndex(3), before) << "no keyset on the pasteboard: nothing";
}

TEST_F(ControllerKeysetsTest, ExportReimportAndFilesThatAreNoKeysets)
{
    start(3);
    controller->setSelectedKeyset(1);
    // The same function supplies the name the save panel is expected to propose, Keyset 1.v7Yz.
    const std::string path = folder + "/" + keysetFileName(*model().keysetAtIndex(1));
    dialogs->answerPanel(path);
    ASSERT_TRUE(perform(Action::HandleExportKeyset));
    ASSERT_NE(dialogs->lastSavePanel(), nullptr);
    EXPECT_EQ(dialogs->lastSavePanel()->proposedName, "Keyset 1.v7Yz");
    EXPECT_EQ(dialogs->lastSavePanel()->allowedTypes, (std::vector<std::string> { "v7Yz" }));
    // Another program reads the exported file, so the check does not lean on the model in this
    // process. The keyset appears there as number 0 although it is index 1 in the list, because
    // the file starts its own numbering.
    tests::ChildProcess dump({ tests::binDir() + "/vyr7k-model", "dump", path });
    EXPECT_TRUE(dump.waitForPrefix("keyset 0 \"Keyset 1\" signature 'KS01'").has_value());

    (void)sent();
    // The file just exported matches keyset 1, which brings up the question. Two answers are
    // queued, one for the open panel and one for the alert, where 0 is Replace.
    dialogs->answerPanel(path);
    dialogs->answerAlert(0);
    ASSERT_TRUE(perform(Action::HandleImportKeyset));
    EXPECT_EQ(dialogs->alerts().back().message, "Keyset Already Exists");
    EXPECT_EQ(dialogs->alerts().back().buttons,
              (std::vector<std::string> { "Replace Existing Keyset", "Don't Replace Existing Keyset" }));
    // Replacing keeps the count at three, and the update below carries index 1, the place of the
    // existing keyset.
    EXPECT_EQ(model().numberOfKeysets(), 3);
    auto messages = sent();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().idText(), "QUpK");
    EXPECT_EQ(messages.back().integer("QNLKeysetIndex"), 1);

    // Both files have the right extension and the wrong content. The first is no property list at
    // all; the second is a valid one with an array at its root. They have to end in the same
    // alert.
    const std::string text = folder + "/notes.v7Yz";
    std::ofstream(text) << "not a property list";
    const std::string array = folder + "/array.v7Yz";
    ASSERT_TRUE(platform::plist::writeFileAtomic(array, platform::Plist(platform::PlistArray {})));
    for (const std::string& file : { text, array }) {
        dialogs->answerPanel(file);
        ASSERT_TRUE(perform(Action::HandleImportKeyset));
        EXPECT_EQ(dialogs->alerts().back().message, "Not a Keyset File") << file;
        // The part after the last slash is cut out, so for a path ending in /notes.v7Yz the alert
        // names notes.v7Yz.
        EXPECT_EQ(dialogs->alerts().back().informativeText,
                  "\"" + file.substr(file.rfind('/') + 1) + "\" is not a keyset file.");
    }
    EXPECT_EQ(model().numberOfKeysets(), 3);
    EXPECT_TRUE(sent().empty());

    dialogs->answerPanel(folder + "/missing/folder/x.v7Yz");
    // The folders in the path do not exist, so the file cannot be written. perform is still true:
    // it tells that the item ran, not that the export succeeded.
    ASSERT_TRUE(perform(Action::HandleExportKeyset));
    EXPECT_EQ(dialogs->alerts().back().message, "Export Failed");
    // Searching backwards from position 0 can match at the very start or not at all, so a result
    // of 0 means the text begins this way. The reason after the colon is left open.
    EXPECT_EQ(dialogs->alerts().back().informativeText.rfind(
                  "The keyset could not be saved to \"" + folder + "/missing/folder/x.v7Yz\": ", 0),
              0u);
}

TEST_F(ControllerKeysetsTest, NewKeysetFromAnApplicationBundleOrADesktopFile)
{
    start(1);
    const std::string app = folder + "/Cutter.app";
    // Directories come before the files in them, since an output stream does not create missing
    // folders.
    std::filesystem::create_directories(app + "/Contents");
    platform::PlistDictionary info;
    info.set("CFBundleIdentifier", platform::Plist::string("org.example.cutter"));
    info.set("CFBundleSignature", platform::Plist::string("CUTR"));
    // The bundle gives no separate display name. The keyset ends up as cutter, spelt as here, and
    // not as Cutter from the folder.
    info.set("CFBundleExecutable", platform::Plist::string("cutter"));
    info.set("CFBundleIconFile", platform::Plist::string("cutter.png"));
    ASSERT_TRUE(platform::plist::writeFileAtomic(app + "/Contents/Info.plist", platform::Plist(info)));
    std::filesystem::create_directories(app + "/Contents/Resources");
    std::ofstream(app + "/Contents/Resources/cutter.png") << "picture";
    const std::string desktop = folder + "/org.example.grader.desktop";
    // The file name without its extension serves as the bundle identifier, and the Name entry
    // gives Grader. A desktop file carries no four-letter signature, so that keyset gets
    // kUnknownSignature.
    std::ofstream(desktop) << "[Desktop Entry]\nType=Application\nName=Grader\nExec=\"/opt/grader\" %F\n";

    (void)sent();
    dialogs->answerPanel(app);
    ASSERT_TRUE(perform(Action::HandleNewKeyset));
    // The keyset has to be added before the driver can be told to select it, hence the order.
    EXPECT_EQ(ids(sent()), (std::vector<std::string> { "QAdK", "ChEK" }));
    dialogs->answerPanel(desktop);
    ASSERT_TRUE(perform(Action::HandleNewKeyset));
    EXPECT_EQ(ids(sent()), (std::vector<std::string> { "QAdK", "ChEK" }));
    ASSERT_EQ(keysetNames(), (std::vector<std::string> { "Default", "cutter", "Grader" }));
    EXPECT_EQ(model().keysetAtIndex(1)->signature(), platform::fourCC("CUTR"));
    EXPECT_EQ(model().keysetAtIndex(2)->signature(), platform::kUnknownSignature);
    EXPECT_EQ(model().keysetAtIndex(2)->bundleID(), "org.example.grader");
    ASSERT_TRUE(model().keysetAtIndex(1)->icon());
    // The icon keeps the bytes of the file as they are, without decoding them, so seven letters of
    // text will do for a picture.
    EXPECT_EQ(model().keysetAtIndex(1)->icon()->bytes, (std::vector<std::uint8_t> { 'p', 'i', 'c', 't', 'u', 'r', 'e' }));
    EXPECT_FALSE(model().keysetAtIndex(2)->icon()) << "the desktop file names no icon";
    EXPECT_EQ(controller->selectedKeyset(), 2);
    EXPECT_EQ(menus().keysetsMenu().numberOfItems(), 4);

    // The unknown signature can belong to several keysets and cannot identify this one, so the
    // match has to come from elsewhere.
    dialogs->answerPanel(desktop);
    ASSERT_TRUE(perform(Action::HandleNewKeyset));
    EXPECT_EQ(dialogs->alerts().back().message, "Keyset Already Exists");
    EXPECT_EQ(dialogs->alerts().back().informativeText,
              "A keyset for \"Grader\" already exists in the list of active keysets");
    EXPECT_EQ(model().numberOfKeysets(), 3) << "matched by bundle identifier";
}

TEST_F(ControllerKeysetsTest, KeysetsMenuFollowsTheList)
{
    start(5);
    auto& menu = menus().keysetsMenu();
    ASSERT_EQ(menu.numberOfItems(), 6);
    // Removes from the end and directly in the model, so Default, Keyset 1 and Keyset 2 keep their
    // places. The menu is then brought up to date by an explicit call.
    while (model().numberOfKeysets() > 3)
        (void)model().deleteKeysetAtIndex(model().numberOfKeysets() - 1);
    menus().updateKeysetsMenu();
    EXPECT_EQ(menu.numberOfItems(), 4) << "five keysets to three";
    // Two keysets share a signature on purpose. They get the indexes 3 and 4, which are the menu
    // items 4 and 5.
    model().addKeysetWithNameAndSignature("Twin A", platform::fourCC("TWIN"));
    model().addKeysetWithNameAndSignature("Twin B", platform::fourCC("TWIN"));
    menus().updateKeysetsMenu();
    ASSERT_EQ(menu.numberOfItems(), 6) << "three to five";
    EXPECT_EQ(menu.items()[5].title, "Twin B");

    // An item finds its keyset through the signature in its tag. The item for Twin B at index 4
    // therefore leads to Twin A at index 3.
    ASSERT_TRUE(menu.perform(menu.items()[5]));
    EXPECT_EQ(controller->selectedKeyset(), 3) << "one signature twice: the first of them";
    menu.update();
    // The tick goes by signature too, so both twins are ticked although one is selected.
    EXPECT_TRUE(menu.items()[4].state);
    EXPECT_TRUE(menu.items()[5].state);
    EXPECT_FALSE(menu.items()[3].state);

    model().addKeysetWithNameAndSignature("Unsigned", 0);
    menus().updateKeysetsMenu();
    // A signature of 0 shows up in the tag as kUnknownSignature. The keyset has index 5, so its
    // item is number 6.
    ASSERT_EQ(menu.items()[6].tag, platform::kUnknownSignature);
    ASSERT_TRUE(menu.perform(menu.items()[6]));
    EXPECT_EQ(controller->selectedKeyset(), 5);
}

} // namespace
