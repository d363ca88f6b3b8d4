/*
 * Speaks framed messages with the MIDI server over one local socket, shared by the client's ports.
 * Packets reach a read callback by one path: the run loop or a waiting request puts frames in
 * `held`, and drain() delivers them in order. Requests write a message with a fresh id and read
 * frames themselves until the reply with that id comes; sends wait for no reply. A failed write or
 * a broken connection marks the client lost for good, after which requests and sends fail at once.
 */
#include "platform/midi/MidiClient.h"

#include "platform/clock/Clock.h"
#include "platform/ipc/LocalSocket.h"
#include "platform/midi/MidiWire.h"
#include "platform/plist/PlistIO.h"
#include "platform/runloop/RunLoop.h"

#include <algorithm>
#include <deque>
#include <map>

namespace platform::midi {

using Bytes = std::vector<std::uint8_t>;

struct MidiClient::Impl {
    RunLoop* loop = nullptr;
    std::unique_ptr<ipc::LocalConnection> connection;
    std::map<std::uint32_t, ReadCallback> inputs;
    std::uint32_t nextPort = 1;
    std::uint32_t nextRequest = 1;
    // Packet messages read while a request waited, delivered from the loop
    // before anything that arrives later.
    std::deque<Bytes> held;
    std::unique_ptr<Timer> deliverHeld;
    std::function<void()> onLost;
    bool lost = false;
    // Lets drain() notice, through its own copy, that a read callback destroyed the client:
    // ~Impl() clears the shared flag, which outlives the Impl while that copy exists.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    ~Impl() { *alive = false; }

    void serverLost()
    {
        if (lost)
            return;
        // Set before the callback runs, so a second failure, or a call made from onLost, does not
        // report the loss twice.
        lost = true;
        connection->close();
        if (onLost)
            onLost();
    }

    void onFrame(Bytes frame)
    {
        held.push_back(std::move(frame));
        drain();
    }

    void drain()
    {
        auto token = alive;
        deliverHeld.reset();
        while (!held.empty()) {
            // Taken off the queue before delivery, because the callback may make a request that
            // appends to `held`; this loop then delivers those frames too, after the ones already
            // waiting.
            Bytes frame = std::move(held.front());
            held.pop_front();
            deliver(frame);
            if (!*token)
                return;
        }
    }

    void deliver(const Bytes& frame)
    {
        auto m = wire::parse(frame);
        if (!m || m->kind != wire::kPackets)
            return; // a late reply of a request that timed out
        auto packets = MidiPacketList::fromBytes(m->tail);
        auto it = inputs.find(m->fields[0]);
        if (!packets || it == inputs.end())
            return;
        // A copy, because the callback may destroy its own port, which erases the map entry while
        // the function still runs.
        ReadCallback callback = it->second;
        callback(*packets, m->fields[1]);
    }

    // Sends a request and waits for its reply; packet messages met on the
    // way are held for the loop.
    std::optional<wire::Parsed> request(const Bytes& message, Bytes& storage)
    {
        if (lost)
            return std::nullopt;
        double deadline = absoluteTime() + kRequestTimeout;
        if (connection->writeFrameBefore(message, deadline) != ipc::LocalConnection::IoStatus::Ok) {
            serverLost();
            return std::nullopt;
        }
        std::uint32_t id = wire::parse(message)->fields[0];
        for (;;) {
            auto status = connection->readFrameBefore(storage, deadline);
            // A timeout fails only this request; the connection stays open for later ones, whose
            // ids the late reply will not match.
            if (status == ipc::LocalConnection::IoStatus::TimedOut)
                return std::nullopt;
            if (status != ipc::LocalConnection::IoStatus::Ok) {
                serverLost();
                return std::nullopt;
            }
            auto m = wire::parse(storage);
            if (m && m->kind == wire::kReply && m->fields[0] == id)
                return m;
            // Copied, since the next read reuses `storage`. Delivery waits for a zero-delay timer
            // so that no read callback runs inside the request.
            held.push_back(storage);
            if (!deliverHeld)
                deliverHeld = loop->addTimer(0, 0, [this] { drain(); });
        }
    }

    MidiStatus sendMessage(const Bytes& message)
    {
        if (lost)
            return kMidiSendFailed;
        if (connection->writeFrameBefore(message, absoluteTime() + kRequestTimeout) != ipc::LocalConnection::IoStatus::Ok) {
            serverLost();
            return kMidiSendFailed;
        }
        return kMidiNoError;
    }

