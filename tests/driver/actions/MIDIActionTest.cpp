// MIDI actions: the records they send to the hosts, and the lamp feedback
// of custom messages through the keyset's unmapper.
#include "driver/actions/QNL_DriverMIDIAction.h"
#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_Driver_Constants.h"
#include "driver/actions/QNL_Driver_MIDIUnampper.h"
#include "driver/actions/QNL_MIDIMessage.h"
#include "platform/clock/Clock.h"
#include "platform/plist/Plist.h"
#include "tests/driver/actions/DriverTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::Plist;
using platform::PlistDictionary;

// Creates MIDI actions from small archives, executes values on them and compares the bytes
// recorded for the hosts. The archived mode picks the source: 1 sends native bytes, 2 sends the
// stored custom message with the value in place of 0xF1, and the other modes tried send nothing.
// In the opposite direction, a custom action on a lit control registers with the keyset's
// unmapper, which turns a host message into a lamp message. An absent message is left out of the
// archive, which is not the same as archiving an empty one.
PlistDictionary midi(std::int64_t type, std::int64_t mode, std::optional<Bytes> message = std::nullopt,
                     std::optional<Bytes> message2 = std::nullopt)
{
    PlistDictionary d;
    d.set("QNLActnType", Plist::integer(type));
    d.set("QNLMMode", Plist::integer(mode));
    if (message)
        d.set("QNLMMsg", Plist::data(*message));
    if (message2)
        d.set("QNLMMsg2", Plist::data(*message2));
    return d;
}

// The control's lamp message for the value, from the surface's constants.
Bytes lamp(unsigned group, unsigned index, int value)
{
    std::uint8_t out[64];
    // Starts at 0, so a call that fails without setting it yields an empty message. The check is
    // an EXPECT because ASSERT cannot be used in a function that returns a value.
    std::uint32_t n = 0;
    EXPECT_TRUE(QNL_Driver_Constants::DriverConstants()->ControlAndGroupToOutgoingMIDIMessage(group, index, value, out,
                                                                                              &n, true));
    return Bytes(out, out + n);
}

class MIDIActionTest : public ::testing::Test {
protected:
    platform::ScopedManualClock clock;
    tests::FakeIOProcessor io;
    tests::FakeKeyset keyset;
    // `plain` and `lit` differ only in the lamp argument. Their other numbers are all 0, which is
    // why the checks ask the constants for group 0, index 0.
    tests::FakeControl plain { &keyset, 0, 0, 0 };
    tests::FakeControl lit { &keyset, 0, 0, 0, true };

    void SetUp() override { clock->advance(10); }

    std::unique_ptr<QNL_DriverAction> make(const PlistDictionary& archive, QNL_DriverControl* control)
    {
        QNL_DriverStandardActions factory;
        return factory.CreateActionFromArchive(archive, control);
    }
    // The records one event sends; empty when it sends nothing.
    Bytes sent(QNL_DriverAction& action, int value, unsigned axis = 0, QNL_MIDIMessage* raw = nullptr)
    {
        // Cleared first, so the result belongs to this event alone. Several MIDI messages from one
        // event must share one record; a second record fails the check below.
        io.hostRecords.clear();
        action.Execute(axis, value, raw);
        EXPECT_LE(io.hostRecords.size(), 1u);
        return io.hostRecords.empty() ? Bytes {} : io.hostRecords[0];
    }
    bool registered(QNL_DriverAction& action, std::uint8_t status)
    {
        // The list holds responder pointers, so the action is cast across to that base before
        // comparing. For an action that is no responder the cast gives null.
        const auto& list = keyset.Unmapper()->RespondersForStatus(status);
        return std::find(list.begin(), list.end(), dynamic_cast<QNL_Driver_MIDIResponder*>(&action)) != list.end();
    }
};

