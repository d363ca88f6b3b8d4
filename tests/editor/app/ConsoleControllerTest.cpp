// The console's own part of the controller, with `vyr7k-port listen` as the
// driver: the panel's button grouping and its messages, the Framora menu in
// the main menu, the peripheral windows and their open states, the banks
// chosen on the Framora unit, the statuses in the preferences sheet, the
// rocker-button reversal and the global defaults.
#include "tests/editor/app/ControllerTestSupport.h"

#include "editor/app/QNLSetupPageRegistry.h"
#include "editor/app/VYR7kFramoraGrouping.h"
#include "editor/app/vyr7kEthernetSetupViewController.h"
#include "platform/bundle/Bundle.h"
#include "platform/events/EventPoster.h"

using namespace editor;
using namespace editor::testing;
namespace note = editor::notification;
namespace key = editor::notification_key;
using Action = editor::QNLMenuAction;

namespace {

// The group index that click() passes. A test that needs a click outside the panel calls the
// controller directly with another group, as the modifier test does with 43.
constexpr std::int32_t kPanelButtons = VYR7100Controller::kFramoraLCDButtonsOnscreenGroup;
constexpr std::uint64_t kShift = platform::events::kFlagShift;
constexpr std::uint64_t kCommand = platform::events::kFlagCommand;

// Drives a VYR7100Controller through the handlers its menus and controls call, then checks three
// outcomes: the model, the notifications recorded in posted, and the messages the driver received.
// Most tests call start() first, then empty the records with sent(), groupMessages() or
// posted.clear(), so that later checks cover only the step under test.
class ConsoleControllerTest : public ControllerTest {
protected:
    // The base constructor has already finished when this body runs, so the flag can only affect
    // what the base fixture does afterwards.
    ConsoleControllerTest() { childDriver = true; }

    // The accessors below look their object up on each call instead of keeping it, because tests
    // replace the controller and switch keysets. Don't hold a returned reference across either
    // step. The casts to references throw std::bad_cast if the model or keyset is of another type,
    // so a wrong setup fails the test at once.
    VYR7100Controller& console() { return *controller; }
    VYR7kFramoraGrouping& grouping() { return controller->grouping(); }
    VYR7100ModelData& consoleModel() { return dynamic_cast<VYR7100ModelData&>(model()); }
    VYR7100Keyset& keyset() { return dynamic_cast<VYR7100Keyset&>(*model().selectedKeyset()); }

