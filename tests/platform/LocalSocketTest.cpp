/*
 * Tests framed messages over Unix domain sockets from the bytes up: cutting a stream into frames,
 * turning names into socket paths, then live listeners and connections served by the current run
 * loop. The fixture's listener keeps its connections in `accepted` and reports their frames and
 * ends to `received` and `closedWith`, which its connections share. Server callbacks come from the
 * loop, so server-side checks follow a wait on it. Clients write raw bytes or use blocking calls
 * on the same thread. The last test forks children that take another user's identity.
 */
#include "platform/ipc/LocalSocket.h"
#include "platform/ipc/RuntimeFolder.h"

#include "platform/clock/Clock.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/RunLoopWait.h"
#include "tests/support/TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using namespace platform::ipc;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The header holds the payload's length and the payload follows it: { 9 } becomes 1 0 0 0 9, and
// an empty payload is a header alone.
Bytes frameOf(const Bytes& payload)
{
    std::uint8_t header[kFrameHeaderBytes];
    encodeFrameHeader(std::uint32_t(payload.size()), header);
    Bytes out(kFrameHeaderBytes + payload.size());
    std::memcpy(out.data(), header, kFrameHeaderBytes);
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!payload.empty())
        std::memcpy(out.data() + kFrameHeaderBytes, payload.data(), payload.size());
    return out;
}


std::string portsFolder()
{
    auto folder = privateRuntimeFolder("sockets-test");
    EXPECT_TRUE(folder.ok()) << (folder ? "" : folder.error());
    return folder ? *folder : std::string();
}

} // namespace

// Frames come out whole and in order however the byte stream is cut.
TEST(FrameReader, ReassemblesFramesCutAnywhere)
{
    // The payload of four zero bytes looks just like the header of an empty frame, so a reader
    // that loses its place would show here. With 4-byte headers the stream is 20 + 5008 = 5028
    // bytes.
    const std::vector<Bytes> payloads = { {}, { 1 }, { 2, 3, 4 }, Bytes(5000, 0xAB), { 0, 0, 0, 0 } };
    Bytes stream;
    for (const auto& p : payloads) {
        Bytes f = frameOf(p);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    for (std::size_t piece : { std::size_t(1), std::size_t(3), std::size_t(7), std::size_t(4096), stream.size() }) {
        FrameReader reader;
        std::vector<Bytes> out;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            ASSERT_TRUE(reader.feed({ stream.data() + at, std::min(piece, stream.size() - at) }));
            while (auto f = reader.next())
                out.push_back(*f);
        }
        EXPECT_EQ(out, payloads) << "pieces of " << piece;
        EXPECT_EQ(reader.buffered(), 0u);
    }
}

TEST(FrameReader, RejectsFrameAboveCapAsSoonAsHeaderArrives)
{
    struct Case {
        const char* what;
        std::uint32_t length;
        bool accepted;
    } const cases[] = {
        { "at the cap", 16, true },
        { "one above the cap", 17, false },
        { "largest length", 0xFFFFFFFFu, false },
    };
    for (const auto& c : cases) {
        FrameReader reader(16);
        std::uint8_t header[kFrameHeaderBytes];
        encodeFrameHeader(c.length, header);
        EXPECT_EQ(reader.feed(header), c.accepted) << c.what;
        EXPECT_EQ(reader.failed(), !c.accepted) << c.what;
    }
    // A bad header behind a good frame is caught too, and the good one is kept.
    FrameReader reader(16);
    Bytes stream = frameOf({ 9 });
    std::uint8_t bad[kFrameHeaderBytes];
    encodeFrameHeader(1000, bad);
    stream.insert(stream.end(), bad, bad + kFrameHeaderBytes);
    EXPECT_FALSE(reader.feed(stream));
    // Once a feed has failed, next() gives nothing, not even the complete frame { 9 } that came
    // ahead of the bad header.
    EXPECT_FALSE(reader.next().has_value());
    // The real cap is 64 MiB.
    EXPECT_EQ(kMaxFrameBytes, std::size_t(64) << 20);
}

