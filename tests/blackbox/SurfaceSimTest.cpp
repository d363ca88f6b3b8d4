// vyr7k-surface-sim as the driver sees it: a TCP peer on loopback that
// answers identity requests, takes commands and logs what it receives.
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A complete system exclusive message, F0 to F7. The simulator's reply starts with the same four
// bytes, so the tests recognise an answer by that prefix.
const Bytes kIdentityRequest { 0xF0, 0x15, 0x25, 0x03, 0xF7 };
// The message that lets a script go on past its wait-host-mode step.
const Bytes kHostMode { 0xF0, 0x15, 0x25, 0x02, 0x01, 0x01, 0x00, 0x00, 0xF7 };

// A blocking loopback TCP or Unix client with deadlines on every read.
class Peer {
public:
    // A failed connect is kept in error() and not asserted here, so that a test can expect a
    // refusal. Every other test must check error() before it uses the peer.
    static Peer tcp(std::uint16_t port)
    {
        Peer p(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        p.error_ = connect(p.fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? 0 : errno;
        return p;
    }
    static Peer unix(const std::string& path)
    {
        Peer p(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un a {};
        a.sun_family = AF_UNIX;
        // string::copy writes no terminator. The zeroed struct supplies it, and the bound of one
        // less than the array keeps the last byte zero.
        path.copy(a.sun_path, sizeof a.sun_path - 1);
        p.error_ = connect(p.fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? 0 : errno;
        return p;
    }
    // The source is left with -1, so its destructor closes nothing and the descriptor has one
    // owner. Declaring this constructor also removes the copy constructor, which would have led to
    // a double close.
    Peer(Peer&& o) noexcept : fd_(std::exchange(o.fd_, -1)), error_(o.error_) {}
    ~Peer()
    {
        if (fd_ >= 0)
            close(fd_);
    }

    int error() const { return error_; }
    // All bytes must go in one call. With MSG_NOSIGNAL a connection closed by the simulator fails
    // this assertion, where a SIGPIPE would end the whole test program.
    void send(const Bytes& b) { ASSERT_EQ(::send(fd_, b.data(), b.size(), MSG_NOSIGNAL), ssize_t(b.size())); }
    void sendText(const std::string& s) { send(Bytes(s.begin(), s.end())); }

    // Exactly n bytes, or fewer when the stream ends or the deadline passes.
    Bytes receive(std::size_t n, double seconds = 10.0)
    {
        Bytes out;
        while (out.size() < n) {
            pollfd p { fd_, POLLIN, 0 };
            // The time limit applies to each wait, so every chunk that arrives starts a new one. A
            // timeout leaves ended_ false, which is how a caller tells silence from a closed
            // connection.
            if (poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0)
                break;
            std::uint8_t buf[256];
            // Never reads past the n bytes asked for. What follows stays in the socket for the
            // next receive().
            ssize_t got = read(fd_, buf, std::min(sizeof buf, n - out.size()));
            if (got <= 0) {
                ended_ = true;
                break;
            }
            out.insert(out.end(), buf, buf + got);
        }
        return out;
    }
    bool ended() const { return ended_; }
    std::string receiveLine()
    {
        std::string line;
        // Reads byte by byte so that nothing after the newline is consumed. A timeout or a closed
        // stream ends the line too, so an empty result can mean an empty line or no answer.
        for (Bytes b; (b = receive(1)).size() == 1 && b[0] != '\n';)
            line += char(b[0]);
        return line;
    }

private:
    explicit Peer(int fd) : fd_(fd) {}
    int fd_;
    int error_ = 0;
    bool ended_ = false;
};

class SurfaceSim : public ::testing::Test {
protected:
    void start(std::vector<std::string> extra = {})
    {
        // A new log name for each start in this process, so logShows() can't match a line that an
        // earlier simulator wrote.
        logPath_ = tests::TestEnvironment::root() + "/sim-" + std::to_string(counter_++) + ".log";
        // Port 0 has the system pick a free port. The simulator prints the one it got, and it is
        // read back below.
        std::vector<std::string> argv { tests::binDir() + "/vyr7k-surface-sim", "--port", "0", "--log", logPath_ };
        argv.insert(argv.end(), extra.begin(), extra.end());
        sim_ = std::make_unique<tests::ChildProcess>(argv);
        auto line = sim_->waitForPrefix("listening ");
        ASSERT_TRUE(line) << "the simulator reports its port";
        // 10 is the length of "listening ", so "listening 50123" gives port 50123.
        port_ = static_cast<std::uint16_t>(std::stoi(line->substr(10)));
    }

    // Message lines of the log without their timestamps.
    std::vector<std::string> loggedMessages()
    {
        std::vector<std::string> out;
        std::istringstream in(tests::readTextFile(logPath_));
        for (std::string line; std::getline(in, line);) {
            // Cuts at the first space only, since the bytes of a message are separated by spaces
            // too. A line without a space is left out.
            auto space = line.find(' ');
            if (space != std::string::npos)
                out.push_back(line.substr(space + 1));
        }
        return out;
    }

    bool logShows(const std::string& text)
    {
        // The log is written by another process, so it is read again until the text turns up or
        // the wait runs out. The text must equal a whole message: "F8" does not match a longer
        // line that contains it.
        return tests::waitUntil([&] {
            auto m = loggedMessages();
            return std::find(m.begin(), m.end(), text) != m.end();
        });
    }

    static inline int counter_ = 0;
    std::unique_ptr<tests::ChildProcess> sim_;
    std::string logPath_;
    std::uint16_t port_ = 0;
};

TEST_F(SurfaceSim, AnswersIdentityRequestAndLogsIt)
{
    start();
    Peer peer = Peer::tcp(port_);
    ASSERT_EQ(peer.error(), 0);
    peer.send(kIdentityRequest);
    Bytes reply = peer.receive(11);
    ASSERT_EQ(reply.size(), 11u) << "an identity reply is 11 bytes";
    // Only the frame, the length and the four leading bytes are fixed here; the bytes between them
    // are left open.
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 4), (Bytes { 0xF0, 0x15, 0x25, 0x03 }));
    EXPECT_EQ(reply.back(), 0xF7);
    EXPECT_TRUE(logShows("F0 15 25 03 F7"));

    // Every request is answered, not only the first.
    peer.send(kIdentityRequest);
    EXPECT_EQ(peer.receive(11).size(), 11u);
}

TEST_F(SurfaceSim, LogsOneMessageALineWhateverTheChunking)
{
    start();
    Peer peer = Peer::tcp(port_);
    ASSERT_EQ(peer.error(), 0);
    // Host mode split across writes, running status, a real-time byte inside
    // a controller message and a program change (two bytes).
    peer.send({ 0xF0, 0x15, 0x25 });
    peer.send({ 0x02, 0x01, 0x01, 0x00, 0x00, 0xF7, 0xBF, 0x12 });
    peer.send({ 0xF8, 0x05, 0x13, 0x05, 0xC0, 0x07, 0x90, 0x3C, 0x7F });
    // The last message sent is the one to wait for: once it is logged, the earlier ones are in the
    // log as well.
    ASSERT_TRUE(logShows("90 3C 7F"));
    // BF 12 is still waiting for its value when F8 arrives, so F8 is logged first. Then 05
    // completes BF 12 05, and 13 05 reuses the status BF and becomes BF 13 05.
    std::vector<std::string> expected { "F0 15 25 02 01 01 00 00 F7", "F8", "BF 12 05", "BF 13 05", "C0 07", "90 3C 7F" };
    auto logged = loggedMessages();
    std::erase_if(logged, [](const std::string& l) { return l.rfind("connected", 0) == 0; });
    EXPECT_EQ(logged, expected);
}

TEST_F(SurfaceSim, SilentSimulatorLogsButDoesNotAnswer)
{
    start({ "--silent" });
    Peer peer = Peer::tcp(port_);
    ASSERT_EQ(peer.error(), 0);
    peer.send(kIdentityRequest);
    // The request must be seen in the log before the command is written. Otherwise the command's
    // bytes could arrive first and hide a late reply.
    ASSERT_TRUE(logShows("F0 15 25 03 F7"));
    ASSERT_TRUE(sim_->writeInput("B0 01 02\n"));
    EXPECT_EQ(peer.receive(3), (Bytes { 0xB0, 0x01, 0x02 })) << "nothing came before the bytes sent by command";
}

TEST_F(SurfaceSim, PanelIdentityAnsweredOnlyWhenAsked)
{
    start({ "--panel" });
    Peer peer = Peer::tcp(port_);
    ASSERT_EQ(peer.error(), 0);
    peer.send({ 0xF0, 0x15, 0x27, 0x08, 0xF7 });
    Bytes reply = peer.receive(12);
    ASSERT_EQ(reply.size(), 12u);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 4), (Bytes { 0xF0, 0x15, 0x27, 0x08 }));
    EXPECT_EQ(reply.back(), 0xF7);
}

