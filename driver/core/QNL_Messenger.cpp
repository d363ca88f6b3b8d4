/*
 * Carries messages between the driver and two kinds of peers: the background assistant, known by
 * name from construction, and clients that register themselves with a connect message. Every
 * outgoing message passes through Send, which lets Reach find or reopen the peer's port and
 * answers a status instead of throwing work away silently. Requests to the assistant add a
 * blocking wait and unpack the reply into the caller's outputs. Incoming messages enter at
 * MessageCallback, are unpacked and checked here, and reach the processor only when complete. A
 * client must have connected before anything can be sent to it, because the table of clients is
 * filled only by that message.
 */
#include "driver/core/QNL_Messenger.h"

#include "ipc/ArchiveKeys.h"
#include "ipc/SMessageSpec.h"
#include "ipc/STargetWindowRequestSpec.h"
#include "ipc/SServerSpec.h"
#include "ipc/SWindowRequestSpec.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/midi/MidiServices.h"
#include "platform/plist/PlistIO.h"
#include "platform/runloop/RunLoop.h"

#include <algorithm>
#include <cstring>

namespace {

using platform::MessageBytes;

// A C-string payload: the text up to its NUL or the end of the payload.
std::string TextOf(std::span<const std::uint8_t> data)
{
    // The payload need not end in a NUL, so the search is bounded by its length; the copy gives
    // callers a terminated string for c_str().
    const auto end = std::find(data.begin(), data.end(), std::uint8_t(0));
    return std::string(data.begin(), end);
}

// Writes the value lowest byte first on any host: 0x01020304 becomes 04 03 02 01. The result
// points into the caller's buffer, which must therefore live until the send has returned.
std::span<const std::uint8_t> u32Payload(std::uint32_t value, std::array<std::uint8_t, 4>& buffer)
{
    for (std::size_t b = 0; b < 4; ++b)
        buffer[b] = std::uint8_t(value >> (8 * b));
    return buffer;
}

// Both timeouts give one result, since a caller cannot act differently on a request not taken and
// one not answered. Any status not listed counts as Failed.
QNL_RequestResult resultOf(std::int32_t status)
{
    switch (status) {
    case platform::kMessagePortSuccess:
        return QNL_RequestResult::Answered;
    case platform::kMessagePortSendTimeout:
    case platform::kMessagePortReceiveTimeout:
        return QNL_RequestResult::TimedOut;
    default:
        return QNL_RequestResult::Failed;
    }
}

// An answered request hands its reply record to `fill`; a reply too short
// for the record fails the request and fills nothing.
template <class Record, class Fill>
QNL_RequestResult withReply(QNL_RequestResult result, const MessageBytes& reply, Fill&& fill)
{
    // The status is tested before the reply is looked at, and fill runs last, so a caller's
    // outputs keep their old values on every result except Answered.
    Record record;
    if (result != QNL_RequestResult::Answered)
        return result;
    if (!record.Deserialize(reply))
        return QNL_RequestResult::Failed;
    fill(record);
    return result;
}

// A template because the reply records that carry a point are separate types sharing only the x()
// and y() accessors.
template <class Record>
platform::Point pointOf(const Record& r)
{
    return platform::Point {double(r.x()), double(r.y())};
}

template <class Record>
platform::Size sizeOf(const Record& r)
{
    return platform::Size {double(r.width()), double(r.height())};
}

// The four path keys of a control or display.
struct ControlPath {
    // For a display message the last field holds the display's index; both kinds use the same key.
    std::uint32_t keyset = 0, layer = 0, group = 0, control = 0;
};

// Reads the numbers as signed and casts them, so -1 turns into 4294967295. No range is checked
// here: the processor looks the address up and does nothing when it finds no control.
std::optional<ControlPath> ControlPathFromArchive(const platform::PlistDictionary& message)
{
    namespace keys = archive_keys;
    const auto keyset = message.number<std::int32_t>(keys::message::kKeysetIndex);
    const auto layer = message.number<std::int32_t>(keys::common::kLayerIndex);
    const auto group = message.number<std::int32_t>(keys::common::kGroupID);
    const auto control = message.number<std::int32_t>(keys::common::kControlIndex);
    // Tests presence, not value: index 0 is a valid address, while one absent key rejects the
    // whole path.
    if (!keyset || !layer || !group || !control)
        return std::nullopt;
    return ControlPath {std::uint32_t(*keyset), std::uint32_t(*layer), std::uint32_t(*group), std::uint32_t(*control)};
}

} // namespace

