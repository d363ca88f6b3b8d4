/*
 * Carries a MidiServer's setup, source connections and sends over a local socket, with one Client
 * for each accepted connection. An incoming frame is parsed on the server's driver I/O loop,
 * carried out on the server and, for requests, answered with a reply that repeats the request's
 * id. Packets from a connected source travel the other way, unasked, as frames naming port and
 * source. A frame that breaks the protocol, a reply that cannot be sent or a closed connection
 * erases the Client, and its source connections go with it.
 */
#include "platform/midi/MidiServerSocket.h"

#include "platform/ipc/LocalSocket.h"
#include "platform/midi/MidiServer.h"
#include "platform/midi/MidiWire.h"
#include "platform/plist/PlistIO.h"
#include "platform/runloop/RunLoop.h"

#include <map>

namespace platform::midi {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The span borrows the string's storage, so the string has to outlive every use of the span.
std::span<const std::uint8_t> textBytes(const std::string& s)
{
    return { reinterpret_cast<const std::uint8_t*>(s.data()), s.size() };
}

// One client process: its connection and the sources its ports listen to.
struct Client {
    MidiServer& server;
    // Declared before taps and so destroyed after them: while a tap can still call forward(), the
    // connection exists.
    std::unique_ptr<ipc::LocalConnection> connection;
    // (port id, source) -> the server's connection of that source
    std::map<std::pair<std::uint32_t, MidiEndpointRef>, std::unique_ptr<MidiServer::SourceConnection>> taps;

    // The status crosses as its unsigned bit pattern: -1002 is sent as 4294966294, and a cast back
    // to MidiStatus restores it.
    Bytes reply(std::uint32_t requestId, MidiStatus status, std::span<const std::uint8_t> payload = {})
    {
        return wire::message(wire::kReply, { requestId, std::uint32_t(status) }, payload);
    }

    // Runs inside the server's received(). The limit is tested before queueing, so the queue can
    // pass it by one frame, and a list is dropped whole. A failed send is ignored, since erasing
    // the client here would destroy the very tap whose callback is running.
    void forward(std::uint32_t port, MidiEndpointRef source, const MidiPacketList& packets)
    {
        if (!connection->isOpen() || connection->pendingBytes() > ipc::kSendQueueBytes)
            return; // a client that does not read loses data, the server does not grow
        (void)connection->sendFrame(wire::message(wire::kPackets, { port, source }, packets.bytes()));
    }

    // A new connection of one of the client's ports to `source`.
    MidiStatus connectTap(std::uint32_t port, MidiEndpointRef source)
    {
        // The limit counts pairs over all ports of the client: with 64 held, the next new pair is
        // refused.
        if (taps.size() >= MidiServerSocket::kMaxTapsPerClient)
            return kMidiTooManyConnections;
        auto tap = server.connectSource(source, [this, port](MidiEndpointRef from, const MidiPacketList& l) {
            forward(port, from, l);
        });
        if (!tap)
            return kMidiObjectNotFound;
        taps[{ port, source }] = std::move(tap);
        return kMidiNoError;
    }

    // False when the client broke the protocol and must be dropped.
    bool handle(const Bytes& frame)
    {
        auto m = wire::parse(frame);
        if (!m)
            return false;
        switch (m->kind) {
        case wire::kSetupRequest: {
            std::string xml = plist::toXml(server.setup().toPlist());
            return connection->sendFrame(reply(m->fields[0], kMidiNoError, textBytes(xml)));
        }
        case wire::kConnectSource: {
            std::uint32_t port = m->fields[1];
            MidiEndpointRef source = m->fields[2];
            // A repeated request succeeds without a second tap, even when the limit is reached, so
            // the port does not get each list twice.
            MidiStatus status = taps.contains({ port, source }) ? kMidiNoError : connectTap(port, source);
            return connection->sendFrame(reply(m->fields[0], status));
        }
        case wire::kDisconnectSource: {
            bool had = taps.erase({ m->fields[1], m->fields[2] }) > 0;
            return connection->sendFrame(reply(m->fields[0], had ? kMidiNoError : kMidiObjectNotFound));
        }
        case wire::kSend: {
            auto packets = MidiPacketList::fromBytes(m->tail);
            if (!packets)
                return false;
            // Field 0 is the destination here, not a request id. No reply is sent, so the client
            // does not learn the status.
            server.sendToDestination(m->fields[0], *packets);
            return true;
        }
        case wire::kReply:
        case wire::kPackets:
            return false; // the server's own kinds
        }
        return false;
    }
};

} // namespace

// Callbacks of the listener and connections hold this object's address, so it must stay where it
// was allocated. The server is borrowed and must outlive it, because destroying the clients
// disconnects their taps from it.
struct MidiServerSocket::Impl {
    MidiServer* server = nullptr;
    std::unique_ptr<ipc::LocalListener> listener;
    std::map<std::uint64_t, std::unique_ptr<Client>> clients;
    std::uint64_t nextClient = 1;

    void accept(std::unique_ptr<ipc::LocalConnection> connection)
    {
        std::uint64_t id = nextClient++;
        auto client = std::make_unique<Client>(Client { *server, std::move(connection), {} });
        Client* c = client.get();
        // Stored before scheduling, so that both callbacks find the entry under its id. Erasing it
        // destroys c, which must not be used afterwards.
        clients[id] = std::move(client);
        c->connection->schedule(server->driverIORunLoop(), RunLoopMode::Default,
                                { [this, id, c](Bytes frame) {
                                     if (!c->handle(frame))
                                         clients.erase(id);
                                 },
                                  [this, id](int) { clients.erase(id); } });
    }
};

MidiServerSocket::MidiServerSocket(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

MidiServerSocket::~MidiServerSocket() = default;

const std::string& MidiServerSocket::path() const { return impl_->listener->path(); }

Expected<std::unique_ptr<MidiServerSocket>> MidiServerSocket::listen(MidiServer& server, const std::string& path)
{
    auto where = wire::serverSocketPath(path);
    if (!where)
        return Error { where.error() };
    auto impl = std::make_unique<Impl>();
    impl->server = &server;
    Impl* d = impl.get();
    auto listener = ipc::LocalListener::listen(*where, server.driverIORunLoop(), RunLoopMode::Default,
                                               [d](std::unique_ptr<ipc::LocalConnection> c) { d->accept(std::move(c)); });
    if (!listener)
        return Error { listener.error() };
    impl->listener = std::move(*listener);
    return std::unique_ptr<MidiServerSocket>(new MidiServerSocket(std::move(impl)));
}

} // namespace platform::midi
