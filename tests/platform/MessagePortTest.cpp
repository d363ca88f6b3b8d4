/*
 * Sends messages through named ports within one process and checks delivery, timeouts, naming and
 * invalidation. Tests that wait for a reply put the local port on a Receiver thread, which can
 * answer while send() blocks the test thread. The others create the local port on the test
 * thread's own loop, send with a reply timeout of 0 and then run that loop so the callback can
 * fire. In send(), the two numbers after the payload are the send timeout and the reply timeout.
 * Each test uses port names that no other test here uses, so a leftover port cannot disturb its
 * neighbours.
 */
#include "platform/ipc/MessagePort.h"

#include "platform/clock/Clock.h"
#include "platform/ipc/LocalSocket.h"
#include "platform/plist/FourCharCode.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/RunLoopWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace platform;

namespace {

constexpr std::int32_t kPing = std::int32_t(fourCC("Ping"));
constexpr std::int32_t kNote = std::int32_t(fourCC("Note"));
constexpr std::int32_t kMute = std::int32_t(fourCC("Mute")); // answered with no reply
constexpr double kLong = 10.0;                               // a deadline that only a fault reaches

// The receiving process, played by a thread with its own run loop. Every
// message is recorded; Ping is answered with its payload reversed.
class Receiver {
public:
    using Handler = std::function<std::optional<MessageBytes>(std::int32_t, std::span<const std::uint8_t>)>;

    // Returns only after the new thread has tried to create the port, so a test can check ok() and
    // open the name straight away. The thread starts in the body rather than in the initialiser
    // list because run() uses quit_, mutex_ and ids_, which are declared after thread_ and
    // therefore initialised after it.
    explicit Receiver(std::string name, Handler extra = {}) : name_(std::move(name)), extra_(std::move(extra))
    {
        std::promise<bool> created;
        auto result = created.get_future();
        thread_ = std::thread([this, &created] { run(created); });
        ok_ = result.get();
    }
    ~Receiver() { stop(); }

