/*
 * Creates controls by type code, sends them through property-list archives in both directions, and
 * gives them actions, modes and user names. The fixture owns a model and borrows one of its
 * layers. read() turns a hand-built dictionary into a control through that layer, and archiveOf()
 * turns a control back into a dictionary, so a test can check either direction or a full round
 * trip. Actions are short-lived TestAction objects: setAction stores a copy, which lets one local
 * action serve several controls. Several tests first put a control into a state that differs from
 * the expected result, so that an assertion cannot pass on an untouched default.
 */
#include "ModelTestSupport.h"

#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLStandardActionTypes.h"

#include <set>

namespace editor::testing {
namespace {

using platform::Plist;
using platform::PlistDictionary;
namespace at = action_type;

// The members initialise in the order they are declared, so model has to stay above layer: the
// layer pointer is fetched through it. That pointer is only good while the model lives.
class ControlTest : public ModelTest {
protected:
    std::unique_ptr<VYR7100ModelData> model = VYR7100ModelData::create();
    QNLLayer* layer = model->keysetAtIndex(0)->layerAtIndex(0);

    // The caller owns the control that comes back. Group and index default to 0 because these
    // tests vary the type and the settings, not the position.
    std::unique_ptr<QNLControl> read(const PlistDictionary& d, std::int32_t group = 0, std::int32_t index = 0)
    {
        return layer->createControlFromArchiveForGroupAndControlIndex(d, group, index);
    }
    // The smallest archive that selects a class: it has only a name and a type code, so whatever
    // else the control reports after read() is its default for an absent key.
    static PlistDictionary typed(std::int32_t type)
    {
        PlistDictionary d;
        d.set("QNLName", Plist::string("X"));
        d.set("QNLType", Plist::integer(type));
        return d;
    }
};

TEST_F(ControlTest, EachTypeCodeHasItsClassAndCreationDefaults)
{
    using namespace control_type;
    // Each code below kCount must have a class, and the list of bad codes further down includes
    // 14, the first code past the highest type used here. A new type with code 14 therefore needs
    // that list changed too.
    for (std::int32_t code = 0; code < kCount; ++code) {
        auto c = QNLControl::createWithTypeAndName(code, "n", {});
        ASSERT_NE(c, nullptr) << code;
        EXPECT_EQ(c->qnlControlType(), code);
        // The creation name "n" and the user name are separate fields: naming a control at
        // creation leaves the user name empty.
        EXPECT_EQ(c->userName(), "");
        EXPECT_EQ(c->action(), nullptr);
        EXPECT_FALSE(c->latched());
    }
    for (std::int32_t bad : { -1, 14, 20 })
        EXPECT_EQ(QNLControl::createWithTypeAndName(bad, "n", {}), nullptr) << bad;

    auto fourWay = QNLControl::createWithTypeAndName(kFourWay, "t", {});
    // A cast to a reference throws std::bad_cast if the factory made another class, so these lines
    // check the class as well as the value.
    EXPECT_EQ(dynamic_cast<QNL4WayControl&>(*fourWay).onColor(), 0);
    EXPECT_EQ(dynamic_cast<QNL4WayControl&>(*fourWay).brightness(), 10);
    // The temporary control lives until the end of the full expression, long enough for the cast
    // and the call. Keeping the reference beyond this statement would leave it dangling.
    EXPECT_EQ(dynamic_cast<QNLJogControl&>(*QNLControl::createWithTypeAndName(kJog, "j", {})).sensitivity(), 64);
    EXPECT_EQ(
        dynamic_cast<QNLJoystickControl&>(*QNLControl::createWithTypeAndName(kJoystick, "j", {})).joystickSensitivity(),
        2u);
    auto panel = QNLControl::createWithTypeAndName(kFramoraLCDButton, "p", {});
    auto& button = dynamic_cast<QNLFramoraLCDButtonControl&>(*panel);
    EXPECT_EQ(button.onColor(), 7);
    EXPECT_EQ(button.offColor(), 7);
    // Group numbers start at 0, so -1 stands for a button in no group.
    EXPECT_EQ(button.buttonGroup(), -1);
    // Only whether the cast succeeds is used; the control is destroyed at the end of the
    // statement, so the pointer must not be kept.
    EXPECT_TRUE(dynamic_cast<QNLDisplayControl*>(QNLControl::createWithTypeAndName(kFramoraLCDLine, "l", {}).get()));
    EXPECT_TRUE(dynamic_cast<QNLLCDDisplayControl*>(QNLControl::createWithTypeAndName(kFramoraLCDLine, "l", {}).get()));
}

// Compares key sequences, not sets, so writing the right keys in another order fails. A fresh
// control has no action, which is why QNLAction is in none of the lists.
TEST_F(ControlTest, ArchiveKeysPerTypeInOrder)
{
    struct Case {
        std::int32_t type;
        std::vector<std::string> keys;
    };
    const std::vector<std::string> base = { "QNLName", "QNLUName", "QNLType" };
    // Appends to a copy, leaving base intact for the next row. For example, plus({ "QNLLatch" })
    // gives QNLName, QNLUName, QNLType, QNLLatch.
    auto plus = [&](std::vector<std::string> more) {
        auto k = base;
        k.insert(k.end(), more.begin(), more.end());
        return k;
    };
    const Case cases[] = {
        { 0, plus({ "QNLLatch" }) },
        { 1, base },
        { 2, plus({ "QNLColor", "QNLBrightness" }) },
        { 4, plus({ "QNLJogSens" }) },
        { 5, base },
        { 8, plus({ "QNLJoySens" }) },
        { 9, plus({ "QNLLatch", "QNLColor", "QNLOffColor" }) },
        { 13, plus({ "QNLLatch", "QNLColor", "QNLOffColor", "QNLFRButtonGroup" }) },
    };
    for (const Case& c : cases) {
        auto control = QNLControl::createWithTypeAndName(c.type, "n", {});
        std::vector<std::string> keys;
        for (const auto& [key, value] : archiveOf(*control))
            keys.push_back(key);
        EXPECT_EQ(keys, c.keys) << "type " << c.type;
    }
}

TEST_F(ControlTest, MissingAndWrongKindKeysReadAsDefaults)
{
    PlistDictionary noType;
    // A value of the wrong kind counts as absent, so the name reads as empty instead of being
    // converted to "5".
    noType.set("QNLName", Plist::integer(5)); // wrong kind
    auto c = read(noType);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->qnlControlType(), 0) << "no QNLType reads as a button";
    EXPECT_EQ(c->name(), "");
    // The lookup is tested before it is dereferenced, and "<absent>" keeps a missing key apart
    // from a key holding an empty string.
    EXPECT_EQ(archiveOf(*c).string("QNLUName") ? *archiveOf(*c).string("QNLUName") : "<absent>", "")
        << "an absent user name is written as \"\"";

