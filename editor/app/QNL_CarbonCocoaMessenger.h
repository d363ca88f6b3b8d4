// QNL_CarbonCocoaMessenger: the editor's end of its link to the driver.
//
// The messenger owns the editor's own port, "QNL_MessagePort_" + its local
// id, on which the driver reports to the editor, and the driver's port, to
// which every change the user makes is sent. Until the driver's port exists
// it tries again every QNL_EditorPortRetryInterval; each time it opens the
// port it registers with MPCn. When the driver goes away (its port becomes
// invalid, seen by the port itself or by a send), the messenger drops the
// port and starts trying again, so a restarted driver is linked anew.
//
// Both ports and the retry timer live on the run loop that is current at
// construction, in the default mode only: while a modal window runs, the
// driver's messages and the retries wait.
//
// One-way sends wait at most 0.05 s to be written; the requests also wait up
// to 1.0 s for their reply (MessagePortTimeouts). Every send answers true
// only when the driver's port took the message.
//
// The most recently constructed messenger is the default one, which views
// reach through defaultQNLMessenger() and to which the editor's port hands
// every message. Subclasses add the editor's message families;
// VYR7k_Messenger is the one the controller makes.
#pragma once

#include "editor/app/QNL_MessengerDelegate.h"

#include "platform/ipc/MessagePort.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {
class RunLoop;
class Timer;
} // namespace platform

namespace editor {

class QNL_CarbonCocoaMessenger {
public:
    QNL_CarbonCocoaMessenger(std::uint32_t localID, std::string remotePortName, QNL_MessengerDelegate* owner);
    virtual ~QNL_CarbonCocoaMessenger();
    QNL_CarbonCocoaMessenger(const QNL_CarbonCocoaMessenger&) = delete;
    QNL_CarbonCocoaMessenger& operator=(const QNL_CarbonCocoaMessenger&) = delete;

    static QNL_CarbonCocoaMessenger* defaultQNLMessenger();

    std::uint32_t localID() const { return localID_; }
    // Opens the driver's port and registers, or schedules the next try.
    void makeRemotePort();
    bool isLocalPortValid() const;
    bool isRemotePortValid() const;

    bool sendMessageWithIdAndData(std::uint32_t messageId, std::span<const std::uint8_t> data);
    // A request without data; `reply` gets the reply's bytes.
    bool sendRequestWithIdAndReturnData(std::uint32_t messageId, platform::MessageBytes& reply);

    bool sendConnectMessage();
    // The value comes first here and last in the record.
    bool sendControlStateMessageForGroupControlAndAxis(std::int32_t value, std::uint32_t group, std::uint32_t control,
                                                       std::uint32_t axis);
    bool sendChangeFramoraBankMessage(std::uint32_t bank);
    bool sendChangeFramoraParamBankMessage(std::uint32_t bank);
    bool sendChangeFramoraActionBankMessage(std::uint32_t bank);

    // One message from the driver; the editor never replies with data.
    virtual void MessageCallbackForPortMessageDataInfo(std::uint32_t messageId, std::span<const std::uint8_t> data);

protected:
    QNL_MessengerDelegate* delegate() const { return delegate_.get(); }

private:
    void deferedMakeRemotePort();
    void scheduleRetry();
    void dropRemotePort();

    std::uint32_t localID_;
    std::string remotePortName_;
    WeakHandle<QNL_MessengerDelegate> delegate_;
    platform::RunLoop& loop_;
    std::unique_ptr<platform::LocalMessagePort> localPort_;
    std::unique_ptr<platform::RemoteMessagePort> remotePort_;
    std::unique_ptr<platform::Timer> retryTimer_;
};

} // namespace editor