    MidiStatus sourceRequest(wire::Kind kind, std::uint32_t port, MidiEndpointRef source)
    {
        Bytes storage;
        auto reply = request(wire::message(kind, { nextRequest++, port, source }), storage);
        return reply ? MidiStatus(reply->fields[1]) : kMidiSendFailed;
    }
};

MidiClient::MidiClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

MidiClient::~MidiClient() = default;

Expected<std::unique_ptr<MidiClient>> MidiClient::create(std::string_view, RunLoop& loop, const std::string& socketPath)
{
    auto path = wire::serverSocketPath(socketPath);
    if (!path)
        return Error { path.error() };
    auto connection = ipc::LocalConnection::connect(*path);
    if (!connection)
        return Error { "no MIDI server: " + connection.error() };
    auto impl = std::make_unique<Impl>();
    impl->loop = &loop;
    impl->connection = std::move(*connection);
    // The handlers keep this raw pointer; it stays valid because moving the unique_ptr into the
    // client does not move the Impl, which owns the connection.
    Impl* d = impl.get();
    impl->connection->schedule(loop, RunLoopMode::Default,
                               { [d](Bytes frame) { d->onFrame(std::move(frame)); }, [d](int) { d->serverLost(); } });
    return std::unique_ptr<MidiClient>(new MidiClient(std::move(impl)));
}

Expected<std::unique_ptr<MidiClient>> MidiClient::create(std::string_view name)
{
    return create(name, RunLoop::current());
}

Expected<MidiSetup> MidiClient::setup()
{
    Bytes storage;
    auto reply = impl_->request(wire::message(wire::kSetupRequest, { impl_->nextRequest++ }), storage);
    if (!reply)
        return Error { "the MIDI server did not answer" };
    std::string_view xml(reinterpret_cast<const char*>(reply->tail.data()), reply->tail.size());
    auto plist = plist::parse(xml);
    if (!plist)
        return Error { "bad setup from the MIDI server: " + plist.error() };
    return MidiSetup::fromPlist(*plist);
}

std::unique_ptr<MidiInputPort> MidiClient::inputPortCreate(std::string_view, ReadCallback onPackets)
{
    // Registered before the caller can connect a source, so the first packets already find their
    // callback. Ids count up, so packets meant for a destroyed port do not reach a newer one.
    std::uint32_t id = impl_->nextPort++;
    impl_->inputs[id] = std::move(onPackets);
    return std::unique_ptr<MidiInputPort>(new MidiInputPort(*this, id));
}

std::unique_ptr<MidiOutputPort> MidiClient::outputPortCreate(std::string_view)
{
    return std::unique_ptr<MidiOutputPort>(new MidiOutputPort(*this));
}

// Not called for a loss that already happened; check isConnected() after setting it.
void MidiClient::setServerLostCallback(std::function<void()> onLost) { impl_->onLost = std::move(onLost); }

bool MidiClient::isConnected() const { return !impl_->lost && impl_->connection->isOpen(); }

MidiInputPort::~MidiInputPort() { client_.impl_->inputs.erase(id_); }

MidiStatus MidiInputPort::connectSource(MidiEndpointRef source)
{
    return client_.impl_->sourceRequest(wire::kConnectSource, id_, source);
}

MidiStatus MidiInputPort::disconnectSource(MidiEndpointRef source)
{
    return client_.impl_->sourceRequest(wire::kDisconnectSource, id_, source);
}

// kMidiNoError means the frame was written, not that the server accepted the destination.
MidiStatus MidiOutputPort::send(MidiEndpointRef destination, const MidiPacketList& packets)
{
    return client_.impl_->sendMessage(wire::message(wire::kSend, { destination }, packets.bytes()));
}

MidiStatus MidiOutputPort::sendSysex(MidiEndpointRef destination, std::span<const std::uint8_t> bytes)
{
    // One list per packet keeps each message far below the frame cap.
    for (std::size_t at = 0; at < bytes.size(); at += MidiPacketList::kMaxPacketBytes) {
        // With a cap of M, 2M + 10 bytes go out as packets of M, M and 10; an empty span sends
        // nothing and succeeds. A failure midway leaves the earlier packets sent.
        std::size_t n = std::min(MidiPacketList::kMaxPacketBytes, bytes.size() - at);
        MidiPacketListBuilder builder(MidiPacketList::kHeaderBytes + MidiPacketList::kPacketHeaderBytes + n);
        if (!builder.add(hostTimeNs(), bytes.subspan(at, n)))
            return kMidiPacketListFull;
        if (MidiStatus status = send(destination, builder.list()); status != kMidiNoError)
            return status;
    }
    return kMidiNoError;
}

} // namespace platform::midi