    PlistDictionary trackball = typed(2);
    trackball.set("QNLColor", Plist::string("red")); // wrong kind: keeps the default
    auto t = read(trackball);
    EXPECT_EQ(dynamic_cast<QNL4WayControl&>(*t).onColor(), 0);
    EXPECT_EQ(dynamic_cast<QNL4WayControl&>(*t).brightness(), 10);
    EXPECT_EQ(dynamic_cast<QNLJogControl&>(*read(typed(4))).sensitivity(), 64);
    // The one default here that differs from creation: a new joystick control starts at 2, but an
    // archive without the key reads as 0. Sharing one default between the two paths would change
    // how such archives read.
    EXPECT_EQ(dynamic_cast<QNLJoystickControl&>(*read(typed(8))).joystickSensitivity(), 0u);
    auto multi = read(typed(9));
    EXPECT_EQ(dynamic_cast<QNLMultiColorButtonControl&>(*multi).onColor(), 7);
    EXPECT_EQ(dynamic_cast<QNLMultiColorButtonControl&>(*multi).offColor(), 7);
    EXPECT_EQ(dynamic_cast<QNLFramoraLCDButtonControl&>(*read(typed(13))).buttonGroup(), -1)
        << "a missing button group reads as no group";
    // An unknown code fails the whole read, whereas a missing code, as in noType above, falls back
    // to type 0.
    EXPECT_EQ(read(typed(14)), nullptr);
}

TEST_F(ControlTest, LatchTestsTheWholeValue)
{
    struct Case {
        Plist value;
        bool latched;
    };
    // Each row rules out a narrowing shortcut. 0x10000 has its low 16 bits clear, so a read cut to
    // 8 or 16 bits would give false, and 0.5 would become 0 if it were converted to an integer
    // first. The string "1" is not a number and counts as absent.
    const Case cases[] = {
        { Plist::integer(0), false }, { Plist::integer(1), true }, { Plist::integer(0x10000), true },
        { Plist::boolean(true), true }, { Plist::real(0.5), true }, { Plist::string("1"), false },
    };
    for (const Case& c : cases) {
        PlistDictionary d = typed(0);
        d.set("QNLLatch", c.value);
        EXPECT_EQ(read(d)->latched(), c.latched);
    }
}

// The values set here all differ from the creation defaults of 7, 7 and -1, so a key lost on the
// way would show up as a default.
TEST_F(ControlTest, PanelButtonRoundTripKeepsSettingsButNotSelection)
{
    auto source = QNLControl::createWithTypeAndName(control_type::kFramoraLCDButton, "p", {});
    auto& b = dynamic_cast<QNLFramoraLCDButtonControl&>(*source);
    b.setLatched(true);
    b.setOnColor(3);
    b.setOffColor(1);
    b.setButtonGroup(4);
    b.setUserName("Mine");
    b.toggleIsSelected();
    auto back = read(archiveOf(b));
    auto& r = dynamic_cast<QNLFramoraLCDButtonControl&>(*back);
    EXPECT_TRUE(r.latched());
    EXPECT_EQ(r.onColor(), 3);
    EXPECT_EQ(r.offColor(), 1);
    EXPECT_EQ(r.buttonGroup(), 4);
    EXPECT_EQ(r.userName(), "Mine");
    EXPECT_FALSE(r.isSelected());
    // The source is still selected and the reread button is not, yet their archives are equal:
    // selection is left out of the archive and lives only in the object.
    EXPECT_EQ(archiveOf(r), archiveOf(b));
}

TEST_F(ControlTest, ControlsStoreCopiesOfActions)
{
    QNLControl* control = layer->controlForGroupAtIndex(0, 0);
    QNLControl* other = layer->controlForGroupAtIndex(0, 1);
    // The action names a different control from the one it is set on, which shows that setAction
    // leaves the owning control alone. copyFromWithoutEmulation behaves otherwise and points the
    // copied action at its new control.
    TestAction given(other, at::kButtonKeySequence, 5);
    control->setAction(&given);
    ASSERT_NE(control->action(), nullptr);
    EXPECT_NE(control->action(), &given);
    EXPECT_EQ(control->action()->owningControl(), other) << "the copy names the same owning control";
    // The static_cast is valid only because the stored copy is itself a TestAction; a copy cut
    // down to the base class would make it undefined.
    EXPECT_EQ(static_cast<const TestAction*>(control->action())->value(), 5);

    // The archive needs a name of its own because the action pointer below points into it and
    // would dangle if it came from a temporary.
    PlistDictionary d = archiveOf(*control);
    const PlistDictionary* action = d.dictionary("QNLAction");
    ASSERT_NE(action, nullptr);
    // The type code has to be the first key of an action, not merely present.
    EXPECT_EQ(action->begin()->first, "QNLActnType");
    EXPECT_EQ(action->number<std::int32_t>("QNLActnType"), at::kButtonKeySequence);

    // Setting null is the way to remove an action, and the archive then leaves the key out instead
    // of writing an empty dictionary.
    control->setAction(nullptr);
    EXPECT_FALSE(archiveOf(*control).contains("QNLAction"));
}

TEST_F(ControlTest, WeakOwningControlGoesAwayWithTheControl)
{
    // A free-standing control, not one from the layer, so the test can destroy it while actions
    // still refer to it.
    auto control = QNLControl::createWithTypeAndName(0, "b", {});
    TestAction detached(control.get(), at::kButtonMIDI);
    auto copy = detached.clone();
    EXPECT_EQ(copy->owningControl(), control.get());
    control.reset();
    // Both the action and its clone see the loss without being told, so code that holds an action
    // must expect a null owning control.
    EXPECT_EQ(detached.owningControl(), nullptr);
    EXPECT_EQ(copy->owningControl(), nullptr);
}

TEST_F(ControlTest, FactoryGivesNoActionForCodesWithoutClass)
{
    QNLControl* control = layer->controlForGroupAtIndex(0, 0);
    for (std::int32_t code : { 0, at::kLCDButtonDisplayText, at::kFourWayEmulation, at::kNoAction,
                               at::kNoDisplayFunction, 0x7777 }) {
        PlistDictionary d;
        d.set("QNLActnType", Plist::integer(code));
        EXPECT_EQ(QNLStandardActionTypes::createActionFromArchiveAndControl(d, control), nullptr) << code;
    }
    EXPECT_EQ(QNLStandardActionTypes::createActionFromArchiveAndControl(PlistDictionary(), control), nullptr);
    // Creation by mode is a separate path from reading an archive, and it too answers null for
    // codes it cannot build.
    EXPECT_EQ(QNLStandardActionTypes::createActionWithTypeModeAndControl(at::kButtonKeySequence, 0, control), nullptr);
    EXPECT_EQ(QNLStandardActionTypes::createActionWithTypeModeAndControl(at::kShuttleEmulation, 0, control), nullptr);

    PlistDictionary withAction = typed(0);
    PlistDictionary unknown;
    unknown.set("QNLActnType", Plist::integer(0x7777));
    withAction.set("QNLAction", unknown);
    // An unreadable action does not spoil its control: the control is still read, only without an
    // action.
    EXPECT_EQ(read(withAction)->action(), nullptr);
}

TEST_F(ControlTest, FactoryTablesHaveUniqueCodes)
{
    std::set<std::int32_t> seen;
    for (const auto& row : QNLStandardActionTypes::actionClasses()) {
        // insert() reports false for a code already seen, so two rows with one code fail here.
        // Each row also needs at least one way to make its action, or a lookup would find a row
        // that can build nothing.
        EXPECT_TRUE(seen.insert(row.actionType).second) << row.actionType;
        EXPECT_TRUE(row.fromArchive || row.withMode) << row.actionType;
        EXPECT_NE(row.actionType, at::kNoAction);
        EXPECT_NE(row.actionType, at::kNoDisplayFunction);
    }
}

TEST_F(ControlTest, CopyWithoutEmulation)
{
    auto encoder = QNLControl::createWithTypeAndName(control_type::kEncoder, "e", {});
    auto target = QNLControl::createWithTypeAndName(control_type::kEncoder, "e", {});
    TestAction emulation(encoder.get(), at::kEncoderEmulation);
    TestAction keys(encoder.get(), at::kEncoderKeySequence);
    // The target starts with an ordinary action so that the null expected below proves it was
    // removed, not that it was never there.
    target->setAction(&keys);
    encoder->setAction(&emulation);
    encoder->setUserName("U");
    EXPECT_TRUE(target->copyFromWithoutEmulation(*encoder));
    EXPECT_EQ(target->action(), nullptr) << "an emulation action is dropped";
    EXPECT_EQ(target->userName(), "U");

    // The local action can be used again because setAction stored copies of it.
    encoder->setAction(&keys);
    EXPECT_TRUE(target->copyFromWithoutEmulation(*encoder));
    ASSERT_NE(target->action(), nullptr);
    EXPECT_EQ(target->action()->owningControl(), target.get()) << "the copied action serves its new control";

    // Displays follow a different rule from the encoder above: an emulated source does not clear
    // the target, whose own text action stays.
    auto line = QNLControl::createWithTypeAndName(control_type::kLCDLine, "l", {});
    auto lineTarget = QNLControl::createWithTypeAndName(control_type::kLCDLine, "l", {});
    TestAction emulated(line.get(), at::kLCDDisplayEmulation);
    TestAction text(lineTarget.get(), at::kLCDDisplayText);
    line->setAction(&emulated);
    lineTarget->setAction(&text);
    EXPECT_TRUE(lineTarget->copyFromWithoutEmulation(*line));
    EXPECT_EQ(lineTarget->action()->actionType(), at::kLCDDisplayText) << "an emulated display leaves it as it was";

    auto ball = QNLControl::createWithTypeAndName(control_type::kFourWay, "t", {});
    auto ballTarget = QNLControl::createWithTypeAndName(control_type::kFourWay, "t", {});
    dynamic_cast<QNL4WayControl&>(*ball).setOnColor(2);
    dynamic_cast<QNL4WayControl&>(*ball).setBrightness(3);
    EXPECT_TRUE(ballTarget->copyFromWithoutEmulation(*ball));
    EXPECT_EQ(dynamic_cast<QNL4WayControl&>(*ballTarget).onColor(), 2);
    EXPECT_EQ(dynamic_cast<QNL4WayControl&>(*ballTarget).brightness(), 3);

    auto jog = QNLControl::createWithTypeAndName(control_type::kJog, "j", {});
    auto jogTarget = QNLControl::createWithTypeAndName(control_type::kJog, "j", {});
    dynamic_cast<QNLJogControl&>(*jog).setSensitivity(9);
    EXPECT_TRUE(jogTarget->copyFromWithoutEmulation(*jog));
    // The call still returns true, so success does not mean that each setting was taken over: 9
    // stays behind and the target keeps its default 64.
    EXPECT_EQ(dynamic_cast<QNLJogControl&>(*jogTarget).sensitivity(), 64) << "jog sensitivity is not copied";

    EXPECT_FALSE(jogTarget->copyFromWithoutEmulation(*ball)) << "types differ";
}

TEST_F(ControlTest, ActionModesMapToTypeCodes)
{
    // modeTypes is indexed by mode, 0 to 3. Several control types share a row: 9 and 13 give the
    // codes of type 0, and 8 gives those of type 2. Type 7 is mixed, with the codes of type 1
    // except for mode 2, where it gives 0x606 instead of 0x206.
    struct Case {
        std::int32_t type;
        std::int32_t modeTypes[4];
    };
    const Case cases[] = {
        { 0, { 0x105, 0x104, 0x106, 0x105 } }, { 1, { 0x205, 0x204, 0x206, 0x205 } },
        { 2, { 0x305, 0x304, 0x306, 0x305 } }, { 3, { 0x405, 0x404, 0x406, 0x405 } },
        { 4, { 0x505, 0x504, 0x506, 0x505 } }, { 7, { 0x205, 0x204, 0x606, 0x205 } },
        { 8, { 0x305, 0x304, 0x306, 0x305 } }, { 9, { 0x105, 0x104, 0x106, 0x105 } },
        { 13, { 0x105, 0x104, 0x106, 0x105 } },
    };
    for (const Case& c : cases) {
        auto control = QNLControl::createWithTypeAndName(c.type, "c", {});
        for (std::int32_t mode = 0; mode < 4; ++mode)
            EXPECT_EQ(control->actionModeToActionType(mode), c.modeTypes[mode]) << c.type << "/" << mode;
        // One step outside the table on either side gives 0, a code for which the factory makes no
        // action.
        EXPECT_EQ(control->actionModeToActionType(-1), 0);
        EXPECT_EQ(control->actionModeToActionType(4), 0);
    }
    auto control = QNLControl::createWithTypeAndName(0, "c", {});
    // Modes 0 and 3 map to the same action type, 0x105 for type 0, and only the subtype, 1 against
    // 8, tells them apart. The fifth entry is a mode outside the table.
    const std::int32_t subTypes[] = { 1, 1, 0, 8, 0 };
    for (std::int32_t mode = 0; mode < 5; ++mode)
        EXPECT_EQ(control->actionModeToActionSubType(mode), subTypes[mode]);
}

TEST_F(ControlTest, SetActionModeReplacesTheAction)
{
    QNLControl* trackball = layer->controlForGroupAtIndex(11, 0);
    QNLControl* line = layer->displayControlForGroupAtIndex(0, 0);
    TestAction keys(trackball, at::kFourWayKeySequence);
    trackball->setAction(&keys);
    line->setAction(&keys);
    trackball->setActionMode(action_mode::kEmulation);
    EXPECT_EQ(trackball->action(), nullptr) << "no emulation class for a trackball";
    // The first mode change removed the action, so it is set again; otherwise the next check would
    // pass without testing anything.
    trackball->setAction(&keys);
    trackball->setActionMode(5);
    EXPECT_EQ(trackball->action(), nullptr) << "a mode outside the table removes the action";
    line->setActionMode(action_mode::kNativeMIDI);
    EXPECT_EQ(line->action(), nullptr) << "a display keeps a function only in emulation mode";
}

TEST_F(ControlTest, DisplayableNames)
{
    auto encoder = QNLControl::createWithTypeAndName(control_type::kEncoder, "e", {});
    auto fader = QNLControl::createWithTypeAndName(control_type::kFader, "f", {});
    struct Case {
        QNLControl* control;
        std::int32_t actionType, value;
        const char* userName;
        const char* expected;
    };
    // A user name wins over the text taken from the action. Without one, the text depends on the
    // action's type and value, and the type must suit the control: the encoder emulation code
    // gives nothing on a fader.
    const Case cases[] = {
        { encoder.get(), at::kEncoderEmulation, 2, "", "   <-->" },
        { encoder.get(), at::kEncoderEmulation, 0, "", "" },
        { encoder.get(), at::kEncoderSpecial, 2, "", "Tb Sens" },
        { encoder.get(), at::kEncoderSpecial, 2, "Mine", "Mine" },
        { fader.get(), at::kFaderEmulation, 1, "", "   <-->" },
        { fader.get(), at::kFaderEmulation, 1, "Vol", "Vol" },
        { fader.get(), at::kEncoderEmulation, 1, "", "" },
    };
    for (const Case& c : cases) {
        // The controls are shared between rows, so each pass sets both action and user name. The
        // empty user names matter: they clear "Mine" or "Vol" left by an earlier row.
        TestAction action(c.control, c.actionType, c.value);
        c.control->setAction(&action);
        c.control->setUserName(c.userName);
        EXPECT_EQ(c.control->displayableName(), c.expected);
    }
}

} // namespace
} // namespace editor::testing
