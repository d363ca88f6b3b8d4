// Emulation actions: the records they send to the hosts for the emulated
// control, and what the hosts' messages to that control show on the
// surface through the keyset's unmapper.
#include "driver/actions/QNL_DriverEmulationAction.h"
#include "driver/actions/QNL_DriverEmulationConstants.h"
#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_Driver_Constants.h"
#include "driver/actions/QNL_Driver_MIDIUnampper.h"
#include "driver/model/QNL_DriverEncoderControl.h"
#include "driver/model/QNL_DriverFaderControl.h"
#include "platform/plist/FourCharCode.h"
#include "platform/plist/Plist.h"
#include "tests/driver/actions/DriverTestDoubles.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::Plist;
using platform::PlistDictionary;

// An absent index leaves its key out of the dictionary, which is not the same as storing 0: a test
// below relies on an archive with no group.
PlistDictionary emulation(std::int64_t type, std::optional<std::int64_t> group, std::optional<std::int64_t> control)
{
    PlistDictionary d;
    d.set("QNLActnType", Plist::integer(type));
    if (group)
        d.set("QNLEmuGrpIdx", Plist::integer(*group));
    if (control)
        d.set("QNLEmuCtlIdx", Plist::integer(*control));
    return d;
}

// The control's own lamp, ring or motor message for the value.
Bytes feedback(unsigned group, unsigned index, int value)
{
    std::array<std::uint8_t, 64> out {};
    const std::uint32_t n = QNL_Driver_Constants::FeedbackMessage(group, index, value, out);
    // Without this check an empty expectation would equal an empty answer, and a test could pass
    // although nothing lights or moves.
    EXPECT_GT(n, 0u) << "group " << group << " control " << index << " shows values";
    return Bytes(out.begin(), out.begin() + n);
}

// Console groups: M1 (a button with a lamp) and the motor faders.
constexpr unsigned kButtonGroup = 0, kFaderGroup = 21;

// The controls differ in what the tests turn on: their layer, their console place, whether they
// have a lamp or motor, and their keyset. The keysets are declared before the controls, so they
// are destroyed after the controls that point to them.
class EmulationActionTest : public ::testing::Test {
protected:
    tests::FakeIOProcessor io;
    tests::FakeKeyset keyset;
    // The signature "KeyG" is what makes fader actions on this keyset use the older editor's value
    // maps.
    tests::FakeKeyset oldEditorKeyset {{}, platform::fourCC("KeyG")};
    tests::FakeControl button {&keyset, 0, kButtonGroup, 0, true};
    tests::FakeControl unlit {&keyset, 0, kButtonGroup, 1, false};
    tests::FakeControl fader {&keyset, 0, kFaderGroup, 2, true};
    tests::FakeControl hiddenFader {&keyset, 1, kFaderGroup, 3, true};
    tests::FakeControl oldEditorFader {&oldEditorKeyset, 0, kFaderGroup, 2, true};

    // The factory is gone when this returns, so an action has to live on without it.
    static std::unique_ptr<QNL_DriverAction> make(const PlistDictionary& archive, QNL_DriverControl* control)
    {
        QNL_DriverStandardActions factory;
        return factory.CreateActionFromArchive(archive, control);
    }
    // The records one event sends; empty when it sends nothing.
    Bytes sent(QNL_DriverAction& action, int value)
    {
        // Records of earlier events are dropped first, so the result belongs to this one event.
        io.hostRecords.clear();
        action.Execute(0, value, nullptr);
        // One event gives at most one record; a second one would otherwise be lost unnoticed, as
        // only the first is returned.
        EXPECT_LE(io.hostRecords.size(), 1u);
        return io.hostRecords.empty() ? Bytes {} : io.hostRecords[0];
    }
    // Only actions registered with this keyset's unmapper can answer, so the two keysets of the
    // fixture are asked separately.
    static Bytes unmap(QNL_DriverKeyset& k, const Bytes& message)
    {
        std::array<std::uint8_t, 256> out {};
        const std::uint32_t n = k.Unmapper()->UnmapMessage(message, out);
        return Bytes(out.begin(), out.begin() + n);
    }
};

