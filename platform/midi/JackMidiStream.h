// JackMidiStream: the MIDI messages that pass one JACK port of the bridge,
// in whole messages whichever way they go.
//
// JACK carries one message per event, but its peers are outside code: an
// event may use running status, hold several messages, carry a piece of a
// system-exclusive message too long for one buffer, or hold data bytes that
// belong to nothing. A stream keeps the state that spans events (running
// status, a message begun) and gives out only whole messages, running status
// expanded and stray bytes dropped. The same holds for packet lists that a
// driver hands to a source: each whole message becomes one JACK event.
//
//   JackMidiStream stream;                                     // one per port
//   MidiPacketList list = stream.packetListFromEvent(bytes, hostTime);
//   if (!list.empty()) server.sendToDestination(destination, list);
//
//   stream.eventsFromPacketList(list, [](std::uint64_t time, std::span<const std::uint8_t> message) { ... });
//
// Run-loop side only: a stream allocates.
#pragma once

#include "platform/midi/MidiMessageSplitter.h"
#include "platform/midi/MidiPacketList.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace platform::midi {

class JackMidiStream {
public:
    JackMidiStream();
    JackMidiStream(const JackMidiStream&) = delete;
    JackMidiStream& operator=(const JackMidiStream&) = delete;

    // Host to driver: the whole messages that one JACK event completes, one
    // packet each stamped `timeStamp`; an empty list when it completes none.
    MidiPacketList packetListFromEvent(std::span<const std::uint8_t> event, std::uint64_t timeStamp);

    // Driver to host: each whole message of `list`, in order, with the time
    // stamp of the packet that completed it.
    using EventCallback = std::function<void(std::uint64_t timeStamp, std::span<const std::uint8_t> message)>;
    void eventsFromPacketList(const MidiPacketList& list, const EventCallback& emit);

private:
    // Feeds `bytes` and returns the messages they complete.
    const std::vector<MidiMessageSplitter::Message>& complete(std::span<const std::uint8_t> bytes);

    std::vector<MidiMessageSplitter::Message> completed_;
    MidiMessageSplitter splitter_;
};

} // namespace platform::midi