TEST_F(SurfaceSim, ScriptWaitsForTheConnectionAndHostMode)
{
    std::string script = tests::TestEnvironment::root() + "/sim.script";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the simulator starts. The two messages also cover both spellings, with and
    // without spaces.
    std::ofstream(script) << "# press a switch once the host is in control\nwait-connect\nBF 12 14\nwait-host-mode\nwait 0.01\nBF1314\n";
    start({ "--script", script });
    Peer peer = Peer::tcp(port_);
    ASSERT_EQ(peer.error(), 0);
    // Read before host mode is sent: a script that held this message back as well would time out
    // here.
    EXPECT_EQ(peer.receive(3), (Bytes { 0xBF, 0x12, 0x14 }));
    peer.send(kHostMode);
    EXPECT_EQ(peer.receive(3), (Bytes { 0xBF, 0x13, 0x14 }));
}

TEST_F(SurfaceSim, ControlSocketDropsRefusesAndStalls)
{
    std::string control = tests::TestEnvironment::root() + "/sim.ctl";
    start({ "--control", control });
    Peer ctl = Peer::unix(control);
    ASSERT_EQ(ctl.error(), 0);
    auto command = [&](const std::string& c) {
        ctl.sendText(c + "\n");
        return ctl.receiveLine();
    };

    Peer first = Peer::tcp(port_);
    ASSERT_EQ(first.error(), 0);
    // connect() can succeed while the connection is still queued in the kernel. Without this step,
    // drop could run before the simulator has a connection to close.
    EXPECT_EQ(command("wait-connect"), "ok");
    EXPECT_EQ(command("drop"), "ok");
    // Called for its side effect: ended() turns true only when a read meets the end of the stream.
    first.receive(1);
    EXPECT_TRUE(first.ended()) << "drop closes the connection";

    EXPECT_EQ(command("refuse"), "ok");
    EXPECT_EQ(Peer::tcp(port_).error(), ECONNREFUSED);
    EXPECT_EQ(command("accept"), "ok");
    Peer second = Peer::tcp(port_);
    ASSERT_EQ(second.error(), 0);

    EXPECT_EQ(command("stall"), "ok");
    second.send(kIdentityRequest);
    EXPECT_EQ(command("resume"), "ok");
    EXPECT_EQ(second.receive(11).size(), 11u) << "a stalled request is answered once reading resumes";

    EXPECT_EQ(command("bogus"), "error unknown command: bogus");
    // A lone digit is not a byte, so the line is not taken as a message and nothing of it is sent.
    EXPECT_EQ(command("F0 1"), "error unknown command: F0 1");
}

