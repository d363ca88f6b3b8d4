// The controller's start-up, first activation, termination, connection poll
// and the driver's callbacks, on the manual clock with an in-process driver
// port.
#include "tests/editor/app/ControllerTestSupport.h"

#include "editor/app/QNLRecordingInstaller.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/bundle/Bundle.h"
#include "platform/plist/PlistIO.h"

#include <cstdlib>
#include <filesystem>

using namespace editor;
using namespace editor::testing;
namespace note = editor::notification;
namespace key = editor::notification_key;

namespace {

// The fixture leaves the controller null with empty preferences. Tests that call start() get a
// linked driver and a cleared posted list; those that watch the start-up itself build the
// controller by hand, because start() drops what it posts and sends.
class ControllerStartupTest : public ControllerTest {};

// Keeps the points it is asked about; answers nothing else.
struct PointRecordingAccessibility final : platform::ax::Accessibility {
    // Not owned. The object is handed away as a unique_ptr, so the test reads the points through
    // its own vector.
    std::vector<platform::Point>* points;
    explicit PointRecordingAccessibility(std::vector<platform::Point>* p) : points(p) {}
    using AXError = platform::ax::AXError;
    using Element = platform::ax::Element;
    bool isProcessTrusted() override { return false; }
    Element applicationElement(int) override { return {}; }
    Element systemWideElement() override { return {}; }
    AXError copyAttributeValue(Element, std::string_view, platform::ax::Value&) override { return AXError::ApiDisabled; }
    AXError copyMultipleAttributeValues(Element, std::span<const std::string>, std::vector<platform::ax::Value>&) override
    {
        return AXError::ApiDisabled;
    }
    AXError copyAttributeNames(Element, std::vector<std::string>&) override { return AXError::ApiDisabled; }
    AXError setAttributeValue(Element, std::string_view, const platform::ax::Value&) override
    {
        return AXError::ApiDisabled;
    }
    AXError copyActionNames(Element, std::vector<std::string>&) override { return AXError::ApiDisabled; }
    AXError performAction(Element, std::string_view) override { return AXError::ApiDisabled; }
    // The point is kept before the call fails, so the caller gets no element and the request still
    // leaves a trace.
    AXError copyElementAtPosition(Element, platform::Point point, Element&) override
    {
        points->push_back(point);
        return AXError::ApiDisabled;
    }
    AXError processIdOfElement(Element, int&) override { return AXError::ApiDisabled; }
};

TEST_F(ControllerStartupTest, WindowSetUpRunsOnceAfterBothInEitherOrder)
{
    // Two passes: windowIsAwake before awakeFromNib, then after it. Both must end in the same
    // state.
    for (bool windowFirst : { true, false }) {
        SCOPED_TRACE(windowFirst ? "window first" : "controller first");
        // Destroys the former controller first. Assigning over it would build the new one while
        // the old one still lived, and its teardown could add to posted after the clear.
        controller.reset();
        posted.clear();
        controller = std::make_unique<VYR7100Controller>();
        if (windowFirst)
            controller->windowIsAwake();
        controller->awakeFromNib();
        if (!windowFirst)
            controller->windowIsAwake();
        // An extra call once both halves have run. If it repeated the set-up, the count below
        // would be 2.
        controller->windowIsAwake();

        EXPECT_EQ(controller->mainWindow().frameAutosaveName(), "QNLMainWindPos");
        EXPECT_TRUE(controller->mainWindow().isVisible());
        ASSERT_NE(controller->inspectorWindow(), nullptr);
        EXPECT_EQ(controller->inspectorWindow()->nibName(), "VYR7kExpandersInspector");
        EXPECT_TRUE(controller->inspectorWindow()->isVisible());
        int remote = 0;
        // The name alone is not enough to count; the flag must also be true.
        for (const auto& n : posted)
            remote += n.name == note::kRemoteSelectionChange && n.userInfo.boolValue(key::kBool) == true;
        EXPECT_EQ(remote, 1) << "the set-up's remote selection, once";
    }
}

TEST_F(ControllerStartupTest, StoredModelRebuildsTheKeysetsMenuAndNoneGivesAFreshModel)
{
    // With nothing stored, the model starts with a single keyset and the menu is not rebuilt,
    // hence its two items against one keyset.
    start(0);
    EXPECT_EQ(model().numberOfKeysets(), 1);
    EXPECT_EQ(menus().keysetsMenu().numberOfItems(), 2) << "left as the nib made it";
    controller.reset();

    // Stores the keysets "Default" and "Keyset 1" to "Keyset 3" before the controller is built, so
    // the start-up reads them.
    start(4);
    EXPECT_EQ(model().numberOfKeysets(), 4);
    // Four keysets give five items: the keyset at index 3 sits at item 4, one place further on.
    ASSERT_EQ(menus().keysetsMenu().numberOfItems(), 5);
    EXPECT_EQ(menus().keysetsMenu().items()[4].title, "Keyset 3");
    // The tag carries the keyset's signature, which storeModelWithKeysets builds as "KS0" plus the
    // number, here 3.
    EXPECT_EQ(menus().keysetsMenu().items()[4].tag, platform::fourCC("KS03"));
}

TEST_F(ControllerStartupTest, WithoutADriverTheSelectionStartsAtZeroAndThePollRepeatsEverySecond)
{
    // Built by hand, since start() would bring a driver up. Three keysets are stored so that a
    // selection of 0 is a choice and not the only possibility.
    storeModelWithKeysets(3);
    controller = std::make_unique<VYR7100Controller>();
    // Taken before awakeFromNib. The clock is manual, so the due times below are exact multiples
    // of the interval from here.
    const double t0 = platform::absoluteTime();
    controller->awakeFromNib();
    EXPECT_EQ(controller->selectedKeyset(), 0);
    EXPECT_EQ(controller->selectedLayer(), 0);
    EXPECT_EQ(controller->modelDataGroupIndex(), 0);
    EXPECT_EQ(controller->modelDataControlIndex(), 0);
    EXPECT_FALSE(controller->connected());
    // Looks 0.01 s before and after each due time, for example at 0.99 and 1.01 s for the first
    // with a 1 s interval. Polling must still be on each time, so a poll that finds no driver does
    // not end it.
    for (int poll = 1; poll <= 3; ++poll) {
        ASSERT_TRUE(controller->isPollingConnection()) << "poll " << poll;
        loop.runUntil(t0 + poll * QNL_EditorConnectionPollInterval - 0.01);
        EXPECT_TRUE(controller->isPollingConnection());
        loop.runUntil(t0 + poll * QNL_EditorConnectionPollInterval + 0.01);
    }
    EXPECT_TRUE(controller->isPollingConnection());
}

TEST_F(ControllerStartupTest, TouchedControlSelectsItAndMovesTheDriversCurrentControl)
{
    start();
    // Gives the controller a current control, so the next touch has one to let go of. Its messages
    // and notifications are dropped.
    controller->hardwareControlChangeForGroupControlAndAxisWithValue(5, 2, 0, 1);
    (void)sent();
    posted.clear();

    controller->hardwareControlChangeForGroupControlAndAxisWithValue(5, 3, 0, 1);
    // Points into posted, so it holds only until that list is next cleared or grows. It is read
    // before sent() runs the loop.
    const auto* remote = lastPosted(note::kRemoteSelectionChange);
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->userInfo.boolValue(key::kBool), true);
    EXPECT_EQ(remote->userInfo.object<QNLControl>(key::kControlObject),
              model().controlForKeysetLayerGroupAtIndex(0, 0, 5, 3));
    const auto messages = sent();
    ASSERT_EQ(ids(messages), (std::vector<std::string> { "QCtl", "QCtl" }));
    // The old control goes first with a last word of 0, then the new one with 1. The order
    // matters: control 2 is let go before control 3 is taken.
    EXPECT_EQ(messages[0].data, le32s({ 5, 2, 0, 0 }));
    EXPECT_EQ(messages[1].data, le32s({ 5, 3, 0, 1 }));
    EXPECT_EQ(model().selectedGroupIndex(), 5);
    EXPECT_EQ(model().selectedControlIndex(), 3);

