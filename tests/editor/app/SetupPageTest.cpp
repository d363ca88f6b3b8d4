// The first-run setup page: what it reads from the editor's preferences,
// what Apply accepts and writes, its status cells, its help pages and the
// registry through which the installer finds it.
#include "editor/app/QNLSetupPageRegistry.h"
#include "editor/app/vyr7kEthernetSetupViewController.h"

#include "ipc/ArchiveKeys.h"
#include "ipc/EditorPreferences.h"
#include "platform/bundle/Bundle.h"
#include "platform/prefs/Preferences.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace editor;
namespace keys = archive_keys::preferences;
namespace model_keys = archive_keys::model;

// Drives the setup page from stored preferences to the written result. Each test puts a dictionary
// into the editor's preferences domain, has the registry make a page and wakes it, then types into
// fields or selects cells and compares either the page's values or the domain read back. The order
// matters: preferences must be written before the page is loaded, and entries reach the domain
// only through finishSetup. The fixture holds the dictionary and the current page, so a test can
// load several pages in turn.
constexpr const char* kPageClass = "vyr7kEthernetSetupViewController";

// Builds the nested dictionary kept under kModelData. It uses the same address, port and status
// keys as the top level, which lets one set of checks read both places.
platform::PlistDictionary storedModel(const std::string& address, std::int64_t port, QNLPeripheralStatuses s)
{
    platform::PlistDictionary model;
    model.set(keys::kAddress, platform::Plist::string(address));
    model.set(keys::kEthernetPort, platform::Plist::integer(port));
    model.set(model_keys::kIrisyneStatus, platform::Plist::integer(s.irisyne));
    model.set(model_keys::kWayvernStatus, platform::Plist::integer(s.wayvern));
    model.set(model_keys::kFramoraStatus, platform::Plist::integer(s.framora));
    // The page has no field for the keysets; the array is there so that the Apply test can tell an
    // updated model from one built anew.
    model.set(model_keys::kKeysets, platform::Plist(platform::PlistArray {}));
    return model;
}

class SetupPageTest : public ::testing::Test {
protected:
    // Preferences outlive a single fixture, so each test starts by overwriting the domain with the
    // still empty dictionary. EXPECT is used because gtest's ASSERT macros return from the
    // function and cannot stand in a constructor.
    SetupPageTest() { EXPECT_TRUE(platform::Preferences::writeDomain(QNL_EditorPreferencesDomain, prefs)); }

    void writePrefs() { ASSERT_TRUE(platform::Preferences::writeDomain(QNL_EditorPreferencesDomain, prefs)); }
    // Reads the domain afresh on each call, so checks see what was stored and not what the page
    // holds.
    static platform::PlistDictionary readPrefs() { return platform::Preferences::readDomain(QNL_EditorPreferencesDomain); }

    // The page as the installer makes it, its view loaded.
    vyr7kEthernetSetupViewController& load(platform::Bundle* bundle = nullptr)
    {
        owned = QNLSetupPageRegistry::makePage(kPageClass, "vyr7kEthernet_Initial_Setup", bundle, "vyr7kEthernet");
        page = dynamic_cast<vyr7kEthernetSetupViewController*>(owned.get());
        EXPECT_NE(page, nullptr);
        page->awakeFromNib();
        return *page;
    }

    std::array<std::string, 4> addressFields() const
    {
        std::array<std::string, 4> texts;
        for (int i = 0; i < 4; ++i)
            texts[std::size_t(i)] = page->ipField(i).text();
        return texts;
    }
    // Typing replaces the text a field already shows: the Apply test types over loaded values and
    // expects exactly 192.168.1.250. Nothing is checked or stored until finishSetup.
    void enter(const std::array<std::string, 4>& parts, const std::string& port)
    {
        for (int i = 0; i < 4; ++i)
            page->ipField(i).typeText(parts[std::size_t(i)]);
        page->portField().typeText(port);
    }

    platform::PlistDictionary prefs;
    std::unique_ptr<QNLSetupViewController> owned;
    vyr7kEthernetSetupViewController* page = nullptr;
};

TEST_F(SetupPageTest, TheRegistryMakesTheConsolePageByItsClassNameAndNothingElse)
{
    auto made = QNLSetupPageRegistry::makePage(kPageClass, "vyr7kEthernet_Initial_Setup", nullptr, "vyr7kEthernet");
    ASSERT_NE(dynamic_cast<vyr7kEthernetSetupViewController*>(made.get()), nullptr);
    EXPECT_EQ(made->nibName(), "vyr7kEthernet_Initial_Setup");
    EXPECT_EQ(made->controllerName(), "vyr7kEthernet");
    // The class name must match in full: the base class's name and the right name with one more
    // letter both yield no factory and a null page.
    for (const char* name : { "", "QNLSetupViewController", "vyr7kEthernetSetupViewControllerX", "otherSetupViewController" }) {
        EXPECT_FALSE(QNLSetupPageRegistry::factoryForClassName(name)) << name;
        EXPECT_EQ(QNLSetupPageRegistry::makePage(name, "n", nullptr, "c"), nullptr) << name;
    }
}