    // Shift is the default because a modifier click toggles the button in the selection, which is
    // what most tests need. Pass 0 for a plain click.
    void click(std::int32_t button, std::uint64_t flags = kShift)
    {
        controller->userEvent([&] { controller->handleQNLControlGroupWithModifiers(button, kPanelButtons, flags); });
    }
    // Gives the control indexes in the order the grouping holds them, which is the order of
    // picking and not ascending order: picking 9 and then 4 gives 9, 4.
    std::vector<std::int32_t> selection()
    {
        std::vector<std::int32_t> indexes;
        for (const QNLFramoraLCDButtonControl* b : grouping().framoraSelection())
            indexes.push_back(b->controlIndex());
        return indexes;
    }
    // The panel's buttons picked, then a new group of them named `name`.
    void makeGroup(std::initializer_list<std::int32_t> buttons, const std::string& name)
    {
        // Clicks toggle and a finished group leaves its buttons selected, so the old selection has
        // to go first. Without this, makeGroup({ 11 }) after makeGroup({ 4, 7, 9 }) would put four
        // buttons in the new group, and naming a button that was still selected would drop it.
        grouping().handleDeselectAllFramoraButtonsMenu();
        for (std::int32_t b : buttons)
            click(b);
        // This only opens the name sheet. The group comes into being when the sheet is confirmed
        // below, with whatever text the field holds then.
        grouping().handleFramoraMenuItems(VYR7kFramoraGrouping::kNewGroupTag);
        EXPECT_TRUE(dialogs->isSheetShown(grouping().groupNamePanel()));
        grouping().groupNameField().setText(name);
        grouping().okGroupNameDialog();
    }
    std::vector<std::string> titles(const QNLMenu& menu)
    {
        std::vector<std::string> out;
        for (const QNLMenuItem& item : menu.items())
            out.push_back(item.title);
        return out;
    }
    int postedCount(const std::string& name) const
    {
        int n = 0;
        for (const auto& p : posted)
            n += p.name == name;
        return n;
    }
    // What reached the driver since the last call, without the selection
    // changes that the clicks send.
    std::vector<DriverMessage> groupMessages()
    {
        // Also called for its effect alone: ignoring the result discards what has been sent so
        // far, so the next call sees only newer messages.
        std::vector<DriverMessage> messages = sent();
        std::erase_if(messages, [](const DriverMessage& m) { return m.idText() == "QCtl"; });
        return messages;
    }
    void becomeMain(const QNLWindow* window)
    {
        // Tests announce the change of main window themselves, so they don't depend on a window
        // manager granting it. The window travels as the sender, which is how one window is told
        // from another.
        platform::app::NotificationCenter::defaultCenter().post(note::kWindowDidBecomeMain, window);
    }
};

TEST_F(ConsoleControllerTest, TheConnectionItemShowsTheBundlesImageOfTheState)
{
    start();
    // The build draws both pictures into the editor's bundle.
    platform::Bundle* bundle = platform::Bundle::open(tests::binDir() + "/VYR-7100 Ethernet.app");
    ASSERT_NE(bundle, nullptr);
    for (bool connected : { true, false }) {
        // The state is handed over directly, so both pictures are checked whatever the driver has
        // reported.
        controller->handleConnectionStateChange(connected);
        const std::string& image = menus().connectionMenuItem().image;
        EXPECT_EQ(image, connected ? "vyr7k_connect_icon_on.png" : "vyr7k_connect_icon_off.png");
        // The bundle takes name and extension apart, so the four characters of ".png" are cut off:
        // "vyr7k_connect_icon_on.png" is looked up as "vyr7k_connect_icon_on" with type "png".
        EXPECT_TRUE(bundle->resourcePath(image.substr(0, image.size() - 4), "png")) << image;
    }
}

TEST_F(ConsoleControllerTest, ModifierClicksToggleAPanelButtonInTheSelectionAndAPlainClickLeavesIt)
{
    start();
    // Each round picks button 12 and drops it again, so the second modifier starts from the same
    // empty selection as the first. Clearing posted per round makes the expected count two: one
    // change for the pick, one for the drop.
    for (std::uint64_t flags : { kShift, kCommand }) {
        posted.clear();
        click(12, flags);
        EXPECT_EQ(selection(), (std::vector<std::int32_t> { 12 }));
        const auto* change = lastPosted(note::kFramoraButtonSelectionChange);
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->userInfo.intValue(key::kControlIndex), 12);
        EXPECT_EQ(change->userInfo.object<QNLControl>(key::kControlObject), model().selectedControl());
        click(12, flags);
        EXPECT_TRUE(selection().empty());
        // Dropping the button from the panel selection leaves it the selected control on screen,
        // so the model still leads to button 12 and its own flag can be checked against the list.
        EXPECT_FALSE(dynamic_cast<QNLFramoraLCDButtonControl*>(model().selectedControl())->isSelected());
        EXPECT_EQ(postedCount(note::kFramoraButtonSelectionChange), 2);
    }
    // Button 3 is picked as the selection that the following clicks must leave untouched. The
    // clicks on 5 and 6 move only the on-screen selection, which ends at 6.
    click(3);
    posted.clear();
    click(5, 0);
    click(6, platform::events::kFlagOption);
    EXPECT_EQ(selection(), (std::vector<std::int32_t> { 3 })) << "a plain click leaves the selection alone";
    EXPECT_EQ(postedCount(note::kFramoraButtonSelectionChange), 0);
    EXPECT_EQ(model().selectedControlIndex(), 6) << "but selects on screen";
    controller->userEvent([&] { controller->handleQNLControlGroupWithModifiers(3, 43, kShift); });
    EXPECT_EQ(selection(), (std::vector<std::int32_t> { 3 })) << "only the panel's buttons are picked";
    click(5000);
    EXPECT_EQ(selection(), (std::vector<std::int32_t> { 3 })) << "a button past the panel's picks nothing";
}