    struct Case {
        const char* what;
        std::uint32_t group, control;
        // Value 0 is a release and selects nothing, even on a control that is not selected. Value
        // 1 on group 5, control 3 repeats the present selection.
        std::int32_t value;
    } const nothing[] = { { "a release", 5, 4, 0 }, { "the selected control", 5, 3, 1 } };
    for (const auto& c : nothing) {
        posted.clear();
        controller->hardwareControlChangeForGroupControlAndAxisWithValue(c.group, c.control, 0, c.value);
        EXPECT_TRUE(posted.empty()) << c.what;
        // sent() posts a marker of its own and waits for it, so an empty result means nothing went
        // out earlier, not that a message is still on its way.
        EXPECT_TRUE(sent().empty()) << c.what;
    }

    // After a display was chosen on screen, touching that control selects it again.
    controller->handleDisplayInGroup(1, 0);
    posted.clear();
    // The same call was ignored in the loop above. Now a display holds the selection, so it is no
    // longer a repeat.
    controller->hardwareControlChangeForGroupControlAndAxisWithValue(5, 3, 0, 1);
    EXPECT_FALSE(controller->displaySelected());
    ASSERT_NE(lastPosted(note::kRemoteSelectionChange), nullptr);
    EXPECT_EQ(lastPosted(note::kRemoteSelectionChange)->userInfo.object<QNLControl>(key::kControlObject),
              model().controlForKeysetLayerGroupAtIndex(0, 0, 5, 3));
}

