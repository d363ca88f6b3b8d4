// Buttons of the driver's keysets through the console's I/O processor:
// latching, lamps with the message tables' bytes, the editor's per-control
// messages, and lamps reaching the surface only from the selected keyset
// and layer. Timers run on the manual clock; the surface is a recorder.
#include "driver/model/QNL_DriverButtonControl.h"

#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_Driver_Constants.h"
#include "driver/actions/QNL_EventPoster.h"
#include "driver/actions/QNL_MIDIMessage.h"
#include "driver/actions/QNL_NeedsTermination.h"
#include "driver/core/QNL_Driver_FrontAppObserver.h"
#include "driver/core/VYR7kIOProcessor.h"
#include "driver/model/QNL_Driver4WayControl.h"
#include "driver/model/QNL_DriverLayer.h"
#include "driver/model/QNL_Driver_MultiColorButtonControl.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "driver/model/VYR7k_DriverModelData.h"
#include "ipc/MessagePortProtocol.h"
#include "platform/accessibility/InProcessAccessibility.h"
#include "platform/clock/Clock.h"
#include "platform/desktop/InProcessDesktop.h"
#include "platform/events/RecordingEventPoster.h"
#include "tests/driver/model/RecordingSurfaceDriver.h"
#include "tests/support/PlistBuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::Plist;
using tests::dictionaryOf;

// One Execute as the action saw it. The defaulted comparison goes member by member, so comparing
// two lists checks the number, order and content of the calls together.
struct Call {
    unsigned axis;
    int value;
    bool rawMessage; // the control offered the surface message meanwhile
    friend bool operator==(const Call&, const Call&) = default;
};

// Records its calls; queued for termination while pressed.
class RecordingAction final : public QNL_DriverAction, public QNL_NeedsTermination {
public:
    // The action keeps a reference to the list and plain pointers to the flag and counter, so
    // whatever owns them must outlive it. Either pointer may be null when a test has no use for
    // it.
    RecordingAction(QNL_DriverControl* control, std::vector<Call>& calls, bool* deleted = nullptr,
                    int* terminations = nullptr)
        : QNL_DriverAction(control), calls_(calls), deleted_(deleted), terminations_(terminations)
    {
    }
    // Sets the flag while the object goes away, which lets a test tell a deleted action from one
    // that was merely detached.
    ~RecordingAction() override
    {
        if (deleted_)
            *deleted_ = true;
    }
    std::uint32_t ActionType() const override { return 0x102; }
    // A nonzero value queues the action for termination and a zero takes it off again, so an
    // ordinary press and release leaves nothing to be stopped.
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override
    {
        QNL_DriverAction::Execute(axis, value, message);
        // RawMessage() has to be sampled here, during the call, because the control no longer
        // offers the message once the input has been processed. The owner is tested first since an
        // action can be built with a null control.
        calls_.push_back({axis, value, OwningControl() && OwningControl()->RawMessage() != nullptr});
        SetNeedsTermination(value != 0);
    }
    // Counts after the base class has done its own work. The counter lives outside the action, so
    // it can still be read when the action is gone.
    void PerformTermination() override
    {
        QNL_NeedsTermination::PerformTermination();
        if (terminations_)
            ++*terminations_;
    }

private:
    std::vector<Call>& calls_;
    bool* deleted_;
    int* terminations_;
};

// Gives every archived action dictionary a recording action.
class RecordingActionFactory final : public QNL_DriverStandardActions {
public:
    // Installs itself as the action creator, so it must be constructed before a control is read
    // from an archive that should get recording actions.
    explicit RecordingActionFactory(std::vector<Call>& calls) : calls_(calls) { setActionCreator(this); }
    std::unique_ptr<QNL_DriverAction> CreateActionFromArchive(const platform::PlistDictionary&,
                                                              QNL_DriverControl* control) override
    {
        // The dictionary's action type is not looked at. The control is passed on as owner at
        // once, unlike in record(), where SetAction supplies it.
        return std::make_unique<RecordingAction>(control, calls_);
    }

private:
    std::vector<Call>& calls_;
};