    bool ok() const { return ok_; }
    // May be called more than once: the joinable() check skips the join the second time. The join
    // waits for the current loop pass, about 0.02 s, and for as long as a handler blocks, so a
    // test that parks the handler on a gate must open the gate before the Receiver is destroyed.
    void stop()
    {
        quit_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    // Returns a copy taken under the lock, because handle() appends on the receiver's thread while
    // the test thread reads.
    std::vector<std::int32_t> ids()
    {
        std::lock_guard lock(mutex_);
        return ids_;
    }

private:
    // The port is a local of this function, so it is created, served and destroyed on the
    // receiver's thread. If creation fails the loop still runs until quit_ is set, and stop()
    // works the same either way.
    void run(std::promise<bool>& created)
    {
        RunLoop& loop = RunLoop::current();
        auto port = LocalMessagePort::create(name_, loop, RunLoopMode::Common,
                                             [this](std::int32_t id, std::span<const std::uint8_t> data) {
                                                 return handle(id, data);
                                             });
        created.set_value(port.ok());
        // Short passes let the loop notice quit_ soon. The port was scheduled in Common, which
        // covers the Default mode run here.
        while (!quit_)
            loop.runInMode(RunLoopMode::Default, 0.02);
    }

    std::optional<MessageBytes> handle(std::int32_t id, std::span<const std::uint8_t> data)
    {
        {
            // The id is recorded before extra_ runs, and the lock is released first, so ids()
            // neither misses a message whose handler is parked nor blocks behind it.
            std::lock_guard lock(mutex_);
            ids_.push_back(id);
        }
        // An empty result from extra_ falls through to the standard answer, so a test's own
        // handler needs to deal only with the ids it cares about and Ping is still reversed.
        if (extra_)
            if (auto reply = extra_(id, data))
                return reply;
        // An empty payload yields an optional holding zero bytes, which is a reply, unlike the
        // nullopt below.
        if (id == kPing)
            return MessageBytes(data.rbegin(), data.rend());
        return std::nullopt;
    }

    std::string name_;
    Handler extra_;
    std::thread thread_;
    // Written by the test thread in stop() and read by the loop in run(), hence atomic.
    std::atomic<bool> quit_ = false;
    bool ok_ = false;
    std::mutex mutex_;
    std::vector<std::int32_t> ids_;
};

// Reports a failed open as a non-fatal failure and returns null, so callers assert on the pointer
// before using it.
std::unique_ptr<RemoteMessagePort> openPort(const std::string& name, RemoteMessagePort::InvalidationCallback cb = {})
{
    auto port = RemoteMessagePort::open(name, std::move(cb));
    EXPECT_TRUE(port.ok()) << (port ? "" : port.error());
    return port ? std::move(*port) : nullptr;
}

// Runs this thread's loop until `done` holds or a generous deadline passes.
bool runUntil(const std::function<bool()>& done) { return tests::waitFor(RunLoop::current(), done); }

} // namespace

TEST(MessagePort, RequestGetsItsReplyAndOneWayMessagesKeepTheirOrder)
{
    Receiver receiver("QNL_VYR7k");
    ASSERT_TRUE(receiver.ok());
    auto port = openPort("QNL_VYR7k");
    ASSERT_TRUE(port);
    // A reply timeout of 0 makes these one-way: each send returns without waiting for the
    // receiver.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(port->send(kNote + i, MessageBytes { std::uint8_t(i) }, 1, 0), kMessagePortSuccess);
    // The filler byte shows that the reply overwrites what was there before. In the same way, the
    // empty reply further down has to clear the {3, 2, 1} left by the first Ping.
    MessageBytes reply = { 0xEE };
    ASSERT_EQ(port->send(kPing, MessageBytes { 1, 2, 3 }, 1, kLong, &reply), kMessagePortSuccess);
    EXPECT_EQ(reply, (MessageBytes { 3, 2, 1 }));
    // Empty payload, empty reply: a reply all the same.
    ASSERT_EQ(port->send(kPing, {}, 1, kLong, &reply), kMessagePortSuccess);
    EXPECT_TRUE(reply.empty());

    std::vector<std::int32_t> expected;
    for (int i = 0; i < 50; ++i)
        expected.push_back(kNote + i);
    expected.push_back(kPing);
    expected.push_back(kPing);
    // No extra wait is needed: the last Ping's reply is sent after handle() recorded its id, and
    // all earlier messages from this sender were handled before it. That makes 50 notes and 2
    // pings, 52 ids.
    EXPECT_EQ(receiver.ids(), expected);
}

TEST(MessagePort, NoReplyFailsWithReceiveTimeoutAndReplyTimeoutZeroDoesNotWait)
{
    Receiver receiver("timeouts");
    ASSERT_TRUE(receiver.ok());
    auto port = openPort("timeouts");
    ASSERT_TRUE(port);
    MessageBytes reply = { 7 };
    // The receiver handles Mute but gives no reply, so the send succeeds and the wait for an
    // answer runs out after 0.05 s.
    EXPECT_EQ(port->send(kMute, {}, 1, 0.05, &reply), kMessagePortReceiveTimeout);
    EXPECT_EQ(reply, MessageBytes { 7 }) << "left alone without a reply";
    // A request that does not wait gets no reply, and the reply that the
    // receiver would have given does not confuse the next request.
    EXPECT_EQ(port->send(kPing, MessageBytes { 9 }, 1, 0, &reply), kMessagePortSuccess);
    EXPECT_EQ(reply, MessageBytes { 7 });
    // The receiver also reverses the unawaited Ping, giving {9}. Taking that for this request's
    // answer would show up here as {9} instead of {5, 4}.
    EXPECT_EQ(port->send(kPing, MessageBytes { 4, 5 }, 1, kLong, &reply), kMessagePortSuccess);
    EXPECT_EQ(reply, (MessageBytes { 5, 4 }));
}

// The reply to a request that timed out arrives late; the next request must
// get its own reply, not that one.
TEST(MessagePort, LateReplyOfEarlierRequestIsDropped)
{
    std::promise<void> released;
    // A shared_future can be copied, which the lambda needs in order to be stored in a
    // std::function.
    auto gate = released.get_future().share();
    Receiver receiver("late", [gate](std::int32_t id, std::span<const std::uint8_t>) -> std::optional<MessageBytes> {
        if (id != kMute)
            return std::nullopt;
        gate.wait();
        return MessageBytes { 0xDE, 0xAD };
    });
    ASSERT_TRUE(receiver.ok());
    auto port = openPort("late");
    ASSERT_TRUE(port);
    // The handler is parked on the gate, so no reply can arrive within the 0.05 s, however fast
    // the machine is.
    EXPECT_EQ(port->send(kMute, {}, 1, 0.05), kMessagePortReceiveTimeout);
    // Opened only after the timeout above, so {0xDE, 0xAD} is sent for a request nobody waits for
    // any more. It goes out before the answer to the Ping below, and a port that took the first
    // reply to arrive would return it.
    released.set_value();
    MessageBytes reply;
    ASSERT_EQ(port->send(kPing, MessageBytes { 1, 2 }, 1, kLong, &reply), kMessagePortSuccess);
    EXPECT_EQ(reply, (MessageBytes { 2, 1 }));
}

TEST(MessagePort, SendTimeoutNeverTearsTheStream)
{
    std::promise<void> released;
    auto gate = released.get_future().share();
    Receiver receiver("slow", [gate](std::int32_t id, std::span<const std::uint8_t>) -> std::optional<MessageBytes> {
        if (id == kMute)
            gate.wait(); // stops reading, so the socket fills up
        return std::nullopt;
    });
    ASSERT_TRUE(receiver.ok());
    auto port = openPort("slow");
    ASSERT_TRUE(port);
    // Sent one-way so that this thread goes on while the receiver's thread sits in the handler and
    // reads nothing more.
    ASSERT_EQ(port->send(kMute, {}, 1, 0), kMessagePortSuccess);
    // 16 << 20 is 16,777,216 bytes, meant to be far more than the socket takes while nobody reads,
    // so the send has to give up partway.
    MessageBytes big(std::size_t(16) << 20, 0x5A);
    EXPECT_EQ(port->send(kNote, big, 0.05, 0), kMessagePortSendTimeout);
    released.set_value();
    MessageBytes reply;
    // The send timeout is kLong too, since the socket may still be full until the receiver catches
    // up. A correct answer shows that the abandoned send did not leave half a frame in front of
    // this one.
    ASSERT_EQ(port->send(kPing, MessageBytes { 1, 2 }, kLong, kLong, &reply), kMessagePortSuccess);
    EXPECT_EQ(reply, (MessageBytes { 2, 1 }));
    auto ids = receiver.ids();
    ASSERT_FALSE(ids.empty());
    // Only the last id is checked, so the test leaves open whether the timed-out note is delivered
    // after all.
    EXPECT_EQ(ids.back(), kPing);
}

TEST(MessagePort, NamesAreTakenOnceAndMustExistToOpen)
{
    RunLoop& loop = RunLoop::current();
    EXPECT_FALSE(RemoteMessagePort::open("absent").ok());
    auto first = LocalMessagePort::create("VYR7kBackground", loop, RunLoopMode::Common, {});
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_FALSE(LocalMessagePort::create("VYR7kBackground", loop, RunLoopMode::Common, {}).ok());
    // Destroying the port object releases the name, and the same create() that was just refused
    // now succeeds.
    first->reset();
    EXPECT_TRUE(LocalMessagePort::create("VYR7kBackground", loop, RunLoopMode::Common, {}).ok());
    // Names with any bytes are ports of their own.
    auto odd = LocalMessagePort::create(std::string("QNL_MessagePort_a/.\0", 20), loop, RunLoopMode::Common, {});
    // The explicit length of 20 keeps the trailing NUL as the last byte of the name; built from
    // the literal alone, the string would end after the dot.
    EXPECT_TRUE(odd.ok()) << (odd ? "" : odd.error());
    EXPECT_FALSE(LocalMessagePort::create("", loop, RunLoopMode::Common, {}).ok());
    EXPECT_FALSE(LocalMessagePort::create(std::string(200, 'n'), loop, RunLoopMode::Common, {}).ok());
}

TEST(MessagePort, PeerGoingAwayInvalidatesTheRemotePort)
{
    auto receiver = std::make_unique<Receiver>("QNL_MessagePort_V7kE");
    ASSERT_TRUE(receiver->ok());
    // Declared before the port whose callback refers to it, so it outlives that port.
    int invalidations = 0;
    auto port = openPort("QNL_MessagePort_V7kE", [&] { ++invalidations; });
    ASSERT_TRUE(port);
    EXPECT_EQ(port->send(kPing, {}, 1, kLong), kMessagePortSuccess);
    // Joins the receiver's thread, where the local port is destroyed on the way out of run().
    receiver.reset();
    ASSERT_TRUE(runUntil([&] { return invalidations > 0; }));
    EXPECT_FALSE(port->isValid());
    EXPECT_EQ(port->send(kPing, {}, 1, kLong), kMessagePortIsInvalid);
    // Gives a wrongly repeated invalidation callback time to show up before the count is checked.
    RunLoop::current().runInMode(RunLoopMode::Default, 0.05);
    EXPECT_EQ(invalidations, 1);
    // A new port under the name is reached by opening it again.
    Receiver again("QNL_MessagePort_V7kE");
    // A port that has become invalid stays so even though the name is served again; it does not
    // reconnect by itself.
    EXPECT_EQ(port->send(kPing, {}, 1, kLong), kMessagePortIsInvalid);
    auto reopened = openPort("QNL_MessagePort_V7kE");
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->send(kPing, {}, 1, kLong), kMessagePortSuccess);
}