TEST_F(ConsoleControllerTest, GroupCommandsChangeTheKeysetsGroupsAndTellTheDriver)
{
    start();
    // Discards the start-up messages, so that the first group command is the first thing seen
    // below.
    sent();
    makeGroup({ 4, 7, 9 }, "Cuts");
    ASSERT_EQ(keyset().numberOfFramoraGroups(), 1);
    EXPECT_EQ(selection(), (std::vector<std::int32_t> { 4, 7, 9 })) << "the selection remains";
    auto messages = groupMessages();
    ASSERT_EQ(ids(messages), (std::vector<std::string> { "CrCG" }));
    // The payload is the member count, the group index and then the members: three buttons, group
    // 0, then 4, 7, 9.
    EXPECT_EQ(messages[0].data, le32s({ 3, 0, 4, 7, 9 }));
    makeGroup({ 11 }, "Fades");
    groupMessages();

    // One group command with the message ids it should send and, if it sends one, that message's
    // payload. Empty ids mean the driver must hear nothing.
    struct Case {
        const char* what;
        std::function<void()> command;
        std::vector<std::string> ids;
        std::vector<std::uint8_t> data;
    };
    // The cases share one keyset and build on each other, so their order matters. They start with
    // group 0 holding 4, 7, 9 and group 1 holding 11. Only indexes 0 and 1 exist throughout, which
    // makes index 2 the missing group in the add and delete cases.
    const Case cases[] = {
        { "an empty name makes no group",
          [&] {
              grouping().handleFramoraMenuItems(VYR7kFramoraGrouping::kNewGroupTag);
              grouping().groupNameField().setText("");
              grouping().okGroupNameDialog();
          },
          {}, {} },
        { "a cancelled sheet makes no group",
          [&] {
              grouping().handleFramoraMenuItems(VYR7kFramoraGrouping::kNewGroupTag);
              grouping().groupNameField().setText("Kept out");
              grouping().cancelGroupNameDialog();
          },
          {}, {} },
        { "add sends every member of the group",
          [&] {
              // Index 5 has no group behind it. Button 20 is then picked and added to group 1,
              // which already holds 11, so the message carries two members, 11 and 20.
              grouping().handleSelectGroupMenu(5);
              click(20);
              grouping().handleAddToGroupMenu(1);
          },
          { "UpCG" }, le32s({ 2, 1, 11, 20 }) },
        { "add to a missing group sends nothing", [&] { grouping().handleAddToGroupMenu(2); }, {}, {} },
        { "remove sends the selection in its order",
          [&] {
              // Picking 9 before 4 makes the order visible: the payload is count 2, group 0, then
              // 9, 4. A sorted list would give 4, 9 and fail.
              grouping().handleDeselectAllFramoraButtonsMenu();
              click(9);
              click(4);
              grouping().handleFramoraMenuItems(VYR7kFramoraGrouping::kRemoveFromGroupsTag);
          },
          { "RfCG" }, le32s({ 2, 0, 9, 4 }) },
        { "delete of a missing group sends nothing", [&] { grouping().handleDeleteGroupMenu(2); }, {}, {} },
    };
    for (const Case& c : cases) {
        c.command();
        messages = groupMessages();
        EXPECT_EQ(ids(messages), c.ids) << c.what;
        // A failed EXPECT doesn't stop the test, so this guard keeps messages[0] from being read
        // when an expected message never came.
        if (!c.ids.empty() && !messages.empty()) {
            EXPECT_EQ(messages[0].data, c.data) << c.what;
        }
    }
    // The end state follows from the cases: the empty name and the cancelled sheet added no group,
    // removing 9 and 4 left 7 in group 0, and group 1 gained 20.
    EXPECT_EQ(keyset().numberOfFramoraGroups(), 2);
    EXPECT_EQ(keyset().framoraGroupMemberIDsForGroup(0), (std::vector<std::uint32_t> { 7 }));
    EXPECT_EQ(keyset().framoraGroupMemberIDsForGroup(1), (std::vector<std::uint32_t> { 11, 20 }));
}

