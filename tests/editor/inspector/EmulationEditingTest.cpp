// The emulation editors' rules without widgets: what each change stores
// and what the elements then show, the channel limits, the one-control
// groups and the stored actions shown again (one of a group the editor does
// not offer among them).

#include "editor/inspector/EmulationEditing.h"
#include "editor/inspector/QNLActionContainer.h"
#include "editor/model/QNLEmulationAction.h"
#include "editor/model/QNLKeySequenceAction.h"
#include "editor/model/QNL_Constant_Server.h"

#include <gtest/gtest.h>

namespace editor::inspector {
namespace {

using Elements = EmulationEditing::Elements;

} // namespace

// The tests drive an EmulationEditing object through the calls its widgets would make, then check
// two results: the action left in a shared QNLActionContainer and the Elements the editor would
// display. Edits flow from editor to container; for the way back, a test puts an action into the
// container and calls updateForNewAction before reading the elements. Displayed channel numbers
// start at 1 while stored control indexes start at 0. The final test checks the group tables
// against the surface description. PrintTo sits outside the unnamed namespace because GoogleTest
// finds it by argument-dependent lookup, which does not search there.
void PrintTo(const EmulationEditing::Elements& e, std::ostream* os)
{
    *os << "{checked " << e.checked << ", group " << e.group << ", name " << e.namedControl << ", number "
        << e.number << ", name shown " << e.nameShown << ", number shown " << e.numberShown << "}";
}

namespace {

class EmulationEditingTest : public ::testing::Test {
protected:
    // The destructor body runs before the members are destroyed, so the default server is reset
    // while names still exists.
    ~EmulationEditingTest() override { QNL_Constant_Server::resetDefaultConstantServer(); }
    // Reads the container anew on every call, so an expectation sees the latest action. The result
    // can be null, which is why the tests assert on it before the first dereference.
    const QNLEmulationAction* stored() const { return container.actionAs<QNLEmulationAction>(); }