TEST(MessagePort, InvalidatingALocalPortRunsItsCallbackAndCutsSenders)
{
    RunLoop& loop = RunLoop::current();
    int localInvalidations = 0;
    auto local = LocalMessagePort::create("cut", loop, RunLoopMode::Common, {}, [&] { ++localInvalidations; });
    ASSERT_TRUE(local.ok());
    int remoteInvalidations = 0;
    auto port = openPort("cut", [&] { ++remoteInvalidations; });
    ASSERT_TRUE(port);
    // The condition itself sends, so a Note goes out at each check until one is accepted.
    ASSERT_TRUE(runUntil([&] { return port->send(kNote, {}, 1, 0) == kMessagePortSuccess; }));
    (*local)->invalidate();
    (*local)->invalidate();
    // The callback has run by the time invalidate() returns, as no loop pass lies in between, and
    // the second call does not run it again. The remote side learns of it only through the loop,
    // hence the wait below.
    EXPECT_EQ(localInvalidations, 1);
    EXPECT_FALSE((*local)->isValid());
    ASSERT_TRUE(runUntil([&] { return remoteInvalidations > 0; }));
    // The name is released by invalidate() itself, as the old port object still exists here.
    EXPECT_TRUE(LocalMessagePort::create("cut", loop, RunLoopMode::Common, {}).ok()) << "the name is free again";
}

