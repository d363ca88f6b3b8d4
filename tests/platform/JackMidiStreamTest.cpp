/*
 * Checks the translation between JACK MIDI events and packet lists in both directions. A stream is
 * fed one port's traffic in order and keeps running status and unfinished messages between calls,
 * so results depend on what came before. Events turn into packet lists of completed messages;
 * packet lists turn into one callback per completed message. Both sides are turned into time and
 * byte pairs for comparison.
 */
#include "platform/midi/JackMidiStream.h"

#include <gtest/gtest.h>

using namespace platform::midi;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct Stamped {
    std::uint64_t time;
    Bytes bytes;
    bool operator==(const Stamped&) const = default;
};

// Copies the bytes out of the list, so the result can be compared without depending on the list's
// storage.
std::vector<Stamped> packetsOf(const MidiPacketList& list)
{
    std::vector<Stamped> out;
    for (const MidiPacket& p : list)
        out.push_back({ p.timeStamp, Bytes(p.data.begin(), p.data.end()) });
    return out;
}

// Googletest finds this function by argument-dependent lookup, so it has to stay in the same
// namespace as Stamped.
void PrintTo(const Stamped& s, std::ostream* os)
{
    *os << s.time << ":";
    for (std::uint8_t b : s.bytes)
        *os << " " << std::hex << int(b);
}

} // namespace

// Each row is one port's events in turn, each event's list as it should come out.
TEST(JackMidiStream, EachEventBecomesOnePacketListOfTheWholeMessagesItCompletes)
{
    const struct {
        const char* rule;
        // The two vectors run in parallel: lists[i] is what events[i] yields. An event that
        // completes nothing still needs its empty entry, or the later ones would be compared with
        // the wrong event.
        std::vector<Bytes> events;
        std::vector<std::vector<Bytes>> lists;
    } cases[] = {
        { "a note", { { 0x90, 0x3C, 0x7F } }, { { { 0x90, 0x3C, 0x7F } } } },
        { "running status from an earlier event is expanded", { { 0x90, 0x3C, 0x7F }, { 0x3C, 0x00 } },
          { { { 0x90, 0x3C, 0x7F } }, { { 0x90, 0x3C, 0x00 } } } },
        { "data bytes without a status are dropped", { { 0x3C, 0x7F }, { 0xB0, 0x07, 0x40 } },
          { {}, { { 0xB0, 0x07, 0x40 } } } },
        { "several messages in one event", { { 0xB0, 0x07, 0x40, 0xC0, 0x05 } }, { { { 0xB0, 0x07, 0x40 }, { 0xC0, 0x05 } } } },
        { "system exclusive too long for one buffer, over several events", { { 0xF0, 0x7D, 0x01 }, { 0x02 }, { 0x03, 0xF7 } },
          { {}, {}, { { 0xF0, 0x7D, 0x01, 0x02, 0x03, 0xF7 } } } },
        { "real time inside a message", { { 0x90, 0xF8, 0x3C, 0x7F } }, { { { 0xF8 }, { 0x90, 0x3C, 0x7F } } } },
        { "a message cut short never reaches the driver", { { 0x90, 0x3C }, { 0xF0, 0x01 }, { 0x80, 0x3C, 0x00 } },
          { {}, {}, { { 0x80, 0x3C, 0x00 } } } },
    };
    for (const auto& c : cases) {
        // A new stream for each row keeps running status and half-finished messages from leaking
        // into the next one.
        JackMidiStream stream;
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            std::vector<Stamped> expected;
            for (const Bytes& m : c.lists[i])
                expected.push_back({ 1000 + i, m });
            EXPECT_EQ(packetsOf(stream.packetListFromEvent(c.events[i], 1000 + i)), expected) << c.rule << ", event " << i;
        }
    }
}

TEST(JackMidiStream, PacketListsBecomeOneEventPerWholeMessageWithThePacketsTime)
{
    JackMidiStream stream;
    MidiPacketListBuilder builder(1024);
    ASSERT_TRUE(builder.add(10, Bytes { 0x90, 0x3C, 0x7F, 0x3D, 0x7F })); // two notes, running status
    ASSERT_TRUE(builder.add(20, Bytes { 0xF0, 0x01 }));                   // system exclusive begun here...
    // The 0xF7 ends the message begun at 20, which therefore gets time 30. System exclusive
    // cancels running status, so the 0x7F after it belongs to nothing and is dropped.
    ASSERT_TRUE(builder.add(30, Bytes { 0x02, 0xF7, 0x7F }));             // ...ended here, then a stray byte
    std::vector<Stamped> events;
    stream.eventsFromPacketList(builder.list(), [&](std::uint64_t time, std::span<const std::uint8_t> message) {
        // The span is copied, because the events are compared after the callback has returned.
        events.push_back({ time, Bytes(message.begin(), message.end()) });
    });
    EXPECT_EQ(events, (std::vector<Stamped> { { 10, { 0x90, 0x3C, 0x7F } },
                                              { 10, { 0x90, 0x3D, 0x7F } },
                                              { 30, { 0xF0, 0x01, 0x02, 0xF7 } } }));
}
