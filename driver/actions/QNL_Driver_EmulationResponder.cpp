/*
 * Builds the handshake replies of the two emulated device modes as ready-made host records and
 * queues them when a host asks. The helpers work in layers: message() puts header, device, command
 * and end byte around a body, records() cuts the result into flagged groups, and the static arrays
 * keep the outcome. A mode's constructor passes views of those arrays to the base class, which
 * registers for system-exclusive messages; UnmapMessage then picks the reply by command byte and
 * QueueReply passes it to the driver's deferred queue. No handshake progress is stored, so a
 * request is answered whatever came before it.
 */
#include "driver/actions/QNL_Driver_EmulationResponder.h"

#include "driver/actions/QNL_DriverEmulationConstants.h"
#include "driver/core/QNLMIDIDriverBase.h"

#include <algorithm>

namespace {

using Constants = QNL_DriverEmulationConstants;
constexpr std::uint8_t kSysexStart = 0xF0, kSysexEnd = 0xF7;
// The flags of the records of a system-exclusive message: three bytes that
// continue it, and the last one, two or three bytes that end it.
constexpr std::uint8_t kSysexContinues = 0x04, kSysexEndsWith1 = 0x05;

// The emulation's own values, every byte below 0x80.
using Serial = std::array<std::uint8_t, 7>;
using Challenge = std::array<std::uint8_t, 4>;
using VersionText = std::array<std::uint8_t, 5>;
// A byte of 0x80 or above inside a system-exclusive message would read as a status byte, not as
// data. The array lengths also decide the sizes of the stored replies, so a serial of another
// length needs new sizes in the class declarations.
constexpr Serial kModeASerial = {'V', 'Y', 'R', '7', 'k', 'A', '1'};
constexpr Serial kModeBSerial = {'V', 'Y', 'R', '7', 'k', 'B', '1'};
constexpr Challenge kModeAChallenge = {0x11, 0x22, 0x33, 0x44};
constexpr Challenge kModeBChallenge = {0x55, 0x66, 0x77, 0x08};
constexpr std::uint8_t kDeviceReplyData = 0x01;
constexpr VersionText kVersionText = {'V', '1', '.', '0', '0'};

// Replies to the hosts (byte 5).
constexpr std::uint8_t kDeviceReply = 0x00, kHostConnectionQuery = 0x01, kHostConnectionConfirmation = 0x03,
                       kVersionReply = 0x14;
// The header takes bytes 0 to 3 and the device byte is at 4, so the command is at 5; with F7 the
// shortest message, one without a body, has seven bytes.
constexpr std::size_t kCommandAt = 5;
constexpr std::size_t kShortestMessage = 7;

// The result's size is the sum of the parts' sizes, and the comma fold runs left to right, so the
// parts land in argument order: 6 + 7 + 4 + 1 = 18 bytes for a connection query.
template <std::size_t N, std::size_t... M>
constexpr std::array<std::uint8_t, (N + ... + M)> joined(const std::array<std::uint8_t, N>& first,
                                                         const std::array<std::uint8_t, M>&... rest)
{
    std::array<std::uint8_t, (N + ... + M)> out {};
    std::size_t at = 0;
    for (std::uint8_t b : first)
        out[at++] = b;
    ((std::ranges::for_each(rest, [&](std::uint8_t b) { out[at++] = b; })), ...);
    return out;
}

// F0 00 00 66 d c, then the body, then F7.
template <std::size_t... M>
constexpr auto message(std::uint8_t device, std::uint8_t command, const std::array<std::uint8_t, M>&... body)
{
    const auto& h = Constants::kEmulationModeABSysexHeader;
    return joined(std::array<std::uint8_t, 6> {h[0], h[1], h[2], h[3], device, command}, body...,
                  std::array<std::uint8_t, 1> {kSysexEnd});
}

// Each full group of three takes four bytes, and a rest takes one flag byte more than its length:
// 8 bytes give 2 * 4 + (2 + 1) = 11, 18 bytes give 24.
constexpr std::size_t recordBytes(std::size_t n)
{
    return n / 3 * 4 + (n % 3 != 0 ? n % 3 + 1 : 0);
}

// A system-exclusive message as gap-free host records.
template <std::size_t N>
constexpr std::array<std::uint8_t, recordBytes(N)> records(const std::array<std::uint8_t, N>& midi)
{
    std::array<std::uint8_t, recordBytes(N)> out {};
    std::size_t at = 0;
    for (std::size_t i = 0; i < N; i += 3) {
        const std::size_t n = std::min<std::size_t>(3, N - i);
        // The group that reaches N ends the message even when it is full: with one, two or three
        // bytes it gets 0x05, 0x06 or 0x07. For 8 bytes the flags are 0x04, 0x04, 0x06, and no
        // padding follows.
        out[at++] = i + n < N ? kSysexContinues : std::uint8_t(kSysexEndsWith1 + n - 1);
        for (std::size_t k = 0; k < n; ++k)
            out[at++] = midi[i + k];
    }
    return out;
}

constexpr auto deviceQuery(std::uint8_t d)
{
    return records(message(d, kDeviceReply, std::array<std::uint8_t, 1> {kDeviceReplyData}));
}
constexpr auto connectionQuery(std::uint8_t d, const Serial& serial, const Challenge& challenge)
{
    return records(message(d, kHostConnectionQuery, serial, challenge));
}
constexpr auto connectionConfirmation(std::uint8_t d, const Serial& serial)
{
    return records(message(d, kHostConnectionConfirmation, serial));
}
constexpr auto versionReply(std::uint8_t d)
{
    return records(message(d, kVersionReply, kVersionText));
}

} // namespace

