/*
 * Carries messages between two processes: the receiving end is driven by a run loop, the sending
 * end blocks. A request leaves send() behind a 12-byte header; in the other process listenTo()'s
 * frame callback queues it, deliver() takes it off the queue, and handle() runs the user's
 * callback and answers on the same connection. waitForReply() then picks out the answer by its
 * sequence number. Both ends share the header encoding and the rule that turns a name into a
 * socket path. On either end `valid` goes from true to false once and never back.
 */
#include "platform/ipc/MessagePort.h"

#include "platform/clock/Clock.h"
#include "platform/ipc/LocalSocket.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/runloop/RunLoop.h"

#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Every frame on a port's socket starts with this header, least significant
// byte first:
//   offset 0  u8   kind (kRequest, kReply)
//   offset 1  u8   flags (kWantsReply on requests)
//   offset 2  u16  0
//   offset 4  u32  sequence number of the request (echoed by its reply)
//   offset 8  i32  message id (echoed by the reply)
// followed by the payload.
constexpr std::size_t kHeaderBytes = 12;
constexpr std::uint8_t kRequest = 1;
constexpr std::uint8_t kReply = 2;
constexpr std::uint8_t kWantsReply = 1;
// The header counts against the frame limit: 67,108,864 - 12 = 67,108,852 bytes. The bound applies
// to a request's data and to a reply alike.
constexpr std::size_t kMaxPayload = ipc::kMaxFrameBytes - kHeaderBytes;

struct Header {
    std::uint8_t kind = 0;
    std::uint8_t flags = 0;
    std::uint32_t sequence = 0;
    std::int32_t messageId = 0;
};

