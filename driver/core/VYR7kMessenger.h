// VYR7kMessenger: the messenger of this console. Before the shared ids it
// handles the ones only this console knows: the reversed R and B buttons
// and the application port of a keyset (RvRB, ApEP, property lists), the
// socket reset (RSoc), and the LCD-button panel's banks and the peripheral
// statuses, which go to the I/O processor.
//
// Driver run loop only.
#pragma once

#include "driver/core/QNL_Messenger.h"

class VYR7kIOProcessor;

class VYR7kMessenger final : public QNL_Messenger {
public:
    VYR7kMessenger(QNL_IOProcessor* processor, std::string_view localName, std::string_view assistantName);

    std::optional<platform::MessageBytes> MessageCallback(std::uint32_t id, std::span<const std::uint8_t> data) override;

private:
    void HandleResetSocketMessage(std::span<const std::uint8_t> data);
    void HandleKeysetPropertyMessage(MessageID id, std::span<const std::uint8_t> data);

    // The I/O processor as the console's; null when it is another kind.
    VYR7kIOProcessor* modelProcessor_;
};
