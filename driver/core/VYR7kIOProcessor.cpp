#include "driver/core/VYR7kIOProcessor.h"

#include "driver/core/QNL_Driver_FrontAppObserver.h"
#include "platform/log/Log.h"
#include "platform/midi/MidiPacketList.h"
#include "platform/plist/FourCharCode.h"

#include <cstring>
#include <string>

namespace {

// The observer's callback; the I/O processor polls instead.
void ignoreFrontApplication(std::uint32_t, const std::string*) {}

} // namespace

VYR7kIOProcessor::VYR7kIOProcessor() : QNLMasterTimerAutoClient(kWorkInterval)
{
    CFWorkspace_StartObservingFrontApplication(ignoreFrontApplication);
}

void VYR7kIOProcessor::TimerWorkTask(void*)
{
    if (--frontApplicationCountdown_ > 0)
        return;
    frontApplicationCountdown_ = kRunsPerFrontApplicationCheck;
    std::uint32_t signature = 0;
    std::optional<std::string> bundleID;
    if (CFWorkspace_FrontApplicationSignatureAndID(&signature, &bundleID))
        platform::log::error("VYR7kIOProcessor front application %s %s", platform::fourCharCodeToString(signature).c_str(),
                             bundleID ? bundleID->c_str() : "(none)");
}

// Logs the chunk's length and its first bytes in hex; a long chunk is cut
// so that one line stays readable.
void VYR7kIOProcessor::ProcessInput(std::uint8_t* bytes, std::uint32_t length)
{
    static constexpr std::uint32_t kShownBytes = 32;
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint32_t i = 0; i < length && i < kShownBytes; ++i) {
        if (i > 0)
            text += ' ';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    if (length > kShownBytes)
        text += " ...";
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