TEST_F(ControllerStartupTest, CurrentControlInfoPastTheListSelectsTheLastKeysetForLaterEdits)
{
    start(3);
    // Three keysets have indices 0 to 2, so 99 is brought down to 2. The layer, 1, is in range and
    // stays.
    controller->handleCurrentControlInfoForKeysetLayerGroupAndControl(99, 1, 5, 3);
    EXPECT_EQ(controller->selectedKeyset(), 2);
    EXPECT_EQ(model().selectedKeysetIndex(), 2);
    EXPECT_EQ(controller->selectedLayer(), 1);
    EXPECT_EQ(controller->keysetNameField().text(), "Keyset 2");
    auto messages = sent();
    // Only the first two messages are pinned, keyset before layer; more may follow.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0].idText(), "ChEK");
    // The driver is told the corrected index, 2, and not the 99 it reported.
    EXPECT_EQ(messages[0].data, le32s({ 2 }));
    EXPECT_EQ(messages[1].idText(), "ChEL");
    EXPECT_NE(lastPosted(note::kSelectedKeysetChange), nullptr);

    // An ordinary edit made afterwards must be addressed to keyset 2, layer 1. A missing key reads
    // as -999, so it fails the checks too.
    post(note::kLatchChange, platform::app::UserInfo().set(key::kBool, true));
    messages = sent();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].idText(), "ChLa");
    EXPECT_EQ(messages[0].integer("QNLKeysetIndex"), 2);
    EXPECT_EQ(messages[0].integer("QNLLayerIndex"), 1);
}

TEST_F(ControllerStartupTest, ConnectionStateDrivesTheReconnectItem)
{
    start();
    auto& reconnect = menus().reconnectMenuItem();
    controller->handleConnectionStateChange(true);
    EXPECT_EQ(reconnect.title, "(connected)");
    // While connected the item cannot be performed, so it cannot ask for a second connection.
    EXPECT_FALSE(menus().connectionMenu().perform(reconnect));
    EXPECT_EQ(menus().connectionMenuItem().image, "vyr7k_connect_icon_on.png");

    // Losing the connection changes the title and icon and makes the item usable again. What the
    // two state changes sent is dropped before the item is performed.
    controller->handleConnectionStateChange(false);
    EXPECT_EQ(reconnect.title, "reconnect");
    EXPECT_EQ(menus().connectionMenuItem().image, "vyr7k_connect_icon_off.png");
    (void)sent();
    EXPECT_TRUE(menus().connectionMenu().perform(reconnect));
    const auto messages = sent();
    ASSERT_EQ(ids(messages), (std::vector<std::string> { "RSoc" }));
    EXPECT_EQ(messages[0].data.size(), 18u);
}