// Runs a whole processor against a recording surface. Tests put bytes or editor messages in, then
// compare the recorded calls and surface.take(), which also empties the recording for the next
// step.
class ButtonControlTest : public ::testing::Test {
protected:
    ButtonControlTest() : desktop(tree), observer(desktop)
    {
        processor = std::make_unique<VYR7kIOProcessor>(
            std::make_unique<QNL_EventPoster>(std::make_unique<platform::events::RecordingEventPoster>()));
        // Gives the model a keyset besides the one at index 0. Tests use index 1 as the keyset
        // that is not selected.
        model().AddKeyset(std::make_unique<VYR7k_DriverKeyset>(
            &model(), dictionaryOf({{"QNLName", Plist::string("ABCD")}, {"QNLSig", Plist::string("ABCD")}})));
        // Selecting a keyset sends its lamps and display texts. The take() below throws them away,
        // so a test finds only what it caused itself.
        model().SetSelectedKeysetIndex(0);
        (void)surface.take();
    }

    QNL_DriverModelData& model() { return *processor->Model(); }
    QNL_DriverControl& control(unsigned keyset, unsigned layer, unsigned group, unsigned index)
    {
        QNL_DriverControl* c = model().ControlAt(keyset, layer, group, index);
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // A recording action for the control, returned for inspection.
    RecordingAction& record(QNL_DriverControl& c)
    {
        // The action starts without an owner and SetAction makes the control its owner. The
        // reference is taken before the move and holds only until the control replaces or deletes
        // the action.
        auto action = std::make_unique<RecordingAction>(nullptr, calls, nullptr, &terminations);
        RecordingAction& held = *action;
        c.SetAction(std::move(action));
        return held;
    }
    void feed(Bytes bytes) { processor->ProcessInput(bytes.data(), std::uint32_t(bytes.size())); }
    // Integers in the payload are 32 bits wide with the low byte first, so {2, 0, 0, 0} is the
    // number 2.
    void tell(MessageID id, const Bytes& payload) { processor->HandleExternalMessage(std::uint32_t(id), payload); }

    // Declared first so that the manual clock is in place before the other members are built and
    // outlasts them all.
    platform::ScopedManualClock clock;
    platform::ax::InProcessAccessibility tree;
    platform::desktop::InProcessDesktop desktop;
    QNL_Driver_FrontAppObserver observer;
    tests::RecordingSurfaceDriver surface;
    std::vector<Call> calls;
    int terminations = 0;
    // Declared last and therefore destroyed first: its controls own actions that refer to calls
    // and terminations, which must still exist then.
    std::unique_ptr<VYR7kIOProcessor> processor;
};

// Whole lists are compared at each step, so an extra call or lamp fails as surely as a missing
// one. For F1, second byte 0x12 means down or lit and 0x13 means up or dark. With latching, the
// second press therefore gives value 0 and the 0x13 lamp.
TEST_F(ButtonControlTest, PressesAndReleasesReachTheActionAndTheLampFollowsTheLatchingRule)
{
    struct Step {
        Bytes input;
        std::vector<Call> calls;
        std::vector<Bytes> lamps;
    };
    struct Case {
        const char* rule;
        // Both count from 0, so Mute 12 has index 11.
        unsigned group, index;
        bool latched;
        std::vector<Step> steps;
    } const cases[] = {
        {"Mute 12 follows the button", 16, 11, false, {
            {{0xBF, 0x00, 0x23}, {{0, 1, true}}, {{0xBF, 0x00, 0x23}}},
            {{0xBF, 0x01, 0x23}, {{0, 0, false}}, {{0xBF, 0x01, 0x23}}},
        }},
        {"a latched F1 toggles on presses and ignores releases", 5, 0, true, {
            {{0xBF, 0x12, 0x00}, {{0, 1, true}}, {{0xBF, 0x12, 0x00}}},
            {{0xBF, 0x13, 0x00}, {}, {}},
            {{0xBF, 0x12, 0x00}, {{0, 0, false}}, {{0xBF, 0x13, 0x00}}},
            {{0xBF, 0x13, 0x00}, {}, {}},
        }},
    };
    for (const Case& c : cases) {
        QNL_DriverControl& button = control(0, 0, c.group, c.index);
        record(button);
        // The new state comes first, then keyset, layer, group and index. The other UpdateControl
        // calls use the same order.
        processor->UpdateControlLatch(c.latched, 0, 0, c.group, c.index);
        for (const Step& step : c.steps) {
            calls.clear();
            feed(step.input);
            // rawMessage goes with the value, not with the kind of event: the second press of the
            // latched F1 is a press message, but its value is 0 and no message is offered.
            EXPECT_EQ(calls, step.calls) << c.rule;
            EXPECT_EQ(surface.take(), step.lamps) << c.rule;
            EXPECT_EQ(button.RawMessage(), nullptr) << c.rule << ": the pool has the message back";
        }
    }
}

TEST_F(ButtonControlTest, LatchingTurnedOffLeavesTheValueUntilTheNextEvent)
{
    QNL_DriverControl& f1 = control(0, 0, 5, 0);
    processor->UpdateControlLatch(true, 0, 0, 5, 0);
    feed({0xBF, 0x12, 0x00});
    // Nothing is recomputed here, so the 1 from the latched press stays. The release that follows
    // would have been ignored a moment earlier, but now it sets 0.
    processor->UpdateControlLatch(false, 0, 0, 5, 0);
    EXPECT_EQ(f1.Value(), 1);
    feed({0xBF, 0x13, 0x00});
    EXPECT_EQ(f1.Value(), 0);
}

TEST_F(ButtonControlTest, TheEditorsControlMessagesReachTheRealControls)
{
    QNL_DriverControl& m1 = control(0, 0, 0, 0);
    record(m1);
    (void)surface.take();

    // Four numbers of four bytes each, giving group 0, control 0, axis 0 and value 1. No keyset or
    // layer is named, and the control of the selected ones answers.
    tell(MessageID::QCtl, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}); // group, control, axis, value
    EXPECT_EQ(surface.take(), std::vector<Bytes>({{0xBF, 0x12, 0x0F}})) << "QCtl lights M1";
    EXPECT_TRUE(calls.empty()) << "and runs no action";