TEST_F(ConsoleControllerTest, DeletingAGroupRenumbersTheLaterOnesAndDropsItsMembersFromTheSelection)
{
    start();
    makeGroup({ 1, 2 }, "A");
    makeGroup({ 3 }, "B");
    makeGroup({ 5, 6 }, "C");
    EXPECT_EQ(titles(grouping().deleteGroupMenu()), (std::vector<std::string> { "A", "B", "C" }));
    // The selection becomes group 1's only member, 3, and the click adds 5 from group C. Deleting
    // group 1 must then drop 3 and keep 5, which shows that only the deleted group's members leave
    // the selection.
    grouping().handleSelectGroupMenu(1);
    click(5);
    EXPECT_EQ(selection(), (std::vector<std::int32_t> { 3, 5 }));
    groupMessages();
    posted.clear();

    grouping().handleDeleteGroupMenu(1);
    EXPECT_EQ(selection(), (std::vector<std::int32_t> { 5 }));
    EXPECT_EQ(postedCount(note::kSelectFramoraGroup), 1);
    ASSERT_EQ(keyset().numberOfFramoraGroups(), 2);
    EXPECT_EQ(keyset().framoraButtonGroupAt(1)->name, "C");
    // Each button stores the index of its own group besides being listed in it. C moves from index
    // 2 to 1, so both records have to change, or its buttons would still point at index 2.
    for (const QNLFramoraLCDButtonControl* member : keyset().framoraButtonGroupAt(1)->members)
        EXPECT_EQ(member->buttonGroup(), 1) << "member " << member->controlIndex() << " follows its group";
    // An item's tag is the group index its command works on, so all three submenus must be
    // numbered anew. C keeps its title but now carries tag 1; with its old tag 2 it would address
    // a group that no longer exists.
    for (QNLMenu* menu : { &grouping().addToGroupMenu(), &grouping().deleteGroupMenu(), &grouping().selectGroupMenu() }) {
        EXPECT_EQ(titles(*menu), (std::vector<std::string> { "A", "C" })) << menu->title();
        EXPECT_EQ(menu->items()[1].tag, 1);
    }
    const auto messages = groupMessages();
    ASSERT_EQ(ids(messages), (std::vector<std::string> { "DlCG" }));
    // The driver gets the index the group had before the deletion, not one from the renumbered
    // list.
    EXPECT_EQ(messages[0].data, le32s({ 1 }));
}

TEST_F(ConsoleControllerTest, FramoraMenuItemsNeedASelectionAndTheSubmenusFollowTheKeyset)
{
    start();
    QNLMenuItem& newGroup = grouping().framoraMenu().items()[0];
    // Validation decides whether the command is available: refused with nothing selected, accepted
    // once button 8 is picked.
    EXPECT_FALSE(console().validateMenuItem(newGroup));
    click(8);
    EXPECT_TRUE(console().validateMenuItem(newGroup));
    makeGroup({ 8 }, "Only in keyset 0");
    EXPECT_EQ(titles(grouping().selectGroupMenu()), (std::vector<std::string> { "Only in keyset 0" }));
    // Groups belong to a keyset. Switching to keyset 1, which has none, must empty the submenus,
    // and switching back must fill them again from keyset 0.
    controller->setSelectedKeyset(1);
    EXPECT_TRUE(titles(grouping().selectGroupMenu()).empty());
    controller->setSelectedKeyset(0);
    EXPECT_EQ(titles(grouping().addToGroupMenu()), (std::vector<std::string> { "Only in keyset 0" }));
}

