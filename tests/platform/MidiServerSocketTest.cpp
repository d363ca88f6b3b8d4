// The MIDI server's client socket against clients that break the protocol:
// each such client is dropped, and the server keeps serving the others.
#include "platform/ipc/LocalSocket.h"
#include "platform/midi/MidiServer.h"
#include "platform/midi/MidiServerSocket.h"
#include "platform/midi/MidiServices.h"
#include "platform/midi/MidiWire.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/RunLoopWait.h"

#include <gtest/gtest.h>


using namespace platform;
using namespace platform::midi;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Runs this thread's loop until `done` holds or a generous deadline passes.
bool runUntil(const std::function<bool()>& done) { return tests::waitFor(RunLoop::current(), done); }

// A raw client connection that records what the server sends back.
struct RawClient {
    std::unique_ptr<ipc::LocalConnection> connection;
    std::vector<Bytes> frames;
    int closed = -1;

    explicit RawClient(const std::string& path)
    {
        auto c = ipc::LocalConnection::connect(path);
        EXPECT_TRUE(c.ok());
        if (!c)
            return;
        connection = std::move(*c);
        connection->schedule(RunLoop::current(), RunLoopMode::Default,
                             { [this](Bytes f) { frames.push_back(std::move(f)); }, [this](int e) { closed = e; } });
    }
};

// A device of no driver with one source in the setup; its source.
MidiEndpointRef addSource()
{
    MidiDeviceRef device;
    MidiEntityRef entity;
    if (deviceCreate(nullptr, "Dev", "M", "Dev", device) != kMidiNoError
        || deviceAddEntity(device, "E", false, 1, 0, entity) != kMidiNoError || setupAddDevice(device) != kMidiNoError)
        return 0;
    return entityGetSource(entity, 0);
}

class BrokenDriver : public MidiDriver {
public:
    BrokenDriver() : MidiDriver("5A5A5A5A-0000-4000-8000-000000000001") {}
    MidiStatus Send(const MidiPacketList& packets, void*, void*) override
    {
        sent += packets.numPackets();
        return kMidiNoError;
    }
    int sent = 0;
};

} // namespace

TEST(MidiServerSocket, ClientsThatBreakTheProtocolAreDropped)
{
    MidiServer server;
    auto socket = MidiServerSocket::listen(server);
    ASSERT_TRUE(socket.ok()) << socket.error();
    auto* driver = new BrokenDriver;
    ASSERT_EQ(server.startDriver(driver), kMidiNoError);
    MidiDeviceRef device;
    MidiEntityRef entity;
    ASSERT_EQ(deviceCreate(driver->self(), "Dev", "M", "Dev", device), kMidiNoError);
    ASSERT_EQ(deviceAddEntity(device, "E", false, 1, 1, entity), kMidiNoError);
    ASSERT_EQ(setupAddDevice(device), kMidiNoError);
    MidiEndpointRef destination = entityGetDestination(entity, 0);

    MidiPacketListBuilder good(64);
    ASSERT_TRUE(good.add(0, Bytes { 0x90, 1, 2 }));
    Bytes cutList = good.list().bytes();
    cutList.pop_back();
    struct Case {
        const char* what;
        Bytes frame;
    } const cases[] = {
        { "empty frame", {} },
        { "unknown kind", { 0x7E, 0, 0, 0, 0 } },
        { "setup request without its id", { wire::kSetupRequest, 1 } },
        { "send of a cut packet list", wire::message(wire::kSend, { destination }, cutList) },
        { "a server message", wire::message(wire::kPackets, { 1, 2 }) },
    };
    for (const auto& c : cases) {
        RawClient client((*socket)->path());
        ASSERT_TRUE(client.connection->sendFrame(c.frame));
        EXPECT_TRUE(runUntil([&] { return client.closed >= 0; })) << c.what;
    }
    EXPECT_EQ(driver->sent, 0);

    // A well-behaved client is served: a send reaches the driver and a
    // setup request is answered.
    RawClient client((*socket)->path());
    ASSERT_TRUE(client.connection->sendFrame(wire::message(wire::kSend, { destination }, good.list().bytes())));
    ASSERT_TRUE(client.connection->sendFrame(wire::message(wire::kSetupRequest, { 42 })));
    ASSERT_TRUE(runUntil([&] { return !client.frames.empty(); }));
    auto reply = wire::parse(client.frames[0]);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->kind, wire::kReply);
    EXPECT_EQ(reply->fields[0], 42u);
    EXPECT_EQ(driver->sent, 1);
    EXPECT_EQ(client.closed, -1);
}

