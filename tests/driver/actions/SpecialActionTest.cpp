// Special actions: developer mode, layer selectors and raw Ethernet.
#include "driver/actions/QNL_DriverSpecialAction.h"
#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_MIDIMessage.h"
#include "driver/actions/VYR7k_DriverStandardActions.h"
#include "platform/plist/Plist.h"
#include "tests/driver/actions/DriverTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::Plist;
using platform::PlistDictionary;

// Builds the archive that the factory reads. The type settles which action comes back, and the
// mode settles what that action does. The tests pair 0x105 with buttons, 0x205 with an encoder and
// 0x505 with the jog control.
PlistDictionary special(std::int64_t type, std::int64_t mode)
{
    PlistDictionary d;
    d.set("QNLActnType", Plist::integer(type));
    d.set("QNLSpMode", Plist::integer(mode));
    return d;
}

class SpecialActionTest : public ::testing::Test {
protected:
    tests::FakeIOProcessor io;
    tests::FakeKeyset keyset;

    // The factory is a local that is gone on return, so the action it makes has to work without
    // it.
    std::unique_ptr<QNL_DriverAction> make(const PlistDictionary& archive, QNL_DriverControl& control)
    {
        VYR7k_DriverStandardActions factory;
        return factory.CreateActionFromArchive(archive, &control);
    }
    // Spells a control state the way the fake IO processor records it: signature, group, control,
    // a fixed 0 and the value. For example, state(0, 3, 1) gives the signature followed by " 0 3 0
    // 1".
    std::string state(std::uint32_t group, std::uint32_t control, int value) const
    {
        return std::to_string(keyset.Signature()) + " " + std::to_string(group) + " " + std::to_string(control) + " 0 "
            + std::to_string(value);
    }
};

TEST_F(SpecialActionTest, DeveloperModeReportsEveryEventToTheKeysetsClient)
{
    // The numbers after the keyset are layer, group and index within the group.
    tests::FakeControl button(&keyset, 0, 0, 3);
    auto action = make(special(0x105, 1), button);
    ASSERT_NE(action, nullptr);
    // The second argument is the value: 1 for a press, 0 for a release. Both have to be reported,
    // in this order.
    action->Execute(0, 1, nullptr);
    action->Execute(0, 0, nullptr);
    EXPECT_EQ(io.controlStates, (std::vector<std::string> { state(0, 3, 1), state(0, 3, 0) }));

    // Outside edit mode an R button reports as its B button and the reverse.
    io.controlStates.clear();
    // The two controls differ only in their group, 9 against 10, so the swapped groups in the
    // expected states can come only from the reversal.
    tests::FakeControl r1(&keyset, 0, 9, 0), b1(&keyset, 0, 10, 0);
    auto rAction = make(special(0x105, 1), r1);
    auto bAction = make(special(0x105, 1), b1);
    EXPECT_EQ(rAction->ActionType(), 0x105u);
    rAction->Execute(0, 1, nullptr);
    bAction->Execute(0, 1, nullptr);
    EXPECT_EQ(io.controlStates, (std::vector<std::string> { state(10, 0, 1), state(9, 0, 1) }));

    // Modes without a driver function do nothing.
    io.controlStates.clear();
    for (std::int64_t mode : { 0, 2, 3, 9, 42 }) {
        // The result is used without a null check: the factory has to build an action even for a
        // mode it has no function for.
        auto quiet = make(special(0x105, mode), button);
        quiet->Execute(0, 1, nullptr);
    }
    EXPECT_TRUE(io.controlStates.empty());
    // This list is not cleared in the test, so the check also covers the developer mode presses
    // above.
    EXPECT_TRUE(io.serverMessages.empty());
}

