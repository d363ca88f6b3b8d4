// Message ports: named, per-user ports between the system's processes.
//
// A process creates a LocalMessagePort under a name and receives messages on
// it; other processes open a RemoteMessagePort by that name and send to it.
// A message is a 32-bit id (a four-character code, first character in the
// most significant byte) and a payload; a sender may wait for a reply
// payload from the same call.
//
//   auto port = LocalMessagePort::create("QNL_VYR7k", loop, RunLoopMode::Common,
//       [](std::int32_t id, std::span<const std::uint8_t> data) -> std::optional<MessageBytes> {
//           if (id == kConnectRequest) return MessageBytes { 1, 0, 0, 0 };
//           return std::nullopt; // no reply
//       });
//   auto peer = RemoteMessagePort::open("QNL_VYR7k");
//   MessageBytes reply;
//   std::int32_t status = peer.value()->send(id, payload, 0.05, 1.0, &reply);
//
// Delivery: a local port's callback runs on the loop and in the mode given at
// creation, one message at a time (also across senders, and also when a
// callback runs the loop again), and the messages of one sender in the order
// they were sent. What the callback returns is the reply; std::nullopt sends
// none, and a sender waiting for one then fails with the receive timeout.
// While a callback runs the loop again, the other senders' messages wait
// unread in their sockets, one each at most taken out, so nothing piles up.
// A port keeps the limits of a server (LocalSocket.h, SocketLimits.h): a
// sender that does not read its replies is not read either, and one sender
// cannot hold up the others.
//
// Sending: send() writes the message within the send timeout and, when the
// reply timeout is above 0, waits for the reply to this very message (matched
// by a sequence number; late replies to earlier messages are dropped) within
// the reply timeout. It blocks only on the port's own socket: no run-loop
// callback of the sending thread runs while it waits. A reply timeout of 0
// sends without waiting, and the receiver sends no reply. Timeouts are in
// seconds; a negative or NaN timeout counts as 0.
//
// Invalidation: a remote port becomes invalid when its local port goes away
// (the process quit, or the port was invalidated or destroyed); its
// invalidation callback then runs on the loop that was current when it was
// opened. A local port's invalidation callback runs when it is invalidated.
// An invalid port never becomes valid again; open the name once more to reach
// a new local port under it.
//
// Names: any bytes; each port is a socket in privateRuntimeFolder("ports")
// (see LocalSocket.h for the folder, name and peer checks).
#pragma once

#include "platform/base/Expected.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class RunLoop;
enum class RunLoopMode;

using MessageBytes = std::vector<std::uint8_t>;

// Results of RemoteMessagePort::send(). None of them is -2, which callers
// keep for "no port at all".
enum MessagePortStatus : std::int32_t {
    kMessagePortSuccess = 0,
    kMessagePortSendTimeout = -10,
    kMessagePortReceiveTimeout = -11,
    kMessagePortIsInvalid = -12,
    kMessagePortTransportError = -13, // payload too large, broken stream, socket error
};

// The folder that holds the ports' sockets (made private on first use).
Expected<std::string> messagePortFolder();

class LocalMessagePort {
public:
    using MessageCallback
        = std::function<std::optional<MessageBytes>(std::int32_t messageId, std::span<const std::uint8_t> data)>;
    using InvalidationCallback = std::function<void()>;

    // Takes the name and starts receiving on `loop` in `mode`. Fails while
    // another local port under the name is alive (in any process).
    static Expected<std::unique_ptr<LocalMessagePort>> create(std::string_view name, RunLoop& loop, RunLoopMode mode,
                                                              MessageCallback onMessage,
                                                              InvalidationCallback onInvalidated = {});

    // Destroying a port frees its name; the invalidation callback does not run.
    ~LocalMessagePort();
    LocalMessagePort(const LocalMessagePort&) = delete;
    LocalMessagePort& operator=(const LocalMessagePort&) = delete;

    const std::string& name() const;
    bool isValid() const;
    // Frees the name, drops every sender (their ports become invalid) and
    // runs the invalidation callback once.
    void invalidate();

    struct Impl;

private:
    explicit LocalMessagePort(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

class RemoteMessagePort {
public:
    using InvalidationCallback = std::function<void()>;

    // Opens the local port named `name`; fails when no such port is alive.
    // The port watches for its peer on the calling thread's run loop.
    static Expected<std::unique_ptr<RemoteMessagePort>> open(std::string_view name,
                                                             InvalidationCallback onInvalidated = {});

    ~RemoteMessagePort();
    RemoteMessagePort(const RemoteMessagePort&) = delete;
    RemoteMessagePort& operator=(const RemoteMessagePort&) = delete;

    // kMessagePortSuccess or a negative MessagePortStatus. `reply` (may be
    // null) receives the reply's payload; it is left alone unless a reply
    // arrived.
    [[nodiscard]] std::int32_t send(std::int32_t messageId, std::span<const std::uint8_t> data, double sendTimeout,
                                    double replyTimeout, MessageBytes* reply = nullptr);

    const std::string& name() const;
    bool isValid() const;
    // Closes the port and runs the invalidation callback once.
    void invalidate();
    void setInvalidationCallback(InvalidationCallback onInvalidated);

    struct Impl;

private:
    explicit RemoteMessagePort(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