void putU32(std::uint8_t* p, std::uint32_t v)
{
    // 0x01020304 is stored as 04 03 02 01, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

std::uint32_t getU32(const std::uint8_t* p)
{
    // Each byte is widened to unsigned before its shift; as a promoted signed int, a top byte of
    // 0x80 or more would be shifted into the sign bit.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}

// The header bytes; the payload follows them in the same frame.
std::array<std::uint8_t, kHeaderBytes> encodeHeader(const Header& h)
{
    std::array<std::uint8_t, kHeaderBytes> bytes {};
    bytes[0] = h.kind;
    bytes[1] = h.flags;
    putU32(bytes.data() + 4, h.sequence);
    putU32(bytes.data() + 8, std::uint32_t(h.messageId));
    return bytes;
}

std::optional<Header> readHeader(std::span<const std::uint8_t> frame)
{
    // The length check comes first because the reads below reach up to byte 11. A frame of exactly
    // 12 bytes passes and has an empty payload.
    if (frame.size() < kHeaderBytes)
        return std::nullopt;
    Header h { frame[0], frame[1], getU32(frame.data() + 4), std::int32_t(getU32(frame.data() + 8)) };
    if (h.kind != kRequest && h.kind != kReply)
        return std::nullopt;
    return h;
}

// NaN needs its own test, since `NaN < 0` is false and it would otherwise end up in a deadline,
// where comparisons with it are false too.
double sanitisedTimeout(double seconds) { return std::isnan(seconds) || seconds < 0 ? 0.0 : seconds; }

// create() and open() both resolve names here, so equal names lead to the same socket in either
// process.
Expected<std::string> portPath(std::string_view name)
{
    auto folder = messagePortFolder();
    if (!folder)
        return folder;
    return ipc::socketPath(*folder, name);
}

} // namespace

Expected<std::string> messagePortFolder() { return ipc::privateRuntimeFolder("ports"); }

// ---------------------------------------------------------------------------
// LocalMessagePort

struct LocalMessagePort::Impl {
    std::string name;
    RunLoop* loop = nullptr;
    RunLoopMode mode {};
    MessageCallback onMessage;
    InvalidationCallback onInvalidated;
    std::unique_ptr<ipc::LocalListener> listener;
    // One entry per sender, by a number that is never reused.
    std::map<std::uint64_t, std::unique_ptr<ipc::LocalConnection>> senders;
    std::uint64_t nextSender = 1;

    struct Incoming {
        std::uint64_t sender;
        MessageBytes frame;
    };
    // Messages waiting while a callback runs, in arrival order.
    std::deque<Incoming> incoming;
    // Senders not read while a callback runs the loop again, each with its
    // one message in `incoming`: nothing piles up however long it runs.
    std::vector<std::uint64_t> held;
    bool delivering = false;
    bool valid = true;
    // Outlives the Impl through the copies that deliver() and handle() keep on their stacks, so
    // they can tell after a user callback whether the port was destroyed in it. They must test it
    // before touching any member.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    ~Impl() { *alive = false; }

    void accept(std::unique_ptr<ipc::LocalConnection> connection)
    {
        // Because numbers are not reused, a message still queued from a dropped sender cannot have
        // its reply sent to a later connection.
        std::uint64_t id = nextSender++;
        senders.emplace(id, std::move(connection));
        listenTo(id);
    }

    void listenTo(std::uint64_t id)
    {
        // Used both for a new sender and to resume a held one; scheduling again puts the callbacks
        // back after unschedule().
        senders.at(id)->schedule(*loop, mode,
                                 { [this, id](MessageBytes frame) {
                                      incoming.push_back({ id, std::move(frame) });
                                      if (delivering)
                                          hold(id); // a callback runs the loop again: this sender waits
                                      else
                                          deliver();
                                  },
                                   [this, id](int) { dropSender(id); } });
    }

    // From inside the sender's own frame callback, which nothing touches
    // after this.
    void hold(std::uint64_t id)
    {
        senders.at(id)->unschedule();
        held.push_back(id);
    }

    void resumeHeld()
    {
        // The list is emptied before the loop starts, so senders held from now on go into a fresh
        // one. A held sender may have been dropped meanwhile, for example for a bad header, hence
        // the lookup.
        for (std::uint64_t id : std::exchange(held, {}))
            if (senders.contains(id))
                listenTo(id);
    }

    // A connection may be destroyed from inside its own callbacks.
    void dropSender(std::uint64_t id) { senders.erase(id); }

    // Drains the queue, including what arrives while a callback runs the loop. If A's callback
    // does so and B and C each send, both are queued and held; once A's callback returns, B and
    // then C are handled here, and only then are the two read again.
    void deliver()
    {
        if (delivering)
            return; // the outer delivery takes it in turn
        auto token = alive;
        delivering = true;
        while (valid && !incoming.empty()) {
            // Moved out of the queue before handling: the callback is given a view of these bytes,
            // and invalidate() called from inside it clears the queue.
            Incoming message = std::move(incoming.front());
            incoming.pop_front();
            handle(message);
            // The port is gone, so even resetting `delivering` would write to freed memory.
            if (!*token)
                return;
        }
        delivering = false;
        if (valid)
            resumeHeld();
    }

    void handle(const Incoming& message)
    {
        auto header = readHeader(message.frame);
        if (!header || header->kind != kRequest) {
            dropSender(message.sender); // not our protocol: a broken or hostile peer
            return;
        }
        std::span<const std::uint8_t> payload(message.frame.data() + kHeaderBytes, message.frame.size() - kHeaderBytes);
        auto token = alive;
        std::optional<MessageBytes> reply = onMessage ? onMessage(header->messageId, payload) : std::nullopt;
        // The order matters: `*token` is read first because `valid` is a member and may no longer
        // exist. A reply to a sender that did not ask for one is discarded here.
        if (!*token || !valid || !reply || !(header->flags & kWantsReply))
            return;
        // Looked up only after the callback, which may have run the loop and so let the sender
        // disconnect. An oversize reply is not sent, and the sender runs into its receive timeout.
        auto it = senders.find(message.sender);
        if (it == senders.end() || reply->size() > kMaxPayload)
            return;
        Header h { kReply, 0, header->sequence, header->messageId };
        if (!it->second->sendFrame(encodeHeader(h), *reply))
            dropSender(message.sender);
    }

    void close()
    {
        // Clearing `valid` first makes an outer deliver() stop after the current message. Dropping
        // the listener and the senders also drops their callbacks, which hold pointers to this
        // Impl.
        valid = false;
        listener.reset();
        senders.clear();
        incoming.clear();
        held.clear();
    }
};

LocalMessagePort::LocalMessagePort(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

LocalMessagePort::~LocalMessagePort()
{
    if (impl_)
        impl_->close();
}

Expected<std::unique_ptr<LocalMessagePort>> LocalMessagePort::create(std::string_view name, RunLoop& loop,
                                                                     RunLoopMode mode, MessageCallback onMessage,
                                                                     InvalidationCallback onInvalidated)
{
    auto path = portPath(name);
    if (!path)
        return Error { path.error() };
    auto impl = std::make_unique<Impl>();
    impl->name = std::string(name);
    impl->loop = &loop;
    impl->mode = mode;
    impl->onMessage = std::move(onMessage);
    impl->onInvalidated = std::move(onInvalidated);
    // The callback keeps a raw pointer to the Impl. Moving the unique_ptr into the port below does
    // not change that address.
    Impl* d = impl.get();
    auto listener = ipc::LocalListener::listen(*path, loop, mode,
                                               [d](std::unique_ptr<ipc::LocalConnection> c) { d->accept(std::move(c)); });
    if (!listener)
        return Error { listener.error() };
    impl->listener = std::move(*listener);
    return std::unique_ptr<LocalMessagePort>(new LocalMessagePort(std::move(impl)));
}

const std::string& LocalMessagePort::name() const { return impl_->name; }

bool LocalMessagePort::isValid() const { return impl_->valid; }

void LocalMessagePort::invalidate()
{
    if (!impl_->valid)
        return;
    impl_->close();
    // The callback is moved to a local and no member is touched after the call, so it may destroy
    // the port.
    if (auto callback = std::move(impl_->onInvalidated))
        callback();
}

// ---------------------------------------------------------------------------
// RemoteMessagePort

struct RemoteMessagePort::Impl {
    std::string name;
    std::unique_ptr<ipc::LocalConnection> connection;
    InvalidationCallback onInvalidated;
    std::uint32_t lastSequence = 0;
    bool valid = true;

    // Marks the port invalid; the callback runs from the loop (onClosed) or
    // from invalidate(), never inside send().
    void markInvalid() { valid = false; }

    void runInvalidation()
    {
        valid = false;
        if (connection)
            connection->close();
        if (auto callback = std::move(onInvalidated))
            callback();
    }

    // Only the two statuses that end the stream close the port. Timeouts do not come through here
    // and leave it usable.
    std::int32_t fail(std::int32_t status)
    {
        // A stream that is cut or corrupt cannot carry further messages.
        if (status == kMessagePortIsInvalid || status == kMessagePortTransportError) {
            markInvalid();
            connection->close();
            // close() silences the connection's onClosed, so without this timer the owner would
            // never hear of the failure. It also keeps the callback out of send().
            scheduleInvalidation();
        }
        return status;
    }

    std::unique_ptr<Timer> pendingInvalidation;
    RunLoop* loop = nullptr;

    void scheduleInvalidation()
    {
        if (!loop || pendingInvalidation)
            return;
        pendingInvalidation = loop->addTimer(0, 0, [this] { runInvalidation(); }, RunLoopMode::Common);
    }

    // The deadline is absolute, so skipped replies do not extend the wait. If request 5 timed out
    // and request 6 is waiting, a reply numbered 5 is dropped and reading goes on until 6 arrives
    // or the same deadline passes.
    std::int32_t waitForReply(std::uint32_t sequence, double deadline, MessageBytes* reply)
    {
        std::span<const std::uint8_t> frame;
        for (;;) {
            switch (connection->readFrameInPlaceBefore(frame, deadline)) {
            case ipc::LocalConnection::IoStatus::Ok:
                break;
            case ipc::LocalConnection::IoStatus::TimedOut:
                return kMessagePortReceiveTimeout;
            case ipc::LocalConnection::IoStatus::Closed:
                return fail(kMessagePortIsInvalid);
            case ipc::LocalConnection::IoStatus::TooLarge:
            case ipc::LocalConnection::IoStatus::Error:
                return fail(kMessagePortTransportError);
            }
            auto header = readHeader(frame);
            if (!header || header->kind != kReply)
                return fail(kMessagePortTransportError);
            if (header->sequence != sequence)
                continue; // the late reply of an earlier request
            // Straight from the connection's buffer into the caller's, whose
            // room is reused from one reply to the next.
            if (reply)
                reply->assign(frame.begin() + kHeaderBytes, frame.end());
            return kMessagePortSuccess;
        }
    }
};

RemoteMessagePort::RemoteMessagePort(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RemoteMessagePort::~RemoteMessagePort() = default;

Expected<std::unique_ptr<RemoteMessagePort>> RemoteMessagePort::open(std::string_view name,
                                                                     InvalidationCallback onInvalidated)
{
    auto path = portPath(name);
    if (!path)
        return Error { path.error() };
    auto connection = ipc::LocalConnection::connect(*path);
    if (!connection)
        return Error { connection.error() };
    auto impl = std::make_unique<Impl>();
    impl->name = std::string(name);
    impl->connection = std::move(*connection);
    impl->onInvalidated = std::move(onInvalidated);
    impl->loop = &RunLoop::current();
    Impl* d = impl.get();
    // Between sends the socket carries only late replies (dropped) and the
    // end of the connection, which invalidates the port.
    impl->connection->schedule(*impl->loop, RunLoopMode::Common,
                               { [](MessageBytes) {}, [d](int) { d->runInvalidation(); } });
    return std::unique_ptr<RemoteMessagePort>(new RemoteMessagePort(std::move(impl)));
}

std::int32_t RemoteMessagePort::send(std::int32_t messageId, std::span<const std::uint8_t> data, double sendTimeout,
                                     double replyTimeout, MessageBytes* reply)
{
    Impl& d = *impl_;
    if (!d.valid || !d.connection->isOpen())
        return kMessagePortIsInvalid;
    // Refused before anything is written, so the stream is intact and the port stays valid despite
    // the transport error status.
    if (data.size() > kMaxPayload)
        return kMessagePortTransportError;
    sendTimeout = sanitisedTimeout(sendTimeout);
    replyTimeout = sanitisedTimeout(replyTimeout);
    bool wantsReply = replyTimeout > 0;
    // The number advances for every request that gets this far, also for those that want no reply
    // or time out, so a late reply does not match the next request.
    Header h { kRequest, std::uint8_t(wantsReply ? kWantsReply : 0), ++d.lastSequence, messageId };
    switch (d.connection->writeFrameBefore(encodeHeader(h), absoluteTime() + sendTimeout, data)) {
    case ipc::LocalConnection::IoStatus::Ok:
        break;
    case ipc::LocalConnection::IoStatus::TimedOut:
        // Part of the frame may already be out. The connection finishes it before the next write,
        // so the receiver can still get a message reported as timed out.
        return kMessagePortSendTimeout;
    case ipc::LocalConnection::IoStatus::Closed:
        return d.fail(kMessagePortIsInvalid);
    case ipc::LocalConnection::IoStatus::TooLarge:
    case ipc::LocalConnection::IoStatus::Error:
        return d.fail(kMessagePortTransportError);
    }
    if (!wantsReply)
        return kMessagePortSuccess;
    // The reply's time starts once the write is done: with timeouts of 0.05 and 1.0 the call can
    // block for about 1.05 seconds.
    return d.waitForReply(h.sequence, absoluteTime() + replyTimeout, reply);
}

const std::string& RemoteMessagePort::name() const { return impl_->name; }

bool RemoteMessagePort::isValid() const { return impl_->valid && impl_->connection->isOpen(); }

void RemoteMessagePort::invalidate()
{
    // After a failed send() the port is already invalid, so this returns and leaves the callback
    // to the pending timer.
    if (!impl_->valid)
        return;
    impl_->pendingInvalidation.reset();
    impl_->runInvalidation();
}

void RemoteMessagePort::setInvalidationCallback(InvalidationCallback onInvalidated)
{
    // A callback set between a failed send() and its timer is the one that runs.
    impl_->onInvalidated = std::move(onInvalidated);
}

} // namespace platform
