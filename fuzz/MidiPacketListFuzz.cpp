// MIDI packet lists from another process (a client's send, the server's
// delivery), checked by MidiPacketList::fromBytes before use.
//
// Rules: a list that is accepted walks its packets inside its own bytes,
// and building the same packets again gives the same bytes.
#include "fuzz/support/FuzzCheck.h"
#include "platform/midi/MidiPacketList.h"

using platform::midi::MidiPacket;
using platform::midi::MidiPacketList;
using platform::midi::MidiPacketListBuilder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto list = MidiPacketList::fromBytes(std::span(data, size));
    if (!list)
        return 0;
    const auto& bytes = list->bytes();
    MidiPacketListBuilder builder(size);
    std::uint32_t packets = 0;
    for (const MidiPacket& packet : *list) {
        FUZZ_CHECK(packet.data.data() >= bytes.data() && packet.data.data() + packet.data.size() <= bytes.data() + bytes.size());
        FUZZ_CHECK(builder.add(packet.timeStamp, packet.data));
        ++packets;
    }
    FUZZ_CHECK(packets == list->numPackets());
    FUZZ_CHECK(builder.list().bytes() == bytes);
    return 0;
}