    // Declared before container, so it is built first and destroyed last.
    VYR7100_Constant_Server names;
    // Shared by all editors a test creates: an action stored by one of them is still there when
    // the next is constructed.
    QNLActionContainer container;
};

TEST_F(EmulationEditingTest, TickingTheBoxStoresTheFirstNamedTransportControl)
{
    EmulationEditing button(EmulationKind::Button, container);
    button.checkBoxChanged(true);
    ASSERT_NE(stored(), nullptr);
    // The type depends on the editor's kind: 0x106 here for a button, 0x506 for the jog wheel.
    EXPECT_EQ(stored()->actionType(), 0x106);
    EXPECT_EQ(stored()->emulatedGroup(), 0) << "transport";
    EXPECT_EQ(stored()->emulatedControl(), 0);
    EXPECT_TRUE(stored()->displayControlAsName());
    EXPECT_FALSE(stored()->onlyControlInGroup());
    EXPECT_EQ(stored()->owningControl(), nullptr);
    // Fields left out keep their defaults, so this also requires that the number is not shown.
    const Elements shown {.checked = true, .group = 0, .namedControl = 0, .number = 0, .nameShown = true};
    EXPECT_EQ(button.elements(), shown);

    // The raw pointer is kept to compare identity: displaying an action must not replace it, not
    // even with an equal one.
    const QNLAction* before = container.action();
    button.updateForNewAction();
    EXPECT_EQ(button.elements(), shown) << "showing the stored action again shows the same";
    EXPECT_EQ(container.action(), before) << "and leaves it stored as it is";

    // Unticking empties the container altogether instead of storing some neutral action.
    button.checkBoxChanged(false);
    EXPECT_EQ(container.action(), nullptr);
}

// The limit belongs to the pair of kind and group, and it holds for both ways of entering a
// number. Typing 12 for button group 17 shows 8 and stores control 7; the same 12 for group 20
// shows 9 and stores 8.
TEST_F(EmulationEditingTest, NumbersAreClampedToTheGroupsChannelLimit)
{
    // Selects which handler receives the value, since the text field and the stepper reach the
    // editor through separate calls.
    enum class Sender { Field, Stepper };
    struct Case {
        const char* what;
        EmulationKind kind;
        std::int32_t group;
        Sender sender;
        std::int64_t value;
        std::int64_t shown;
        // The zero-based index expected in the action, one less than the number shown.
        std::int32_t control;
    } const cases[] = {
        {"mute takes 8", EmulationKind::Button, 17, Sender::Field, 12, 8, 7},
        {"0 becomes 1", EmulationKind::Button, 17, Sender::Field, 0, 1, 0},
        {"negative becomes 1", EmulationKind::Button, 15, Sender::Field, -4, 1, 0},
        {"touch sensor takes 9", EmulationKind::Button, 20, Sender::Field, 12, 9, 8},
        {"fkey has 8 controls", EmulationKind::Button, 1, Sender::Stepper, 9, 8, 7},
        {"encoder pot stops at 8", EmulationKind::Encoder, 0, Sender::Stepper, 9, 8, 7},
        {"encoder fader stops at 9", EmulationKind::Encoder, 1, Sender::Stepper, 10, 9, 8},
        {"every fader group stops at 9", EmulationKind::Fader, 0, Sender::Stepper, 10, 9, 8},
        {"a stepper within the limit", EmulationKind::Fader, 1, Sender::Stepper, 3, 3, 2},
    };
    // Every case gets a new editor but the same container, so from the second case on the previous
    // action is still stored when the group is chosen.
    for (const Case& c : cases) {
        EmulationEditing editing(c.kind, container);
        // Choosing a group is enough to store an action; the box need not be ticked first.
        editing.groupChosen(c.group);
        EXPECT_EQ(editing.elements().number, 1) << c.what << ": a numbered group starts at 1";
        EXPECT_TRUE(editing.elements().numberShown) << c.what;
        if (c.sender == Sender::Field)
            editing.numberTyped(c.value);
        else
            editing.stepperChanged(c.value);
        EXPECT_EQ(editing.elements().number, c.shown) << c.what;
        // A failed ASSERT leaves the whole test, so later cases do not run; this guards the
        // dereferences below.
        ASSERT_NE(stored(), nullptr) << c.what;
        EXPECT_EQ(stored()->actionType(), emulationActionType(c.kind)) << c.what;
        EXPECT_EQ(stored()->emulatedGroup(), c.group) << c.what;
        EXPECT_EQ(stored()->emulatedControl(), c.control) << c.what;
        EXPECT_FALSE(stored()->displayControlAsName()) << c.what;
        EXPECT_FALSE(stored()->onlyControlInGroup()) << c.what;
    }
}

TEST_F(EmulationEditingTest, OneControlGroupsHideTheNumberAndStoreControlZero)
{
    struct Case {
        EmulationKind kind;
        std::int32_t group;
        bool only;
    } const cases[] = {
        {EmulationKind::Button, 8, true},  // flip
        {EmulationKind::Button, 6, true},  // group
        {EmulationKind::Encoder, 2, true}, // display scroll
        {EmulationKind::Fader, 2, false},  // the fader editor never says only
    };
    for (const Case& c : cases) {
        EmulationEditing editing(c.kind, container);
        // Groups 17 and 0 are both numbered and allow at least 8, so the 5 below is accepted
        // unclamped. The switch to a one-control group then has a leftover number to clear:
        // without that, control 4 would remain stored.
        editing.groupChosen(c.kind == EmulationKind::Button ? 17 : 0); // numbered first
        editing.stepperChanged(5);
        editing.groupChosen(c.group);
        // The number must be reset to 0 as well as hidden, because the comparison covers hidden
        // values too.
        const Elements shown {.checked = true, .group = c.group, .namedControl = 0, .number = 0};
        EXPECT_EQ(editing.elements(), shown) << "group " << c.group;
        ASSERT_NE(stored(), nullptr);
        EXPECT_EQ(stored()->emulatedControl(), 0);
        EXPECT_EQ(stored()->onlyControlInGroup(), c.only) << "group " << c.group;
    }
}

TEST_F(EmulationEditingTest, NamedGroupsStoreTheChosenName)
{
    EmulationEditing button(EmulationKind::Button, container);
    button.groupChosen(2); // cursor
    // A name's menu index is stored unchanged, so 3 stays 3, whereas a channel number is lowered
    // by one.
    button.namedControlChosen(3);
    ASSERT_NE(stored(), nullptr);
    EXPECT_EQ(stored()->emulatedGroup(), 2);
    EXPECT_EQ(stored()->emulatedControl(), 3) << "right";
    EXPECT_TRUE(stored()->displayControlAsName());
    // Index 3 belonged to the previous group's names, so changing the group must bring both the
    // menu and the stored control back to 0.
    button.groupChosen(12); // automation: its first name again
    EXPECT_EQ(button.elements().namedControl, 0);
    EXPECT_EQ(stored()->emulatedControl(), 0);
}

TEST_F(EmulationEditingTest, StoredActionsShowAsTheyAre)
{
    // Holds a unique_ptr, so the cases cannot be copied and the array below is not const: the loop
    // moves each action out.
    struct Case {
        const char* what;
        std::unique_ptr<QNLAction> action;
        Elements shown;
    };
    // The numbers after the null owner are group and control, then the flags for showing a name
    // and for a group's only control. Stored control 5 in group 16 therefore shows as number 6.
    // Valid button groups are 0 to 20, so 25 and -1 leave just the tick, with the group at its
    // default.
    Case cases[] = {
        {"a named control", std::make_unique<QNLButtonEmulationAction>(nullptr, 9, 4, true, false),
         {.checked = true, .group = 9, .namedControl = 4, .nameShown = true}},
        {"a channel", std::make_unique<QNLButtonEmulationAction>(nullptr, 16, 5, false, false),
         {.checked = true, .group = 16, .number = 6, .numberShown = true}},
        {"a one-control group", std::make_unique<QNLButtonEmulationAction>(nullptr, 10, 0, false, true),
         {.checked = true, .group = 10}},
        {"a group beyond the table: the box alone",
         std::make_unique<QNLButtonEmulationAction>(nullptr, 25, 3, true, false), {.checked = true}},
        {"a negative group", std::make_unique<QNLButtonEmulationAction>(nullptr, -1, 3, false, false),
         {.checked = true}},
        {"named but without a menu", std::make_unique<QNLButtonEmulationAction>(nullptr, 20, 3, true, false),
         {.checked = true, .group = 20}},
        {"another kind: nothing shown", std::make_unique<QNLButtonKeySequenceAction>(nullptr, 50, false), {}},
    };
    for (Case& c : cases) {
        EmulationEditing button(EmulationKind::Button, container);
        // Moving hands ownership to the container and leaves c.action null. The editor was built
        // earlier, so it needs the explicit update that follows.
        container.setAction(std::move(c.action));
        button.updateForNewAction();
        EXPECT_EQ(button.elements(), c.shown) << c.what;
    }

    EmulationEditing encoder(EmulationKind::Encoder, container);
    // Control 127 is far above the encoder limit of 9 and the action asks for a name; the editor
    // shows the group with neither a name nor a number.
    container.setAction(std::make_unique<QNLEncoderEmulationAction>(nullptr, 1, 127, true, false));
    encoder.updateForNewAction();
    EXPECT_EQ(encoder.elements(), (Elements {.checked = true, .group = 1})) << "an encoder has no names";
    // The group would be valid for an encoder too, so only the action's type can make the box go
    // blank.
    container.setAction(std::make_unique<QNLButtonEmulationAction>(nullptr, 1, 2, false, false));
    encoder.updateForNewAction();
    EXPECT_FALSE(encoder.elements().checked) << "a button's emulation is not the encoder's";
}

// The jog editor has no groups to choose from, so ticking the box fixes everything: group 0,
// control 0, marked as the group's only control.
TEST_F(EmulationEditingTest, TheJogWheelIsOneControl)
{
    EmulationEditing jog(EmulationKind::Jog, container);
    jog.checkBoxChanged(true);
    ASSERT_NE(stored(), nullptr);
    EXPECT_EQ(stored()->actionType(), 0x506);
    EXPECT_EQ(stored()->emulatedGroup(), 0);
    EXPECT_EQ(stored()->emulatedControl(), 0);
    EXPECT_FALSE(stored()->displayControlAsName());
    EXPECT_TRUE(stored()->onlyControlInGroup());
    jog.updateForNewAction();
    EXPECT_TRUE(jog.elements().checked);
    EXPECT_FALSE(jog.elements().nameShown || jog.elements().numberShown);
    jog.checkBoxChanged(false);
    EXPECT_EQ(container.action(), nullptr);
}

// Uses no fixture, so it creates its own constant server and resets the default itself.
TEST(EmulationTables, GroupsLimitsAndTitles)
{
    EXPECT_EQ(emulationGroupCount(EmulationKind::Button), 21);
    EXPECT_EQ(emulationGroupCount(EmulationKind::Encoder), 3);
    EXPECT_EQ(emulationGroupCount(EmulationKind::Fader), 3);
    EXPECT_EQ(emulationGroupCount(EmulationKind::Jog), 0);
    for (EmulationKind kind : {EmulationKind::Button, EmulationKind::Encoder, EmulationKind::Fader}) {
        // Valid groups run from 0 to the count minus one; the index on either side of that range
        // must give an empty result.
        EXPECT_FALSE(emulationGroupInfo(kind, -1));
        EXPECT_FALSE(emulationGroupInfo(kind, emulationGroupCount(kind)));
    }
    // Named groups are exactly those with names in the surface description.
    VYR7100_Constant_Server names;
    for (std::int32_t group = 0; group < 21; ++group) {
        // Dereferencing is sound because the loop stays within the 21 button groups counted above;
        // an empty optional here would be undefined behaviour.
        const auto info = *emulationGroupInfo(EmulationKind::Button, group);
        EXPECT_EQ(info.named, names.buttonEmulationControlNameControl(group, 0).has_value()) << group;
        if (info.named) {
            // Checks the table's count from both sides: the last index has a name and the next has
            // none. For the four cursor names, index 3 succeeds and index 4 fails.
            EXPECT_TRUE(names.buttonEmulationControlNameControl(group, info.count - 1)) << group;
            EXPECT_FALSE(names.buttonEmulationControlNameControl(group, info.count)) << group;
        }
    }
    QNL_Constant_Server::resetDefaultConstantServer();
    EXPECT_EQ(timecodeEmulationTitle(1), "Emulation Mode A Timecode Display");
    EXPECT_EQ(timecodeEmulationTitle(2), "Emulation Mode B Timecode Display");
}

} // namespace
} // namespace editor::inspector
