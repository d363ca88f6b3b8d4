// The driver's keyset model: reading the archive, the keyset list, the
// selection with activation, and the lookups by application.
#include "driver/model/VYR7k_DriverKeyset.h"
#include "driver/model/VYR7k_DriverModelData.h"

#include "platform/plist/FourCharCode.h"
#include "tests/support/PlistBuild.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Plist;
using tests::dictionaryOf;

// A keyset that writes "+name" when activated and "-name" when deactivated.
class LoggingKeyset final : public QNL_DriverKeyset {
public:
    // The base constructor receives the name, one shared signature "ABCD" and, unless a case gives
    // one, an empty bundle identifier. The log is kept by reference, so whoever creates the keyset
    // must keep that vector alive for as long as Activate or Deactivate can run.
    LoggingKeyset(std::string name, std::vector<std::string>& log, std::string bundleID = {})
        : QNL_DriverKeyset(nullptr, name, platform::fourCC("ABCD"), std::move(bundleID)), log_(log)
    {
    }
    // Writes to the shared log, not to a log per keyset, so the order of entries across keysets is
    // recorded too: a switch from C to A shows as "-C" and then "+A".
    void Activate() override { log_.push_back("+" + Name()); }
    void Deactivate() override { log_.push_back("-" + Name()); }

private:
    std::vector<std::string>& log_;
};

class ModelWithLog {
public:
    // An empty dictionary gives a model without keysets, whereas the default constructor would put
    // "Default" at index 0 and shift each expected index by one.
    explicit ModelWithLog(std::initializer_list<const char*> names) : model(platform::PlistDictionary {})
    {
        // The names are added in the order given, so for {"A", "B", "C"} the name C has index 2.
        for (const char* name : names)
            model.AddKeyset(std::make_unique<LoggingKeyset>(name, log));
    }
    // SelectedKeyset() is null when the model holds no keyset, so the pointer is tested before
    // Name() is called.
    std::string selectedName() const { return model.SelectedKeyset() ? model.SelectedKeyset()->Name() : "none"; }

    // Must stay declared before model. Members are built in declaration order and destroyed in
    // reverse, so the keysets handed to the model refer to a log that exists before them and
    // outlives the model.
    std::vector<std::string> log;
    VYR7k_DriverModelData model;
};

TEST(DriverModelData, WithoutAnArchiveThereIsOneDefaultKeyset)
{
    VYR7k_DriverModelData model;
    ASSERT_EQ(model.NumKeysets(), 1u);
    EXPECT_EQ(model.KeysetAt(0)->Name(), "Default");
    EXPECT_EQ(model.KeysetAt(0)->Signature(), platform::fourCC("----"));
    // No keyset here has the signature "ABCD", so this is the lookup's answer for a miss: it falls
    // back to index 0 instead of returning a special value.
    EXPECT_EQ(model.KeysetIndexForSignature(platform::fourCC("ABCD")), 0u);
    // The constructed model is also the one the static accessor of the base class returns, without
    // a separate registration call.
    EXPECT_EQ(QNL_DriverModelData::ModelData(), &model);
}