TEST_F(SpecialActionTest, LayerSelectorsSelectTheirLayerAndLightInTheSelectedOne)
{
    // M1 to M4 (group 0, 0 to 3) in layers 0 and 1, each with its selector.
    std::vector<std::unique_ptr<tests::FakeControl>> controls;
    // The nesting puts control i of a layer at index layer * 4 + i, so controls[5] is M2 on the
    // layer with index 1.
    for (unsigned layer = 0; layer < 2; ++layer)
        for (unsigned i = 0; i < 4; ++i) {
            controls.push_back(std::make_unique<tests::FakeControl>(&keyset, layer, 0, i));
            // Modes 4 to 7 select the layers with index 0 to 3, so M2 gets mode 5 and selects
            // index 1.
            controls.back()->SetAction(make(special(0x105, 4 + i), *controls.back()));
        }
    controls[1]->Action()->Execute(0, 1, nullptr); // M2 on layer 1 (index 0)
    EXPECT_EQ(keyset.SelectedLayerIndex(), 1u);
    for (unsigned i = 0; i < 4; ++i) {
        // Comparing the whole vector also proves that each control was redrawn just once: M2 with
        // 1, the other three with 0.
        EXPECT_EQ(controls[4 + i]->shown, std::vector<int> { i == 1 ? 1 : 0 }) << "M" << i + 1 << " of layer 2";
        EXPECT_TRUE(controls[i]->shown.empty()) << "the copies of another layer are not redrawn";
    }
    controls[5]->Action()->Execute(0, 0, nullptr);
    EXPECT_EQ(keyset.SelectedLayerIndex(), 1u) << "a release selects nothing";

    // On an encoder the same mode does nothing; a destroyed selector is no
    // longer told.
    tests::FakeControl encoder(&keyset, 1, 2, 0);
    // On a button mode 4 would select index 0, so the index staying at 1 shows that nothing was
    // selected.
    auto notSelector = make(special(0x205, 4), encoder);
    notSelector->Execute(0, 1, nullptr);
    EXPECT_EQ(keyset.SelectedLayerIndex(), 1u);
    // Replacing the action destroys the selector. It has to sign off from the keyset, or the next
    // layer change would reach a dead object.
    controls[4]->SetAction(nullptr);
    // Selecting the current layer again still informs the selectors. M2 goes from one redraw to
    // two, which also shows that the release above drew nothing, while M1 stays at one.
    keyset.SetSelectedLayerIndex(1);
    EXPECT_EQ(controls[4]->shown.size(), 1u);
    EXPECT_EQ(controls[5]->shown.size(), 2u);
}

TEST_F(SpecialActionTest, RawEthernetPassesTheSurfacesBytesByTargetID)
{
    tests::FakeControl button(&keyset, 0, 0, 3);
    auto action = make(special(0x105, 8), button);
    QNL_MIDIMessage raw;
    raw.SetMessage(Bytes { 0x90, 0x03, 0x7F });
    // The third argument carries the bytes that came from the surface. This is the one call of the
    // three that may send.
    action->Execute(0, 1, &raw);
    action->Execute(0, 0, nullptr);
    // 65 bytes is one more than the limit, and the message has to be dropped whole, not cut to 64.
    Bytes big(65, 0x01);
    raw.SetMessage(big);
    action->Execute(0, 1, &raw);
    ASSERT_EQ(io.serverMessages.size(), 1u) << "nothing without bytes or with more than 64";
    EXPECT_EQ(io.serverMessages[0].first, keyset.TargetID());
    EXPECT_EQ(io.serverMessages[0].second, (Bytes { 0x90, 0x03, 0x7F }));

    // An R button with the R/B reversal off sends its bytes unchanged.
    io.serverMessages.clear();
    // Developer mode reports a control of group 9 as group 10. Here the bytes have to pass as they
    // came.
    tests::FakeControl r1(&keyset, 0, 9, 0);
    auto rAction = make(special(0x105, 8), r1);
    raw.SetMessage(Bytes { 0x90, 0x0A, 0x7F });
    rAction->Execute(0, 1, &raw);
    ASSERT_EQ(io.serverMessages.size(), 1u);
    EXPECT_EQ(io.serverMessages[0].second, (Bytes { 0x90, 0x0A, 0x7F }));
}

TEST_F(SpecialActionTest, JogSendsItsStepsCappedAtFifteen)
{
    // Columns: the steps, the last bytes sent.
    const struct {
        std::vector<int> steps;
        // One byte for each message sent. The first case has four steps but three messages, so not
        // every step sends one.
        Bytes sent;
        // What the action still holds after the last step. For -20 the cap lets -15 go out, which
        // is 0x71 in seven bits (113 - 128), and -5 stays.
        int kept;
    } cases[] = {
        { { 3, 5, 9, 0 }, { 0x03, 0x0F, 0x00 }, 0 },
        { { -20 }, { 0x71 }, -5 },
        { { 4, -2 }, { 0x04, 0x7E }, -2 },
    };
    tests::FakeControl jog(&keyset, 0, 3, 0);
    for (const auto& c : cases) {
        io.serverMessages.clear();
        // A new action for each case starts with no steps held over from the case before.
        auto action = make(special(0x505, 8), jog);
        for (int v : c.steps) {
            QNL_MIDIMessage raw;
            // A negative step is packed into seven bits, so -20 becomes 0x6C, while Execute gets
            // the signed value.
            raw.SetMessage(Bytes { 0xB0, 0x30, static_cast<std::uint8_t>(v & 0x7F) });
            action->Execute(0, v, &raw);
        }
        Bytes last;
        for (const auto& m : io.serverMessages)
            last.push_back(m.second.back());
        EXPECT_EQ(last, c.sent) << "steps from " << c.steps.front();
        // The cast is unchecked, so type 0x505 has to yield exactly this class.
        EXPECT_EQ(static_cast<QNL_DriverJogSpecialAction&>(*action).AccumulatedSteps(), c.kept);
    }
}

} // namespace
