// QNL_Driver_EmulationResponder: the connection handshake of the emulated
// control surface with a host application, one responder per keyset whose
// emulation mode is 1 (A, device byte 0x14) or 2 (B, device byte 0x10).
//
// The keyset makes and owns it; it is registered with the keyset's
// unmapper under the system-exclusive status byte for its whole life and
// answers, for its own device byte (F0 00 00 66 d c ...):
//   c = 00 device query       -> the device reply, then the connection query
//   c = 02 connection reply   -> the connection confirmation
//   c = 13 version request    -> the version reply
// and nothing for going offline (0F), other commands, other devices or
// messages shorter than 7 bytes. When its keyset becomes the active one it
// introduces the device with the connection query (FirstMessageToHost).
//
// Replies are host records queued on the driver's deferred-reply queue
// (QNLMIDIDriverBase::DeferResponse) and leave from its timer; the device
// reply waits there for the connection query, so the host gets both in one
// delivery. The stored replies are gap-free records (a system-exclusive
// message in records of three bytes, its last record holding only what is
// left), so that one reply may follow another in the same delivery. Nothing
// ever goes to the surface: UnmapMessage answers 0.
//
// The serial number, the challenge, the device reply's data byte and the
// version text are this emulation's own values; the serial is the same in
// the query and the confirmation of one mode.
//
// Driver run-loop thread only.
#pragma once

#include "driver/actions/QNL_Driver_MIDIResponder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QNL_Driver_EmulationResponder : public QNL_Driver_MIDIResponder {
public:
    // The stored replies of one mode, as host records.
    struct Replies {
        std::span<const std::uint8_t> deviceQuery;
        std::span<const std::uint8_t> hostConnectionQuery;
        std::span<const std::uint8_t> hostConnectionConfirmation;
        std::span<const std::uint8_t> versionReply;
    };

    // Registers with the keyset's unmapper. The replies' bytes must
    // outlive it.
    QNL_Driver_EmulationResponder(QNL_DriverKeyset* keyset, std::uint8_t deviceByte, const Replies& replies);

    // The responder of the keyset's emulation mode, or null for mode 0 and
    // unknown modes.
    static std::unique_ptr<QNL_Driver_EmulationResponder> ForMode(QNL_DriverKeyset* keyset, std::uint32_t mode);

    // The connection query, queued and sent now.
    virtual void FirstMessageToHost();

    std::vector<std::uint8_t> StatusBytes() const override;
    std::uint32_t UnmappedMessageLength() const override { return 0; }
    std::uint32_t UnmappedMessage(std::uint8_t, std::span<std::uint8_t>) override { return 0; }
    std::uint32_t MappedMessage(std::span<std::uint8_t>) override { return 0; }
    // Answers the host's handshake message; always 0.
    std::uint32_t UnmapMessage(std::span<const std::uint8_t> message, std::span<std::uint8_t> out) override;

    std::uint8_t DeviceByte() const { return deviceByte_; }
    const Replies& StoredReplies() const { return replies_; }

    // The host's commands (byte 5).
    static constexpr std::uint8_t kDeviceQuery = 0x00, kHostConnectionReply = 0x02, kGoOffline = 0x0F,
                                  kVersionRequest = 0x13;

protected:
    // Queues records for the hosts; with sendNow everything queued leaves.
    virtual void QueueReply(std::span<const std::uint8_t> records, bool sendNow);

    void RespondToDeviceQuery(std::span<const std::uint8_t> message);
    void RespondToConnectionReply(std::span<const std::uint8_t> message);
    void RespondToOfflineMessage(std::span<const std::uint8_t> message);
    void RespondToVersionRequest(std::span<const std::uint8_t> message);

private:
    std::uint8_t deviceByte_;
    Replies replies_;
};

// The stored replies of each mode as records; the MIDI bytes (lengths 8,
// 18, 14 and 12) are F0 00 00 66 d followed by
//   device reply             00, one data byte, F7
//   connection query         01, serial (7 bytes), challenge (4 bytes), F7
//   connection confirmation  03, serial (7 bytes), F7
//   version reply            14, version text (5 characters), F7
class QNL_Driver_EmulationModeAResponder : public QNL_Driver_EmulationResponder {
public:
    explicit QNL_Driver_EmulationModeAResponder(QNL_DriverKeyset* keyset);

    static const std::array<std::uint8_t, 11> kModeADeviceQuery;
    static const std::array<std::uint8_t, 24> kModeAHostConnectionQuery;
    static const std::array<std::uint8_t, 19> kModeAHostConnectionConfirmation;
    static const std::array<std::uint8_t, 16> kModeAVersionReply;
};

class QNL_Driver_EmulationModeBResponder : public QNL_Driver_EmulationResponder {
public:
    explicit QNL_Driver_EmulationModeBResponder(QNL_DriverKeyset* keyset);

    static const std::array<std::uint8_t, 11> kModeBDeviceQuery;
    static const std::array<std::uint8_t, 24> kModeBHostConnectionQuery;
    static const std::array<std::uint8_t, 19> kModeBHostConnectionConfirmation;
    static const std::array<std::uint8_t, 16> kModeBVersionReply;
};