// The processor is not owned and must outlive the messenger, since incoming messages call straight
// into it.
QNL_Messenger::QNL_Messenger(QNL_IOProcessor* processor, std::string_view localName, std::string_view assistantName)
    : processor_(processor), assistant_ {std::string(assistantName), nullptr, 0, false}
{
    // The callback captures this and is served by the driver's own run loop, so handlers never
    // overlap with sends or timer work and need no lock.
    auto port = platform::LocalMessagePort::create(
        localName, platform::midi::getDriverIORunLoop(), platform::RunLoopMode::Common,
        [this](std::int32_t id, std::span<const std::uint8_t> data) {
            return MessageCallback(std::uint32_t(id), data);
        });
    // A name already in use leaves the driver without a port: it sends as
    // usual but hears nothing.
    if (port)
        localPort_ = std::move(*port);
    // The assistant may not run yet. This first try is not a send's, so it
    // does not hold back the first send's own try: a message that comes just
    // after the assistant started still reaches it.
    if (auto assistant = platform::RemoteMessagePort::open(assistant_.name))
        assistant_.port = std::move(*assistant);
}

QNL_Messenger::~QNL_Messenger()
{
    // Closed before the other members are destroyed, so no message can arrive and find the client
    // table or the assistant's entry already gone.
    localPort_.reset();
}

// ---------------------------------------------------------------------------
// Handles

platform::RemoteMessagePort* QNL_Messenger::Reach(Peer& peer)
{
    // A working port is returned without looking at the clock; the retry limit concerns only peers
    // that have to be opened.
    if (peer.port && peer.port->isValid())
        return peer.port.get();
    const double now = platform::absoluteTime();
    // Without this limit, each message to an absent peer would cost another lookup. After a try at
    // time t, further tries wait until t + kReopenInterval, and sends in between fail at once. The
    // attempted flag lets the very first try through, whatever the clock reads.
    if (peer.attempted && now - peer.lastAttempt < kReopenInterval)
        return nullptr;
    // Recorded before the outcome is known, so failed and successful tries both start the
    // interval. A port that breaks soon after opening also waits for the rest of it.
    peer.attempted = true;
    peer.lastAttempt = now;
    auto opened = platform::RemoteMessagePort::open(peer.name);
    // A failed open stores null, which also drops the invalid port left from before.
    peer.port = opened ? std::move(*opened) : nullptr;
    return peer.port.get();
}

// An unregistered client (null peer) and a peer that cannot be opened give the same status, so
// callers need no check of their own. Otherwise the port's status is passed on unchanged.
std::int32_t QNL_Messenger::Send(Peer* peer, std::uint32_t id, std::span<const std::uint8_t> payload,
                                 MessageTimeouts timeouts, MessageBytes* reply)
{
    platform::RemoteMessagePort* port = peer ? Reach(*peer) : nullptr;
    if (!port)
        return QNL_SendStatusNoPort;
    return port->send(std::int32_t(id), payload, timeouts.send, timeouts.reply, reply);
}