TEST_F(ConsoleControllerTest, TheFramoraMenuIsInTheMainMenuWhileThePanelWindowIsMain)
{
    start();
    QNLMenu& mainMenu = menus().mainMenu();
    // Looked up afresh at each check because the menu is put in and taken out during the test; -1
    // means it is not in the main menu.
    const auto framoraAt = [&] { return mainMenu.indexOfItemWithSubmenu(&grouping().framoraMenu()); };
    controller->openPeripheralWindow(VYR7100Controller::kFramoraIndex);
    QNLWindow* panel = console().peripheralWindow(VYR7100Controller::kFramoraIndex);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->nibName(), "VYR7kFramora");
    // Opening the panel window isn't enough. The menu goes in only when the window is announced as
    // main.
    EXPECT_EQ(framoraAt(), -1);

    becomeMain(panel);
    // Read after the insertion, when the tagged item has already moved one place along, so the
    // Framora menu must sit at exactly one less.
    const int place = mainMenu.indexOfItemWithTag(QNLControllerMenus::kConsoleMenuPlaceTag);
    EXPECT_EQ(framoraAt(), place - 1) << "just before the item tagged 7";
    EXPECT_TRUE(console().framoraMenuActive());
    // A repeated announcement must not insert the menu again: the count stays at seven, and
    // returns to six when the main window takes over.
    becomeMain(panel);
    EXPECT_EQ(mainMenu.numberOfItems(), 7) << "in once";

    becomeMain(&controller->mainWindow());
    EXPECT_EQ(framoraAt(), -1);
    EXPECT_FALSE(console().framoraMenuActive());
    EXPECT_EQ(mainMenu.numberOfItems(), 6);
}

TEST_F(ConsoleControllerTest, PeripheralWindowsToggleAndPastTheLastIndexNothingHappens)
{
    start();
    // The peripherals have indexes 0 to 4, so 5 is the first one past the end. The loop then shows
    // that this call made no window, and that none exists before it is first opened.
    controller->openPeripheralWindow(5);
    for (std::int32_t i = 0; i <= 5; ++i)
        EXPECT_EQ(console().peripheralWindow(i), nullptr);
    controller->openPeripheralWindow(0);
    QNLWindow* irisyne = console().peripheralWindow(0);
    ASSERT_NE(irisyne, nullptr);
    EXPECT_TRUE(irisyne->isVisible());
    EXPECT_EQ(postedCount(note::kSelectedLayerChange), 1);
    QNLMenuItem* item = menus().windowMenu().itemWithActionAndTag(Action::HandlePeripheralsMenus, 0);
    ASSERT_NE(item, nullptr);
    // Validating also refreshes the item's check mark from the window's visibility. That is why
    // the call is repeated after the window closes, before the mark is read again.
    EXPECT_TRUE(console().validateMenuItem(*item));
    EXPECT_TRUE(item->state);
    controller->openPeripheralWindow(0);
    EXPECT_FALSE(irisyne->isVisible()) << "the key window closes";
    EXPECT_EQ(console().peripheralWindow(0), irisyne) << "and is kept";
    console().validateMenuItem(*item);
    EXPECT_FALSE(item->state);
}

