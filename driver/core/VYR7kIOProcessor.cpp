#include "driver/core/VYR7kIOProcessor.h"

#include "platform/log/Log.h"
#include "platform/midi/MidiPacketList.h"

#include <cstring>
#include <string>

void VYR7kIOProcessor::ProcessInput(std::uint8_t* bytes, std::uint32_t length)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(length * 3);
    for (std::uint32_t i = 0; i < length; ++i) {
        if (i > 0)
            text += ' ';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    platform::log::error("VYR7kIOProcessor::ProcessInput %u bytes: %s", length, text.c_str());
}

// Whole packets only: a packet that does not fit what is left of `out` ends
// the copy, so the surface never sees a message cut short.
std::uint32_t VYR7kIOProcessor::PreprocessOutput(const platform::midi::MidiPacketList& list, std::uint8_t* out,
                                                 std::uint32_t capacity)
{
    std::uint32_t count = 0;
    for (const platform::midi::MidiPacket& packet : list) {
        if (packet.data.size() > capacity - count)
            break;
        std::memcpy(out + count, packet.data.data(), packet.data.size());
        count += std::uint32_t(packet.data.size());
    }
    return count;
}
