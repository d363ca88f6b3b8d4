/*
 * Packs each call's arguments into a record and hands its bytes to the base messenger under the
 * message's wire id. The base's bool goes straight back to the caller, and nothing is kept here
 * between calls, so the methods have no order among themselves.
 */
#include "editor/app/VYR7k_Messenger.h"

#include "editor/app/QNL_OutgoingMessageSpec.h"

#include "ipc/MessagePortProtocol.h"

namespace editor {

VYR7k_Messenger::VYR7k_Messenger(QNL_MessengerDelegate* controller)
    : QNL_PrivateMessenger(QNL_EditorSignature, std::string(QNL_VYR7kCFMessagePortName), controller)
{
}

bool VYR7k_Messenger::sendCreateFramoraGroupMessageLength(std::span<const std::uint32_t> buttons)
{
    // The array record has a slot for a group index; this message names no existing group, so it
    // passes 0.
    QNL_OutgoingLongArraySpec record(buttons, 0);
    return sendMessageWithIdAndData(wireID(MessageID::CrCG), record.data());
}

bool VYR7k_Messenger::sendUpdateFramoraGroupMessageLengthAt(std::span<const std::uint32_t> buttons,
                                                            std::uint32_t groupIndex)
{
    QNL_OutgoingLongArraySpec record(buttons, groupIndex);
    return sendMessageWithIdAndData(wireID(MessageID::UpCG), record.data());
}

bool VYR7k_Messenger::sendRemoveFromFramoraGroupsMessageLength(std::span<const std::uint32_t> buttons)
{
    QNL_OutgoingLongArraySpec record(buttons, 0);
    return sendMessageWithIdAndData(wireID(MessageID::RfCG), record.data());
}

bool VYR7k_Messenger::sendDeleteFramoraGroupMessage(std::uint32_t groupIndex)
{
    QNL_OneIntSpec record(groupIndex);
    return sendMessageWithIdAndData(wireID(MessageID::DlCG), record.data());
}

bool VYR7k_Messenger::sendPeripheralStatusForIrisyneFramoraAndWayvern(std::uint32_t irisyne, std::uint32_t framora,
                                                                       std::uint32_t wayvern)
{
    // All three are plain integers, so a swapped pair still compiles: Framora comes before Wayvern
    // here, unlike in the setup page's statuses.
    QNL_ThreeIntSpec record(irisyne, framora, wayvern);
    return sendMessageWithIdAndData(wireID(MessageID::QPSC), record.data());
}

} // namespace editor