TEST_F(ConsoleControllerTest, QuitStoresTheDefaultsAndOpenWindowsAndTheNextStartReopensThem)
{
    start();
    consoleModel().setWayvernStatus(2);
    controller->setIpAddress("127.0.0.9");
    controller->setEthernetPort(4100);
    controller->openPeripheralWindow(1);
    controller->openPeripheralWindow(4);
    controller->openExpanderWindow();
    // Stands in for quitting: the controller stores its settings on this notification, while it
    // stays alive for the checks.
    platform::app::NotificationCenter::defaultCenter().post(note::kApplicationWillTerminate);

    // Read back from the stored domain and not from the controller, so the test sees what a later
    // start would find.
    const platform::PlistDictionary prefs = platform::Preferences::readDomain(QNL_EditorPreferencesDomain);
    ASSERT_NE(prefs.string("QNLIPAdr"), nullptr);
    EXPECT_EQ(*prefs.string("QNLIPAdr"), "127.0.0.9");
    EXPECT_EQ(prefs.number<std::int64_t>("QNLEnetPrt"), 4100);
    EXPECT_EQ(prefs.number<std::int64_t>("QNLWayvernStatus"), 2);
    EXPECT_EQ(prefs.number<std::int64_t>("QNLIrisyneStatus"), 0);
    ASSERT_NE(prefs.array("QNLWindowOpenStates"), nullptr);
    std::vector<bool> states;
    for (const platform::Plist& p : *prefs.array("QNLWindowOpenStates"))
        states.push_back(p.number<bool>().value_or(false));
    // One flag per peripheral in index order; the windows opened above were 1 and 4.
    EXPECT_EQ(states, (std::vector<bool> { false, true, false, false, true }));
    EXPECT_EQ(prefs.boolean("QNLExpWinOpenStates"), true);

    struct Case {
        std::vector<bool> stored;
        std::vector<bool> open;
    };
    // A stored list may be shorter than the five peripherals. Indexes it doesn't reach count as
    // closed, so { true, false } opens only window 0 and an empty list opens none.
    const Case cases[] = {
        { { false, true, false, false, true }, { false, true, false, false, true } },
        { { true, false }, { true, false, false, false, false } },
        { {}, { false, false, false, false, false } },
    };
    for (const Case& c : cases) {
        // Assigning the new controller directly would construct it while the old one was still
        // alive. Resetting first keeps the two from existing together and reacting to the same
        // notifications.
        controller.reset();
        platform::PlistArray stored;
        for (bool b : c.stored)
            stored.push_back(platform::Plist::boolean(b));
        ASSERT_TRUE(platform::Preferences::setValue("QNLWindowOpenStates", platform::Plist(stored),
                                                    QNL_EditorPreferencesDomain));
        controller = std::make_unique<VYR7100Controller>();
        controller->awakeFromNib();
        controller->windowIsAwake();
        EXPECT_EQ(consoleModel().wayvernStatus(), 2) << "the statuses come from the defaults";
        EXPECT_EQ(controller->ipAddress(), "127.0.0.9");
        platform::app::NotificationCenter::defaultCenter().post(note::kWindowDidBecomeKey, &controller->mainWindow());
        // A peripheral that was never opened has no window at all, so null counts as closed here,
        // just like a hidden window.
        std::vector<bool> open;
        for (std::int32_t i = 0; i < 5; ++i)
            open.push_back(console().peripheralWindow(i) && console().peripheralWindow(i)->isVisible());
        EXPECT_EQ(open, c.open) << c.stored.size() << " stored states";
        // The cases rewrite only the peripheral list, so the expander's state stored at quitting
        // still applies on every start.
        EXPECT_TRUE(console().expanderWindow() && console().expanderWindow()->isVisible());
    }
}

TEST_F(ConsoleControllerTest, FirstActivationSendsTheModelsAddressThenItsStatusesOnce)
{
    // The settings must be in place before start(), because the controller takes its address and
    // statuses from them as it starts.
    platform::PlistDictionary prefs;
    prefs.set("QNLIPAdr", platform::Plist::string("127.0.0.5"));
    prefs.set("QNLEnetPrt", platform::Plist::integer(2424));
    prefs.set("QNLIrisyneStatus", platform::Plist::integer(1));
    prefs.set("QNLWayvernStatus", platform::Plist::integer(3));
    prefs.set("QNLFramoraStatus", platform::Plist::integer(0));
    ASSERT_TRUE(platform::Preferences::writeDomain(QNL_EditorPreferencesDomain, prefs));
    start(0);
    // Drops the start-up traffic, so the messages below come from the activation alone.
    sent();
    platform::app::NotificationCenter::defaultCenter().post(note::kWindowDidBecomeKey, &controller->mainWindow());
    auto messages = sent();
    ASSERT_EQ(ids(messages), (std::vector<std::string> { "RSoc", "QPSC" }));
    // The address sits among other bytes of the payload, so the bytes are searched as text instead
    // of being compared whole.
    const std::string text(messages[0].data.begin(), messages[0].data.end());
    EXPECT_NE(text.find("127.0.0.5"), std::string::npos);
    // The order on the wire is Irisyne, Framora, Wayvern: 1, 0, 3. QNLPeripheralStatuses is
    // written Irisyne, Wayvern, Framora, so the same values appear as { 1, 3, 0 } in the sheet
    // tests.
    EXPECT_EQ(messages[1].data, le32s({ 1, 0, 3 }));
    // A second activation must stay silent, since the address and statuses go out only at the
    // first.
    platform::app::NotificationCenter::defaultCenter().post(note::kWindowDidBecomeKey, &controller->mainWindow());
    EXPECT_TRUE(sent().empty());
}