// Escaped bytes become % and two uppercase hex digits. The % is escaped as well, since otherwise
// the name %2F and an escaped slash would share a file; both dots of .. are escaped because it
// would name the parent folder.
TEST(LocalSocketNames, EncodedNamesStayOneComponentAndDistinct)
{
    struct Case {
        std::string name;
        std::string file;
    } const cases[] = {
        { "QNL_VYR7k", "QNL_VYR7k" },
        { "a/b", "a%2Fb" },
        { "..", "%2E%2E" },
        { std::string("V7\0E", 4), "V7%00E" },
        { "%2F", "%252F" },
        { "\xC3\xA9", "%C3%A9" },
        { "a b", "a%20b" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(encodeSocketName(c.name), c.file) << c.name;
}

TEST(LocalSocketNames, PathIsRefusedRatherThanCut)
{
    EXPECT_FALSE(socketPath("/tmp/x", "").ok());
    // The folder is 5 + 90 = 95 characters, and a Linux socket address holds 107 and the closing
    // NUL. With the slash, a name of 11 gives exactly 107 and passes; one of 12 gives 108 and is
    // refused.
    std::string folder = "/tmp/" + std::string(90, 'f');
    EXPECT_TRUE(socketPath(folder, std::string(107 - folder.size() - 1, 'n')).ok());
    auto tooLong = socketPath(folder, std::string(107 - folder.size(), 'n'));
    ASSERT_FALSE(tooLong.ok());
    EXPECT_THAT(tooLong.error(), testing::HasSubstr("longer than"));
    // Escapes count with their full length.
    EXPECT_FALSE(socketPath(folder, std::string(6, '/')).ok());
}

class LocalSocketTest : public testing::Test {
protected:
    RunLoop& loop = RunLoop::current();
    std::string folder = portsFolder();
    std::string path = folder + "/peer";
    std::vector<std::unique_ptr<LocalConnection>> accepted;
    std::vector<Bytes> received;
    // -1 until an end is reported, then 0 when the peer closed or an errno value such as EMSGSIZE;
    // the waits for >= 0 rely on this.
    int closedWith = -1;

    // Returns null after recording a failure. The result must be kept for as long as clients are
    // to connect, because destroying the listener removes its socket file.
    std::unique_ptr<LocalListener> listen()
    {
        auto listener = LocalListener::listen(path, loop, RunLoopMode::Default,
                                              [this](std::unique_ptr<LocalConnection> c) {
                                                  c->schedule(loop, RunLoopMode::Default,
                                                              { [this](Bytes f) { received.push_back(std::move(f)); },
                                                                [this](int e) { closedWith = e; } });
                                                  accepted.push_back(std::move(c));
                                              });
        EXPECT_TRUE(listener.ok()) << (listener ? "" : listener.error());
        return listener ? std::move(*listener) : nullptr;
    }
};

TEST_F(LocalSocketTest, FramesWrittenInPiecesArriveWholeAndInOrder)
{
    auto listener = listen();
    auto client = LocalConnection::connect(path);
    ASSERT_TRUE(client.ok()) << client.error();
    // The frames take 7 and 304 bytes, 311 in all. The second piece of 5 holds the last two bytes
    // of the first frame and three of the next header, so the server has to keep a partial header
    // between reads.
    Bytes stream = frameOf({ 1, 2, 3 });
    Bytes second = frameOf(Bytes(300, 7));
    stream.insert(stream.end(), second.begin(), second.end());
    for (std::size_t at = 0; at < stream.size(); at += 5) {
        ASSERT_GT(::write((*client)->fd(), stream.data() + at, std::min<std::size_t>(5, stream.size() - at)), 0);
        loop.runInMode(RunLoopMode::Default, 0, RunLoop::ReturnAfterSource::Yes);
    }
    ASSERT_TRUE(tests::waitFor(loop, [&] { return received.size() == 2; }));
    EXPECT_EQ(received[0], (Bytes { 1, 2, 3 }));
    EXPECT_EQ(received[1], Bytes(300, 7));
}

TEST_F(LocalSocketTest, LargeFramesGoBothWays)
{
    auto listener = listen();
    auto client = LocalConnection::connect(path);
    ASSERT_TRUE(client.ok()) << client.error();
    std::vector<Bytes> back;
    (*client)->schedule(loop, RunLoopMode::Default, { [&](Bytes f) { back.push_back(std::move(f)); }, {} });
    Bytes big(std::size_t(3) << 20);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = std::uint8_t(i * 31);
    ASSERT_TRUE((*client)->sendFrame(big));
    // Sent while the large frame may still be on its way; it must come second, not in between.
    ASSERT_TRUE((*client)->sendFrame(Bytes { 42 }));
    ASSERT_TRUE(tests::waitFor(loop, [&] { return received.size() == 2; }));
    EXPECT_TRUE(received[0] == big);
    ASSERT_TRUE(accepted[0]->sendFrame(big));
    ASSERT_TRUE(tests::waitFor(loop, [&] { return back.size() == 1; }));
    EXPECT_TRUE(back[0] == big);
}

// An oversize header closes the connection, also when it comes in one piece
// behind a good frame.
TEST_F(LocalSocketTest, OversizeFrameClosesTheConnection)
{
    auto listener = listen();
    std::uint8_t header[kFrameHeaderBytes];
    encodeFrameHeader(std::uint32_t(kMaxFrameBytes + 1), header);
    const Bytes oversize(header, header + kFrameHeaderBytes);
    Bytes behindGood = frameOf({ 9 });
    behindGood.insert(behindGood.end(), oversize.begin(), oversize.end());
    for (const Bytes& stream : { oversize, behindGood }) {
        // The first round leaves EMSGSIZE here, which would end the second round's wait before its
        // close.
        closedWith = -1;
        auto client = LocalConnection::connect(path);
        ASSERT_TRUE(client.ok()) << client.error();
        ASSERT_EQ(::write((*client)->fd(), stream.data(), stream.size()), ssize_t(stream.size()));
        ASSERT_TRUE(tests::waitFor(loop, [&] { return closedWith >= 0; }));
        EXPECT_EQ(closedWith, EMSGSIZE);
        // Holds for the second stream too: { 9 } was complete, but the failed feed keeps it from
        // the callback.
        EXPECT_TRUE(received.empty());
        // The client sees the end of the stream.
        Bytes frame;
        // The deadline is an absolute time in seconds, far enough off that the read ends by the
        // close. `accepted` still owns the server end, so the connection closed its socket by
        // itself, not by being destroyed.
        EXPECT_EQ((*client)->readFrameBefore(frame, 1e12), LocalConnection::IoStatus::Closed);
    }
}

TEST_F(LocalSocketTest, PeerClosingIsReportedAfterItsLastFrames)
{
    auto listener = listen();
    auto client = LocalConnection::connect(path);
    ASSERT_TRUE(client.ok()) << client.error();
    ASSERT_TRUE((*client)->sendFrame(Bytes { 5 }));
    // Goes through the result to the unique_ptr and destroys the client. The test has not run the
    // loop since the connect, so the frame and the end of the stream both wait for the server.
    client->reset();
    ASSERT_TRUE(tests::waitFor(loop, [&] { return closedWith >= 0; }));
    EXPECT_EQ(closedWith, 0);
    EXPECT_EQ(received, (std::vector<Bytes> { { 5 } }));
    EXPECT_FALSE(accepted[0]->isOpen());
}

TEST_F(LocalSocketTest, BlockingReadWaitsForItsFrameAndTimesOut)
{
    auto listener = listen();
    auto client = LocalConnection::connect(path);
    ASSERT_TRUE(client.ok()) << client.error();
    ASSERT_TRUE(tests::waitFor(loop, [&] { return accepted.size() == 1; }));
    Bytes frame;
    EXPECT_EQ((*client)->readFrameBefore(frame, absoluteTime() + 0.05), LocalConnection::IoStatus::TimedOut);
    ASSERT_TRUE(accepted[0]->sendFrame(Bytes { 1 }));
    ASSERT_TRUE(accepted[0]->sendFrame(Bytes { 2 }));
    EXPECT_EQ((*client)->readFrameBefore(frame, absoluteTime() + 10), LocalConnection::IoStatus::Ok);
    EXPECT_EQ(frame, Bytes { 1 });
    EXPECT_EQ((*client)->readFrameBefore(frame, absoluteTime() + 10), LocalConnection::IoStatus::Ok);
    EXPECT_EQ(frame, Bytes { 2 });
    EXPECT_EQ((*client)->writeFrameBefore(Bytes(10, 3), absoluteTime() + 10), LocalConnection::IoStatus::Ok);
    EXPECT_EQ((*client)->writeFrameBefore(Bytes(kMaxFrameBytes + 1), absoluteTime() + 10),
              LocalConnection::IoStatus::TooLarge);
    ASSERT_TRUE(tests::waitFor(loop, [&] { return received.size() == 1; }));
    EXPECT_EQ(received[0], Bytes(10, 3));
}

TEST_F(LocalSocketTest, LiveNameIsBusyStaleSocketIsReplacedOtherFilesAreKept)
{
    {
        auto listener = listen();
        auto second = LocalListener::listen(path, loop, RunLoopMode::Default, [](auto) {});
        ASSERT_FALSE(second.ok());
        EXPECT_THAT(second.error(), testing::HasSubstr("in use"));
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << "a listener removes its socket file";
    EXPECT_FALSE(LocalConnection::connect(path).ok());

    // A socket file that nobody listens on (its process died) is replaced.
    int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    strcpy(address.sun_path, path.c_str());
    // bind creates the file and close does not remove it, which leaves the path as a killed
    // process would.
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    ASSERT_TRUE(std::filesystem::exists(path));
    auto listener = listen();
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(LocalConnection::connect(path).ok());

    // A file that is not a socket is never removed.
    std::string other = folder + "/plain";
    { std::FILE* f = std::fopen(other.c_str(), "w"); std::fclose(f); }
    EXPECT_FALSE(LocalListener::listen(other, loop, RunLoopMode::Default, [](auto) {}).ok());
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(LocalSocketTest, DestroyingFromInsideCallbacksIsSafe)
{
    std::unique_ptr<LocalConnection> server;
    auto listener = LocalListener::listen(path, loop, RunLoopMode::Default,
                                          [&](std::unique_ptr<LocalConnection> c) { server = std::move(c); });
    ASSERT_TRUE(listener.ok());
    auto client = LocalConnection::connect(path);
    ASSERT_TRUE(client.ok());
    ASSERT_TRUE(tests::waitFor(loop, [&] { return server != nullptr; }));
    int frames = 0;
    // The callback destroys the connection that is calling it, so delivery must touch neither the
    // object nor the second frame afterwards.
    server->schedule(loop, RunLoopMode::Default, { [&](Bytes) { ++frames; server.reset(); }, {} });
    ASSERT_TRUE((*client)->sendFrame(Bytes { 1 }));
    ASSERT_TRUE((*client)->sendFrame(Bytes { 2 }));
    ASSERT_TRUE(tests::waitFor(loop, [&] { return server == nullptr; }));
    loop.runInMode(RunLoopMode::Default, 0.05);
    EXPECT_EQ(frames, 1);
}

// Another user's process reaching the socket is closed at once and never
// handed to the accept callback; a listener of another user is refused.
TEST_F(LocalSocketTest, AnotherUsersConnectionIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    constexpr uid_t kOther = 65534;
    char pattern[] = "/tmp/v7s-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string shared = pattern;
    ASSERT_EQ(chmod(shared.c_str(), 0711), 0); // others may reach a file inside, not list it
    std::string sharedPath = shared + "/s";
    auto listener = LocalListener::listen(sharedPath, loop, RunLoopMode::Default,
                                          [&](std::unique_ptr<LocalConnection> c) { accepted.push_back(std::move(c)); });
    ASSERT_TRUE(listener.ok()) << listener.error();
    // Connecting needs write permission on the socket file, so this lets the second user get as
    // far as the listener, whose check of the peer must do the refusing.
    ASSERT_EQ(chmod(sharedPath.c_str(), 0666), 0);

    pid_t child = fork();
    // The child leaves through _exit, so it runs none of the test program's exit handlers, and
    // each failing step has its own code for the parent to print.
    if (child == 0) {
        // The group goes first: after setuid the process may no longer change it.
        if (setgid(kOther) != 0 || setuid(kOther) != 0)
            _exit(10);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        strcpy(address.sun_path, sharedPath.c_str());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            _exit(11);
        std::uint8_t frame[5] = { 1, 0, 0, 0, 9 };
        (void)!::send(fd, frame, sizeof frame, MSG_NOSIGNAL); // may already be closed
        pollfd p { fd, POLLIN, 0 };
        // 20 seconds is less than the parent's 30, so a connection left open shows as code 12 and
        // not as a parent that gave up.
        if (::poll(&p, 1, 20000) != 1)
            _exit(12);
        std::uint8_t byte;
        ssize_t n = ::read(fd, &byte, 1); // closed by the listener (reset: it had unread bytes)
        _exit(n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 13);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    // WNOHANG keeps the parent serving the loop, which the listener needs to accept and close; a
    // blocking waitpid would starve it.
    ASSERT_TRUE(tests::waitFor(loop, [&] { return waitpid(child, &status, WNOHANG) == child; }, 30.0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    EXPECT_TRUE(accepted.empty());

    // The other way round: a listener that belongs to another user.
    listener->reset();
    std::string otherFolder = shared + "/other";
    ASSERT_EQ(mkdir(otherFolder.c_str(), 0755), 0);
    ASSERT_EQ(chown(otherFolder.c_str(), kOther, kOther), 0);
    std::string otherPath = otherFolder + "/o";
    // `ready` tells the parent that the child is listening, `done` tells the child that it may
    // exit.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t owner = fork();
    if (owner == 0) {
        if (setgid(kOther) != 0 || setuid(kOther) != 0)
            _exit(10);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        strcpy(address.sun_path, otherPath.c_str());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0)
            _exit(11);
        ::close(ready[0]);
        (void)!::write(ready[1], "r", 1);
        std::uint8_t byte;
        (void)!::read(done[0], &byte, 1); // until the parent is done
        _exit(0);
    }
    ::close(ready[1]); // a child that fails early ends the read below
    std::uint8_t byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // The kernel lets root connect, so the refusal comes from looking at who owns the other end.
    auto refused = LocalConnection::connect(otherPath);
    ASSERT_FALSE(refused.ok());
    EXPECT_THAT(refused.error(), testing::HasSubstr("another user"));
    (void)!::write(done[1], "d", 1);
    waitpid(owner, &status, 0);
    for (int fd : { ready[0], done[0], done[1] })
        ::close(fd);
    std::filesystem::remove_all(shared);
}