// A command line longer than 64 KiB is refused whole: no part of it runs,
// and the line after it runs as the next command.
TEST_F(SurfaceSim, ALineTooLongIsRefusedWhole)
{
    std::string control = tests::TestEnvironment::root() + "/sim.ctl";
    start({ "--control", control });
    Peer ctl = Peer::unix(control);
    ASSERT_EQ(ctl.error(), 0);
    Peer driver = Peer::tcp(port_);
    ASSERT_EQ(driver.error(), 0);
    ctl.sendText("wait-connect\n");
    ASSERT_EQ(ctl.receiveLine(), "ok");

    // 90 3C 7F repeated past the limit, cut so that a tail would still read
    // as a message of its own; then a line within the limit.
    std::string tooLong;
    // Each copy is 9 characters, so the loop stops at 7284 copies, or 65556 characters, 20 more
    // than 64 KiB.
    while (tooLong.size() <= 64 * 1024 + 16)
        tooLong += "90 3C 7F ";
    ctl.sendText(tooLong + "\nBF 12 14\n");
    EXPECT_EQ(ctl.receiveLine().rfind("error line too long", 0), 0u);
    EXPECT_EQ(ctl.receiveLine(), "ok") << "the next line is a command of its own";
    // The first three bytes settle it: anything sent from the long line would have started with
    // 90.
    EXPECT_EQ(driver.receive(3), (Bytes { 0xBF, 0x12, 0x14 })) << "nothing of the long line reached the driver";
}

TEST_F(SurfaceSim, RefusesAddressesOutsideLoopback)
{
    for (const char* address : { "10.0.0.1", "0.0.0.0", "192.168.1.250", "not-an-address" }) {
        tests::ChildProcess sim({ tests::binDir() + "/vyr7k-surface-sim", "--port", "0", "--address", address });
        EXPECT_EQ(sim.waitForExit(), 2) << address;
    }
}

} // namespace