TEST_F(ConsoleControllerTest, SheetStatusesChangeACopyThatOkSendsAndCancelDrops)
{
    start();
    sent();
    QNLPreferenceSheets& sheets = controller->sheets();
    // The statuses depend on each other: choosing 3 for Wayvern also raises Irisyne from 0 to 1
    // and disables Framora's choice 1. Checking this inside the helper proves the sheet's copy
    // really changed before each test step cancels or confirms it.
    const auto chooseWayvern3 = [&] {
        sheets.showPreferencePanel();
        console().statusMatrices().matrix(QNLPeripheralUnit::Wayvern).selectCellWithTag(3);
        console().handleStatusPrefRadioGroups(11);
        EXPECT_EQ(console().statusMatrices().statuses(), (QNLPeripheralStatuses { 1, 3, 0 }));
        EXPECT_FALSE(console().statusMatrices().matrix(QNLPeripheralUnit::Framora).cellWithTag(1)->enabled);
    };
    chooseWayvern3();
    sheets.cancelPrefsWindow();
    EXPECT_EQ(consoleModel().irisyneStatus(), 0);
    EXPECT_EQ(consoleModel().wayvernStatus(), 0) << "a cancelled choice leaves the model";
    EXPECT_TRUE(sent().empty());

    // Opening the sheet again must load the copy from the model, or the cancelled 1, 3, 0 would
    // still show.
    sheets.showPreferencePanel();
    EXPECT_EQ(console().statusMatrices().statuses(), (QNLPeripheralStatuses { 0, 0, 0 })) << "the sheet shows the model";
    sheets.cancelPrefsWindow();

    controller->setIpAddress("127.0.0.1");
    chooseWayvern3();
    sheets.okPrefsWindow();
    EXPECT_EQ(consoleModel().irisyneStatus(), 1);
    EXPECT_EQ(consoleModel().wayvernStatus(), 3);
    EXPECT_EQ(consoleModel().framoraStatus(), 0);
    const auto messages = sent();
    ASSERT_EQ(ids(messages), (std::vector<std::string> { "RSoc", "QPSC" }));
    EXPECT_EQ(messages[1].data, le32s({ 1, 0, 3 }));
}

TEST_F(ConsoleControllerTest, TheSetupPageLeavesTheRunningModelAlone)
{
    // A running controller supplies the live model that the page must not touch; its statuses of 0
    // are compared at the end with the 1, 3, 0 chosen on the page.
    start();
    auto page = QNLSetupPageRegistry::makePage("vyr7kEthernetSetupViewController", "vyr7kEthernet_Initial_Setup",
                                               nullptr, "vyr7kEthernet");
    auto& console_page = dynamic_cast<vyr7kEthernetSetupViewController&>(*page);
    console_page.awakeFromNib();
    console_page.statusMatrices().matrix(QNLPeripheralUnit::Wayvern).selectCellWithTag(3);
    console_page.handleStatusPrefRadioGroups(11);
    EXPECT_EQ(console_page.statuses(), (QNLPeripheralStatuses { 1, 3, 0 }));
    EXPECT_EQ(consoleModel().irisyneStatus(), 0);
    EXPECT_EQ(consoleModel().wayvernStatus(), 0);
}

