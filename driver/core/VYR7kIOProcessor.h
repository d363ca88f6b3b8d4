// VYR7kIOProcessor: the I/O processor of this console.
//
// It builds the driver's keyset model from the editor's preferences domain
// ("QNLModelData", else one default keyset), keeps the peripheral statuses
// and decides with them which units' messages are decoded and how the
// surface is identified, and keeps the link alive: an identity request every
// 2 s once the surface is identified, and a socket reset when one goes
// unanswered for 2 s. It handles the LCD-button panel's bank messages and
// the editor's peripheral-status message, and filters the display messages
// that local TCP clients send to the surface.
//
// The Ethernet driver makes exactly one in MakeIOProcessor. Driver run loop
// only.
#pragma once

#include "driver/core/QNL_IOProcessor.h"
#include "driver/model/VYR7kPeripheralStatus.h"
#include "ipc/MessagePortProtocol.h"

class VYR7k_DriverKeyset;

class VYR7kIOProcessor final : public QNL_IOProcessor {
public:
    // A keep-alive request goes out this long after the previous request;
    // one that is not answered within it resets the socket.
    static constexpr double kKeepAliveInterval = 2.0;
    // After a keep-alive reset, identity requests go out this long while the
    // new connection is made.
    static constexpr double kResetGrace = 1.0;
    static constexpr std::uint32_t kEditorSignature = 0x56376B45; // 'V7kE'

    // Posts events through the desktop's backend.
    VYR7kIOProcessor();
    explicit VYR7kIOProcessor(std::unique_ptr<QNL_EventPoster> poster);
    ~VYR7kIOProcessor() override;

    // Keep-alive, then the shared 25 ms task.
    void TimerWorkTask(void* info) override;
    void HandleExternalMessage(std::uint32_t id, std::span<const std::uint8_t> data) override;
    void SendHostModeCommand() override;
    void SendIDRequest() override;
    void UpdateControlColor(std::uint32_t color, std::uint32_t keyset, std::uint32_t layer, std::uint32_t group,
                            std::uint32_t control) override;
    void UpdateControlOffColor(std::uint32_t color, std::uint32_t keyset, std::uint32_t layer, std::uint32_t group,
                               std::uint32_t control) override;

    VYR7kPeripheralStatus& PeripheralStatus() { return peripheralStatus_; }

    // The panel working alone, or through the main unit, stops answering
    // its own switches' lamps.
    void SendFramoraLocalOff();
    // Logs, forgets the identification and connects the link to the address
    // and port at once.
    void HandleResetSocketMessage(const char* address, std::uint32_t port);
    void HandleReverseRBButtons(std::uint32_t keyset, bool reversed);
    // Stores the keyset's port and tells the assistant (QStP).
    void HandleChangeAppEthernetPort(std::uint32_t keyset, int port);
    // Empties the text of display `display` of group 0 in every layer where
    // it has no action.
    void BlankLCDDisplay(std::uint32_t display);

protected:
    bool ParseMessage(std::span<const std::uint8_t> message, SurfaceEvent& event) override;
    void HandleSpecialButtonFunction(std::uint32_t group, std::uint32_t control, int value) override;
    std::uint32_t FilterDisplayMessages(std::span<const std::uint8_t> message, std::uint8_t* out) override;
    std::uint32_t EditorSignature() const override { return kEditorSignature; }
    void CheckForExternalSwitchStateUpdates(std::span<const std::uint8_t> message) override;
    void CheckForExternalIDRequest(std::span<const std::uint8_t> message) override;
    bool MessageIsIDReply(std::span<const std::uint8_t> message) override;
    void MakeControlCreator() override;
    void MakeActionCreator() override;

private:
    void ReadModelAndStatuses();
    // The selected keyset as this console's, or null.
    VYR7k_DriverKeyset* SelectedKeyset() const;
    bool AnyUnitAlone() const;
    // Decodes with the first unit decoder that takes the message.
    std::optional<SurfaceEvent> Decode(std::span<const std::uint8_t> message) const;
    void IdentityReplyArrived();
    // Offers a client's LCD text to the displays of group 0 that have no
    // action; true when the selected layer's display took a new text.
    bool TakeClientText(std::uint32_t display, std::span<const std::uint8_t> message);
    // The editor's panel button-group messages (CrCG, UpCG, RfCG, DlCG), for
    // the selected keyset.
    void HandleFramoraGroupMessage(MessageID id, std::span<const std::uint8_t> data);

    double lastRequestTime_ = 0;
    double lastReplyTime_ = 0;
    double resetTime_ = 0;
    bool awaitingReplyAfterReset_ = true;
    VYR7kPeripheralStatus peripheralStatus_;
};