TEST_F(SetupPageTest, EmptyPreferencesShowTheDefaultAddressPortAndStatuses)
{
    load();
    EXPECT_EQ(addressFields(), (std::array<std::string, 4> { "0", "0", "0", "0" }));
    EXPECT_EQ(page->portField().text(), "23");
    EXPECT_EQ(page->statuses(), (QNLPeripheralStatuses { 0, 0, 0 }));
    for (std::int32_t tag : { 10, 11, 12 }) {
        const QNLMatrix& m = *page->statusMatrices().matrixWithTag(tag);
        EXPECT_EQ(m.selectedTag(), 0) << tag;
        // Exactly the cell with tag 0 may be on, which also catches a second cell left on beside
        // the selected one.
        for (const QNLCell& cell : m.cells())
            EXPECT_EQ(cell.on, cell.tag == 0) << tag << " cell " << cell.tag;
    }
}

TEST_F(SetupPageTest, ValuesComeFromTheTopLevelOnlyWhenAllItsKeysAreThere)
{
    struct Case {
        const char* what;
        bool topPort;
        bool allTopStatuses;
        std::array<std::string, 4> fields;
        const char* port;
        QNLPeripheralStatuses statuses;
    };
    const Case cases[] = {
        { "everything at the top level", true, true, { "10", "0", "0", "9" }, "4001", { 1, 3, 0 } },
        { "no top-level port: the stored model's address and port", false, true, { "192", "168", "0", "7" }, "24",
          { 1, 3, 0 } },
        { "two of three top-level statuses: the stored model's statuses", true, false, { "10", "0", "0", "9" },
          "4001", { 2, 2, 2 } },
    };
    for (const Case& c : cases) {
        // Starting from an empty dictionary keeps keys of the previous row, such as the port 4001,
        // from completing a group that this row means to leave incomplete.
        prefs = {};
        prefs.set(keys::kAddress, platform::Plist::string("10.0.0.9"));
        if (c.topPort)
            prefs.set(keys::kEthernetPort, platform::Plist::integer(4001));
        prefs.set(model_keys::kIrisyneStatus, platform::Plist::integer(1));
        prefs.set(model_keys::kWayvernStatus, platform::Plist::integer(3));
        // A stored 0 counts as present: it completes the group and gives { 1, 3, 0 }, not the
        // model's { 2, 2, 2 }.
        if (c.allTopStatuses)
            prefs.set(model_keys::kFramoraStatus, platform::Plist::integer(0));
        prefs.set(keys::kModelData, platform::Plist(storedModel("192.168.0.7", 24, { 2, 2, 2 })));
        writePrefs();
        load();
        EXPECT_EQ(addressFields(), c.fields) << c.what;
        EXPECT_EQ(page->portField().text(), c.port) << c.what;
        EXPECT_EQ(page->statuses(), c.statuses) << c.what;
    }
}

TEST_F(SetupPageTest, AnAddressOfFewerPartsLeavesFieldsEmptyAndPartsAfterTheFourthAreIgnored)
{
    const std::pair<const char*, std::array<std::string, 4>> cases[] = {
        { "10.1", { "10", "1", "", "" } },
        { "", { "", "", "", "" } },
        { "1.2.3.4.5.6", { "1", "2", "3", "4" } },
    };
    for (const auto& [address, fields] : cases) {
        prefs.set(keys::kAddress, platform::Plist::string(address));
        // The port completes the pair; without it the address under test would not be taken from
        // the top level.
        prefs.set(keys::kEthernetPort, platform::Plist::integer(23));
        writePrefs();
        load();
        EXPECT_EQ(addressFields(), fields) << address;
    }
}

TEST_F(SetupPageTest, ApplyWritesAddressPortAndStatusesAtTheTopLevelAndIntoTheStoredModel)
{
    prefs.set(keys::kModelData, platform::Plist(storedModel("10.0.0.1", 99, {})));
    prefs.set("QNLOther", platform::Plist::string("kept"));
    writePrefs();
    load();
    enter({ "192", "168", "1", "250" }, "23");
    // Selecting comes first and the handler call second, with 12 as the tag of the Framora matrix;
    // the page's statuses then feed finishSetup.
    page->statusMatrices().matrix(QNLPeripheralUnit::Framora).selectCellWithTag(2);
    page->handleStatusPrefRadioGroups(12);
    ASSERT_TRUE(page->finishSetup());

    const platform::PlistDictionary written = readPrefs();
    // Points into written, which therefore has to stay alive while the model is checked.
    const platform::PlistDictionary* model = written.dictionary(keys::kModelData);
    ASSERT_NE(model, nullptr);
    // Both places must hold the same values, so that a later load shows the same setup whichever
    // one it reads.
    for (const platform::PlistDictionary* d : { &written, model }) {
        ASSERT_NE(d->string(keys::kAddress), nullptr);
        EXPECT_EQ(*d->string(keys::kAddress), "192.168.1.250");
        EXPECT_EQ(d->number<std::int64_t>(keys::kEthernetPort), 23);
        EXPECT_EQ(d->number<std::int64_t>(model_keys::kIrisyneStatus), 0);
        EXPECT_EQ(d->number<std::int64_t>(model_keys::kWayvernStatus), 0);
        EXPECT_EQ(d->number<std::int64_t>(model_keys::kFramoraStatus), 2);
    }
    EXPECT_NE(model->array(model_keys::kKeysets), nullptr) << "the stored model keeps its keysets";
    ASSERT_NE(written.string("QNLOther"), nullptr);
}

