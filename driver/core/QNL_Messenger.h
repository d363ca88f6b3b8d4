// QNL_Messenger: the driver's end of the message-port protocol.
//
// It owns the driver's port (created under the local name, listening on the
// driver I/O run loop in the common modes), a handle on the background
// assistant's port, and one handle per client registered with MPCn (the
// editor under its signature V7kE, client applications under theirs). It
// sends message records to clients and the assistant, waits for the
// assistant's replies, and turns every incoming message into a call on the
// I/O processor. VYR7kMessenger adds the ids only this console knows.
//
// Handles: a handle that is missing or whose port has gone is opened again
// by name on the next send to it, at most every kReopenInterval seconds, so
// the order in which the processes start does not matter; until a port is
// reached, sends to it return QNL_SendStatusNoPort (-2).
//
// Incoming payloads are hostile: each is checked as its record says before
// it is read, and a message that fails a check is ignored. Only RqCC and
// Cnct get a reply.
//
// Lifetime: the I/O processor makes one and deletes it; destroying it frees
// the port name. Driver run loop only; a request blocks the caller in the
// platform's send, which runs no other callback meanwhile, for at most its
// send plus reply timeout.
#pragma once

#include "driver/core/QNL_IOProcessor.h"
#include "ipc/MessagePortProtocol.h"
#include "platform/ipc/MessagePort.h"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class SMessageSpec;

class QNL_Messenger {
public:
    static constexpr double kReopenInterval = 0.5;
    // The longest user name a control takes, in bytes.
    static constexpr std::size_t kMaxUserNameBytes = 511;

    QNL_Messenger(QNL_IOProcessor* processor, std::string_view localName, std::string_view assistantName);
    virtual ~QNL_Messenger();
    QNL_Messenger(const QNL_Messenger&) = delete;
    QNL_Messenger& operator=(const QNL_Messenger&) = delete;

    // True while the driver's port is listening.
    bool IsListening() const { return localPort_ != nullptr; }

    // To the client registered under `target`; 0, -2 or the port's status.
    // A failed record send is written to the system log.
    std::int32_t SendCFMessage(std::uint32_t id, std::uint32_t target, SMessageSpec& record);
    std::int32_t SendConnectStateMessage(std::uint32_t target, bool connected);
    std::int32_t SendRawDataMessage(std::uint32_t id, std::uint32_t target, std::span<const std::uint8_t> bytes);

    // To the background assistant, with the message's own timeouts and no
    // reply.
    std::int32_t SendToAssistant(MessageID id, std::span<const std::uint8_t> payload);
    std::int32_t SendServerMessage(std::uint32_t target, std::span<const std::uint8_t> bytes);
    std::int32_t SendAppPortMessageToServer(std::uint32_t target, int port);
    std::int32_t RequestPressAXButtonWithID(std::uint32_t element);
    std::int32_t BuildPathToElementWithID(std::uint32_t element);
    std::int32_t RequestActivateNewEditor(bool resetCache, bool observeTimecode, bool observeClip);

    // Requests that wait for the assistant's reply; the outputs change only
    // when it answers with a complete record.
    QNL_RequestResult RequestGlobalMouse(platform::Point& point);
    QNL_RequestResult RequestPositionAndSizeForWindowName(const std::string& name, bool partial, platform::Point& point,
                                                          platform::Size& size);
    QNL_RequestResult RequestPositionAndSizeForTargetWindow(std::span<const QNL_Driver_TargetWindowInfo> windows,
                                                            std::uint32_t& index, platform::Point& point,
                                                            platform::Size& size);
    QNL_RequestResult RequestValueOfElementWithID(std::uint32_t element, std::uint32_t& value);
    QNL_RequestResult RequestPositionOfElementWithID(std::uint32_t element, platform::Point& point);
    QNL_RequestResult RequestParentPositionOfElementWithID(std::uint32_t element, platform::Point& point);

    // Dispatches one incoming message, as the port delivers it; answers the
    // reply, if any.
    virtual std::optional<platform::MessageBytes> MessageCallback(std::uint32_t id, std::span<const std::uint8_t> data);

protected:
    QNL_IOProcessor* Processor() const { return processor_; }

private:
    // A handle on a remote port, opened again by name when it is missing or
    // dead.
    struct Peer {
        std::string name;
        std::unique_ptr<platform::RemoteMessagePort> port;
        double lastAttempt = 0;
        bool attempted = false;
    };
    static platform::RemoteMessagePort* Reach(Peer& peer);
    static std::int32_t Send(Peer* peer, std::uint32_t id, std::span<const std::uint8_t> payload,
                             MessageTimeouts timeouts, platform::MessageBytes* reply = nullptr);
    Peer* Client(std::uint32_t signature);
    // A request with a reply; `reply` receives the reply when the request
    // was answered.
    QNL_RequestResult Request(MessageID id, std::span<const std::uint8_t> payload, platform::MessageBytes& reply);

    void HandlePortConnectMessage(std::span<const std::uint8_t> data);
    void HandlePortDisconnectMessage(std::span<const std::uint8_t> data);
    void HandlePropertyListMessage(MessageID id, std::span<const std::uint8_t> data);
    void HandleModifierFunction(std::span<const std::uint8_t> data);

    QNL_IOProcessor* processor_;
    Peer assistant_;
    std::map<std::uint32_t, Peer> clients_;
    // Declared last: no message arrives once the messenger starts to go.
    std::unique_ptr<platform::LocalMessagePort> localPort_;
};
