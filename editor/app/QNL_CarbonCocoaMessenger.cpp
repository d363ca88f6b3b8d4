/*
 * Links the editor to the driver through two named message ports, a local one for incoming control
 * changes and a remote one for the editor's own messages. The constructor registers the object as
 * the default messenger, creates the local port and tries to open the remote one. If that fails,
 * or the link is lost later, a run loop timer tries again, and each new link begins with a connect
 * message. Incoming data goes from the local port through the default messenger to the delegate.
 */
#include "editor/app/QNL_CarbonCocoaMessenger.h"

#include "editor/app/QNL_IncomingMessageSpec.h"
#include "editor/app/QNL_OutgoingMessageSpec.h"

#include "ipc/MessagePortProtocol.h"
#include "platform/base/CurrentInstance.h"
#include "platform/clock/Clock.h"
#include "platform/plist/FourCharCode.h"
#include "platform/runloop/RunLoop.h"

namespace editor {

namespace {

using DefaultMessenger = platform::CurrentInstance<QNL_CarbonCocoaMessenger>;

} // namespace

QNL_CarbonCocoaMessenger::QNL_CarbonCocoaMessenger(std::uint32_t localID, std::string remotePortName,
                                                   QNL_MessengerDelegate* owner)
    : localID_(localID)
    , remotePortName_(std::move(remotePortName))
    , delegate_(weakHandleTo(owner))
    , loop_(platform::RunLoop::current())
{
    // Registered before the local port exists, since that port's callback finds its messenger
    // through defaultQNLMessenger().
    DefaultMessenger::set(this);

    // A name already taken leaves the editor deaf to the driver, but its
    // own messages still go out.
    const std::string localName = std::string(QNL_ClientMessagePortPrefix) + platform::fourCharCodeToString(localID);
    // The callback captures nothing and looks the messenger up for each message, so a message that
    // finds none is dropped. It never hands back reply data.
    auto local = platform::LocalMessagePort::create(
        localName, loop_, platform::RunLoopMode::Default,
        [](std::int32_t messageId, std::span<const std::uint8_t> data) -> std::optional<platform::MessageBytes> {
            if (auto* messenger = defaultQNLMessenger())
                messenger->MessageCallbackForPortMessageDataInfo(static_cast<std::uint32_t>(messageId), data);
            return std::nullopt;
        });
    if (local)
        localPort_ = std::move(local.value());
    makeRemotePort();
}

QNL_CarbonCocoaMessenger::~QNL_CarbonCocoaMessenger()
{
    // Runs before the members are destroyed, so the default is given up while localPort_ still
    // exists.
    DefaultMessenger::release(this);
}

QNL_CarbonCocoaMessenger* QNL_CarbonCocoaMessenger::defaultQNLMessenger() { return DefaultMessenger::get(); }

void QNL_CarbonCocoaMessenger::makeRemotePort()
{
    auto remote = platform::RemoteMessagePort::open(remotePortName_, [this] {
        // The driver went away: link again once it is back. Deferred, since
        // the port that calls this must not be destroyed from its callback.
        retryTimer_ = loop_.addTimer(platform::absoluteTime(), 0, [this] { dropRemotePort(); });
    });
    // A driver that is not there yet is no error: the constructor completes, and sends return
    // false until a retry succeeds.
    if (!remote) {
        scheduleRetry();
        return;
    }
    // Stored before the connect message, which is sent through remotePort_. Its result can be
    // ignored, since a send that finds the port dead afterwards drops it and schedules a retry by
    // itself.
    remotePort_ = std::move(remote.value());
    (void)sendConnectMessage();
}

void QNL_CarbonCocoaMessenger::deferedMakeRemotePort()
{
    // Cleared before makeRemotePort(), which may put a new timer here; clearing afterwards would
    // discard that next attempt.
    retryTimer_.reset();
    makeRemotePort();
}

void QNL_CarbonCocoaMessenger::scheduleRetry()
{
    // retryTimer_ also holds the deferred drop set up in makeRemotePort(), so a new timer takes
    // the place of whichever was held.
    retryTimer_ = loop_.addTimer(platform::absoluteTime() + QNL_EditorPortRetryInterval, 0,
                                 [this] { deferedMakeRemotePort(); });
}

void QNL_CarbonCocoaMessenger::dropRemotePort()
{
    // This destroys the port, so callers must not be inside the port's own callback. The send
    // methods call it only after send() has returned.
    remotePort_.reset();
    scheduleRetry();
}

bool QNL_CarbonCocoaMessenger::isLocalPortValid() const { return localPort_ && localPort_->isValid(); }
bool QNL_CarbonCocoaMessenger::isRemotePortValid() const { return remotePort_ && remotePort_->isValid(); }

bool QNL_CarbonCocoaMessenger::sendMessageWithIdAndData(std::uint32_t messageId, std::span<const std::uint8_t> data)
{
    // Nothing is queued: a message without a link is lost, and the caller learns it from the false
    // result.
    if (!isRemotePortValid())
        return false;
    const auto timeouts = MessagePortTimeouts::kEditorSend;
    const std::int32_t status
        = remotePort_->send(static_cast<std::int32_t>(messageId), data, timeouts.send, timeouts.reply);
    // Tested again because the port can become invalid during the send. A send that fails on a
    // port still valid returns false but keeps the link.
    if (!isRemotePortValid())
        dropRemotePort();
    return status == platform::kMessagePortSuccess;
}

bool QNL_CarbonCocoaMessenger::sendRequestWithIdAndReturnData(std::uint32_t messageId, platform::MessageBytes& reply)
{
    if (!isRemotePortValid())
        return false;
    const auto timeouts = MessagePortTimeouts::kEditorRequest;
    // Collected in a local, so that `reply` keeps its old content when the request fails.
    platform::MessageBytes answer;
    const std::int32_t status
        = remotePort_->send(static_cast<std::int32_t>(messageId), {}, timeouts.send, timeouts.reply, &answer);
    if (!isRemotePortValid())
        dropRemotePort();
    if (status != platform::kMessagePortSuccess)
        return false;
    reply = std::move(answer);
    return true;
}

bool QNL_CarbonCocoaMessenger::sendConnectMessage()
{
    // The record carries the same ID from which the constructor forms the local port's name.
    QNL_PortConnectDisconnectSpec record(localID_);
    return sendMessageWithIdAndData(wireID(MessageID::MPCn), record.data());
}

bool QNL_CarbonCocoaMessenger::sendControlStateMessageForGroupControlAndAxis(std::int32_t value, std::uint32_t group,
                                                                            std::uint32_t control, std::uint32_t axis)
{
    // The record takes the value last, whereas this method takes it first; all four are integers,
    // so mind the order when editing.
    QNL_OutgoingControlStateSpec record(group, control, axis, value);
    return sendMessageWithIdAndData(wireID(MessageID::QCtl), record.data());
}

bool QNL_CarbonCocoaMessenger::sendChangeFramoraBankMessage(std::uint32_t bank)
{
    // The three bank messages carry the same one-integer record, so the message ID alone tells
    // them apart.
    QNL_OneIntSpec record(bank);
    return sendMessageWithIdAndData(wireID(MessageID::QCBk), record.data());
}

bool QNL_CarbonCocoaMessenger::sendChangeFramoraParamBankMessage(std::uint32_t bank)
{
    QNL_OneIntSpec record(bank);
    return sendMessageWithIdAndData(wireID(MessageID::QCPB), record.data());
}

bool QNL_CarbonCocoaMessenger::sendChangeFramoraActionBankMessage(std::uint32_t bank)
{
    QNL_OneIntSpec record(bank);
    return sendMessageWithIdAndData(wireID(MessageID::QCAB), record.data());
}

void QNL_CarbonCocoaMessenger::MessageCallbackForPortMessageDataInfo(std::uint32_t messageId,
                                                                    std::span<const std::uint8_t> data)
{
    // Control changes are the one kind of message handled; others are ignored.
    if (messageId != wireID(MessageID::QCtl))
        return;
    // The owner is held through a weak handle and may be gone by now. The change is dropped then,
    // and also when the data yields no record.
    auto record = QNL_IncomingControlStateSpec::withData(data);
    if (auto* owner = delegate(); record && owner)
        owner->hardwareControlChangeForGroupControlAndAxisWithValue(record->groupIndex(), record->controlNumOrChannel(),
                                                                    record->axis(), record->value());
}

} // namespace editor
