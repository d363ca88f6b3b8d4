// MidiClient against a server on another thread (as in another process):
// packet lists keep their order and boundaries also while the client waits
// for the answer to a request.
#include "platform/midi/MidiClient.h"
#include "platform/midi/MidiServer.h"
#include "platform/midi/MidiServerSocket.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/RunLoopWait.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace platform;
using namespace platform::midi;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A server with one device of two sources; source A emits a numbered
// two-packet list every millisecond.
class ServerThread {
public:
    // Blocks until run() has reported whether the socket listens. By then the device is in the
    // setup as well, so a client can look up its endpoints at once.
    explicit ServerThread(std::string path) : path_(std::move(path))
    {
        std::promise<bool> ready;
        auto started = ready.get_future();
        thread_ = std::thread([this, &ready] { run(ready); });
        ok_ = started.get();
    }
    ~ServerThread()
    {
        quit_ = true;
        thread_.join();
    }
    bool ok() const { return ok_; }

private:
    // The server, its socket and the timer are locals here, so they live and die on the thread
    // whose loop serves them.
    void run(std::promise<bool>& ready)
    {
        RunLoop& loop = RunLoop::current();
        MidiServer server(loop);
        auto socket = MidiServerSocket::listen(server, path_);
        MidiDeviceRef device = 0;
        MidiEntityRef entity = 0;
        server.deviceCreate(nullptr, "Dev", "M", "Dev", device);
        server.deviceAddEntity(device, "A", false, 1, 0, entity);
        server.deviceAddEntity(device, "B", false, 1, 0, entity);
        server.setupAddDevice(device);
        // The first source of entity 0, which clients find as "Dev/A". Entity B has a source too,
        // but nothing is emitted from it.
        MidiEndpointRef a = server.entitySource(server.deviceEntity(device, 0), 0);
        // Numbers the lists and wraps from 255 to 0.
        std::uint8_t counter = 0;
        auto tick = loop.addTimer(0, 0.001, [&] {
            MidiPacketListBuilder builder(64);
            (void)builder.add(1, Bytes { 0x90, counter, 1 });
            (void)builder.add(2, Bytes { 0x80, counter, 0 });
            ++counter;
            server.received(a, builder.list());
        });
        ready.set_value(socket.ok());
        while (!quit_)
            loop.runInMode(RunLoopMode::Default, 0.01);
    }

    std::string path_;
    std::thread thread_;
    std::atomic<bool> quit_ = false;
    bool ok_ = false;
};

} // namespace

TEST(MidiClient, PacketListsStayInOrderWhileRequestsWait)
{
    std::string path = tests::TestEnvironment::root() + "/run/midi-client-test";
    ServerThread server(path);
    ASSERT_TRUE(server.ok());
    RunLoop& loop = RunLoop::current();
    auto client = MidiClient::create("test", loop, path);
    ASSERT_TRUE(client.ok()) << client.error();
    auto setup = (*client)->setup();
    ASSERT_TRUE(setup.ok()) << setup.error();
    auto a = setup->findEndpoint("Dev/A", MidiObjectType::Source);
    auto b = setup->findEndpoint("Dev/B", MidiObjectType::Source);
    ASSERT_TRUE(a && b);

    std::vector<std::vector<Bytes>> lists;
    auto input = (*client)->inputPortCreate("in", [&](const MidiPacketList& packets, MidiEndpointRef source) {
        // B is connected for short periods below but never emits, so a list from any source other
        // than A would be misattributed.
        EXPECT_EQ(source, *a);
        std::vector<Bytes> list;
        for (const MidiPacket& p : packets)
            list.emplace_back(p.data.begin(), p.data.end());
        lists.push_back(list);
    });
    ASSERT_EQ(input->connectSource(*a), kMidiNoError);
    auto waitFor = [&](std::size_t n) { return tests::waitFor(loop, [&] { return lists.size() >= n; }); };
    ASSERT_TRUE(waitFor(5));
    // Requests while lists stream in: what arrives meanwhile is held, then
    // delivered in order.
    for (int i = 0; i < 20; ++i) {
        // Each of these calls needs the server's answer while A emits a list every millisecond, so
        // lists can arrive between a request and its reply.
        ASSERT_EQ(input->connectSource(*b), kMidiNoError);
        ASSERT_EQ(input->disconnectSource(*b), kMidiNoError);
        ASSERT_TRUE((*client)->setup().ok());
    }
    // The last round of the loop already disconnected B, so there is no connection left to remove.
    EXPECT_EQ(input->disconnectSource(*b), kMidiObjectNotFound);
    EXPECT_EQ(input->connectSource(12345), kMidiObjectNotFound);
    // Five further lists show that the stream goes on after the requests, including the two that
    // failed.
    std::size_t seen = lists.size();
    ASSERT_TRUE(waitFor(seen + 5));

    for (std::size_t i = 0; i < lists.size(); ++i) {
        ASSERT_EQ(lists[i].size(), 2u) << "packet boundaries kept";
        EXPECT_EQ(lists[i][0][0], 0x90);
        EXPECT_EQ(lists[i][1][0], 0x80);
        if (i > 0) {
            // Counting starts before the client connects, so the first number can be anything and
            // only neighbours are compared. The cast brings the promoted sum back to a byte: after
            // 255, 256 becomes 0. A list that is missing, repeated or out of order breaks the step
            // of one.
            EXPECT_EQ(std::uint8_t(lists[i][0][1]), std::uint8_t(lists[i - 1][0][1] + 1)) << "list " << i;
        }
    }
}
