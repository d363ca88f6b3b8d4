// The handshake responders of the emulated control surface: which host
// messages they answer with which stored replies, and the replies' form as
// host records.
#include "driver/actions/QNL_Driver_EmulationResponder.h"
#include "driver/actions/QNL_Driver_MIDIUnampper.h"
#include "driver/core/UMIDI.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "platform/plist/Plist.h"
#include "tests/driver/actions/DriverTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using A = QNL_Driver_EmulationModeAResponder;
using B = QNL_Driver_EmulationModeBResponder;

// The MIDI bytes of a record stream, walked as the driver's MIDI source
// walks it; fails the test when a record is cut short or a flag announces
// no bytes before the end.
Bytes midiOf(std::span<const std::uint8_t> records)
{
    Bytes midi;
    for (std::size_t at = 0; at < records.size();) {
        // The low four bits of a record's first byte tell how many MIDI bytes follow. For 09 90 5B
        // 7F the flag 9 announces three, so the next record starts four bytes on.
        const std::uint32_t n = UMIDI::GetLengthForFlag(records[at] & 0x0F);
        EXPECT_TRUE(n > 0 && at + n < records.size()) << "record at " << at << " is whole";
        // EXPECT only notes the failure, so the loop must be left here: a length of 0 finds no
        // message to copy, and a cut record would be read past its end.
        if (n == 0 || at + n >= records.size())
            break;
        midi.insert(midi.end(), records.begin() + std::ptrdiff_t(at) + 1, records.begin() + std::ptrdiff_t(at + 1 + n));
        at += 1 + n;
    }
    return midi;
}

// A mode's responder that keeps what it queues: "sent:" or "held:" and the
// MIDI bytes.
template <class Mode>
class Recording final : public Mode {
public:
    using Mode::Mode;
    // The flag is the sendNow argument: true for sent at once, false for held back.
    std::vector<std::pair<bool, Bytes>> queued;

protected:
    // Overriding the last step leaves the mode's own matching and choice of replies in place and
    // stops only the sending.
    void QueueReply(std::span<const std::uint8_t> records, bool sendNow) override
    {
        queued.emplace_back(sendNow, midiOf(records));
    }
};

// The body lands between the command and the closing 0xF7; with no body the message is the
// seven-byte minimum.
Bytes sysex(std::uint8_t device, std::uint8_t command, Bytes body = {})
{
    const std::uint8_t head[] = {0xF0, 0x00, 0x00, 0x66, device, command};
    body.insert(body.begin(), std::begin(head), std::end(head));
    body.push_back(0xF7);
    return body;
}

template <std::size_t N>
Bytes midiOf(const std::array<std::uint8_t, N>& records)
{
    // The span is built explicitly: a bare array would match this template again, and the call
    // would never end.
    return midiOf(std::span<const std::uint8_t>(records));
}

TEST(EmulationResponderTest, StoredRepliesAreWholeMessagesOfTheirModeInGapFreeRecords)
{
    struct Mode {
        std::uint8_t device;
        const QNL_Driver_EmulationResponder::Replies* replies;
    };
    tests::FakeKeyset keyset;
    A a(&keyset);
    B b(&keyset);
    // The table holds pointers to the replies of a and b, so both responders have to outlive the
    // loop.
    for (const auto& [device, replies] : {Mode {0x14, &a.StoredReplies()}, Mode {0x10, &b.StoredReplies()}}) {
        // Columns: records, command, MIDI length.
        const std::tuple<std::span<const std::uint8_t>, std::uint8_t, std::size_t> rows[] = {
            {replies->deviceQuery, 0x00, 8},
            {replies->hostConnectionQuery, 0x01, 18},
            {replies->hostConnectionConfirmation, 0x03, 14},
            {replies->versionReply, 0x14, 12},
        };
        for (const auto& [records, command, length] : rows) {
            const Bytes midi = midiOf(records);
            // ASSERT, because the checks below read the first six bytes and the last one.
            ASSERT_EQ(midi.size(), length) << "command " << int(command);
            EXPECT_EQ(Bytes(midi.begin(), midi.begin() + 6), (Bytes {0xF0, 0x00, 0x00, 0x66, device, command}));
            EXPECT_EQ(midi.back(), 0xF7);
            // The first and last bytes are left out, as 0xF0 and 0xF7 are status bytes.
            EXPECT_TRUE(std::all_of(midi.begin() + 1, midi.end() - 1, [](std::uint8_t x) { return x < 0x80; }))
                << "data bytes stay below 0x80";
            // Each three MIDI bytes take a record of four, and a rest of one or two takes a record
            // one byte longer than itself. The 8-byte device query gives 2 * 4 + 3 = 11, the
            // 18-byte connection query 6 * 4 = 24.
            EXPECT_EQ(records.size(), length / 3 * 4 + (length % 3 ? length % 3 + 1 : 0)) << "no padding";
        }
        const Bytes query = midiOf(replies->hostConnectionQuery);
        const Bytes confirmation = midiOf(replies->hostConnectionConfirmation);
        // Compares the seven bytes that follow the six-byte header.
        EXPECT_TRUE(std::equal(query.begin() + 6, query.begin() + 13, confirmation.begin() + 6))
            << "one serial number in the query and the confirmation";
    }
    EXPECT_EQ(A::kModeADeviceQuery.size() + A::kModeAHostConnectionQuery.size(), 11u + 24u);
    EXPECT_NE(midiOf(A::kModeAHostConnectionQuery), midiOf(B::kModeBHostConnectionQuery));
}

