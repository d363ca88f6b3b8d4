/*
 * Sorts the bytes of each packet into system-exclusive and other messages. Only sysex_ lasts from
 * one call to the next, so packets must be added in the order they arrived.
 */
#include "tools/support/SysexJoiner.h"

#include <utility>

namespace tools {

namespace {

constexpr std::uint8_t kSysexStart = 0xF0, kSysexEnd = 0xF7, kFirstRealTime = 0xF8;

bool isStatus(std::uint8_t b) { return b >= 0x80; }

} // namespace

std::vector<SysexJoiner::Message> SysexJoiner::add(std::span<const std::uint8_t> packet)
{
    std::vector<Message> messages;
    // Local to the call, so bytes outside a system-exclusive message never join those of the next
    // packet.
    Message other;
    for (std::uint8_t b : packet) {
        if (b >= kFirstRealTime)
            continue;
        if (!sysex_.empty()) {
            if (isStatus(b) && b != kSysexEnd) {
                // Cut short by the next message.
                messages.push_back(std::exchange(sysex_, {}));
            } else {
                sysex_.push_back(b);
                // At the size limit the piece goes out without an F7; data bytes that still follow
                // are then collected in other.
                if (b == kSysexEnd || sysex_.size() >= kMaxBytes)
                    messages.push_back(std::exchange(sysex_, {}));
                continue;
            }
        }
        if (b == kSysexStart) {
            // Emits the bytes before the F0 first, which keeps the messages in order.
            if (!other.empty())
                messages.push_back(std::exchange(other, {}));
            sysex_.push_back(b);
        } else {
            other.push_back(b);
        }
    }
    if (!other.empty())
        messages.push_back(std::move(other));
    return messages;
}

} // namespace tools
