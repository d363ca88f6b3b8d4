// VYR7k_Messenger: the console's messenger, local id V7kE towards the
// driver's port "QNL_VYR7k", with the panel's button-group messages and the
// expander units' statuses. The controller makes one at start-up and keeps
// it for the life of the process.
#pragma once

#include "editor/app/QNL_PrivateMessenger.h"

namespace editor {

class VYR7k_Messenger final : public QNL_PrivateMessenger {
public:
    explicit VYR7k_Messenger(QNL_MessengerDelegate* controller);

    // CrCG: a new group of these buttons.
    bool sendCreateFramoraGroupMessageLength(std::span<const std::uint32_t> buttons);
    // UpCG: every member of group `groupIndex`.
    bool sendUpdateFramoraGroupMessageLengthAt(std::span<const std::uint32_t> buttons, std::uint32_t groupIndex);
    // RfCG: these buttons leave their groups.
    bool sendRemoveFromFramoraGroupsMessageLength(std::span<const std::uint32_t> buttons);
    bool sendDeleteFramoraGroupMessage(std::uint32_t groupIndex);
    // QPSC, in this order.
    bool sendPeripheralStatusForIrisyneFramoraAndWayvern(std::uint32_t irisyne, std::uint32_t framora,
                                                         std::uint32_t wayvern);
};

} // namespace editor