TEST(EmulationResponderTest, EachHandshakeMessageOfItsDeviceGetsItsReply)
{
    tests::FakeKeyset keyset;
    // Creating the responder on the keyset registers it with the unmapper, so the messages below
    // reach it by the same way as a host's.
    Recording<B> responder(&keyset);
    const auto& r = responder.StoredReplies();
    const Bytes reply = midiOf(r.deviceQuery), query = midiOf(r.hostConnectionQuery),
                confirmation = midiOf(r.hostConnectionConfirmation), version = midiOf(r.versionReply);
    // Columns: what, host message, what is queued (send now, MIDI) in order.
    struct Case {
        const char* what;
        Bytes message;
        // The order in each list matters: for the device query the held reply comes first, and the
        // connection query queued to go at once follows it. A message needs at least seven bytes,
        // but the last need not be 0xF7, as the final two rows show.
        std::vector<std::pair<bool, Bytes>> queued;
    } const cases[] = {
        {"device query: the reply waits for the connection query", sysex(0x10, 0x00),
         {{false, reply}, {true, query}}},
        {"connection reply, whatever it says", sysex(0x10, 0x02, {0x01, 0x02, 0x7F}), {{true, confirmation}}},
        {"version request", sysex(0x10, 0x13), {{true, version}}},
        {"going offline", sysex(0x10, 0x0F), {}},
        {"another command", sysex(0x10, 0x20), {}},
        {"another device", sysex(0x14, 0x00), {}},
        {"another maker", {0xF0, 0x00, 0x00, 0x67, 0x10, 0x00, 0xF7}, {}},
        {"six bytes", {0xF0, 0x00, 0x00, 0x66, 0x10, 0x00}, {}},
        {"unterminated, seven bytes", {0xF0, 0x00, 0x00, 0x66, 0x10, 0x13, 0x00}, {{true, version}}},
    };
    for (const Case& c : cases) {
        // One responder serves all rows, so the replies of the row before are removed.
        responder.queued.clear();
        std::array<std::uint8_t, 64> out {};
        EXPECT_EQ(keyset.Unmapper()->UnmapMessage(c.message, out), 0u) << c.what << ": nothing to the surface";
        EXPECT_EQ(responder.queued, c.queued) << c.what;
    }
    responder.queued.clear();
    // Opens the handshake without waiting for a host message: the connection query goes out at
    // once, with no device reply before it.
    responder.FirstMessageToHost();
    EXPECT_EQ(responder.queued, (std::vector<std::pair<bool, Bytes>> {{true, query}}));
}

TEST(EmulationResponderTest, KeysetsOfModesAAndBOwnTheirResponder)
{
    tests::FakeIOProcessor io;
    // Columns: "QNLEMode", the device byte of the keyset's responder (0: none).
    const std::pair<std::int64_t, std::uint8_t> modes[] = {{0, 0}, {1, 0x14}, {2, 0x10}, {3, 0}, {-1, 0}};
    // Only modes 1 and 2 have a responder. 3 and -1 check that a mode outside the known ones
    // leaves the keyset without one.
    for (const auto& [mode, device] : modes) {
        platform::PlistDictionary archive;
        archive.set("QNLEMode", platform::Plist::integer(mode));
        VYR7k_DriverKeyset keyset(nullptr, archive);
        const QNL_Driver_EmulationResponder* responder = keyset.EmulationResponder();
        EXPECT_EQ(responder ? responder->DeviceByte() : 0, device) << "mode " << mode;
        const auto& sysexResponders = keyset.Unmapper()->RespondersForStatus(0xF0);
        // Besides owning the responder, the keyset must have it listed under 0xF0 exactly once;
        // twice would answer each handshake message twice.
        EXPECT_EQ(sysexResponders.size(), responder ? 1u : 0u) << "registered for system exclusive";
    }
}

} // namespace