TEST(MessagePort, OversizePayloadIsATransportError)
{
    Receiver receiver("big");
    ASSERT_TRUE(receiver.ok());
    auto port = openPort("big");
    ASSERT_TRUE(port);
    // 64 << 20 is 67,108,864 bytes, so this payload is one byte over 64 MiB.
    MessageBytes tooBig((std::size_t(64) << 20) + 1);
    EXPECT_EQ(port->send(kNote, tooBig, 1, 0), kMessagePortTransportError);
    EXPECT_EQ(port->send(kPing, MessageBytes { 1 }, 1, kLong), kMessagePortSuccess) << "the port stays usable";
}

// A callback that runs the loop again (a nested wait) must not see the next
// message inside it: one message at a time, in order.
TEST(MessagePort, CallbacksNeverNestEvenWhenTheyRunTheLoop)
{
    RunLoop& loop = RunLoop::current();
    std::vector<std::string> trace;
    int depth = 0;
    auto local = LocalMessagePort::create(
        "nest", loop, RunLoopMode::Common,
        [&](std::int32_t id, std::span<const std::uint8_t>) -> std::optional<MessageBytes> {
            trace.push_back("enter " + fourCharCodeToString(std::uint32_t(id)));
            // A nested delivery would enter with depth already at 1 and make it 2.
            EXPECT_EQ(++depth, 1);
            // Only Note runs the loop again, for five passes, which gives the Mute and Ping sent
            // behind it the chance to be delivered too early.
            if (id == kNote)
                for (int i = 0; i < 5; ++i)
                    loop.runInMode(RunLoopMode::Default, 0.01);
            --depth;
            trace.push_back("leave " + fourCharCodeToString(std::uint32_t(id)));
            return std::nullopt;
        });
    ASSERT_TRUE(local.ok());
    auto port = openPort("nest");
    ASSERT_TRUE(port);
    ASSERT_EQ(port->send(kNote, {}, 1, 0), kMessagePortSuccess);
    ASSERT_EQ(port->send(kMute, {}, 1, 0), kMessagePortSuccess);
    auto second = openPort("nest");
    ASSERT_EQ(second->send(kPing, {}, 1, 0), kMessagePortSuccess);
    // Three messages, each leaving an enter and a leave entry.
    ASSERT_TRUE(runUntil([&] { return trace.size() == 6; }));
    // Without nesting, entries come in pairs with the same id: an even index enters and the next
    // one leaves.
    for (std::size_t i = 0; i < trace.size(); i += 2) {
        EXPECT_EQ(trace[i].substr(0, 6), "enter ") << i;
        EXPECT_EQ(trace[i + 1], "leave " + trace[i].substr(6)) << i;
    }
    auto at = [&](const char* entry) { return std::find(trace.begin(), trace.end(), entry) - trace.begin(); };
    // Ping comes from another sender, so its place relative to Note and Mute is not checked.
    EXPECT_LT(at("enter Note"), at("enter Mute")) << "one sender's messages keep their order";
}