    // The user's name changes what is displayed, while Name() keeps the built-in one.
    processor->UpdateControlUserName("Cut", 0, 0, 0, 0);
    EXPECT_EQ(m1.DisplayableName(), "Cut");
    EXPECT_EQ(m1.Name(), "M1");

    // The control holds a recording action at this point, so the null below shows that an unknown
    // type clears the old action instead of leaving it in place.
    processor->UpdateControlAction(dictionaryOf({{"QNLActnType", Plist::integer(0x7777)}}), 0, 0, 0, 0);
    EXPECT_EQ(m1.Action(), nullptr) << "a code without a class removes the action";
    feed({0xBF, 0x12, 0x0F});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(m1.Value(), 1) << "the value is still stored";
}

TEST_F(ButtonControlTest, SetActionKeepsTheActionItHoldsAndDeletesAReplacedOne)
{
    QNL_DriverControl& f2 = control(0, 0, 5, 1);
    bool deleted = false;
    f2.SetAction(std::make_unique<RecordingAction>(nullptr, calls, &deleted));
    QNL_DriverAction* held = f2.Action();
    EXPECT_EQ(held->OwningControl(), &f2);
    // For a moment two unique_ptrs claim the same object. SetAction has to notice that the pointer
    // is the one it already holds and must not delete it, or the control would be left with a
    // dangling action.
    f2.SetAction(std::unique_ptr<QNL_DriverAction>(held));
    EXPECT_EQ(f2.Action(), held);
    EXPECT_FALSE(deleted);
    f2.SetAction(nullptr);
    EXPECT_TRUE(deleted);
}

// Two controls are out of sight for different reasons, one on layer 2 of the selected keyset and
// one on layer 0 of another keyset. Setting them stores the value but sends nothing.
TEST_F(ButtonControlTest, OnlyTheSelectedKeysetAndLayerLightLampsButEveryValueIsKept)
{
    QNL_DriverControl& otherLayer = control(0, 2, 5, 0);
    QNL_DriverControl& otherKeyset = control(1, 0, 5, 0);
    otherLayer.SetValueAndDisplay(0, 1);
    otherKeyset.SetValueAndDisplay(0, 1);
    EXPECT_TRUE(surface.take().empty());
    EXPECT_EQ(otherLayer.Value(), 1);

    RecordingAction& held = record(control(0, 0, 0, 0));
    feed({0xBF, 0x12, 0x0F}); // M1 down
    // Without a held action the termination count further down would prove nothing, so the test
    // stops here if the press did not queue it.
    ASSERT_TRUE(held.NeedsTermination());
    (void)surface.take();
    // Selects layer 2, whose F1 was set to 1 while hidden. Its stored value is what the lamp must
    // now show.
    tell(MessageID::ChEL, {2, 0, 0, 0});
    EXPECT_EQ(terminations, 1) << "nothing held survives a layer change";
    const auto lamps = surface.take();
    EXPECT_NE(std::find(lamps.begin(), lamps.end(), Bytes({0xBF, 0x12, 0x00})), lamps.end())
        << "layer 2's F1 is on";
    // The search above accepts repeats. The count makes sure that the layer change sends this lamp
    // once and no more.
    EXPECT_EQ(std::count(lamps.begin(), lamps.end(), Bytes({0xBF, 0x12, 0x00})), 1);
}