const std::array<std::uint8_t, 11> QNL_Driver_EmulationModeAResponder::kModeADeviceQuery =
    deviceQuery(Constants::kModeADeviceByte);
const std::array<std::uint8_t, 24> QNL_Driver_EmulationModeAResponder::kModeAHostConnectionQuery =
    connectionQuery(Constants::kModeADeviceByte, kModeASerial, kModeAChallenge);
const std::array<std::uint8_t, 19> QNL_Driver_EmulationModeAResponder::kModeAHostConnectionConfirmation =
    connectionConfirmation(Constants::kModeADeviceByte, kModeASerial);
const std::array<std::uint8_t, 16> QNL_Driver_EmulationModeAResponder::kModeAVersionReply =
    versionReply(Constants::kModeADeviceByte);

const std::array<std::uint8_t, 11> QNL_Driver_EmulationModeBResponder::kModeBDeviceQuery =
    deviceQuery(Constants::kModeBDeviceByte);
const std::array<std::uint8_t, 24> QNL_Driver_EmulationModeBResponder::kModeBHostConnectionQuery =
    connectionQuery(Constants::kModeBDeviceByte, kModeBSerial, kModeBChallenge);
const std::array<std::uint8_t, 19> QNL_Driver_EmulationModeBResponder::kModeBHostConnectionConfirmation =
    connectionConfirmation(Constants::kModeBDeviceByte, kModeBSerial);
const std::array<std::uint8_t, 16> QNL_Driver_EmulationModeBResponder::kModeBVersionReply =
    versionReply(Constants::kModeBDeviceByte);

QNL_Driver_EmulationResponder::QNL_Driver_EmulationResponder(QNL_DriverKeyset* keyset, std::uint8_t deviceByte,
                                                             const Replies& replies)
    : QNL_Driver_MIDIResponder(keyset), deviceByte_(deviceByte), replies_(replies)
{
    // Registration calls StatusBytes back while this constructor still runs, so the version
    // defined in this class is used; an override in a derived class would not be reached from
    // here.
    SetRespondsToMIDI(true);
}

