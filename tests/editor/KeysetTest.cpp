/*
 * Exercises keysets as the model creates, archives, copies and exports them. New keysets get a
 * target id from their signature or bundle id, and the ids already taken are kept in a
 * process-wide registry, so tests of exact ids depend on the order of additions and on when the
 * registry is reset. Other tests feed incomplete or damaged archives through read() and compare
 * what is written back. Panel button groups are held from two sides, a member list in the keyset
 * and a group number in each button, and the tests check that the two agree after each kind of
 * change.
 */
#include "ModelTestSupport.h"

#include "editor/model/ActionTypeCodes.h"
#include "editor/model/KeysetFile.h"
#include "editor/model/LayoutTables.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLModelData.h"
#include "platform/plist/FourCharCode.h"
#include "platform/log/Log.h"
#include "platform/plist/PlistIO.h"

#include <fstream>
#include <set>

namespace editor::testing {
namespace {

using platform::fourCC;
using platform::fourCharCodeToString;
using platform::Plist;
using platform::PlistArray;
using platform::PlistDictionary;

// The new model already has one keyset at index 0, so keysets added by a test start at index 1 and
// a count of 2 means one was added.
class KeysetTest : public ModelTest {
protected:
    std::unique_ptr<VYR7100ModelData> model = VYR7100ModelData::create();