TEST_F(ButtonControlTest, ActivationSendsTheLampsOfTheKeysetInGroupAndIndexOrder)
{
    // Only stores the value, since keyset 1 is not selected yet. It gives the activation one lit
    // lamp to send.
    control(1, 0, 5, 0).SetValue(0, 1);
    model().SetSelectedKeysetIndex(1);
    QNL_Driver_Constants* constants = QNL_Driver_Constants::DriverConstants();
    // What a control sends: a trackball its ring's colour and brightness, a
    // multi-colour button the colour of its value, any other its lamp.
    const auto lampsOf = [&](const QNL_DriverControl& c, unsigned g, unsigned i) {
        std::vector<Bytes> lamps;
        std::uint8_t bytes[64];
        // For the trackball calls length is the buffer's room on entry and the message's size on
        // return. It must be set again before the second call, which would otherwise see only the
        // first message's size as room.
        std::uint32_t length = sizeof bytes;
        if (const auto* ring = dynamic_cast<const QNL_Driver4WayControl*>(&c)) {
            if (constants->GetTrackballColorMessage(i, ring->GetColor(), bytes, &length) && length)
                lamps.emplace_back(bytes, bytes + length);
            length = sizeof bytes;
            if (constants->GetTrackballBrightnessMessage(i, ring->GetBrightness(), bytes, &length) && length)
                lamps.emplace_back(bytes, bytes + length);
            return lamps;
        }
        int value = c.Value();
        if (const auto* multi = dynamic_cast<const QNL_Driver_MultiColorButtonControl*>(&c))
            value = QNL_Driver_MultiColorButtonControl::LampValueOfColor(value ? multi->GetOnColor() : multi->GetOffColor());
        // This call takes length as output only: it starts at 0 here and F1's lamp is still built.
        length = 0;
        if (constants->ControlAndGroupToOutgoingMIDIMessage(g, i, value, bytes, &length, true))
            lamps.emplace_back(bytes, bytes + length);
        return lamps;
    };
    std::vector<Bytes> expected;
    // Covers 41 groups of up to 400 positions. ControlAt gives null past the end of a shorter
    // group, so no sizes are needed here.
    for (unsigned g = 0; g < 41; ++g) {
        for (unsigned i = 0; i < 400; ++i) {
            const QNL_DriverControl* c = model().ControlAt(1, 0, g, i);
            // Group 36 is left out of the expected lamps although its controls carry the lamp
            // flag, so activation must not send them.
            if (g != 36 && c && c->RespondsToMIDI())
                std::ranges::copy(lampsOf(*c, g, i), std::back_inserter(expected));
        }
    }
    // Then the keyset shows the colour-grading unit's three rings once more.
    for (unsigned i = 0; i < 3; ++i)
        std::ranges::copy(lampsOf(*model().ControlAt(1, 0, 11, i), 11, i), std::back_inserter(expected));
    // The displays' texts come first.
    const auto all = surface.take();
    // With an empty list the comparison of the tails below would succeed without checking
    // anything.
    ASSERT_FALSE(expected.empty());
    ASSERT_GE(all.size(), expected.size());
    // The number of display texts in front is not fixed here, so just as many messages as expected
    // are taken from the end. The size check above keeps the start iterator inside the list.
    const std::vector<Bytes> sent(all.end() - std::ptrdiff_t(expected.size()), all.end());
    EXPECT_EQ(sent, expected);
    EXPECT_NE(std::find(sent.begin(), sent.end(), Bytes({0xBF, 0x12, 0x00})), sent.end()) << "F1 lights again";
}