// A record starts with the upper four bits of the status, then the message: 0x90 gives 0x09. Steps
// keep the low seven bits of the value, so -1 becomes 0x7F and -3 becomes 0x7D, while a button
// press of 1 sends 0x7F. Status 0xC0 takes one data byte, so two bytes are a whole message there
// but one short for 0x90.
TEST_F(MIDIActionTest, CustomMessagesGoOutOnlyAsOneWholeMessageWithTheValuePutIn)
{
    // Columns: code, custom message, value, the records sent.
    struct Case {
        const char* rule;
        std::int64_t code;
        Bytes message;
        int value;
        Bytes records;
    } const cases[] = {
        { "button press", 0x104, { 0x90, 0x3C, 0xF1 }, 1, { 0x09, 0x90, 0x3C, 0x7F } },
        { "button release", 0x104, { 0x90, 0x3C, 0xF1 }, 0, { 0x09, 0x90, 0x3C, 0x00 } },
        { "encoder step up", 0x204, { 0xB0, 0x10, 0xF1 }, 2, { 0x0B, 0xB0, 0x10, 0x02 } },
        { "encoder step down", 0x204, { 0xB0, 0x10, 0xF1 }, -1, { 0x0B, 0xB0, 0x10, 0x7F } },
        { "encoder end of motion", 0x204, { 0xB0, 0x10, 0xF1 }, 0, { 0x0B, 0xB0, 0x10, 0x00 } },
        { "jog step", 0x504, { 0xB1, 0x20, 0xF1 }, -3, { 0x0B, 0xB1, 0x20, 0x7D } },
        { "shuttle program change", 0x404, { 0xC0, 0xF1 }, 5, { 0x0C, 0xC0, 0x05 } },
        { "no value placeholder", 0x204, { 0x90, 0x3C, 0x40 }, 9, { 0x09, 0x90, 0x3C, 0x40 } },
        { "a data byte short", 0x204, { 0x90, 0x3C }, 1, {} },
        { "a data byte too many", 0x204, { 0x90, 0x3C, 0xF1, 0x00 }, 1, {} },
        { "six bytes keep four, too many", 0x204, { 0xB0, 0x10, 0xF1, 0x00, 0x11, 0x22 }, 1, {} },
        { "no status byte", 0x204, { 0x3C, 0xF1 }, 1, {} },
        { "the placeholder as status", 0x204, { 0xF1, 0x3C }, 1, {} },
        { "a data byte of 0x80 or above", 0x204, { 0x90, 0x80, 0xF1 }, 1, {} },
        { "system exclusive", 0x204, { 0xF0, 0x01, 0xF7 }, 1, {} },
        { "empty", 0x204, {}, 1, {} },
    };
    for (const Case& c : cases) {
        auto action = make(midi(c.code, 2, c.message), &plain);
        ASSERT_NE(action, nullptr) << c.rule;
        EXPECT_EQ(sent(*action, c.value), c.records) << c.rule;
    }
    // The message is the valid one from the encoder rows, so the mode alone keeps these silent.
    for (std::int64_t mode : { 0, 3, -1 }) {
        auto action = make(midi(0x204, mode, Bytes { 0xB0, 0x10, 0xF1 }), &plain);
        EXPECT_TRUE(sent(*action, 1).empty()) << "mode " << mode << " sends nothing";
    }
}

TEST_F(MIDIActionTest, NativeMessagesPassTheSurfacesBytesAndNothingWithoutThem)
{
    auto encoder = make(midi(0x204, 1), &plain);
    QNL_MIDIMessage raw;
    // The pair 0x10 0x03 has no status byte of its own and reuses 0xB0; the hosts get that status
    // written out again.
    raw.SetMessage(Bytes { 0xB0, 0x10, 0x02, 0x10, 0x03 });
    EXPECT_EQ(sent(*encoder, 2, 0, &raw), (Bytes { 0x0B, 0xB0, 0x10, 0x02, 0x0B, 0xB0, 0x10, 0x03 }))
        << "a code index before each message, running status expanded";
    EXPECT_TRUE(sent(*encoder, 0).empty()) << "the end of motion has no bytes";
    // One status byte and 64 data bytes form 32 whole messages under running status, so the length
    // alone is the reason for refusal.
    Bytes big(65, 0x10);
    big[0] = 0xB0;
    raw.SetMessage(big);
    EXPECT_TRUE(sent(*encoder, 1, 0, &raw).empty()) << "over 64 bytes sends nothing";

    // A button sends its own message for the value, whatever the surface sent.
    auto button = make(midi(0x104, 1), &plain);
    // The same press bytes go in with both values, so a button that passed them on would send a
    // press on its release.
    raw.SetMessage(Bytes { 0x90, 0x00, 0x7F });
    for (int value : { 1, 0 }) {
        std::uint8_t own[64];
        std::uint32_t n = 0;
        ASSERT_TRUE(QNL_Driver_Constants::DriverConstants()->ControlAndGroupToIncomingMIDIMessage(0, 0, value, own, &n));
        EXPECT_EQ(sent(*button, value, 0, &raw), Bytes(own, own + n)) << "value " << value;
    }
}