std::unique_ptr<QNL_Driver_EmulationResponder> QNL_Driver_EmulationResponder::ForMode(QNL_DriverKeyset* keyset,
                                                                                     std::uint32_t mode)
{
    switch (Constants::DeviceByteForMode(mode)) {
    case Constants::kModeADeviceByte:
        return std::make_unique<QNL_Driver_EmulationModeAResponder>(keyset);
    case Constants::kModeBDeviceByte:
        return std::make_unique<QNL_Driver_EmulationModeBResponder>(keyset);
    default:
        return nullptr;
    }
}

std::vector<std::uint8_t> QNL_Driver_EmulationResponder::StatusBytes() const
{
    return {kSysexStart};
}

void QNL_Driver_EmulationResponder::QueueReply(std::span<const std::uint8_t> records, bool sendNow)
{
    QNLMIDIDriverBase::DeferResponse(records.data(), records.size(), sendNow);
}

void QNL_Driver_EmulationResponder::FirstMessageToHost()
{
    QueueReply(StoredReplies().hostConnectionQuery, true);
}

std::uint32_t QNL_Driver_EmulationResponder::UnmapMessage(std::span<const std::uint8_t> message,
                                                          std::span<std::uint8_t>)
{
    const auto& header = Constants::kEmulationModeABSysexHeader;
    // The length test must come first, because the header, device and command reads rely on it. A
    // message for another device byte is left unanswered here, so the responders of both modes can
    // listen to the same status byte.
    if (message.size() < kShortestMessage
        || !Constants::ByteStreamsMatch(message.data(), header.data(), std::uint32_t(header.size()))
        || message[header.size()] != deviceByte_)
        return 0;
    switch (message[kCommandAt]) {
    case kDeviceQuery:
        RespondToDeviceQuery(message);
        break;
    case kHostConnectionReply:
        RespondToConnectionReply(message);
        break;
    case kGoOffline:
        RespondToOfflineMessage(message);
        break;
    case kVersionRequest:
        RespondToVersionRequest(message);
        break;
    default:
        break;
    }
    // Zero tells the unmapper to append nothing for the surface and go on to the next responder;
    // the reply travels through the queue instead.
    return 0;
}

void QNL_Driver_EmulationResponder::RespondToDeviceQuery(std::span<const std::uint8_t>)
{
    // Held back until the connection query joins it: one delivery.
    QueueReply(StoredReplies().deviceQuery, false);
    QueueReply(StoredReplies().hostConnectionQuery, true);
}

void QNL_Driver_EmulationResponder::RespondToConnectionReply(std::span<const std::uint8_t>)
{
    // The host's answer to the challenge is not examined.
    QueueReply(StoredReplies().hostConnectionConfirmation, true);
}

void QNL_Driver_EmulationResponder::RespondToOfflineMessage(std::span<const std::uint8_t>) {}

void QNL_Driver_EmulationResponder::RespondToVersionRequest(std::span<const std::uint8_t>)
{
    QueueReply(StoredReplies().versionReply, true);
}

// The spans refer to static arrays, which keeps their bytes valid for as long as the responder
// holds them.
QNL_Driver_EmulationModeAResponder::QNL_Driver_EmulationModeAResponder(QNL_DriverKeyset* keyset)
    : QNL_Driver_EmulationResponder(keyset, Constants::kModeADeviceByte,
                                    {kModeADeviceQuery, kModeAHostConnectionQuery, kModeAHostConnectionConfirmation,
                                     kModeAVersionReply})
{
}

QNL_Driver_EmulationModeBResponder::QNL_Driver_EmulationModeBResponder(QNL_DriverKeyset* keyset)
    : QNL_Driver_EmulationResponder(keyset, Constants::kModeBDeviceByte,
                                    {kModeBDeviceQuery, kModeBHostConnectionQuery, kModeBHostConnectionConfirmation,
                                     kModeBVersionReply})
{
}
