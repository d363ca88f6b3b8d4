/*
 * Feeds bytes through one splitter whose callback gathers finished messages in completed_, then
 * repacks them as packets or hands them to a callback. Both directions share that splitter and its
 * carried-over state, so each port needs its own stream.
 */
#include "platform/midi/JackMidiStream.h"

namespace platform::midi {

JackMidiStream::JackMidiStream()
    : splitter_([this](const MidiMessageSplitter::Message& m) { completed_.push_back(m); },
                MidiMessageSplitter::Keep::WholeMessages)
{
}

// The result refers to completed_, which the next call overwrites, so an emit callback must not
// feed the same stream.
const std::vector<MidiMessageSplitter::Message>& JackMidiStream::complete(std::span<const std::uint8_t> bytes)
{
    completed_.clear();
    splitter_.feed(bytes);
    return completed_;
}

MidiPacketList JackMidiStream::packetListFromEvent(std::span<const std::uint8_t> event, std::uint64_t timeStamp)
{
    const auto& messages = complete(event);
    std::size_t bytes = MidiPacketList::kHeaderBytes;
    for (const auto& m : messages)
        bytes += MidiPacketList::kPacketHeaderBytes + m.size();
    MidiPacketListBuilder builder(bytes);
    for (const auto& m : messages)
        (void)builder.add(timeStamp, m); // sized to fit, and no message passes the splitter's cap
    return builder.take();
}

void JackMidiStream::eventsFromPacketList(const MidiPacketList& list, const EventCallback& emit)
{
    for (const MidiPacket& packet : list)
        for (const auto& m : complete(packet.data))
            emit(packet.timeStamp, m);
}

} // namespace platform::midi