TEST_F(EmulationActionTest, ButtonsSendTheNoteOfTheirEmulatedButton)
{
    // Columns: emulated group, control, the note (empty: nothing sent).
    struct Case {
        std::int64_t group, control;
        std::optional<std::uint8_t> note;
    } const cases[] = {
        {0, 0, 0x5B},  {9, 0, 0x33},  {9, 3, 0x40},  {14, 6, 0x5A}, {14, 7, 0x64},
        {15, 2, 0x02}, {20, 8, 0x70}, {21, 0, 0x00}, {-1, 5, 0x00},  // groups past the table: note 0
        {0, -4, 0x5B},                                                // a negative control reads 0
        {20, 0x18, std::nullopt}, {13, 0x7FFFFFFF, std::nullopt},     // past 0x7F: nothing
    };
    // Each action lives for one pass of the loop, so its registration does not answer in the next
    // row.
    for (const Case& c : cases) {
        auto action = make(emulation(0x106, c.group, c.control), &button);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->ActionType(), 0x106u);
        // Two declarators in one statement are initialised from left to right, so the press is
        // sent before the release.
        const Bytes press = sent(*action, 1), release = sent(*action, 0);
        // Group 20 starts at 0x68, as control 8 gives 0x70, so control 0x18 would give 0x80, which
        // is no longer a data byte. The index 0x7FFFFFFF checks that a huge control does not wrap
        // round to a valid note.
        if (!c.note) {
            EXPECT_TRUE(press.empty() && release.empty()) << c.group << "/" << c.control << " sends nothing";
            // The action must not fall back to the highest note, 0x7F, when its own lies beyond
            // it.
            EXPECT_TRUE(unmap(keyset, {0x90, 0x7F, 0x7F}).empty()) << "and answers nothing";
            continue;
        }
        EXPECT_EQ(press, (Bytes {0x09, 0x90, *c.note, 0x7F})) << c.group << "/" << c.control;
        // The release is a note-on with velocity 0, not a note-off (0x80).
        EXPECT_EQ(release, (Bytes {0x09, 0x90, *c.note, 0x00})) << c.group << "/" << c.control;
    }
    auto unread = make(emulation(0x106, std::nullopt, 9), &button);
    // 0x5B is the note of group 0, control 0, so the 9 in the archive has no effect.
    EXPECT_EQ(sent(*unread, 1), (Bytes {0x09, 0x90, 0x5B, 0x7F})) << "no group: the control is not read either";
}

TEST_F(EmulationActionTest, TheHostsNoteLightsTheLampOfTheSelectedLayersButtonOnly)
{
    // Both actions are kept in variables because an action answers host messages only while it
    // exists.
    auto lit = make(emulation(0x106, 0, 0), &button);
    auto dark = make(emulation(0x106, 0, 1), &unlit);
    // The expected bytes are those of the console's own button, group 0 index 0, not of the
    // emulated note 0x5B.
    EXPECT_EQ(unmap(keyset, {0x90, 0x5B, 0x7F}), feedback(kButtonGroup, 0, 0x7F));
    EXPECT_EQ(unmap(keyset, {0x90, 0x5B, 0x00}), feedback(kButtonGroup, 0, 0));
    // 0x5C is the note of the emulated control 1, which sits on the button made without a lamp.
    EXPECT_TRUE(unmap(keyset, {0x90, 0x5C, 0x7F}).empty()) << "a button without a lamp ignores its note";
    EXPECT_TRUE(unmap(keyset, {0x90, 0x5B}).empty()) << "a short message";
    keyset.SetSelectedLayerIndex(1);
    // The same message lit the lamp above; only the selected layer has changed.
    EXPECT_TRUE(unmap(keyset, {0x90, 0x5B, 0x7F}).empty()) << "a hidden layer's lamp stays dark";
}

TEST_F(EmulationActionTest, TheSMPTEBeatsButtonTogglesTheModeOncePerPress)
{
    auto smpte = make(emulation(0x106, 7, 0), &button);
    // The test compares with the mode it finds, so it does not depend on which mode a keyset
    // starts in.
    const bool before = keyset.EmulationSMPTEBeatMode();
    EXPECT_EQ(sent(*smpte, 1), (Bytes {0x09, 0x90, 0x35, 0x7F}));
    EXPECT_NE(keyset.EmulationSMPTEBeatMode(), before);
    EXPECT_EQ(sent(*smpte, 0), (Bytes {0x09, 0x90, 0x35, 0x00}));
    EXPECT_NE(keyset.EmulationSMPTEBeatMode(), before) << "the release toggles nothing";
    (void)sent(*smpte, 1);
    // A second press brings the first mode back, so the button toggles and does not merely switch
    // on.
    EXPECT_EQ(keyset.EmulationSMPTEBeatMode(), before);
}

