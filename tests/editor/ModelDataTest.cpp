/*
 * Exercises the model as owner of an ordered list of keysets: creation, archiving, lookup,
 * selection, list editing and lifetime. Most tests start from a new model whose list holds one
 * default keyset, add named keysets and then check positions, names or returned pointers. The
 * archive tests turn a model into a dictionary, in places through XML text, and build a second
 * model from it. Creating a model also makes it the process-wide default, so the tests that build
 * a second one change that shared pointer.
 */
#include "ModelTestSupport.h"

#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLModelData.h"
#include "platform/plist/FourCharCode.h"
#include "platform/plist/PlistIO.h"

namespace editor::testing {
namespace {

using platform::fourCC;
using platform::Plist;
using platform::PlistArray;
using platform::PlistDictionary;

// Each test gets its own model. It is held by a smart pointer so that a test can destroy it early
// and look at what remains.
class ModelDataTest : public ModelTest {
protected:
    std::unique_ptr<VYR7100ModelData> model = VYR7100ModelData::create();

    // Takes a snapshot of the keyset names in list order, so one comparison covers both the length
    // and the order after an edit.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (std::int32_t i = 0; i < model->numberOfKeysets(); ++i)
            out.push_back(model->keysetAtIndex(i)->name());
        return out;
    }
    // Returns a keyset that is tied to the model as its owner but not yet in the list. The caller
    // holds it until it is moved into an add, insert or replace call.
    std::unique_ptr<QNLKeyset> make(const char* name, std::uint32_t signature = 0)
    {
        return model->createKeysetWithNameAndSignature(name, signature);
    }
};

TEST_F(ModelDataTest, FreshModel)
{
    EXPECT_EQ(QNLModelData::defaultModelData(), model.get());
    ASSERT_EQ(model->numberOfKeysets(), 1);
    QNLKeyset* k = model->keysetAtIndex(0);
    EXPECT_EQ(k->name(), "Default");
    EXPECT_EQ(k->signature(), fourCC("----"));
    EXPECT_EQ(k->bundleID(), std::optional<std::string>(""));
    EXPECT_EQ(k->ethernetPort(), 49152u);
    EXPECT_EQ(model->ipAddress(), std::optional<std::string>("192.168.1.250"));
    EXPECT_EQ(model->ethernetPort(), 23u);
    EXPECT_EQ(model->irisyneStatus() + model->wayvernStatus() + model->framoraStatus(), 0);
    EXPECT_EQ(k->owner(), model.get());
}

// The round trip is compared twice: as dictionaries, which shows that no value was lost, and as
// XML text, which also fixes the way the values are written out.
TEST_F(ModelDataTest, DefaultModelWrittenAndReadBackIsEqualAndByteIdentical)
{
    PlistDictionary first = archiveOf(*model);
    const std::string xml = platform::plist::toXml(Plist(first));
    auto parsed = platform::plist::parse(xml);
    // Parsing can fail, and the result is dereferenced next, so the test stops here with the
    // parser's message.
    ASSERT_TRUE(parsed) << parsed.error();
    auto back = VYR7100ModelData::createWithArchive(*parsed->asDictionary());
    EXPECT_EQ(archiveOf(*back), first);
    EXPECT_EQ(platform::plist::toXml(Plist(archiveOf(*back))), xml);
    EXPECT_EQ(QNLModelData::defaultModelData(), back.get()) << "the model made last is the default";
}

// Adds one keyset per action mode after the default one, so mode 0 sits at index 1, mode 1 at
// index 2 and so on. The dictionaries and the XML text must both survive the round trip.
TEST_F(ModelDataTest, ModelWithActionsOfEveryModeRoundTripsByteIdentical)
{
    for (std::int32_t mode = 0; mode < action_mode::kCount; ++mode) {
        QNLKeyset* k = model->addKeysetWithNameSignatureAndBundleID(action_mode::menuText(mode), 0,
                                                                    "x.Mode" + std::to_string(mode));
        // The keyset's emulation mode is 1 for the emulation action mode alone and 0 for the rest.
        k->setEmulationMode(mode == action_mode::kEmulation ? 1 : 0);
        k->setAllControlsToActionMode(mode);
    }
    PlistDictionary first = archiveOf(*model);
    const std::string xml = platform::plist::toXml(Plist(first));
    auto back = VYR7100ModelData::createWithArchive(*platform::plist::parse(xml)->asDictionary());
    // Starts at 1 because keyset 0 is the default one, which was given no actions.
    for (std::int32_t k = 1; k < back->numberOfKeysets(); ++k) {
        const QNLControl* m1 = back->controlForKeysetLayerGroupAtIndex(k, 3, 0, 0);
        ASSERT_NE(m1->action(), nullptr) << back->keysetAtIndex(k)->name();
        // The action must point back to the control in the new model that holds it, a link that
        // comparing archives alone might not reveal.
        EXPECT_EQ(m1->action()->owningControl(), m1);
    }
    EXPECT_EQ(archiveOf(*back), first);
    EXPECT_EQ(platform::plist::toXml(Plist(archiveOf(*back))), xml);
}

// A missing list, an empty list and a list without a single dictionary all lead to the same
// result: a model with its one default keyset. Values of the wrong kind are ignored rather than
// converted, so the status string "1" leaves the status at 0.
TEST_F(ModelDataTest, ArchivesWithoutKeysOrKeysetsKeepDefaults)
{
    PlistDictionary empty;
    PlistDictionary emptyList;
    emptyList.set("QNLKeysets", PlistArray {});
    PlistDictionary wrongKinds;
    wrongKinds.set("QNLKeysets", PlistArray { Plist::string("x"), Plist::integer(1) });
    wrongKinds.set("QNLIPAdr", Plist::integer(7));
    wrongKinds.set("QNLEnetPrt", Plist::string("23"));
    wrongKinds.set("QNLIrisyneStatus", Plist::string("1"));
    for (const PlistDictionary* archive : { &empty, &emptyList, &wrongKinds }) {
        auto m = VYR7100ModelData::createWithArchive(*archive);
        ASSERT_EQ(m->numberOfKeysets(), 1);
        EXPECT_EQ(m->keysetAtIndex(0)->name(), "Default");
        EXPECT_EQ(m->keysetAtIndex(0)->signature(), fourCC("----"));
        EXPECT_EQ(m->ipAddress(), std::optional<std::string>("192.168.1.250"));
        EXPECT_EQ(m->ethernetPort(), 23u);
        EXPECT_EQ(m->irisyneStatus(), 0);
    }
}

TEST_F(ModelDataTest, NonDictionaryKeysetsAreSkipped)
{
    model->addKeysetWithNameAndSignature("A", fourCC("AAAA"));
    model->addKeysetWithNameAndSignature("B", fourCC("BBBB"));
    model->setWayvernStatus(3);
    model->setOneTouchRecordDefault(true);
    PlistDictionary archive = archiveOf(*model);
    PlistArray& keysets = *archive.array("QNLKeysets");
    // The bad entry goes between the default keyset and A. Skipping it must close the gap: four
    // archived entries give three keysets, with A at index 1.
    keysets.insert(keysets.begin() + 1, Plist::string("damaged"));
    // The low 16 bits of this value are zero, so it reads as true only if the whole integer is
    // tested and not a narrowed copy.
    archive.set("QNLOneTchDflt", Plist::integer(0x10000));
    auto m = VYR7100ModelData::createWithArchive(archive);
    ASSERT_EQ(m->numberOfKeysets(), 3);
    EXPECT_EQ(m->keysetAtIndex(1)->name(), "A");
    EXPECT_EQ(m->keysetAtIndex(2)->name(), "B");
    EXPECT_EQ(m->wayvernStatus(), 3);
    EXPECT_TRUE(m->oneTouchRecordDefault());
    EXPECT_EQ(m->selectedKeysetIndex(), 0);
}

// The list under test is 0 Default, 1 Same with signature ABCD, 2 NoBundle with signature 0, 3
// Same with the unknown signature, and 4 Port. The expected numbers below are positions in it, and
// -1 means no match.
TEST_F(ModelDataTest, KeysetLookups)
{
    QNLKeyset* abcd = model->addKeysetWithNameSignatureAndBundleID("Same", fourCC("ABCD"), "x.abcd");
    model->addKeyset(VYR7100Keyset::createWithNameSignatureAppIDAndOwner("NoBundle", 0, std::nullopt, model.get()));
    model->addKeysetWithNameAndSignature("Same", platform::kUnknownSignature);
    QNLKeyset* port = model->addKeysetWithNameAndSignature("Port", fourCC("PORT"));
    port->setEthernetPort(50001);
    // Index 1 is the ABCD keyset, so two keysets now share port 50001. With Ethernet switched off
    // for the first, the port search has to pass it by and report index 4.
    model->keysetAtIndex(1)->setEthernetPort(50001);
    abcd->setConnectViaEthernet(false);
    port->setConnectViaEthernet(true);

    EXPECT_EQ(model->indexOfKeysetWithSignature(fourCC("ABCD")), 1);
    EXPECT_EQ(model->indexOfKeysetWithSignature(0), 2);
    EXPECT_EQ(model->indexOfKeysetWithSignature(fourCC("NONE")), -1);
    EXPECT_EQ(model->indexOfKeysetWithName("Same"), 3) << "keysets with a real signature are skipped";
    EXPECT_EQ(model->indexOfKeysetWithName("NoBundle"), 2);
    EXPECT_EQ(model->indexOfKeysetWithBundleID("x.abcd"), 1);
    EXPECT_EQ(model->indexOfKeysetWithBundleID(""), -1) << "\"\" names no application, like none";
    EXPECT_EQ(model->appPortInUse(50001), 4) << "a keyset whose flag is off does not count";
    EXPECT_EQ(model->appPortInUse(1), -1);
    EXPECT_EQ(model->keysetAtIndex(5), nullptr);
    EXPECT_EQ(model->keysetAtIndex(-1), nullptr);
    EXPECT_EQ(model->controlForKeysetLayerGroupAtIndex(9, 0, 0, 0), nullptr);
    // The keyset index must be valid, as the null for keyset 9 shows, but the other three are
    // corrected: layer 7 becomes 3, group 45 becomes 40, and index 500, beyond that group's 160
    // controls, becomes 0.
    EXPECT_EQ(model->controlForKeysetLayerGroupAtIndex(1, 7, 45, 500), abcd->controlForLayerGroupAtIndex(3, 40, 0));
}

// With three keysets the valid selections are 0 to 2, so 7 becomes 2 and -4 becomes 0. Deleting
// the selected last keyset moves the selection back to 1.
TEST_F(ModelDataTest, SelectionIsClampedToTheList)
{
    model->addKeyset(make("A"));
    model->addKeyset(make("B"));
    struct Case {
        std::int32_t set, expected;
    };
    for (const Case& c : { Case { 7, 2 }, Case { -4, 0 }, Case { 1, 1 } }) {
        model->setSelectedKeysetIndex(c.set);
        EXPECT_EQ(model->selectedKeysetIndex(), c.expected) << c.set;
    }
    model->setSelectedKeysetIndex(2);
    EXPECT_NE(model->deleteCurrentKeyset(), nullptr);
    EXPECT_EQ(model->selectedKeysetIndex(), 1) << "the selection stays in the list after a delete";
    EXPECT_EQ(model->selectedKeyset()->name(), "A");
}

// Inserting clamps its position, so 9 appends and -3 puts the keyset in front. Deleting and
// replacing do not clamp: with six keysets, index 6 is one past the end and the list stays as it
// was.
TEST_F(ModelDataTest, ListOperationsOutsideTheListDoNothing)
{
    model->addKeyset(make("A"));
    model->addKeyset(make("B"));
    model->insertKeysetAtIndex(make("I"), 1);
    EXPECT_EQ(names(), (std::vector<std::string> { "Default", "I", "A", "B" }));
    model->insertKeysetAtIndex(make("End"), 9);
    model->insertKeysetAtIndex(make("Front"), -3);
    EXPECT_EQ(names(), (std::vector<std::string> { "Front", "Default", "I", "A", "B", "End" }));

    EXPECT_EQ(model->deleteKeysetAtIndex(6), nullptr);
    EXPECT_EQ(model->deleteKeysetAtIndex(-1), nullptr);
    auto back = model->replaceKeysetAtIndexWithKeyset(6, make("X"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name(), "X") << "an unplaced keyset comes back to the caller";
    // On success the displaced keyset is handed back, on failure the one passed in. The caller
    // owns the result either way and has to tell the two apart by its identity or name.
    auto replaced = model->replaceKeysetAtIndexWithKeyset(2, make("R"));
    EXPECT_EQ(replaced->name(), "I");
    EXPECT_EQ(names()[2], "R");

    // The assertion also ends the loop: a refused delete would leave the count unchanged, and the
    // loop would otherwise run on.
    while (model->numberOfKeysets() > 1)
        ASSERT_NE(model->deleteKeysetAtIndex(0), nullptr);
    EXPECT_EQ(model->deleteKeysetAtIndex(0), nullptr) << "the last keyset stays";
    EXPECT_EQ(model->numberOfKeysets(), 1);
}

// A match swaps the new keyset into the old one's place and returns the old one; without a match
// the new keyset itself comes back and is not added. The returned name therefore tells which
// happened, and the list still has three entries at the end.
TEST_F(ModelDataTest, ReplaceMatchingKeyset)
{
    model->addKeysetWithNameSignatureAndBundleID("Sig", fourCC("SIGN"), "a.sig");
    model->addKeysetWithNameSignatureAndBundleID("Bundle", platform::kUnknownSignature, "b.bundle");

    // The bundle identifier differs on purpose, so the signature alone must be enough for a match.
    auto bySignature = model->createKeysetWithNameSignatureAndBundleID("Sig 2", fourCC("SIGN"), "other");
    EXPECT_EQ(model->replaceMatchingKeyset(std::move(bySignature))->name(), "Sig");
    auto byBundle = model->createKeysetWithNameSignatureAndBundleID("Bundle 2", 0, "b.bundle");
    EXPECT_EQ(model->replaceMatchingKeyset(std::move(byBundle))->name(), "Bundle");
    auto none = model->createKeysetWithNameSignatureAndBundleID("None", platform::kUnknownSignature, "c.none");
    EXPECT_EQ(model->replaceMatchingKeyset(std::move(none))->name(), "None");
    // A keyset of an application with neither signature nor bundle
    // identifier matches nothing, least of all the default keyset.
    auto anonymous = model->createKeysetWithNameSignatureAndBundleID("Anonymous", platform::kUnknownSignature, "");
    EXPECT_EQ(model->replaceMatchingKeyset(std::move(anonymous))->name(), "Anonymous");
    EXPECT_EQ(names(), (std::vector<std::string> { "Default", "Sig 2", "Bundle 2" }));
}

// Layer 9 is clamped to 3, so the selection lands on layer 3, group 21, control 3 of keyset A. The
// final checks reach that control by its full path to show that the setters changed the control
// itself.
TEST_F(ModelDataTest, SelectedControlAndDisplay)
{
    model->addKeyset(make("A"));
    model->setSelectedKeysetIndex(1);
    model->setSelectedLayerIndex(9);
    model->setSelectedGroupIndex(21);
    model->setSelectedControlIndex(3);
    // The index comes first and the group second: this selects display 5 of display group 0.
    model->setSelectedDisplayGroup(5, 0);
    QNLKeyset* a = model->keysetAtIndex(1);
    EXPECT_EQ(model->selectedLayer(), a->layerAtIndex(3));
    EXPECT_EQ(model->selectedControl()->name(), "Fader 4");
    EXPECT_EQ(model->selectedDisplay()->name(), "Right Irisyne Display Line 2");
    model->setSelectedControlUserName("Vol");
    TestAction action(nullptr, 0x204);
    model->setSelectedControlAction(&action);
    EXPECT_EQ(a->controlForLayerGroupAtIndex(3, 21, 3)->userName(), "Vol");
    ASSERT_NE(model->selectedControlAction(), nullptr);
    // Compares the type and not the address, so the check does not depend on the control holding
    // this same local object.
    EXPECT_EQ(model->selectedControlAction()->actionType(), 0x204);
}

// Destroying the default model clears the pointer instead of handing the role back to the older
// model, which is still alive. That one has to be set as default explicitly.
TEST_F(ModelDataTest, DefaultModelIsTheLastMadeAndNeverDangles)
{
    auto second = VYR7100ModelData::create();
    EXPECT_EQ(QNLModelData::defaultModelData(), second.get());
    second.reset();
    EXPECT_EQ(QNLModelData::defaultModelData(), nullptr);
    QNLModelData::setDefaultModelData(model.get());
    EXPECT_EQ(QNLModelData::defaultModelData(), model.get());
}

// The keyset was not added to the list, so the test owns it and it survives the model. The model's
// end must clear the owner link, which the control sees too, while the link from control to keyset
// stays valid.
TEST_F(ModelDataTest, KeysetsOutliveTheirModelSafely)
{
    std::unique_ptr<QNLKeyset> kept = make("Kept");
    QNLControl* control = kept->controlForLayerGroupAtIndex(0, 0, 0);
    model.reset();
    EXPECT_EQ(kept->owner(), nullptr);
    EXPECT_EQ(control->owner(), nullptr);
    EXPECT_EQ(control->keyset(), kept.get());
}

} // namespace
} // namespace editor::testing