TEST_F(ControllerStartupTest, FirstActivationOfTheMainWindowStartsTheInstallerOnce)
{
    // Filled when the factory runs, so null means that no installer has been asked for. The
    // controller's side owns the object; this only looks at it.
    QNLRecordingInstaller* installer = nullptr;
    std::vector<platform::Point> asked;
    QNLControllerServices services;
    services.accessibilityFactory = [&] { return std::make_unique<PointRecordingAccessibility>(&asked); };
    services.installerFactory = [&](QNLWindow* parent) {
        auto made = std::make_unique<QNLRecordingInstaller>(parent);
        installer = made.get();
        return made;
    };
    controller = std::make_unique<VYR7100Controller>(services);
    controller->awakeFromNib();
    controller->windowIsAwake();
    // A known origin for the point check further down, where the prompt asks 20 to the right and
    // 20 up: 100 + 20 and 50 + 20.
    controller->mainWindow().setFrameOrigin({ 100, 50 });
    // The port must be up before the activation, or its messages could not be received. This also
    // drops those of the start-up.
    bringUpDriver();

    // Posts the notification with the window as its sender, which is how the controller tells the
    // main window from others.
    auto becameKey = [&](QNLWindow* window) {
        platform::app::NotificationCenter::defaultCenter().post(note::kWindowDidBecomeKey, window);
    };
    // The inspector comes first, to show that it neither starts the installer nor uses up the
    // first activation.
    becameKey(controller->inspectorWindow());
    EXPECT_EQ(installer, nullptr) << "another window never starts it";
    becameKey(&controller->mainWindow());
    ASSERT_NE(installer, nullptr);
    ASSERT_EQ(installer->starts().size(), 1u);
    EXPECT_EQ(installer->parentWindow(), &controller->mainWindow());
    const auto& start = installer->starts()[0];
    EXPECT_EQ(start.controllerName, "vyr7kEthernet");
    EXPECT_EQ(start.driverName, "VYR7kEtherMidiDriver.plugin");
    EXPECT_EQ(start.backgroundAppName, "VYR7kBackground.app");
    EXPECT_EQ(start.backgroundAppID, "com.quarnell.VYR7kBackground");
    EXPECT_EQ(start.uninstallerName, "VYR-7100 Ethernet uninstaller.app");
    EXPECT_FALSE(start.installPlugin);
    EXPECT_TRUE(start.needsSetup);
    EXPECT_EQ(ids(sent()), (std::vector<std::string> { "RSoc", "QPSC" }));
    EXPECT_EQ(asked, (std::vector<platform::Point> { { 120, 70 } })) << "the accessibility prompt's request";

    // A second activation of the same window must add no start and send no message.
    becameKey(&controller->mainWindow());
    EXPECT_EQ(installer->starts().size(), 1u);
    EXPECT_TRUE(sent().empty());
}

TEST_F(ControllerStartupTest, TerminationStoresTheModelEvenWhenUnchanged)
{
    start(0);
    // Checks that the preferences hold no model yet, so one found later was written by the
    // termination.
    ASSERT_FALSE(platform::Preferences::copyValue("QNLModelData", QNL_EditorPreferencesDomain));
    platform::app::NotificationCenter::defaultCenter().post(note::kApplicationWillTerminate);
    // Read without running the loop, so the model must be stored by the time the post returns.
    const auto stored = platform::Preferences::copyValue("QNLModelData", QNL_EditorPreferencesDomain);
    ASSERT_TRUE(stored && stored->asDictionary());
    EXPECT_TRUE(stored->asDictionary()->contains("QNLKeysets"));
    const auto states = platform::Preferences::copyValue("QNLWindowOpenStates", QNL_EditorPreferencesDomain);
    ASSERT_TRUE(states && states->asArray());
    EXPECT_EQ(states->asArray()->size(), 5u) << "one open state per peripheral";
    EXPECT_TRUE(sent().empty()) << "nothing goes to the driver";
}