// A client that connects a source and never reads must not make the server
// hold ever more: beyond the cap its packet lists are dropped.
TEST(MidiServerSocket, ClientThatDoesNotReadLosesDataInsteadOfGrowingTheServer)
{
    MidiServer server;
    auto socket = MidiServerSocket::listen(server);
    ASSERT_TRUE(socket.ok()) << socket.error();
    MidiEndpointRef source = addSource();
    ASSERT_NE(source, 0u);

    auto raw = ipc::LocalConnection::connect((*socket)->path());
    ASSERT_TRUE(raw.ok());
    ASSERT_EQ((*raw)->writeFrameBefore(wire::message(wire::kConnectSource, { 1, 7, source }), 1e12),
              ipc::LocalConnection::IoStatus::Ok);
    Bytes ack;
    ASSERT_TRUE(runUntil([&] {
        return (*raw)->readFrameBefore(ack, 0) == ipc::LocalConnection::IoStatus::Ok;
    }));
    ASSERT_EQ(wire::parse(ack)->fields[1], std::uint32_t(kMidiNoError));

    MidiPacketListBuilder builder(70000);
    ASSERT_TRUE(builder.add(0, Bytes(60000, 0xF7)));
    const std::size_t lists = 2 * ipc::kSendQueueBytes / 60000;
    for (std::size_t i = 0; i < lists; ++i) {
        ASSERT_EQ(server.received(source, builder.list()), kMidiNoError);
        RunLoop::current().runOnce();
    }
    // Now read: the server hands over what it kept, which is bounded by the
    // cap (plus what the socket buffers held), so part of the flood is gone.
    std::size_t delivered = 0;
    Bytes frame;
    for (int pass = 0; pass < 2000; ++pass) {
        RunLoop::current().runOnce();
        while ((*raw)->readFrameBefore(frame, 0) == ipc::LocalConnection::IoStatus::Ok)
            delivered += frame.size();
    }
    EXPECT_GE(delivered, ipc::kSendQueueBytes);
    EXPECT_LT(delivered, lists * 60000);
}

// One client's ports may listen to at most kMaxTapsPerClient sources in all;
// beyond, a connect fails with a clear status, and a freed one can be used
// again.
TEST(MidiServerSocket, ConnectionsOfOneClientToSourcesAreCapped)
{
    MidiServer server;
    auto socket = MidiServerSocket::listen(server);
    ASSERT_TRUE(socket.ok()) << socket.error();
    MidiEndpointRef source = addSource();
    ASSERT_NE(source, 0u);

    RawClient client((*socket)->path());
    std::uint32_t nextRequest = 1;
    auto request = [&](wire::Kind kind, std::uint32_t port) -> MidiStatus {
        std::uint32_t id = nextRequest++;
        EXPECT_TRUE(client.connection->sendFrame(wire::message(kind, { id, port, source })));
        EXPECT_TRUE(runUntil([&] { return !client.frames.empty(); }));
        auto reply = wire::parse(client.frames.front());
        client.frames.erase(client.frames.begin());
        EXPECT_TRUE(reply && reply->kind == wire::kReply && reply->fields[0] == id);
        return reply ? MidiStatus(reply->fields[1]) : kMidiSendFailed;
    };
    const std::uint32_t cap = MidiServerSocket::kMaxTapsPerClient;
    for (std::uint32_t port = 1; port <= cap; ++port)
        ASSERT_EQ(request(wire::kConnectSource, port), kMidiNoError) << port;
    EXPECT_EQ(request(wire::kConnectSource, cap + 1), kMidiTooManyConnections);
    EXPECT_EQ(request(wire::kConnectSource, cap), kMidiNoError) << "connected already: no new connection";
    EXPECT_EQ(request(wire::kDisconnectSource, 1), kMidiNoError);
    EXPECT_EQ(request(wire::kConnectSource, cap + 1), kMidiNoError);
    EXPECT_EQ(midiStatusText(kMidiTooManyConnections), "too many source connections for one client");

    // Another client has a cap of its own.
    RawClient other((*socket)->path());
    ASSERT_TRUE(other.connection->sendFrame(wire::message(wire::kConnectSource, { 1, 1, source })));
    ASSERT_TRUE(runUntil([&] { return !other.frames.empty(); }));
    EXPECT_EQ(MidiStatus(wire::parse(other.frames[0])->fields[1]), kMidiNoError);
}
