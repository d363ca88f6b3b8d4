// The events that host applications write to a JACK input port of the MIDI
// server, turned into packet lists for a driver (JackMidiStream). The input
// is a run of events, each a length byte and that many bytes.
//
// Rules: every packet holds one whole message (a status first; a
// system-exclusive message from F0 to F7 with only data bytes between;
// any other its full length with data bytes after the status), stamped
// with its event's time; and the same bytes sent the other way, from a
// driver's packet lists to JACK, give the same messages.
#include "fuzz/support/FuzzCheck.h"
#include "platform/midi/JackMidiStream.h"

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::size_t lengthOf(std::uint8_t status)
{
    if (status < 0xF0)
        return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
    if (status == 0xF1 || status == 0xF3)
        return 2;
    return status == 0xF2 ? 3 : 1;
}

void checkWhole(const Bytes& m)
{
    FUZZ_CHECK(!m.empty() && m.size() <= platform::midi::MidiPacketList::kMaxPacketBytes);
    FUZZ_CHECK(m[0] >= 0x80 && m[0] != 0xF7);
    if (m[0] == 0xF0) {
        FUZZ_CHECK(m.size() >= 2 && m.back() == 0xF7);
        for (std::size_t i = 1; i + 1 < m.size(); ++i)
            FUZZ_CHECK(m[i] < 0x80);
        return;
    }
    FUZZ_CHECK(m.size() == lengthOf(m[0]));
    for (std::size_t i = 1; i < m.size(); ++i)
        FUZZ_CHECK(m[i] < 0x80);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputCursor input(data, size);
    platform::midi::JackMidiStream fromHosts, toHosts;
    platform::midi::MidiPacketListBuilder events(size * 11 + 4);
    std::vector<Bytes> toDriver;
    for (std::uint64_t time = 1; !input.empty(); ++time) {
        const auto event = input.take(input.takeByte());
        FUZZ_CHECK(events.add(time, event));
        const platform::midi::MidiPacketList list = fromHosts.packetListFromEvent(event, time);
        for (const platform::midi::MidiPacket& packet : list) {
            Bytes m(packet.data.begin(), packet.data.end());
            checkWhole(m);
            FUZZ_CHECK(packet.timeStamp == time);
            toDriver.push_back(std::move(m));
        }
    }
    std::vector<Bytes> toJack;
    toHosts.eventsFromPacketList(events.list(), [&](std::uint64_t, std::span<const std::uint8_t> message) {
        toJack.emplace_back(message.begin(), message.end());
    });
    FUZZ_CHECK(toJack == toDriver);
    return 0;
}