// Apply updates a stored model but does not create one. The port 65534 is the highest accepted, as
// 65535 is refused in the next test.
TEST_F(SetupPageTest, WithoutAStoredModelOnlyTheTopLevelIsWritten)
{
    load();
    enter({ "127", "0", "0", "1" }, "65534");
    ASSERT_TRUE(page->finishSetup());
    const platform::PlistDictionary written = readPrefs();
    EXPECT_EQ(written.dictionary(keys::kModelData), nullptr);
    EXPECT_EQ(written.number<std::int64_t>(keys::kEthernetPort), 65534);
    EXPECT_EQ(written.number<std::int64_t>(model_keys::kWayvernStatus), 0);
}

TEST_F(SetupPageTest, InvalidFieldsFailAndWriteNothing)
{
    // Each row has one bad field among valid ones, so a failure points to that field. Signs,
    // letters, a trailing space and an empty text are refused along with values out of range, such
    // as 256 in an address. The 23-digit part exceeds a 64-bit integer and must fail, not wrap
    // round to a small number.
    const std::pair<std::array<std::string, 4>, const char*> cases[] = {
        { { "192", "168", "1", "250" }, "65535" },
        { { "192", "168", "1", "250" }, "0" },
        { { "192", "168", "1", "250" }, "" },
        { { "192", "168", "1", "250" }, "-23" },
        { { "256", "168", "1", "250" }, "23" },
        { { "192", "12a", "1", "250" }, "23" },
        { { "192", "168", "", "250" }, "23" },
        { { "192", "168", "1", "+2" }, "23" },
        { { "192", "168", "1", "99999999999999999999999" }, "23" },
        { { "192", "168", "1", "250" }, "23 " },
    };
    for (const auto& [parts, port] : cases) {
        // A fresh page for each row keeps the previous row's entries out of this one.
        load();
        enter(parts, port);
        EXPECT_FALSE(page->finishSetup()) << parts[0] << "." << parts[1] << "." << parts[2] << "." << parts[3]
                                          << " port " << port;
        EXPECT_TRUE(readPrefs().empty()) << "nothing is written";
    }
}

TEST_F(SetupPageTest, StatusCellsFollowTheRulesOnThePagesOwnValues)
{
    load();
    page->statusMatrices().matrix(QNLPeripheralUnit::Wayvern).selectCellWithTag(3);
    page->handleStatusPrefRadioGroups(11);
    EXPECT_EQ(page->statuses(), (QNLPeripheralStatuses { 1, 3, 0 }));
    const QNLMatrix& framora = page->statusMatrices().matrix(QNLPeripheralUnit::Framora);
    // Here cells are taken by position, which the test expects to equal the status: index 1 is
    // status 1.
    EXPECT_FALSE(framora.cells()[1].enabled);
    EXPECT_FALSE(framora.cells()[2].enabled);
    EXPECT_TRUE(page->statusMatrices().matrix(QNLPeripheralUnit::Wayvern).cells()[3].enabled);
    EXPECT_EQ(page->statusMatrices().matrix(QNLPeripheralUnit::Irisyne).selectedTag(), 1);

    page->handleStatusPrefRadioGroups(13);
    EXPECT_EQ(page->statuses(), (QNLPeripheralStatuses { 1, 3, 0 })) << "another tag changes nothing";
    EXPECT_TRUE(readPrefs().empty()) << "the page writes only on Apply";
}

TEST_F(SetupPageTest, HelpPagesComeFromTheBundleByNumber)
{
    platform::Bundle* bundle = platform::Bundle::open(tests::sourceDir() + "/editor/app/resources");
    ASSERT_NE(bundle, nullptr);
    load(bundle);
    std::vector<std::int32_t> tags;
    for (const QNLCell& cell : page->helpIndex().cells())
        tags.push_back(cell.tag);
    EXPECT_EQ(tags, (std::vector<std::int32_t> { 0, 1 }));
    EXPECT_EQ(page->currentHelpPage(), 0);
    EXPECT_NE(page->helpText().find("<h1>The surface on the network</h1>"), std::string::npos);

    int changes = 0;
    // Set after loading, so the count covers just the change to page 1 and not the first display
    // of page 0.
    page->helpChanged = [&] { ++changes; };
    page->helpIndex().selectCellWithTag(1);
    page->handleHelpIndex();
    EXPECT_EQ(page->currentHelpPage(), 1);
    EXPECT_NE(page->helpText().find("<h1>Peripheral units</h1>"), std::string::npos);
    EXPECT_EQ(changes, 1);

    // Without a bundle the page still loads, with no help text and no index cells.
    load(nullptr);
    EXPECT_TRUE(page->helpText().empty());
    EXPECT_TRUE(page->helpIndex().cells().empty());
}

} // namespace