TEST(DriverModelData, KeysetsAreReadFromTheArchiveWithTheirDefaults)
{
    // Four elements, each for one rule: a full keyset, one with an oversized name and no other
    // key, a string where a dictionary is expected, and a valid keyset behind it that must not be
    // reached. The flags use 0x10000 because its low 16 bits are zero: a reader that narrowed the
    // integer first would see false.
    const platform::PlistDictionary archive = dictionaryOf({{"QNLKeysets", Plist(platform::PlistArray {
        Plist(dictionaryOf({{"QNLName", Plist::string("Cut")}, {"QNLSig", Plist::string("????")},
                            {"QNLAppBID", Plist::string("org.example.cut")}, {"QNLAppTID", Plist::string("tgt1")},
                            {"QNLEMode", Plist::integer(2)}, {"QNLConViaEnet", Plist::integer(0x10000)},
                            {"QNLEnetPrt", Plist::integer(4000)}, {"RvrsRBBtns", Plist::integer(0x10000)}})),
        Plist(dictionaryOf({{"QNLName", Plist::string(std::string(600, 'n'))}})),
        Plist::string("not a keyset"),
        Plist(dictionaryOf({{"QNLName", Plist::string("after the stop")}})),
    })}});
    VYR7k_DriverModelData model(archive);
    ASSERT_EQ(model.NumKeysets(), 2u) << "reading stops at the first element that is not a keyset";
    // The model hands out base class pointers. The cast checks that an archived keyset is created
    // as the derived type, and the assertion after it ends the test before a null pointer could be
    // used.
    const auto* cut = dynamic_cast<const VYR7k_DriverKeyset*>(model.KeysetAt(0));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->Name(), "Cut");
    EXPECT_EQ(cut->Signature(), platform::kUnknownSignature);
    EXPECT_EQ(cut->BundleID(), "org.example.cut");
    EXPECT_EQ(cut->TargetID(), platform::fourCC("tgt1"));
    EXPECT_EQ(cut->EmulationMode(), 2u);
    EXPECT_TRUE(cut->ConnectViaEthernet()) << "a flag tests its whole value";
    EXPECT_TRUE(cut->RandBButtonsAreReversed()) << "a flag tests its whole value";
    EXPECT_EQ(cut->EthernetPort(), 4000);
    const QNL_DriverKeyset* plain = model.KeysetAt(1);
    EXPECT_EQ(plain->Name(), "") << "a name that does not fit counts as absent";
    // Absent keys do not share one default: a missing signature reads as 0, while a missing target
    // reads as "----".
    EXPECT_EQ(plain->Signature(), 0u);
    EXPECT_EQ(plain->TargetID(), platform::fourCC("----"));
    EXPECT_FALSE(plain->ConnectViaEthernet());

    // An archive without a keyset list differs from no archive: no "Default" is created. The
    // getters must still answer on such a model, with null for objects and 0 for the layer index.
    VYR7k_DriverModelData empty(platform::PlistDictionary {});
    EXPECT_EQ(empty.NumKeysets(), 0u);
    EXPECT_EQ(empty.SelectedKeyset(), nullptr);
    EXPECT_EQ(empty.ControlAt(0, 0), nullptr);
    EXPECT_EQ(empty.SelectedLayerIndex(), 0u);
}

TEST(DriverModelData, TheActiveKeysetIsDeactivatedBeforeItChangesAndTheSelectionAlwaysNamesAKeyset)
{
    // One change to a model of three keysets, with the log entries the change itself causes and
    // the name selected afterwards. An empty log means that no keyset was activated or
    // deactivated.
    struct Case {
        const char* rule;
        std::function<void(ModelWithLog&)> change;
        std::vector<std::string> log;
        std::string selected;
    };
    // The inner lambda copies the index, since it runs later, when the call that received the
    // index has already returned.
    const auto remove = [](std::uint32_t i) { return [i](ModelWithLog& m) { m.model.DeleteKeysetAt(i); }; };
    // A, B, C with C selected and active unless the case selects otherwise.
    const Case cases[] = {
        {"deleting the selected last keyset", remove(2), {"-C"}, "B"},
        {"deleting a keyset before the selected one keeps it", remove(0), {}, "C"},
        {"deleting past the end changes nothing", remove(3), {}, "C"},
        {"replacing the selected keyset",
         [](ModelWithLog& m) { m.model.UpdateKeyset(2, std::make_unique<LoggingKeyset>("D", m.log)); }, {"-C"}, "D"},
        {"replacing past the end drops the new keyset",
         [](ModelWithLog& m) { EXPECT_FALSE(m.model.UpdateKeyset(5, std::make_unique<LoggingKeyset>("D", m.log))); },
         {}, "C"},
        {"inserting before the selected keyset keeps it selected",
         [](ModelWithLog& m) { EXPECT_EQ(m.model.InsertKeyset(0, std::make_unique<LoggingKeyset>("D", m.log)), 0u); },
         {}, "C"},
        {"inserting past the end appends",
         [](ModelWithLog& m) { EXPECT_EQ(m.model.InsertKeyset(9, std::make_unique<LoggingKeyset>("D", m.log)), 3u); },
         {}, "C"},
        {"selecting past the end is ignored", [](ModelWithLog& m) { m.model.SetSelectedKeysetIndex(3); }, {}, "C"},
        {"selecting another keyset", [](ModelWithLog& m) { m.model.SetSelectedKeysetIndex(0); }, {"-C", "+A"}, "A"},
    };
    // Each case gets a fresh model, so none depends on an earlier one. Deleting index 0 moves C
    // from 2 to 1 and inserting at 0 moves it to 3, so the stored index has to follow the keyset.
    // Deleting C itself leaves two keysets and the selection drops to 1, which is B. The log then
    // holds "-C" without "+B": deleting or replacing the selected keyset does not activate its
    // successor.
    for (const Case& c : cases) {
        ModelWithLog m({"A", "B", "C"});
        m.model.SetSelectedKeysetIndex(2);
        // Drops the "+C" written by the selection above, so that only the entries of the tested
        // change are compared.
        m.log.clear();
        c.change(m);
        EXPECT_EQ(m.log, c.log) << c.rule;
        EXPECT_EQ(m.selectedName(), c.selected) << c.rule;
    }

    ModelWithLog only({"A"});
    only.model.SetSelectedKeysetIndex(0);
    only.model.DeleteKeysetAt(0);
    EXPECT_EQ(only.model.SelectedKeysetIndex(), 0u) << "an empty model stores index 0";
    EXPECT_EQ(only.model.ActiveKeyset(), nullptr);
    // The insertion returns 0, which is also the index the emptied model still stores. Selecting
    // it must activate B all the same, so an equal index alone is no reason to skip the
    // activation.
    only.model.SetSelectedKeysetIndex(only.model.InsertKeyset(0, std::make_unique<LoggingKeyset>("B", only.log)));
    EXPECT_EQ(only.log, (std::vector<std::string> {"+A", "-A", "+B"}));
}

