// SysexJoiner: whole MIDI messages from the packets a host receives, where
// a system-exclusive message may come in pieces over several packets.
//
//   SysexJoiner joiner;
//   for (const MidiPacket& p : list)
//       for (auto& message : joiner.add(p.data))
//           handle(message);
//
// A system-exclusive message is emitted once its F7 arrives; a status byte
// other than a real-time one (F8 and above, which are dropped wherever they
// come) cuts an unfinished one short, and the piece is emitted as it is.
// Outside a system-exclusive message, the rest of a packet is one message.
// The bytes may be anything; an unfinished message is kept up to kMaxBytes
// and cut short there.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tools {

class SysexJoiner {
public:
    static constexpr std::size_t kMaxBytes = 65536;
    using Message = std::vector<std::uint8_t>;

    // The messages the packet completes, in order.
    std::vector<Message> add(std::span<const std::uint8_t> packet);
    // True while a system-exclusive message waits for its end.
    bool pending() const { return !sysex_.empty(); }

private:
    Message sysex_;
};

} // namespace tools
