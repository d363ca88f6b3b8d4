/*
 * Sorts incoming editor messages by id. Keyset properties and socket resets are unpacked here and
 * handed to the console's I/O processor as plain values, panel and status messages go to it as raw
 * bytes, and unknown ids fall through to the shared messenger. The ids handled here return no
 * reply data.
 */
#include "driver/core/VYR7kMessenger.h"

#include "driver/core/VYR7kIOProcessor.h"
#include "ipc/ArchiveKeys.h"
#include "ipc/SResetSocketSpec.h"
#include "platform/log/Log.h"
#include "platform/plist/PlistIO.h"

#include <string>

VYR7kMessenger::VYR7kMessenger(QNL_IOProcessor* processor, std::string_view localName, std::string_view assistantName)
    : QNL_Messenger(processor, localName, assistantName), modelProcessor_(dynamic_cast<VYR7kIOProcessor*>(processor))
{
}

std::optional<platform::MessageBytes> VYR7kMessenger::MessageCallback(std::uint32_t id,
                                                                       std::span<const std::uint8_t> data)
{
    switch (MessageID(id)) {
    case MessageID::RvRB:
    case MessageID::ApEP:
        HandleKeysetPropertyMessage(MessageID(id), data);
        return std::nullopt;
    case MessageID::RSoc:
        HandleResetSocketMessage(data);
        return std::nullopt;
    case MessageID::CrCG:
    case MessageID::UpCG:
    case MessageID::RfCG:
    case MessageID::DlCG:
    case MessageID::QCBk:
    case MessageID::QCPB:
    case MessageID::QCAB:
    case MessageID::QPSC:
        // This goes through the general processor interface, so it does not depend on the cast
        // made in the constructor.
        Processor()->HandleExternalMessage(id, data);
        return std::nullopt;
    default:
        return QNL_Messenger::MessageCallback(id, data);
    }
}

void VYR7kMessenger::HandleResetSocketMessage(std::span<const std::uint8_t> data)
{
    platform::log::error("VYR7kMessenger::HandleResetSocketMessage()");
    SResetSocketSpec record;
    // The string copy gives a null-terminated address and lives until the call returns, so the
    // callee must not keep the pointer.
    if (modelProcessor_ && record.Deserialize(data))
        modelProcessor_->HandleResetSocketMessage(std::string(record.address()).c_str(), record.port());
}

void VYR7kMessenger::HandleKeysetPropertyMessage(MessageID id, std::span<const std::uint8_t> data)
{
    namespace keys = archive_keys::message;
    if (!modelProcessor_)
        return;
    auto parsed = platform::plist::parse(data);
    const platform::PlistDictionary* message = parsed ? parsed->asDictionary() : nullptr;
    const auto index = message ? message->number<std::int32_t>(keys::kKeysetIndex) : std::nullopt;
    const auto value = message ? message->number<std::int32_t>(keys::kPropertyValue) : std::nullopt;
    // Both numbers must be present; a message that cannot be parsed or lacks one is dropped before
    // anything changes.
    if (!index || !value)
        return;
    // The same value is read as a flag for RvRB, where any nonzero number means reversed, and as
    // the port number for ApEP.
    if (id == MessageID::RvRB)
        modelProcessor_->HandleReverseRBButtons(std::uint32_t(*index), *value != 0);
    else
        modelProcessor_->HandleChangeAppEthernetPort(std::uint32_t(*index), *value);
}