TEST_F(ConsoleControllerTest, BanksChosenOnTheFramoraUnitBecomeNotifications)
{
    start();
    struct Case {
        std::uint32_t group, control;
        std::int32_t value;
        const char* posted; // none: nothing of the three
        std::int64_t bank;
    };
    // Value 1 chooses a bank and value 0 must post nothing. For groups 37 and 38 the expected bank
    // equals the control index, but in group 39 control 17 stands for bank 2.
    const Case cases[] = {
        { 37, 3, 0, nullptr, 0 },
        { 37, 3, 1, note::kRemoteClipBankChange, 3 },
        { 38, 6, 1, note::kRemoteClipParamBankChange, 6 },
        { 39, 17, 1, note::kRemoteClipActBankChange, 2 },
        { 39, 17, 0, nullptr, 0 },
    };
    for (const Case& c : cases) {
        posted.clear();
        controller->hardwareControlChangeForGroupControlAndAxisWithValue(c.group, c.control, 0, c.value);
        // These pointers lead into posted, so they hold only until the next case clears it.
        std::vector<const platform::app::Notification*> banks;
        for (const auto& p : posted) {
            if (p.userInfo.contains(key::kBank))
                banks.push_back(&p);
        }
        if (!c.posted) {
            EXPECT_TRUE(posted.empty()) << "group " << c.group << " value 0 posts nothing";
            continue;
        }
        ASSERT_EQ(banks.size(), 1u) << c.posted;
        EXPECT_EQ(banks[0]->name, c.posted);
        EXPECT_EQ(banks[0]->sender, controller.get());
        EXPECT_EQ(banks[0]->userInfo.intValue(key::kBank), c.bank) << c.posted;
        // Compares two conditions: for group 37 there must be no remote selection change, and for
        // groups 38 and 39 there must be one.
        EXPECT_EQ(c.group == 37, lastPosted(note::kRemoteSelectionChange) == nullptr)
            << "the clip banks skip the generic handling";
    }
}

TEST_F(ConsoleControllerTest, SummarySelectionOfAPanelButtonSendsItsBankFirst)
{
    start();
    sent();
    controller->selectionChangedInSummaryWindowToGroupAndControl(36, 85);
    auto messages = sent();
    // This has to be an ASSERT because the next lines read messages[0].
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].idText(), "QCBk");
    EXPECT_EQ(messages[0].data, le32s({ 2 }));
    EXPECT_EQ(model().selectedGroupIndex(), 36);
    EXPECT_EQ(model().selectedControlIndex(), 85);
    // A control outside the panel has no bank to show, so none of the messages for it may be the
    // bank message.
    controller->selectionChangedInSummaryWindowToGroupAndControl(0, 3);
    for (const auto& m : sent())
        EXPECT_NE(m.idText(), "QCBk");
}

TEST_F(ConsoleControllerTest, ReverseRockerButtonsFlipsTheKeysetsFlagAndTellsTheDriver)
{
    start();
    // Keyset 2 is used so that the index in the message can't match by accident, as it could with
    // keyset 0.
    controller->setSelectedKeyset(2);
    sent();
    QNLMenuItem* item = menus().keysetMenu().itemWithAction(Action::ReverseRBButtons);
    ASSERT_NE(item, nullptr);
    // The flag starts false, so performing the item twice takes it to true and back to false.
    for (bool expected : { true, false }) {
        EXPECT_TRUE(menus().keysetMenu().perform(*item));
        EXPECT_EQ(keyset().reverseRBButtons(), expected);
        // The item's check mark is brought up to date only by validation, so this comes before
        // reading it.
        console().validateMenuItem(*item);
        EXPECT_EQ(item->state, expected);
        const auto messages = sent();
        ASSERT_EQ(ids(messages), (std::vector<std::string> { "RvRB" }));
        EXPECT_EQ(messages[0].integer("QNLKeysetIndex"), 2);
    }
    EXPECT_FALSE(controller->undoManager().canUndo()) << "not undoable";
}

} // namespace