TEST(DriverModelData, BundleIdentifiersMatchWholeAndEmptyMatchesNone)
{
    VYR7k_DriverModelData model(platform::PlistDictionary {});
    std::vector<std::string> log;
    // "Default" has an empty bundle identifier and stands at index 0, which is also the answer for
    // no match. The keyset to be found therefore stands at index 1, where a hit can be told from
    // the fallback.
    model.AddKeyset(std::make_unique<LoggingKeyset>("Default", log));
    model.AddKeyset(std::make_unique<LoggingKeyset>("Cut", log, "org.example.cut"));
    // bundle id, index expected
    const std::pair<std::string, std::uint32_t> cases[] = {
        {"org.example.cut", 1}, {"org.example.Cut", 0}, {"org.example.cu", 0}, {"", 0}};
    // The comparison respects case and length: "org.example.Cut" and the shortened
    // "org.example.cu" both give 0.
    for (const auto& [id, index] : cases)
        EXPECT_EQ(model.KeysetIndexForBundleID(id), index) << id;
}

TEST(DriverKeyset, PageSwitchesSetFromOutsideAreMirrored)
{
    VYR7k_DriverModelData model;
    auto* keyset = dynamic_cast<VYR7k_DriverKeyset*>(model.KeysetAt(0));
    ASSERT_NE(keyset, nullptr);
    struct Case {
        const char* rule;
        std::vector<std::uint8_t> message;
        std::uint32_t page;
    } const cases[] = {
        {"the switch message of page switch 3", {0xBF, 0x12, 0x23}, 3},
        {"a switch that is no page switch", {0xBF, 0x12, 0x28}, 3},
        {"a lamp turned off", {0xF0, 0x15, 0x25, 0x42, 0x21, 0x00, 0xF7}, 3},
        {"a lamp turned on", {0xF0, 0x15, 0x25, 0x42, 0x21, 0x01, 0xF7}, 1},
        {"a message cut short", {0xBF, 0x12}, 1},
    };
    // The cases run in order on one keyset, and the page carries over from one to the next. Switch
    // 0x23 sets page 3, which the next two messages must leave alone. The lamp message for 0x21
    // changes it to page 1 when its last data byte is 1, but not when it is 0. Reordering the
    // cases would change the expected pages.
    for (const Case& c : cases) {
        model.CheckForExternalSwitchStateUpdates(c.message);
        EXPECT_EQ(keyset->CurrentMainUnitPage(), c.page) << c.rule;
    }
    keyset->SetEthernetPort(4000);
    // A negative port is not stored as a port: it clears the Ethernet flag and leaves the earlier
    // 4000 in place.
    keyset->SetEthernetPort(-1);
    EXPECT_FALSE(keyset->ConnectViaEthernet());
    EXPECT_EQ(keyset->EthernetPort(), 4000) << "turning the server off keeps its port";
}

} // namespace