TEST_F(MIDIActionTest, TrackballSendsEachAxisItsMessageAtMostOncePerInterval)
{
    auto action = make(midi(0x304, 2, Bytes { 0xB0, 0x01, 0xF1 }, Bytes { 0xB0, 0x02, 0xF1 }), &plain);
    // Axis 0 sends the first archived message and axis 1 the second.
    EXPECT_EQ(sent(*action, 3, 0), (Bytes { 0x0B, 0xB0, 0x01, 0x03 }));
    EXPECT_EQ(sent(*action, -3, 1), (Bytes { 0x0B, 0xB0, 0x02, 0x7D })) << "the other axis has its own limit";
    clock->advance(0.2);
    EXPECT_TRUE(sent(*action, 3, 0).empty()) << "within the trackball interval";
    EXPECT_EQ(sent(*action, 0, 0), (Bytes { 0x0B, 0xB0, 0x01, 0x00 })) << "value 0 always passes";
    // Now 0.3 s after the first step on axis 0, past the interval of about 0.285 s. Only 0.1 s has
    // gone by since the value 0, so a value 0 does not restart the wait.
    clock->advance(0.1);
    EXPECT_EQ(sent(*action, 1, 0), (Bytes { 0x0B, 0xB0, 0x01, 0x01 }));

    // No surface bytes are passed in, so in native mode axis 1 has nothing to send even with a
    // second message archived.
    auto native = make(midi(0x304, 1, std::nullopt, Bytes { 0xB0, 0x02, 0xF1 }), &plain);
    EXPECT_TRUE(sent(*native, 1, 1).empty()) << "the vertical message is read in custom mode only";
}

TEST_F(MIDIActionTest, OnlyCustomActionsOnLitControlsAnswerTheHosts)
{
    // Columns: mode, message, control with a lamp, registered.
    struct Case {
        const char* rule;
        std::int64_t mode;
        std::optional<Bytes> message;
        bool lamp;
        bool registered;
    } const cases[] = {
        { "custom on a lamp", 2, Bytes { 0x90, 0x3C, 0xF1 }, true, true },
        { "native on a lamp", 1, Bytes { 0x90, 0x3C, 0xF1 }, true, false },
        { "custom without a lamp", 2, Bytes { 0x90, 0x3C, 0xF1 }, false, false },
        { "custom without a message", 2, std::nullopt, true, false },
    };
    // Each action is destroyed at the end of its pass and leaves the unmapper, so the host checks
    // after the loop start with no responder from these rows.
    for (const Case& c : cases) {
        auto action = make(midi(0x104, c.mode, c.message), c.lamp ? &lit : &plain);
        EXPECT_EQ(registered(*action, 0x90), c.registered) << c.rule;
    }

    auto action = make(midi(0x104, 2, Bytes { 0x90, 0x3C, 0xF1, 0x00, 0x11 }), &lit);
    auto& responder = dynamic_cast<QNL_Driver_MIDIResponder&>(*action);
    std::uint8_t templ[8];
    ASSERT_EQ(responder.MappedMessage(templ), 4u) << "at most four bytes are kept";
    // The new action is built before the old one is destroyed, so both are registered for a
    // moment. `responder` dangles after this line.
    action = make(midi(0x104, 2, Bytes { 0x90, 0x3C, 0xF1 }), &lit);
    std::uint8_t out[64];
    // Status and note match the custom message, and 0x45 sits where 0xF1 does, so it is read as
    // the value. With note 0x3D nothing matches and no lamp bytes come back.
    const Bytes host { 0x90, 0x3C, 0x45 };
    const std::uint32_t n = keyset.Unmapper()->UnmapMessage(host, out);
    EXPECT_EQ(Bytes(out, out + n), lamp(0, 0, 0x45)) << "the lamp follows the value the host sent";
    EXPECT_EQ(keyset.Unmapper()->UnmapMessage(Bytes { 0x90, 0x3D, 0x45 }, out), 0u) << "another note";

    action.reset();
    EXPECT_TRUE(keyset.Unmapper()->RespondersForStatus(0x90).empty()) << "a destroyed action leaves the unmapper";
}

} // namespace