TEST_F(EmulationActionTest, SignedStepsKeepTheirSignInBit6AndTheirSizeBelowIt)
{
    // Columns: step, the 7-bit value.
    const std::pair<int, std::uint8_t> cases[] = {
        {0, 0x00}, {5, 0x05}, {-3, 0x43}, {63, 0x3F}, {64, 0x3F}, {70, 0x3F}, {-70, 0x7F}, {INT32_MIN, 0x7F},
    };
    // The size is limited to 63 so that it cannot reach bit 6: -3 gives 3 + 0x40 = 0x43, and -70
    // gives 0x3F + 0x40 = 0x7F. INT32_MIN has no positive counterpart in 32 bits, so it checks
    // that the limit does not rely on plain negation.
    for (const auto& [step, value] : cases)
        EXPECT_EQ(QNL_DriverEmulationAction::SignedStepValue(step), value) << step;
}

TEST_F(EmulationActionTest, TheJogSendsEveryFourthEventOfATurn)
{
    auto jog = make(emulation(0x506, 0, 0), &button);
    ASSERT_NE(jog, nullptr);
    EXPECT_EQ(jog->ActionType(), 0x506u);
    std::vector<Bytes> turn;
    // Events 1 and 5 are sent and the others dropped. The fifth carries its own step of 1, not the
    // sum of the skipped ones, and the change of direction in the sixth does not restart the
    // count.
    for (int value : {1, 1, 1, 1, 1, -2})
        turn.push_back(sent(*jog, value));
    EXPECT_EQ(turn, (std::vector<Bytes> {{0x0B, 0xB0, 0x3C, 0x01}, {}, {}, {}, {0x0B, 0xB0, 0x3C, 0x01}, {}}));
    // The 0 ends the turn and resets the count; without it the next -2 would be the seventh event
    // and would be dropped.
    EXPECT_TRUE(sent(*jog, 0).empty()) << "the end of motion sends nothing";
    EXPECT_EQ(sent(*jog, -2), (Bytes {0x0B, 0xB0, 0x3C, 0x42})) << "and the next turn starts a new count";
}

TEST_F(EmulationActionTest, FadersSendPitchBendOnTheirChannel)
{
    // Columns: emulated control, surface value, record.
    struct Case {
        // The control picks the channel, stopping at 8: control 12 gives 0xE0 + 8 = 0xE8.
        std::int64_t control;
        int value;
        Bytes record;
    } const cases[] = {
        {0, 0, {0x0E, 0xE0, 0x00, 0x00}},
        {12, 64, {0x0E, 0xE8, 0x40, 0x40}},  // controls above 8 share channel 9
        {2, 127, {0x0E, 0xE2, 0x7F, 0x7F}},
        {2, 0x1C5, {0x0E, 0xE2, 0x45, 0x45}}, // 7 bits of the value
    };
    for (const Case& c : cases) {
        auto action = make(emulation(0x606, 5, c.control), &fader);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->ActionType(), 0x606u);
        // The same 7 bits go into both data bytes, so 127 reaches the full 7F 7F. For 0x1C5 the
        // bits above the seventh are cut off: 0x1C5 & 0x7F = 0x45.
        EXPECT_EQ(sent(*action, c.value), c.record) << c.control << " " << c.value;
    }
}