TEST_F(ButtonControlTest, KeysetEditsTakeEffectAtOnceAndStopWhatTheSelectedKeysetHolds)
{
    const auto archive = [](const char* name) {
        return dictionaryOf({{"QNLName", Plist::string(name)}, {"QNLSig", Plist::string("ADDK")}});
    };
    // Adding at index 1 also selects the new keyset, as the next check shows. Its F1 has value 0,
    // hence the 0x13 lamp.
    processor->HandleAddKeysetMessage(1, archive("Added"));
    EXPECT_EQ(model().SelectedKeyset()->Name(), "Added");
    const auto lamps = surface.take();
    EXPECT_NE(std::find(lamps.begin(), lamps.end(), Bytes({0xBF, 0x13, 0x00})), lamps.end()) << "its lamps are sent";

    // The edits run in this order on one model, each starting from the state the last one left.
    // The deletion comes last because it removes the keyset the others work on.
    struct Case {
        const char* edit;
        std::function<void()> apply;
    } const cases[] = {
        {"replacing the selected keyset", [&] { processor->HandleUpdateKeysetMessage(1, archive("Updated")); }},
        {"changing its layer", [&] { tell(MessageID::ChEL, {1, 0, 0, 0}); }},
        {"deleting it", [&] { processor->HandleDeleteKeysetMessage(model().SelectedKeysetIndex()); }},
    };
    for (const Case& c : cases) {
        // Read again on each round: after the second case layer 1 is selected, and M1 must be
        // recorded on the layer that receives the press.
        const unsigned layer = model().SelectedLayerIndex();
        RecordingAction& held = record(control(model().SelectedKeysetIndex(), layer, 0, 0));
        feed({0xBF, 0x12, 0x0F}); // M1 down
        ASSERT_TRUE(held.NeedsTermination()) << c.edit;
        terminations = 0;
        c.apply();
        // The count is read from the fixture and not through held, because replacing or deleting a
        // keyset may already have destroyed the action.
        EXPECT_EQ(terminations, 1) << c.edit << " stops what is held first";
        (void)surface.take();
    }
}

// A missing or unusable key leaves its own field empty or off and does not stop the others from
// being read. The 600-byte name is dropped whole, not cut short. The latch value 1 << 20 has a low
// byte of 0 and must still count as on.
TEST_F(ButtonControlTest, AnArchivedButtonReadsEachKeyOnItsOwn)
{
    // Must exist before the buttons below are built, since their constructor asks the installed
    // creator for the action.
    RecordingActionFactory factory(calls);
    const Plist action = dictionaryOf({{"QNLActnType", Plist::integer(0x102)}});
    struct Case {
        const char* rule;
        platform::PlistDictionary archive;
        const char* name;
        const char* userName;
        bool latched;
    } const cases[] = {
        {"every key", dictionaryOf({{"QNLType", Plist::integer(0)}, {"QNLName", Plist::string("Cut")},
                                    {"QNLUName", Plist::string("Snip")}, {"QNLLatch", Plist::integer(1 << 20)},
                                    {"QNLAction", action}}), "Cut", "Snip", true},
        {"a 600-byte name", dictionaryOf({{"QNLType", Plist::integer(0)}, {"QNLName", Plist::string(std::string(600, 'n'))},
                                          {"QNLUName", Plist::string("Snip")}, {"QNLAction", action}}), "", "Snip", false},
        {"no names", dictionaryOf({{"QNLType", Plist::integer(0)}, {"QNLLatch", Plist::integer(0)},
                                   {"QNLAction", action}}), "", "", false},
    };
    for (const Case& c : cases) {
        const QNL_DriverButtonControl button(c.archive, &model(), nullptr, nullptr, 5, 0, true);
        EXPECT_EQ(button.Name(), c.name) << c.rule;
        EXPECT_EQ(button.DisplayableName(), c.userName) << c.rule;
        EXPECT_EQ(button.Latched(), c.latched) << c.rule;
        ASSERT_NE(button.Action(), nullptr) << c.rule << ": the action is read all the same";
        // The action is created while the button is still being constructed, yet it must already
        // point to that button as its owner.
        EXPECT_EQ(button.Action()->OwningControl(), &button);
    }
}

} // namespace
