/*
 * Gives the generic Ethernet MIDI layers what is particular to this console: which I/O processor
 * to build, which bytes ask for identity and host mode, and which surface bytes to drop. An
 * identity request goes through the I/O processor when there is one, while the host-mode command
 * is written straight to the socket. Both do nothing when there is no socket to write to and no
 * processor to ask.
 */
#include "driver/core/VYR7kEtherMIDIDriver.h"

#include "driver/core/VYR7100Protocol.h"
#include "driver/model/VYR7100Codec.h"
#include "driver/core/VYR7kIOProcessor.h"

#include <algorithm>

namespace {

// BF 12 d lights the lamp of the console's other switch d, BF 13 d puts
// it out.
constexpr std::uint8_t kMiscSwitchStatus = 0xBF;
constexpr std::uint8_t kMiscSwitchLampOn = 0x12;
constexpr std::uint8_t kMiscSwitchLampOff = 0x13;

bool isMiscSwitchLampMessage(const std::uint8_t* at, std::uint32_t left)
{
    return left >= 3 && at[0] == kMiscSwitchStatus && (at[1] == kMiscSwitchLampOn || at[1] == kMiscSwitchLampOff);
}

} // namespace

VYR7kEtherMIDIDriver::VYR7kEtherMIDIDriver() : QNL_EtherMidiDriverBase(kFactoryID, kPreferencesDomain)
{
    SetDriver(this);
}

QNL_IOProcessor* VYR7kEtherMIDIDriver::MakeIOProcessor()
{
    return new VYR7kIOProcessor;
}

// The I/O processor asks in the form the peripheral statuses call for.
void VYR7kEtherMIDIDriver::RequestQNLDeviceID()
{
    // The processor comes first because its SendIDRequest also stamps the request time that the
    // keep-alive measures from; the direct write leaves that time alone.
    if (QNL_IOProcessor* processor = IOProcessor())
        processor->SendIDRequest();
    else if (CSocketDevice* link = SocketDevice())
        (void)link->Write(VYR_7100_IDReq_Command.data(), long(VYR_7100_IDReq_Command.size()));
}

void VYR7kEtherMIDIDriver::SetupQNLDevice()
{
    if (CSocketDevice* link = SocketDevice())
        (void)link->Write(VYR_7100_SpecialMode1_Command.data(), long(VYR_7100_SpecialMode1_Command.size()));
}

std::uint32_t VYR7kEtherMIDIDriver::FilterSwitchMessages(const std::uint8_t* in, std::uint32_t count, std::uint8_t* out)
{
    std::uint32_t written = 0;
    std::uint32_t at = 0;
    while (at < count) {
        // For BF 12 d or BF 13 d the three bytes are kept or dropped as a whole, by switch d.
        // Anything else, including a lamp message cut short at the end of the buffer, is copied
        // byte by byte, so `out` never needs more than `count` bytes.
        if (isMiscSwitchLampMessage(in + at, count - at)) {
            if (VYR7kSwitchRespondsToMIDI(in[at + 2])) {
                std::copy_n(in + at, 3, out + written);
                written += 3;
            }
            at += 3;
        } else {
            out[written++] = in[at++];
        }
    }
    return written;
}

unsigned long VYR7kEtherMIDIDriver::ExtractPageButtonMessage(const std::uint8_t*, unsigned long)
{
    return 0;
}