TEST_F(EmulationActionTest, TheOlderVideoEditorsFadersUseItsValueMaps)
{
    auto action = make(emulation(0x606, 0, 0), &oldEditorFader);
    // Columns: surface value, {LSB, MSB} sent.
    const std::pair<int, Bytes> rows[] = {
        {0, {0, 0}}, {1, {0, 1}}, {2, {16, 2}}, {13, {0, 14}}, {62, {0, 67}}, {126, {21, 127}}, {127, {127, 127}},
    };
    // Only the control's keyset differs from the plain faders: there 62 would send 62 twice, here
    // it sends {0, 67}.
    for (const auto& [value, lsbMsb] : rows)
        EXPECT_EQ(sent(*action, value), (Bytes {0x0E, 0xE0, lsbMsb[0], lsbMsb[1]})) << value;

    // Columns: the host's 14-bit value, the surface value it moves to.
    const std::pair<std::uint32_t, std::uint8_t> positions[] = {{0, 0}, {197, 0}, {8383, 64}, {16383, 127}};
    // The position is split as a pitch bend carries it, low 7 bits first: 8383 is 65 * 128 + 63,
    // so LSB 0x3F and MSB 0x41.
    for (const auto& [p, value] : positions)
        EXPECT_EQ(QNL_DriverEmulationConstants::MapOldEditorValueToSurfaceValue(p & 0x7F, p >> 7), value) << p;
    // Goes through all 14-bit positions, so that a host moving its fader up can never send the
    // motor down. ASSERT stops at the first break rather than reporting thousands.
    for (std::uint32_t p = 0, last = 0; p < 16384; ++p) {
        const std::uint8_t v = QNL_DriverEmulationConstants::MapOldEditorValueToSurfaceValue(p & 0x7F, p >> 7);
        ASSERT_GE(v, last) << "the map rises with the host's value, at " << p;
        last = v;
    }
}

TEST_F(EmulationActionTest, TheHostMovesAnUntouchedFaderOfTheSelectedLayer)
{
    auto shown = make(emulation(0x606, 0, 2), &fader);
    auto hidden = make(emulation(0x606, 0, 3), &hiddenFader);
    auto* action = static_cast<QNL_DriverFaderEmulationAction*>(shown.get());
    // The position is 0x3F * 128 + 0x7F = 8191. The MSB alone would give 63; the expected 64 shows
    // that the low bits count too.
    EXPECT_EQ(unmap(keyset, {0xE2, 0x7F, 0x3F}), feedback(kFaderGroup, 2, 64));
    // The action keeps all 14 bits, not the 7-bit value sent to the motor.
    EXPECT_EQ(action->Position(), 0x1FFFu);
    EXPECT_EQ(unmap(keyset, {0xE2, 0x7F, 0x7F}), feedback(kFaderGroup, 2, 127));
    EXPECT_TRUE(unmap(keyset, {0xE2, 0x7F}).empty()) << "a short message";

    QNL_Driver_Constants* constants = QNL_Driver_Constants::DriverConstants();
    constants->SetTouchSenseStateForChannel(2, 1);
    EXPECT_TRUE(unmap(keyset, {0xE2, 0x00, 0x20}).empty()) << "the user's hand holds the fader";
    // The touch state lives in the shared constants object, not in the fixture, so it is set back
    // for whatever runs next.
    constants->SetTouchSenseStateForChannel(2, 0);
    // 0x20 << 7 is 0x1000, taken from the message that moved nothing.
    EXPECT_EQ(action->Position(), 0x1000u) << "the host's position is kept all the same";

    EXPECT_TRUE(unmap(keyset, {0xE3, 0x00, 0x40}).empty()) << "a hidden layer's fader does not move";
    keyset.SetSelectedLayerIndex(1);
    // The message is sent again after the layer change: 0x40 is now shown by the fader of layer 1,
    // at console index 3.
    EXPECT_EQ(unmap(keyset, {0xE3, 0x00, 0x40}), feedback(kFaderGroup, 3, 64)) << "until its layer is selected";

    auto oldEditor = make(emulation(0x606, 0, 2), &oldEditorFader);
    // LSB 0x3F and MSB 0x41 make 65 * 128 + 63 = 8383, which the map turns into 64.
    EXPECT_EQ(unmap(oldEditorKeyset, {0xE2, 0x3F, 0x41}), feedback(kFaderGroup, 2, 64)) << "8383 through the map";
}