TEST_F(ControllerStartupTest, HooksTheSubclassLeavesOutLogTheirTexts)
{
    // The base class on its own. Its start-up must get through with neither a model nor a
    // messenger.
    QNLController bare;
    bare.awakeFromNib();
    EXPECT_EQ(bare.modelData(), nullptr);
    EXPECT_EQ(bare.messenger(), nullptr);
    bare.showSummary();
    bare.showAboutBox();
    QNLInstallerNames names;
    bare.controllerNames(names);
    // Looks for each text anywhere in the captured log, so neither order nor other lines matter.
    for (const char* text : { "QNLController subclasses must override makeModelData",
                              "QNLController subclasses must override makeMessenger",
                              "QNLController subclasses MUST override makeKeysetSummaryController",
                              "QNLController subclasses MUST override makeAboutBoxController",
                              "QNLController subclasses must override controllerName:driverName:andBackgroundAppName:" })
        EXPECT_TRUE(logs.contains(text)) << text;
    EXPECT_EQ(bare.inspectorNibName(), "Inspector");
    EXPECT_FALSE(bare.validatePreferences());
    EXPECT_EQ(QNLController::controller(), &bare) << "the newest controller is the shared one";
}

} // namespace

namespace {

using namespace editor;
using namespace editor::testing;

// The editor's bundle from the tree's resources, with its identifier and a
// connection text of its own.
platform::Bundle* editorBundleInHome()
{
    // HOME must be set. The bundle is a copy, so the edits below leave the source tree's resources
    // alone.
    const std::string app = std::string(std::getenv("HOME")) + "/VYR-7100 Ethernet.app";
    std::filesystem::create_directories(app + "/Contents/Resources/fr.lproj");
    // Merges into the folders just made. Overwriting lets a bundle left by an earlier call be
    // refreshed instead of failing the copy.
    std::filesystem::copy(tests::sourceDir() + "/editor/app/resources/Contents", app + "/Contents",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    auto info = platform::plist::readFile(app + "/Contents/Info.plist");
    EXPECT_TRUE(info.ok() && info->asDictionary());
    platform::PlistDictionary d = *info->asDictionary();
    // Changes just the identifier and keeps the other keys that were read, so the bundle goes by
    // the editor's preferences domain.
    d.set("CFBundleIdentifier", platform::Plist::string(std::string(QNL_EditorPreferencesDomain)));
    EXPECT_TRUE(platform::plist::writeFileAtomic(app + "/Contents/Info.plist", platform::Plist(d)));
    platform::PlistDictionary strings;
    // This text is written to the French table alone, so seeing it in the menu proves which table
    // was read.
    strings.set("QNLNotConnectedString", platform::Plist::string("connect again"));
    EXPECT_TRUE(platform::plist::writeFileAtomic(app + "/Contents/Resources/fr.lproj/InfoPlist.plist",
                                                 platform::Plist(strings)));
    // Opened last, once the edited files are in place.
    return platform::Bundle::open(app);
}

TEST_F(ControllerStartupTest, UserGuideOpensFromTheBundleAndConnectionTextsComeFromItsTable)
{
    platform::Bundle* bundle = editorBundleInHome();
    ASSERT_NE(bundle, nullptr);
    std::vector<std::string> opened;
    QNLControllerServices services;
    services.mainBundle = bundle;
    // Records the path in place of opening the document.
    services.openDocument = [&](const std::string& path) { opened.push_back(path); };
    controller = std::make_unique<VYR7100Controller>(services);
    controller->awakeFromNib();

    auto& help = menus().helpMenu();
    ASSERT_TRUE(help.perform(*help.itemWithAction(QNLMenuAction::OpenUserGuide)));
    // Both items can be performed, but this one opens nothing, so one path is recorded for two
    // calls.
    ASSERT_TRUE(help.perform(*help.itemWithAction(QNLMenuAction::OpenHardwareUserGuide)));
    ASSERT_EQ(opened.size(), 1u) << "the hardware guide has no keys";
    EXPECT_EQ(opened[0], bundle->path() + "/Contents/Resources/UserGuide.html");
    EXPECT_TRUE(std::filesystem::exists(opened[0]));

    controller->handleConnectionStateChange(false);
    EXPECT_EQ(menus().reconnectMenuItem().title, "reconnect") << "the English table";
    // The state is reported as false again with only the language changed, so the text must be
    // looked up at each call and not kept from the first.
    setenv("LANGUAGE", "fr", 1);
    controller->handleConnectionStateChange(false);
    // Removed straight after the call, so that later tests in this process do not run in French.
    unsetenv("LANGUAGE");
    EXPECT_EQ(menus().reconnectMenuItem().title, "connect again");
}

} // namespace