// While a callback runs the loop again, another sender's flood is not read
// beyond its first message (nothing piles up in the receiver); it all
// arrives, in order, once the callback returns.
TEST(MessagePort, SendersWaitUnreadWhileACallbackRunsTheLoop)
{
    RunLoop& loop = RunLoop::current();
    std::vector<std::int32_t> ids;
    // Kept outside the callback so that the connection stays open after it returns, while the
    // flood is still being delivered.
    std::unique_ptr<ipc::LocalConnection> flooder;
    std::size_t flooded = 0;
    int unread = -1;
    auto path = ipc::socketPath(*messagePortFolder(), "hold");
    ASSERT_TRUE(path.ok());
    // A one-way Mute as the ports frame it: length 12, kind 1, no flags, 0,
    // sequence number 1, message id.
    MessageBytes mute = { 12, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0 };
    // The id is appended low byte first, giving 16 bytes in all: the 4-byte length field and the
    // 12 bytes it counts.
    for (int i = 0; i < 4; ++i)
        mute.push_back(std::uint8_t(std::uint32_t(kMute) >> (8 * i)));
    const std::size_t perWrite = 4096;
    MessageBytes mutes;
    for (std::size_t i = 0; i < perWrite; ++i)
        mutes.insert(mutes.end(), mute.begin(), mute.end());
    auto local = LocalMessagePort::create("hold", loop, RunLoopMode::Common,
                                          [&](std::int32_t id, std::span<const std::uint8_t>) {
                                              ids.push_back(id);
                                              if (id != kNote)
                                                  return std::optional<MessageBytes>();
                                              auto raw = ipc::LocalConnection::connect(*path);
                                              EXPECT_TRUE(raw.ok());
                                              flooder = std::move(*raw);
                                              // Each full write adds 4096 messages of 16 bytes,
                                              // 65,536 bytes; the first write that is not taken in
                                              // full ends the loop.
                                              while (::write(flooder->fd(), mutes.data(), mutes.size()) == ssize_t(mutes.size()))
                                                  flooded += perWrite;
                                              // Passes without waiting, each a chance for the port
                                              // to read the flood although its callback is still
                                              // active.
                                              for (int pass = 0; pass < 2000; ++pass)
                                                  loop.runInMode(RunLoopMode::Default, 0);
                                              // On Linux this gives the bytes sent on the socket
                                              // that the other end has not yet read. It must be
                                              // asked before the callback returns, as the flood is
                                              // drained afterwards.
                                              EXPECT_EQ(ioctl(flooder->fd(), SIOCOUTQ, &unread), 0);
                                              return std::optional<MessageBytes>();
                                          });
    ASSERT_TRUE(local.ok());
    auto port = openPort("hold");
    ASSERT_EQ(port->send(kNote, {}, 1, 0), kMessagePortSuccess);
    // The 1 is the Note itself: after three full writes this waits for 1 + 12,288 ids.
    ASSERT_TRUE(runUntil([&] { return flooded > 0 && ids.size() == 1 + flooded; }));
    EXPECT_GT(unread, 0) << "the flood waited in its socket";
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kMute), std::ptrdiff_t(flooded));
}