TEST_F(EmulationActionTest, EncodersSendPotStepsAndPositionsOfTheirKind)
{
    // Real control classes stand here in place of the fakes, because the same action type behaves
    // differently on an encoder, which sends steps, and on a fader, which sends positions.
    QNL_DriverEncoderControl encoder(1, "Encoder", nullptr, &keyset, keyset.layer(0), 3, 0, false);
    QNL_DriverFaderControl motor(7, "Fader", nullptr, &keyset, keyset.layer(0), kFaderGroup, 0, true);
    QNL_DriverFaderControl hiddenMotor(7, "Fader", nullptr, &keyset, keyset.layer(1), kFaderGroup, 1, true);

    auto pot = make(emulation(0x206, 0, 10), &encoder);
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ(pot->ActionType(), 0x206u);
    // The step takes the sign-in-bit-6 form: -3 becomes 0x43.
    EXPECT_EQ(sent(*pot, -3), (Bytes {0x0B, 0xB0, 0x12, 0x43})) << "pot 10 is controller 0x12";
    EXPECT_EQ(sent(*pot, 5), (Bytes {0x0B, 0xB0, 0x12, 0x05}));
    EXPECT_TRUE(sent(*pot, 0).empty()) << "value 0 does nothing at all";

    auto relative = make(emulation(0x206, 1, 2), &encoder);
    // Columns: step, record (empty: nothing).
    const std::pair<int, Bytes> steps[] = {
        {-1, {}}, {1, {0x0E, 0xE2, 0x08, 0x00}}, {2, {0x0E, 0xE2, 0x18, 0x00}}, {0, {}},
        {0x7FFFFFFF, {0x0E, 0xE2, 0x7F, 0x7F}}, {1, {}}, {INT32_MIN, {0x0E, 0xE2, 0x00, 0x00}},
    };
    // The action adds eight units per step to a position it keeps, so the rows depend on their
    // order: 1 gives 8, then 2 gives 8 + 16 = 0x18. The position stops at 0 and 0x3FFF, and a step
    // that leaves it unchanged sends nothing. The extreme steps would overflow 32 bits if simply
    // multiplied.
    for (const auto& [step, record] : steps)
        EXPECT_EQ(sent(*relative, step), record) << step;

    auto absolute = make(emulation(0x206, 1, 12), &motor);
    auto hidden = make(emulation(0x206, 1, 3), &hiddenMotor);
    // The surface value becomes the MSB with an LSB of 0, unlike type 0x606, which repeats it in
    // both bytes.
    EXPECT_EQ(sent(*absolute, 100), (Bytes {0x0E, 0xE8, 0x00, 100})) << "a fader sends its position on channel 9";
    EXPECT_EQ(unmap(keyset, {0xE8, 0x00, 0x20}), feedback(kFaderGroup, 0, 0x20)) << "and follows the host";
    EXPECT_TRUE(unmap(keyset, {0xE2, 0x00, 0x20}).empty()) << "a relative encoder keeps the host's position only";
    // Status 0xE3 belongs to the action on layer 1 while layer 0 is selected.
    EXPECT_TRUE(unmap(keyset, {0xE3, 0x00, 0x30}).empty()) << "not on a hidden layer";
    EXPECT_EQ(static_cast<QNL_DriverEncoderEmulationAction&>(*hidden).Position(), 0x30u << 7)
        << "which keeps the position all the same";
    // The host's 0xE2 message left the position at 0x20 << 7; one step adds 8, which shows in the
    // LSB while the MSB stays 0x20.
    EXPECT_EQ(sent(*relative, 1), (Bytes {0x0E, 0xE2, 0x08, 0x20})) << "the relative encoder goes on from the host's";
}

TEST_F(EmulationActionTest, ReplacedActionsLeaveTheUnmapper)
{
    // An action made without a control has no way to reach a keyset, so it cannot register yet.
    auto action = make(emulation(0x106, 0, 0), nullptr);
    EXPECT_TRUE(keyset.Unmapper()->RespondersForStatus(0x90).empty()) << "no control, no keyset";
    // Placing the action on the button gives it the control and, through it, the keyset;
    // registration happens at this point and not at creation.
    button.SetAction(std::move(action));
    EXPECT_EQ(keyset.Unmapper()->RespondersForStatus(0x90).size(), 1u) << "its control has a lamp";
    // Had the responder stayed in the list, the unmapper would go on calling an action that its
    // control no longer holds.
    button.SetAction(nullptr);
    EXPECT_TRUE(keyset.Unmapper()->RespondersForStatus(0x90).empty());
}

} // namespace