// Uses find rather than operator[], which would add an empty, nameless peer for every unknown
// signature. The pointer is meant for immediate use: a disconnect message erases the entry.
QNL_Messenger::Peer* QNL_Messenger::Client(std::uint32_t signature)
{
    auto it = clients_.find(signature);
    return it == clients_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------
// Sending to clients

std::int32_t QNL_Messenger::SendCFMessage(std::uint32_t id, std::uint32_t target, SMessageSpec& record)
{
    // Serialize must run before the length is taken. The smaller of the two sizes is sent because
    // first() is undefined beyond the end of the span.
    const std::span<const std::uint8_t> payload = record.Serialize();
    const std::int32_t status = Send(Client(target), id, payload.first(std::min<std::size_t>(payload.size(),
                                                                                             record.SerialBufferSize())),
                                     MessagePortTimeouts::kDriverToClient);
    if (status != 0)
        platform::log::error("***QNL_Messenger::SendCFMessage SendRequest retruned %.8x\n", unsigned(status));
    return status;
}

std::int32_t QNL_Messenger::SendConnectStateMessage(std::uint32_t target, bool connected)
{
    std::array<std::uint8_t, 4> buffer;
    return Send(Client(target), std::uint32_t(MessageID::CnSt), u32Payload(connected ? 1 : 0, buffer),
                MessagePortTimeouts::kConnectState);
}

// The bytes travel as they are, with no record around them; the message id alone tells the client
// what they are.
std::int32_t QNL_Messenger::SendRawDataMessage(std::uint32_t id, std::uint32_t target,
                                               std::span<const std::uint8_t> bytes)
{
    return Send(Client(target), id, bytes, MessagePortTimeouts::kRawSurfaceMessage);
}

// ---------------------------------------------------------------------------
// Sending to the assistant

std::int32_t QNL_Messenger::SendToAssistant(MessageID id, std::span<const std::uint8_t> payload)
{
    // The timeout table doubles as the list of ids the assistant may be sent: an id without an
    // entry is not sent and reports the same status as a missing port.
    const std::optional<MessageTimeouts> timeouts = DriverToAssistantTimeouts(id);
    if (!timeouts)
        return QNL_SendStatusNoPort;
    // These messages get no reply: the assistant is never waited for.
    return Send(&assistant_, std::uint32_t(id), payload, MessageTimeouts {timeouts->send, 0});
}

std::int32_t QNL_Messenger::SendServerMessage(std::uint32_t target, std::span<const std::uint8_t> bytes)
{
    // The record is a named local so that a payload pointing into it stays valid until the send
    // returns.
    SServerSpec record(target, bytes);
    return SendToAssistant(MessageID::QDat, record.Serialize());
}

std::int32_t QNL_Messenger::SendAppPortMessageToServer(std::uint32_t target, int port)
{
    SServerPortSpec record(target, port);
    return SendToAssistant(MessageID::QStP, record.Serialize());
}

// Success means only that the assistant's port took the message. No reply is awaited, so the
// status does not tell whether the button was pressed.
std::int32_t QNL_Messenger::RequestPressAXButtonWithID(std::uint32_t element)
{
    std::array<std::uint8_t, 4> buffer;
    return SendToAssistant(MessageID::QBtP, u32Payload(element, buffer));
}

std::int32_t QNL_Messenger::BuildPathToElementWithID(std::uint32_t element)
{
    std::array<std::uint8_t, 4> buffer;
    return SendToAssistant(MessageID::QPth, u32Payload(element, buffer));
}

std::int32_t QNL_Messenger::RequestActivateNewEditor(bool resetCache, bool observeTimecode, bool observeClip)
{
    // The order of the three numbers is part of the message: reset, timecode, clip. A call with
    // true, false, true sends 1, 0, 1.
    SThreeIntSpec record(resetCache ? 1 : 0, observeTimecode ? 1 : 0, observeClip ? 1 : 0);
    return SendToAssistant(MessageID::QAcF, record.Serialize());
}

// Unlike SendToAssistant, this keeps the reply timeout and blocks the run loop until the answer
// comes or time runs out. The reply is meaningful only when the result is Answered.
QNL_RequestResult QNL_Messenger::Request(MessageID id, std::span<const std::uint8_t> payload, MessageBytes& reply)
{
    const std::optional<MessageTimeouts> timeouts = DriverToAssistantTimeouts(id);
    if (!timeouts)
        return QNL_RequestResult::Failed;
    return resultOf(Send(&assistant_, std::uint32_t(id), payload, *timeouts, &reply));
}

QNL_RequestResult QNL_Messenger::RequestGlobalMouse(platform::Point& point)
{
    MessageBytes reply;
    // The order in which the arguments are evaluated does not matter: reply is bound by reference
    // and read inside withReply, after Request has filled it.
    return withReply<SPointSpec>(Request(MessageID::QGlM, {}, reply), reply,
                                 [&](const SPointSpec& r) { point = pointOf(r); });
}

QNL_RequestResult QNL_Messenger::RequestPositionAndSizeForWindowName(const std::string& name, bool partial,
                                                                     platform::Point& point, platform::Size& size)
{
    SWindowRequestSpec request(name, partial);
    MessageBytes reply;
    // Point and size are set together or not at all, so a caller never sees a new position with an
    // old size.
    return withReply<SPointSizeSpec>(Request(MessageID::QWiP, request.Serialize(), reply), reply,
                                     [&](const SPointSizeSpec& r) {
                                         point = pointOf(r);
                                         size = sizeOf(r);
                                     });
}

QNL_RequestResult QNL_Messenger::RequestPositionAndSizeForTargetWindow(
    std::span<const QNL_Driver_TargetWindowInfo> windows, std::uint32_t& index, platform::Point& point,
    platform::Size& size)
{
    STargetWindowRequestSpec request(windows);
    MessageBytes reply;
    return withReply<STargetPointSizeSpec>(Request(MessageID::QTWP, request.Serialize(), reply), reply,
                                           [&](const STargetPointSizeSpec& r) {
                                               // The index says which of the requested windows the
                                               // position and size belong to, so the three outputs
                                               // must be used together.
                                               index = r.index();
                                               point = pointOf(r);
                                               size = sizeOf(r);
                                           });
}

QNL_RequestResult QNL_Messenger::RequestValueOfElementWithID(std::uint32_t element, std::uint32_t& value)
{
    std::array<std::uint8_t, 4> buffer;
    MessageBytes reply;
    return withReply<SOneIntSpec>(Request(MessageID::QElV, u32Payload(element, buffer), reply), reply,
                                  [&](const SOneIntSpec& r) { value = r.value(); });
}

QNL_RequestResult QNL_Messenger::RequestPositionOfElementWithID(std::uint32_t element, platform::Point& point)
{
    std::array<std::uint8_t, 4> buffer;
    MessageBytes reply;
    return withReply<SPointSpec>(Request(MessageID::QElP, u32Payload(element, buffer), reply), reply,
                                 [&](const SPointSpec& r) { point = pointOf(r); });
}

QNL_RequestResult QNL_Messenger::RequestParentPositionOfElementWithID(std::uint32_t element, platform::Point& point)
{
    std::array<std::uint8_t, 4> buffer;
    MessageBytes reply;
    return withReply<SPointSpec>(Request(MessageID::QEPp, u32Payload(element, buffer), reply), reply,
                                 [&](const SPointSpec& r) { point = pointOf(r); });
}

// ---------------------------------------------------------------------------
// Incoming messages

std::optional<MessageBytes> QNL_Messenger::MessageCallback(std::uint32_t id, std::span<const std::uint8_t> data)
{
    // An id that matches no enumerator falls to the default and is ignored. Only the two queries
    // return bytes; everything else ends in nullopt, meaning no reply.
    switch (MessageID(id)) {
    case MessageID::RqCC:
        return processor_->GetCurrentControlInfoRef();
    case MessageID::Cnct:
        return processor_->HandleConnectStatusRequest();
    case MessageID::MPCn:
        HandlePortConnectMessage(data);
        break;
    case MessageID::MPDc:
        HandlePortDisconnectMessage(data);
        break;
    case MessageID::InAc:
    case MessageID::IDAc:
    case MessageID::ChLa:
    case MessageID::ChCo:
    case MessageID::COfC:
    case MessageID::ChBr:
    case MessageID::ChJS:
    case MessageID::ChJy:
    case MessageID::ChUN:
    case MessageID::QAdK:
    case MessageID::QUpK:
    case MessageID::QDlK:
        HandlePropertyListMessage(MessageID(id), data);
        break;
    case MessageID::QMdF:
        HandleModifierFunction(data);
        break;
    case MessageID::QFSC:
        // The temporary string lives until the call returns, so the processor must copy the text
        // if it wants to keep it.
        processor_->HandleNewEditorClipChange(TextOf(data).c_str());
        break;
    case MessageID::QFTC:
        processor_->HandleNewEditorTimelineTimecodeChange(TextOf(data).c_str());
        break;
    case MessageID::QCtl:
    case MessageID::ChEK:
    case MessageID::ChEL:
    case MessageID::QDat:
        processor_->HandleExternalMessage(id, data);
        break;
    default:
        break;
    }
    return std::nullopt;
}

void QNL_Messenger::HandlePortConnectMessage(std::span<const std::uint8_t> data)
{
    SPortConnectDisconnectSpec record;
    if (!record.Deserialize(data))
        return;
    // The name is computed from the signature, not sent, so a client has to open its port under
    // exactly this name.
    const std::string name = std::string(QNL_ClientMessagePortPrefix) + platform::fourCharCodeToString(record.signature());
    Peer& peer = clients_[record.signature()];
    // Overwriting the entry clears an old port and the retry time, so a client that restarts and
    // connects again is tried at once. This try does count as an attempt: if the client's port is
    // not open yet, sends fail until kReopenInterval has passed.
    peer = Peer {name, nullptr, 0, false};
    (void)Reach(peer);
}

// Erasing the entry also releases its port. An unknown signature is harmless, and later sends to
// the client report that there is no port.
void QNL_Messenger::HandlePortDisconnectMessage(std::span<const std::uint8_t> data)
{
    SPortConnectDisconnectSpec record;
    if (record.Deserialize(data))
        clients_.erase(record.signature());
}

void QNL_Messenger::HandleModifierFunction(std::span<const std::uint8_t> data)
{
    SOneIntSpec record;
    if (record.Deserialize(data))
        processor_->ModifierFunctionChanged(record.value());
}

void QNL_Messenger::HandlePropertyListMessage(MessageID id, std::span<const std::uint8_t> data)
{
    namespace keys = archive_keys;
    auto parsed = platform::plist::parse(data);
    // Points into parsed, as do the action dictionaries and the name taken from it below, so
    // parsed must stay alive for the whole method.
    const platform::PlistDictionary* message = parsed ? parsed->asDictionary() : nullptr;
    if (!message)
        return;
    // Keyset messages carry only a keyset index and have to be handled before the path check,
    // which would reject them for lacking a layer, group and control.
    if (id == MessageID::QAdK || id == MessageID::QUpK || id == MessageID::QDlK) {
        const auto index = message->number<std::int32_t>(keys::message::kKeysetIndex);
        if (!index)
            return;
        if (id == MessageID::QAdK)
            processor_->HandleAddKeysetMessage(std::uint32_t(*index), *message);
        else if (id == MessageID::QUpK)
            processor_->HandleUpdateKeysetMessage(std::uint32_t(*index), *message);
        else
            processor_->HandleDeleteKeysetMessage(std::uint32_t(*index));
        return;
    }
    const std::optional<ControlPath> path = ControlPathFromArchive(*message);
    if (!path)
        return;
    const auto [k, l, g, c] = *path;
    // A value that does not fit 32 bits does not convert (it is not cut to
    // another value), and its message is ignored.
    const auto u32 = [message](const char* key) { return message->number<std::uint32_t>(key); };
    switch (id) {
    case MessageID::InAc:
    case MessageID::IDAc:
        // A message without an action dictionary is dropped, leaving the present action in place.
        if (const platform::PlistDictionary* action = message->dictionary(keys::message::kActionObject)) {
            if (id == MessageID::InAc)
                processor_->UpdateControlAction(*action, k, l, g, c);
            else
                processor_->UpdateDisplayAction(*action, k, l, g, c);
        }
        break;
    case MessageID::ChLa:
        // A flag tests its whole value, whatever width it was written with.
        if (const auto latch = message->number<std::int64_t>(keys::control::kLatch))
            processor_->UpdateControlLatch(*latch != 0, k, l, g, c);
        break;
    case MessageID::ChCo:
        if (const auto color = u32(keys::control::kColor))
            processor_->UpdateControlColor(*color, k, l, g, c);
        break;
    case MessageID::COfC:
        if (const auto color = u32(keys::control::kOffColor))
            processor_->UpdateControlOffColor(*color, k, l, g, c);
        break;
    case MessageID::ChBr:
        if (const auto brightness = u32(keys::control::kBrightness))
            processor_->UpdateControlBrightness(*brightness, k, l, g, c);
        break;
    case MessageID::ChJS:
        if (const auto sensitivity = u32(keys::control::kJogSensitivity))
            processor_->UpdateJogSensitivity(*sensitivity, k, l, g, c);
        break;
    case MessageID::ChJy:
        // The value is read and converted like the others, but the processor's method for it is
        // empty, so the message has no effect.
        if (const auto sensitivity = u32(keys::control::kJoystickSensitivity))
            processor_->UpdateJoystickSensitivity(int(*sensitivity), k, l, g, c);
        break;
    case MessageID::ChUN: {
        const std::string* name = message->string(keys::control::kUserName);
        // The limit counts bytes, not characters, and a name of exactly that length passes. An
        // embedded NUL is refused because the name is handed on as a C string, where "ab", NUL,
        // "cd" would arrive as "ab".
        if (name && name->size() <= kMaxUserNameBytes && name->find('\0') == std::string::npos)
            processor_->UpdateControlUserName(name->c_str(), k, l, g, c);
        break;
    }
    default:
        break;
    }
}