// A peer that writes frames that are not port messages is cut off without
// reaching the callback; other senders go on.
TEST(MessagePort, MalformedMessagesDropTheirSender)
{
    RunLoop& loop = RunLoop::current();
    std::vector<std::int32_t> ids;
    auto local = LocalMessagePort::create("strict", loop, RunLoopMode::Common,
                                          [&](std::int32_t id, std::span<const std::uint8_t>) {
                                              ids.push_back(id);
                                              return std::optional<MessageBytes>();
                                          });
    ASSERT_TRUE(local.ok());
    auto path = ipc::socketPath(*messagePortFolder(), "strict");
    ASSERT_TRUE(path.ok());
    // Compared with the 12 bytes of a one-way message, the second frame stops after the sequence
    // number and lacks the message id.
    const MessageBytes broken[] = {
        {},                                         // no header
        { 1, 0, 0, 0, 1, 0, 0, 0 },                 // cut header
        { 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0 },     // a reply sent to a local port
        { 9, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 7 },  // unknown kind
    };
    // Each frame gets a connection of its own, because the port is expected to close it. closed
    // stays at -1 until the close callback stores its value.
    for (const auto& frame : broken) {
        auto raw = ipc::LocalConnection::connect(*path);
        ASSERT_TRUE(raw.ok());
        int closed = -1;
        (*raw)->schedule(loop, RunLoopMode::Default, { [](MessageBytes) {}, [&](int e) { closed = e; } });
        ASSERT_TRUE((*raw)->sendFrame(frame));
        EXPECT_TRUE(runUntil([&] { return closed >= 0; })) << "frame of " << frame.size() << " bytes";
    }
    EXPECT_TRUE(ids.empty());
    auto port = openPort("strict");
    ASSERT_TRUE(port);
    ASSERT_EQ(port->send(kNote, {}, 1, 0), kMessagePortSuccess);
    ASSERT_TRUE(runUntil([&] { return ids.size() == 1; }));
}

// A port is served only in the mode it was scheduled in (Common covers
// Default and Modal; a Default port waits while the loop runs Modal).
TEST(MessagePort, DeliveryFollowsTheScheduledMode)
{
    RunLoop& loop = RunLoop::current();
    int received = 0;
    auto local = LocalMessagePort::create("modes", loop, RunLoopMode::Default,
                                          [&](std::int32_t, std::span<const std::uint8_t>) {
                                              ++received;
                                              return std::optional<MessageBytes>();
                                          });
    ASSERT_TRUE(local.ok());
    auto port = openPort("modes");
    ASSERT_TRUE(port);
    ASSERT_EQ(port->send(kNote, {}, 1, 0), kMessagePortSuccess);
    // Running only Modal leaves the message waiting, and the Default-mode port gets it later, so
    // it is delayed and not lost.
    for (int i = 0; i < 10; ++i)
        loop.runInMode(RunLoopMode::Modal, 0.01);
    EXPECT_EQ(received, 0);
    ASSERT_TRUE(runUntil([&] { return received == 1; }));
}