    // The model keeps the keyset; the returned pointer is borrowed.
    QNLKeyset* add(const char* name, std::uint32_t signature, const char* bundleID)
    {
        return model->addKeysetWithNameSignatureAndBundleID(name, signature, bundleID);
    }
    // The model serves as context for the read but does not take the keyset in, so the caller owns
    // the result.
    std::unique_ptr<QNLKeyset> read(const PlistDictionary& d) { return model->createKeysetFromArchive(d); }
    static VYR7100Keyset& console(QNLKeyset& k) { return dynamic_cast<VYR7100Keyset&>(k); }
    // Gives null when the control is not a panel button. The pointer belongs to the keyset passed
    // in, so it must not be used after that keyset is gone.
    static QNLFramoraLCDButtonControl* panelButton(QNLKeyset& k, std::int32_t index, std::int32_t layer = 0)
    {
        return dynamic_cast<QNLFramoraLCDButtonControl*>(
            k.controlForLayerGroupAtIndex(layer, layout::kFramoraLCDButtonGroup, index));
    }
};

TEST_F(KeysetTest, TargetIDsComeFromTheSignatureOrTheBundleID)
{
    struct Case {
        std::uint32_t signature;
        const char* bundleID; // nullptr: none
        const char* targetID;
    };
    // A usable signature wins over the bundle id. With 0 or the unknown code, the id is the first
    // four characters after the last dot, filled up with dashes: "x.y.ab" gives "ab--", and
    // "trailing." leaves nothing after the dot and gives four dashes. Without a bundle id the
    // signature stands as it is.
    const Case cases[] = {
        { fourCC("ABCD"), "x.y.Tool", "ABCD" },
        { 0, nullptr, "" },
        { platform::kUnknownSignature, nullptr, "????" },
        { 0, "x.y.Viewer", "View" },
        { 0, "x.y.ab", "ab--" },
        { 0, "x", "x---" },
        { platform::kUnknownSignature, "com.example.Toolbox", "Tool" },
        { 0, "q.abc", "abc-" },
        { 0, "trailing.", "----" },
    };
    for (const Case& c : cases) {
        // Without this, an id from an earlier row could count as taken and change a later one.
        TargetIDRegistry::shared().reset();
        // Building a std::string from a null pointer is undefined, so the missing bundle id is
        // turned into an empty optional first.
        auto k = VYR7100Keyset::createWithNameSignatureAppIDAndOwner(
            "k", c.signature, c.bundleID ? std::optional<std::string>(c.bundleID) : std::nullopt, nullptr);
        EXPECT_EQ(fourCharCodeToString(k->targetID()), c.targetID) << (c.bundleID ? c.bundleID : "(none)");
    }
}

TEST_F(KeysetTest, TargetIDsOfOneApplicationNameAreDistinctAndStable)
{
    const char* bundles[] = { "a.x.Viewer", "b.x.Viewer", "c.x.Viewer", "d.x.Viewer", "e.x.Viewer", "f.x.Viewer",
                              "g.x.Viewer" };
    std::vector<std::string> ids;
    for (const char* bundle : bundles)
        ids.push_back(fourCharCodeToString(add("Viewer", 0, bundle)->targetID()));
    const std::vector<std::string> first(ids.begin(), ids.begin() + 5);
    // Each clash raises one more character by one, from left to right: V to W, i to j, e to f, w
    // to x. Once the last character is reached, it alone goes on rising, which is why the eighth
    // id expected below ends in "{", the character after z.
    EXPECT_EQ(first, (std::vector<std::string> { "View", "Wiew", "Wjew", "Wjfw", "Wjfx" }));
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "every id is unique";

    PlistDictionary archive = archiveOf(*model);
    // Emptied so that the ids can be known again only from the archive being read.
    TargetIDRegistry::shared().reset();
    auto reread = VYR7100ModelData::createWithArchive(archive);
    // The offset of 1 skips the keyset every new model starts with.
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(fourCharCodeToString(reread->keysetAtIndex(std::int32_t(i + 1))->targetID()), ids[i]);
    EXPECT_EQ(fourCharCodeToString(reread->addKeysetWithNameSignatureAndBundleID("V", 0, "h.Viewer")->targetID()),
              "Wjf{")
        << "ids read from the archive are in use for the next derivation";
    // A further read gives the same archive, so archived ids are kept as they are and not derived
    // anew.
    EXPECT_EQ(archiveOf(*VYR7100ModelData::createWithArchive(archive)), archive);
}

TEST_F(KeysetTest, NewIDsAvoidIDsOfTheModelsKeysets)
{
    QNLKeyset* a = add("A", 0, "x.Viewer");
    TargetIDRegistry::shared().reset(); // ids of the model alone must still be avoided
    QNLKeyset* b = add("B", 0, "y.Viewer");
    EXPECT_NE(a->targetID(), b->targetID());
}

TEST_F(KeysetTest, CopiesDoNotUseUpTargetIDs)
{
    QNLKeyset* viewer = add("Viewer", 0, "a.Viewer");
    // Taken before copying so that the check below catches a copy that registers an id of its own.
    const std::size_t registered = TargetIDRegistry::shared().size();
    auto copy = viewer->copyWithoutEmulation();
    auto setAll = model->createKeysetWithPropertiesOfKeyset(*viewer);
    EXPECT_EQ(copy->targetID(), viewer->targetID());
    EXPECT_EQ(setAll->targetID(), viewer->targetID());
    EXPECT_EQ(TargetIDRegistry::shared().size(), registered);
    // "View" is taken by the original, so the next id is the second candidate. Had the two copies
    // each used one up, it would be further along the sequence.
    EXPECT_EQ(fourCharCodeToString(add("Other", 0, "b.Viewer")->targetID()), "Wiew");
}

TEST_F(KeysetTest, ArchiveReadFillsDefaults)
{
    PlistDictionary d;
    d.set("QNLName", Plist::string("App"));
    // Three characters instead of four, which makes it no signature; the target id then falls back
    // to the bundle id.
    d.set("QNLSig", Plist::string("???"));
    d.set("QNLAppBID", Plist::string("org.x.Tool"));
    // The low 16 bits are clear, so a read narrowed to 16 bits or fewer would turn the flag off.
    d.set("QNLOneTchRcd", Plist::integer(0x10000));
    d.set("QNLConViaEnet", Plist::string("yes")); // wrong kind: absent
    PlistArray layers;
    // One entry of the wrong kind and one real layer. The keyset must still end up with four
    // complete layers, numbered by their place and not by the index the archived layer had before.
    layers.push_back(Plist::string("not a layer"));
    layers.push_back(archiveOf(*model->keysetAtIndex(0)->layerAtIndex(1)));
    d.set("QNLLayers", layers);
    auto k = read(d);
    EXPECT_EQ(k->signature(), 0u) << "a signature that is not four characters reads as 0";
    EXPECT_EQ(fourCharCodeToString(k->targetID()), "Tool") << "no archived target id: derived";
    EXPECT_EQ(k->ethernetPort(), 0u) << "an archived keyset without a port reads 0";
    EXPECT_TRUE(k->oneTouchRecord()) << "any non-zero value";
    EXPECT_FALSE(k->connectViaEthernet());
    EXPECT_FALSE(k->locked());
    EXPECT_EQ(k->emulationMode(), 0u);
    ASSERT_EQ(k->layers().size(), 4u);
    for (std::int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(k->layers()[i]->index(), i);
        EXPECT_EQ(k->layers()[i]->groups().size(), 41u);
    }

    PlistDictionary written = archiveOf(*k);
    std::vector<std::string> keys;
    for (const auto& [key, value] : written)
        keys.push_back(key);
    // Compared as a sequence, so the order of writing is part of the format. Keys missing from the
    // input are written with their defaults.
    EXPECT_EQ(keys, (std::vector<std::string> { "QNLName", "QNLSig", "QNLAppBID", "QNLAppTID", "QNLEMode",
                                                "QNLOneTchRcd", "QNLConViaEnet", "QNLEnetPrt", "QNLLock",
                                                "QNLLayers", "RvrsRBBtns", "QNLFRButtonGroups" }));
    EXPECT_EQ(*written.string("QNLSig"), "") << "code 0 is written as \"\"";
    // After one pass through the reader the archive is stable: reading and writing it again
    // changes nothing.
    EXPECT_EQ(archiveOf(*read(written)), written);

    PlistDictionary nameless;
    EXPECT_EQ(*archiveOf(*read(nameless)).string("QNLName"), "") << "an absent name is written as \"\"";
    // Unlike the name, a missing bundle id stays missing, so no bundle id and an empty one remain
    // distinct.
    EXPECT_FALSE(archiveOf(*read(nameless)).contains("QNLAppBID"));
}

TEST_F(KeysetTest, ArchivedIconIsKeptAsBytesAndImageIconsAreNotWritten)
{
    // The icon is carried as opaque bytes: it is neither checked nor converted, so whatever was
    // archived comes back exactly.
    const platform::PlistData bytes = { 0x04, 0x0b, 's', 't', 'r', 'e', 'a', 'm', 0xff };
    PlistDictionary d = archiveOf(*model->keysetAtIndex(0));
    d.set("QNLAppIcon", Plist::data(bytes));
    auto k = read(d);
    ASSERT_TRUE(k->icon());
    EXPECT_EQ(k->icon()->bytes, bytes);
    EXPECT_EQ(*archiveOf(*k).data("QNLAppIcon"), bytes);
    EXPECT_EQ(*archiveOf(*k->copyWithoutEmulation()).data("QNLAppIcon"), bytes) << "the copy keeps the icon";

    // The new icon replaces the archived bytes, and as an image it is not written, so the key
    // disappears instead of keeping the old data.
    k->setIcon(KeysetIcon { KeysetIcon::Origin::Image, { 0x89, 'P', 'N', 'G' } });
    EXPECT_FALSE(archiveOf(*k).contains("QNLAppIcon"));
}

TEST_F(KeysetTest, ButtonGroupOperations)
{
    QNLKeyset* k = add("Panel", fourCC("PANL"), "");
    auto& v = console(*k);
    // Looks up the button in this keyset by its index, which is also the id used in the member
    // lists.
    auto b = [&](std::int32_t i) { return panelButton(*k, i); };
    QNLFramoraLCDButtonControl* g0[] = { b(0), b(1) };
    QNLFramoraLCDButtonControl* g1[] = { b(5), b(41) };
    QNLFramoraLCDButtonControl* g2[] = { b(7) };
    v.createFramoraButtonGroupFromSelectionWithName(g0, "zero");
    v.createFramoraButtonGroupFromSelectionWithName(g1, "one");
    v.createFramoraButtonGroupFromSelectionWithName(g2, "two");
    // Members are listed in the order of the selection, and a number with no group behind it gives
    // an empty list or null.
    EXPECT_EQ(v.framoraGroupMemberIDsForGroup(1), (std::vector<std::uint32_t> { 5, 41 }));
    EXPECT_TRUE(v.framoraGroupMemberIDsForGroup(3).empty());
    EXPECT_EQ(v.framoraButtonGroupAt(-1), nullptr);

    QNLFramoraLCDButtonControl* move[] = { b(0) };
    // Moving a button changes three things together: it leaves group 0, joins the end of group 2
    // and takes that group's number. The second call finds it there already and changes nothing.
    v.addSelectedFramoraButtonsToButtonGroupAt(move, 2);
    v.addSelectedFramoraButtonsToButtonGroupAt(move, 2);
    EXPECT_EQ(b(0)->buttonGroup(), 2);
    EXPECT_EQ(v.framoraGroupMemberIDsForGroup(0), (std::vector<std::uint32_t> { 1 }));
    EXPECT_EQ(v.framoraGroupMemberIDsForGroup(2), (std::vector<std::uint32_t> { 7, 0 })) << "listed once";

    // Group numbers are positions in the list, so removing group 1 moves group 2 down to 1. The
    // numbers stored in its buttons must follow, or they would name a different group.
    v.removeFramoraButtonGroup(1);
    EXPECT_EQ(v.numberOfFramoraGroups(), 2);
    EXPECT_EQ(b(5)->buttonGroup(), -1);
    EXPECT_EQ(b(41)->buttonGroup(), -1);
    EXPECT_EQ(b(7)->buttonGroup(), 1) << "later groups are renumbered";
    EXPECT_EQ(b(0)->buttonGroup(), 1);

    QNLFramoraLCDButtonControl* foreign[] = { panelButton(*model->keysetAtIndex(0), 3) };
    v.createFramoraButtonGroupFromSelectionWithName(foreign, "foreign");
    // The group itself is still created, only empty, and the reread archive below counts it as the
    // third.
    EXPECT_TRUE(v.framoraGroupMemberIDsForGroup(2).empty()) << "buttons of another keyset are not taken";

    auto reread = read(archiveOf(*k));
    auto& r = console(*reread);
    EXPECT_EQ(r.numberOfFramoraGroups(), 3);
    EXPECT_EQ(r.framoraButtonGroupAt(1)->name, "two");
    EXPECT_EQ(r.framoraGroupMemberIDsForGroup(1), (std::vector<std::uint32_t> { 7, 0 }));
    EXPECT_EQ(panelButton(*reread, 7)->buttonGroup(), 1);

    auto copy = k->copyWithoutEmulation();
    EXPECT_EQ(console(*copy).framoraGroupMemberIDsForGroup(1), (std::vector<std::uint32_t> { 7, 0 }));
    // The copy's list points at the copy's own buttons. Pointers to the original's buttons would
    // dangle once that keyset was destroyed.
    EXPECT_EQ(console(*copy).framoraButtonGroupAt(1)->members[0], panelButton(*copy, 7));
    EXPECT_EQ(panelButton(*copy, 7)->buttonGroup(), 1);
}

TEST_F(KeysetTest, DamagedButtonGroupsAreRepaired)
{
    PlistDictionary d = archiveOf(*model->keysetAtIndex(0));
    // Builds one archived group. The optional name makes it possible to leave the key out
    // altogether, which is not the same as an empty name.
    auto group = [](std::optional<const char*> name, PlistArray members) {
        PlistDictionary g;
        if (name)
            g.set("QNLName", Plist::string(*name));
        g.set("QNLFRButtonGroup", std::move(members));
        return Plist(std::move(g));
    };
    PlistArray groups;
    // Only the first 3 survives: 400 and -1 match no button, "x" is not a number, and the last
    // entry repeats a member.
    groups.push_back(group("a", { Plist::integer(3), Plist::integer(400), Plist::integer(-1), Plist::string("x"),
                                  Plist::integer(3) }));
    // Dropped without leaving a gap, so the third entry becomes group 1.
    groups.push_back(Plist::string("not a group"));
    groups.push_back(group(std::nullopt, { Plist::integer(3), Plist::integer(4) }));
    d.set("QNLFRButtonGroups", groups);

    auto k = read(d);
    auto& v = console(*k);
    ASSERT_EQ(v.numberOfFramoraGroups(), 2);
    EXPECT_EQ(v.framoraGroupMemberIDsForGroup(0), (std::vector<std::uint32_t> { 3 }));
    EXPECT_EQ(v.framoraButtonGroupAt(1)->name, "") << "a group without a name gets \"\"";
    EXPECT_EQ(v.framoraGroupMemberIDsForGroup(1), (std::vector<std::uint32_t> { 4 }))
        << "a button already listed keeps its first group";
    // The buttons' own group numbers come from the repaired lists, so both sides agree again.
    EXPECT_EQ(panelButton(*k, 3)->buttonGroup(), 0);
    EXPECT_EQ(panelButton(*k, 4)->buttonGroup(), 1);
}

TEST_F(KeysetTest, CopyWithoutEmulationDropsOnlyEmulation)
{
    QNLKeyset* k = add("App", fourCC("APPL"), "x.App");
    k->setEmulationMode(2);
    k->setLocked(true);
    k->setEthernetPort(50000);
    console(*k).setReverseRBButtons(true);
    QNLControl* encoder = k->controlForLayerGroupAtIndex(0, 4, 0);
    QNLControl* button = k->controlForLayerGroupAtIndex(0, 0, 0);
    // One emulation action and one ordinary action, to show that the copy sorts them by type and
    // does not simply drop all actions.
    TestAction emulation(encoder, action_type::kEncoderEmulation);
    TestAction keys(button, action_type::kButtonKeySequence);
    encoder->setAction(&emulation);
    button->setAction(&keys);
    button->setLatched(true);

    auto copy = k->copyWithoutEmulation();
    EXPECT_EQ(copy->emulationMode(), 0u);
    EXPECT_TRUE(copy->locked());
    EXPECT_EQ(copy->ethernetPort(), 50000u);
    EXPECT_TRUE(console(*copy).reverseRBButtons());
    EXPECT_EQ(copy->bundleID(), k->bundleID());
    EXPECT_EQ(copy->controlForLayerGroupAtIndex(0, 4, 0)->action(), nullptr);
    QNLControl* copiedButton = copy->controlForLayerGroupAtIndex(0, 0, 0);
    ASSERT_NE(copiedButton->action(), nullptr);
    EXPECT_EQ(copiedButton->action()->actionType(), action_type::kButtonKeySequence);
    EXPECT_TRUE(copiedButton->latched());
    EXPECT_EQ(copy->owner(), model.get());
    EXPECT_EQ(model->numberOfKeysets(), 2) << "the copy is not added";

    // The other way of copying does the reverse: it takes over the emulation mode but neither the
    // lock nor any control's action.
    auto setAll = model->createKeysetWithPropertiesOfKeyset(*k);
    EXPECT_FALSE(setAll->locked()) << "the lock is not taken over";
    EXPECT_EQ(setAll->emulationMode(), 2u);
    EXPECT_EQ(setAll->controlForLayerGroupAtIndex(0, 0, 0)->action(), nullptr) << "fresh layers";
}

TEST_F(KeysetTest, PrintMappingsListsLayerPairs)
{
    QNLKeyset* k = add("Mapped", fourCC("MAPD"), "");
    k->controlForLayerGroupAtIndex(0, 0, 0)->setUserName("Undo");
    TestAction described(nullptr, action_type::kButtonKeySequence);
    k->controlForLayerGroupAtIndex(3, 0, 1)->setAction(&described);
    // Has to exist before printMappings runs, since it holds only what is logged during its
    // lifetime.
    platform::log::ScopedCapture log;
    k->printMappings();
    EXPECT_TRUE(log.contains("Mapped"));
    EXPECT_TRUE(log.contains("M1\tUndo\tM1\t"));
    EXPECT_TRUE(log.contains("M2\t\tM2\t")) << "no user name and a descriptor-less action show as empty";
    // One heading, then the four layers printed as two pairs with 1167 lines each. Adding or
    // removing a control in the layout changes this number.
    EXPECT_EQ(log.lines().size(), 1u + 2 * 1167);
}

TEST_F(KeysetTest, KeysetFileRoundTrip)
{
    QNLKeyset* k = add("Editor", fourCC("EdTr"), "org.x.Editor");
    k->controlForLayerGroupAtIndex(2, 5, 3)->setUserName("Ripple");
    EXPECT_EQ(keysetFileName(*k), "Editor.v7Yz");
    const std::string path = ::testing::TempDir() + "/Editor.v7Yz";
    ASSERT_TRUE(writeKeysetFile(*k, path));
    auto back = readKeysetFile(path, *model);
    // Stops here on failure, because the next line dereferences the result and then the pointer
    // inside it.
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(archiveOf(**back), archiveOf(*k));
    EXPECT_EQ(model->numberOfKeysets(), 2) << "reading does not add the keyset";

    // A well-formed property list whose root is an array, so the file itself can be read and the
    // refusal comes from its content.
    const std::string notKeyset = ::testing::TempDir() + "/array.v7Yz";
    ASSERT_TRUE(platform::plist::writeFileAtomic(notKeyset, Plist(PlistArray {})));
    EXPECT_FALSE(readKeysetFile(notKeyset, *model));
    EXPECT_FALSE(readKeysetFile(::testing::TempDir() + "/missing.v7Yz", *model));
}

// The proposed name is one file name whatever the keyset is called, so an
// imported keyset's name cannot point an export into another folder.
TEST_F(KeysetTest, ProposedFileNameIsOneFileName)
{
    struct Case {
        const char* name;
        const char* fileName;
    };
    // Only slashes are replaced, one dash for each, while dots stay. "../../etc/x" therefore keeps
    // its leading dots but is no longer a path, and a name that is just a slash still gives a name
    // before the extension.
    const Case cases[] = {
        { "Editor", "Editor.v7Yz" },
        { "A/B", "A-B.v7Yz" },
        { "../../etc/x", "..-..-etc-x.v7Yz" },
        { "/", "-.v7Yz" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(keysetFileName(*add(c.name, 0, "x.y")), c.fileName) << c.name;
}

} // namespace
} // namespace editor::testing
