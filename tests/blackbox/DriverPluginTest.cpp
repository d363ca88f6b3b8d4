// The driver plug-in in vyr7k-midiserver, with vyr7k-surface-sim as the
// console on loopback. Every test writes the simulator's address into the
// editor's preferences domain before the server starts the driver, and
// waits for what the programs print or list, with generous deadlines.
#include "platform/midi/MidiDriver.h"
#include "platform/midi/MidiTypes.h"
#include "platform/plist/PlistIO.h"
#include "platform/prefs/Preferences.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DriverRig.h"
#include "tests/support/JackServer.h"
#include "tests/support/JackTestClient.h"
#include "tests/support/PlistBuild.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using tests::ChildProcess;

using tests::bin;
using tests::bringToFront;
using tests::currentKeyset;
using tests::deskEvents;
using tests::propertyListHex;
using tests::sendToDriver;
using tests::startDesk;
using tests::writeModel;
using tests::kPatience;
constexpr const char* kDomain = tests::kEditorDomain;
constexpr const char* kPlugin = tests::kDriverPlugin;
constexpr const char* kPublicEntity = "VYR7k Ethernet/VYR7k";
using tests::kHostMode;

bool contains(const std::string& line, const std::string& text) { return line.find(text) != std::string::npos; }

// A line of the simulator's log that is a message: its time stamp and its
// bytes in hex.
const std::regex& messageLine()
{
    // The anchors demand a time stamp followed by nothing but bytes, so the simulator's
    // "connected" lines and other remarks do not count as messages. The expression is built once,
    // on first use.
    static const std::regex line("^[0-9.]+( [0-9A-F]{2})+$");
    return line;
}

class DriverPluginTest : public tests::DriverRig {
protected:
    // The fake desk with ABCD in front, the simulator, a model whose ABCD
    // keyset has `action` on F1 (group 5, control 0) of its first layer,
    // and the server, once ABCD's activation has shown F1's lamp.
    void startWithF1Action(const platform::PlistDictionary& action, std::string& socket,
                           std::unique_ptr<ChildProcess>& desk);
    // "online" or "offline" as vyr7k-midi lists the device; "" without it.
    static std::string deviceState()
    {
        // The state is read as a user would see it, by running the tool to its end and looking
        // through what it printed.
        ChildProcess list({bin("vyr7k-midi"), "list"});
        (void)list.waitForExit(kPatience);
        // No line satisfies this, so the wait serves only to collect output that is still on its
        // way after the exit.
        list.waitForLine([](const std::string&) { return false; }, 0.5);
        int devices = 0;
        std::string state;
        for (const std::string& line : list.lines()) {
            if (line.starts_with("device ") && contains(line, "name=\"VYR7k Ethernet\"")) {
                ++devices;
                state = contains(line, "state=online") ? "online" : "offline";
            }
        }
        // Two devices of the same name give "" just as none does, so a driver that made a second
        // device instead of finding its own fails the callers' checks.
        return devices == 1 ? state : "";
    }
    static bool deviceBecomes(const std::string& state)
    {
        // Each poll runs the tool afresh, so a state that lasts only a moment between two polls
        // can go unseen.
        return tests::waitUntil([&] { return deviceState() == state; }, kPatience);
    }

    // The simulator's next "connected" line, then its next message line.
    std::optional<std::string> firstMessageOfNextConnection()
    {
        // Waiting for the connection first keeps messages of an earlier one from being taken for
        // the answer. The blanks around the word keep "disconnected" out.
        if (!simulator->waitForLine([](const std::string& l) { return contains(l, " connected "); }, kPatience))
            return std::nullopt;
        return simulator->waitForLine([](const std::string& l) { return std::regex_match(l, messageLine()); }, kPatience);
    }

};

// The link is followed through a first connection, a loss and a return. The device state is read
// from outside through the server, the messages from the simulator's log.
TEST_F(DriverPluginTest, LinkComesUpWithAnIdentityRequestAndFollowsTheSurface)
{
    ASSERT_NO_FATAL_FAILURE(startLinkedServer());

    auto first = firstMessageOfNextConnection();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->ends_with(" F0 15 25 03 F7")) << *first << ": the identity request comes first, at once";
    EXPECT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(kHostMode); }, kPatience))
        << "the simulator's identity reply identifies the surface, which is put into host mode";
    EXPECT_TRUE(deviceBecomes("online"));

    // The surface goes away and refuses: offline; it comes back: online again.
    ASSERT_TRUE(simulator->writeInput("refuse\ndrop\n"));
    EXPECT_TRUE(deviceBecomes("offline"));
    ASSERT_TRUE(simulator->writeInput("accept\n"));
    auto again = firstMessageOfNextConnection();
    ASSERT_TRUE(again) << "the driver connects again by itself";
    EXPECT_TRUE(again->ends_with(" F0 15 25 03 F7")) << *again;
    EXPECT_TRUE(deviceBecomes("online"));
    // Identified again, the driver sends keep-alive requests and the lamps
    // of the keyset it selects, but no host mode.
    auto next = simulator->waitForLine([](const std::string& l) { return l.ends_with(kHostMode); }, 2.5);
    // The streamed text is evaluated only when the check fails, which is when there is a line to
    // show; on success the empty value is never read.
    EXPECT_FALSE(next) << *next << ": no host mode at a later identification";
}

TEST_F(DriverPluginTest, ASurfacePortThatWouldWrapAt32BitsIsRefusedAndSaidOnce)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    // The low 32 bits are the port the simulator really listens on, so a value cut to 32 bits
    // would connect and be noticed. With port 5000 the preference is 4294972296.
    const std::int64_t wrapping = (std::int64_t(1) << 32) + port;
    writeSurfaceAddress("127.0.0.1", wrapping);
    ASSERT_NO_FATAL_FAILURE(startServer());
    const std::string refusal = "surface port " + std::to_string(wrapping) + " in the preferences is out of range";
    // Said while the driver starts, before the server is ready.
    const auto& lines = server->lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return contains(l, "is not usable; not connecting"); }))
        << "the link makes no attempt";
    // An exact count, as a repeated refusal would also contain the text and pass a plain search.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return contains(l, refusal); }), 1)
        << "the refusal is said once";
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return contains(l, "connecting to"); }))
        << "no connection to the port the value would wrap to";
    EXPECT_EQ(deviceState(), "offline");
}

TEST_F(DriverPluginTest, HostBytesToThePublicDestinationReachTheSurface)
{
    ASSERT_NO_FATAL_FAILURE(startLinkedServer());
    // The message is sent once and not repeated, so the link has to be up before the tool runs.
    ASSERT_TRUE(deviceBecomes("online"));

    ChildProcess send({bin("vyr7k-midi"), "send", kPublicEntity, "B01005"});
    // The tool's exit code covers the sending alone; the arrival is checked separately in the
    // simulator's log.
    EXPECT_EQ(send.waitForExit(kPatience), 0);
    EXPECT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(" B0 10 05"); }, kPatience))
        << "the controller message reaches the surface unchanged";
}

// A host application on JACK: the public entity's two ports only, and what
// it writes reaches the surface whole and in order.
TEST_F(DriverPluginTest, HostApplicationsOnJackSeeThePublicEntityAndReachTheSurface)
{
    // A machine without JACK skips the test, while an installed JACK that does not start fails it.
    if (!tests::JackServer::installed())
        GTEST_SKIP() << tests::JackServer::skipReason();
    tests::JackServer jack;
    ASSERT_TRUE(jack.started()) << tests::JackServer::skipReason();
    // The server gets the name of the test's own JACK server through its environment, so that it
    // and the client below meet on the same one.
    ASSERT_NO_FATAL_FAILURE(startLinkedServer({"JACK_DEFAULT_SERVER=" + jack.name()}));
    ASSERT_TRUE(deviceBecomes("online"));
    tests::JackTestClient host(jack.name(), "host");
    const std::vector<std::string> ports = {"VYR7k:VYR7k Ethernet VYR7k in", "VYR7k:VYR7k Ethernet VYR7k out"};
    // The whole list is compared, so an additional port fails as surely as a missing one. It is
    // polled because the ports may appear later than the device.
    ASSERT_TRUE(tests::waitUntil([&] { return host.ports("^VYR7k:") == ports; }, kPatience))
        << "the two public ports, none for the private entity";
    ASSERT_TRUE(host.connect(host.port("out"), ports[0]));

    // A controller message: the driver's output filter keeps note-ons from the surface.
    ASSERT_TRUE(host.send(std::vector<std::uint8_t>{0xB0, 0x10, 0x05}));
    EXPECT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(" B0 10 05"); }, kPatience));

    // F0, 1022 data bytes and F7 make 1024 bytes. The expected text is built with the same count.
    std::vector<std::uint8_t> sysex(1024, 0x55);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    std::string sysexText = " F0";
    for (int i = 0; i < 1022; ++i)
        sysexText += " 55";
    sysexText += " F7";
    ASSERT_TRUE(host.send(sysex));
    // The text has to stand in a single log line, so a message split on the way would not match
    // even if all its bytes arrived.
    EXPECT_TRUE(simulator->waitForLine([&](const std::string& l) { return l.ends_with(sysexText); },
                                       kPatience))
        << "1 KiB of system exclusive arrives as one message";


    constexpr int kBurst = 10000;
    // The number of the message travels in its two data bytes, seven bits each, as MIDI data bytes
    // must stay below 80 hex. Two of them hold up to 16383, so 10000 numbers are distinct: 9999 is
    // sent as A0 4E 0F.
    for (int i = 0; i < kBurst; ++i)
        ASSERT_TRUE(host.send(std::vector<std::uint8_t>{0xA0, std::uint8_t(i >> 7), std::uint8_t(i & 0x7F)}));
    const std::regex burstLine("^[0-9.]+ A0 ([0-9A-F]{2}) ([0-9A-F]{2})$");
    // Only lines of the burst are looked at, so other messages of the driver may come between
    // them. A lost, doubled or swapped message shows at its own number.
    for (int i = 0; i < kBurst; ++i) {
        std::smatch match;
        auto line = simulator->waitForLine([&](const std::string& l) { return std::regex_match(l, match, burstLine); }, kPatience);
        ASSERT_TRUE(line) << "message " << i << " of the burst";
        // The number is put together again from its halves: 4E and 0F give 78 times 128 plus 15,
        // which is 9999.
        ASSERT_EQ(std::stoi(match[1], nullptr, 16) << 7 | std::stoi(match[2], nullptr, 16), i) << "complete and in order";
    }
}

TEST_F(DriverPluginTest, NothingIsWrittenToTheSurfaceWhileTheHostSleeps)
{
    ASSERT_NO_FATAL_FAILURE(startLinkedServer());
    ASSERT_TRUE(firstMessageOfNextConnection());
    // Identified and in host mode: from now on the driver sends only what
    // the host sends, and keep-alive requests.
    ASSERT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(kHostMode); }, kPatience));
    ASSERT_TRUE(deviceBecomes("online"));

    // The signal stands in for the system going to sleep. The test goes on only once the server
    // has said so, as the signal itself returns at once.
    ASSERT_EQ(kill(server->pid(), SIGUSR1), 0);
    ASSERT_TRUE(server->waitForLine([](const std::string& l) { return l == "sleeping"; }, kPatience));
    ChildProcess asleep({bin("vyr7k-midi"), "send", kPublicEntity, "B01005"});
    // Sending succeeds although the host sleeps; the message is dropped behind the tool's back,
    // which is why only the log can show it.
    EXPECT_EQ(asleep.waitForExit(kPatience), 0);

    ASSERT_EQ(kill(server->pid(), SIGUSR2), 0);
    ASSERT_TRUE(server->waitForLine([](const std::string& l) { return l == "awake"; }, kPatience));
    // A different message from the one sent asleep, so that the log tells which of the two
    // arrived.
    ChildProcess awake({bin("vyr7k-midi"), "send", kPublicEntity, "803C00"});
    EXPECT_EQ(awake.waitForExit(kPatience), 0);

    // The driver's own link commands (identity requests, host mode once the
    // surface is identified) may come at any time meanwhile.
    auto next = simulator->waitForLine(
        [](const std::string& l) {
            return std::regex_match(l, messageLine()) && !l.ends_with(" F0 15 25 03 F7") && !l.ends_with(kHostMode);
        },
        kPatience);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->ends_with(" 80 3C 00")) << *next << ": what was sent while asleep must not reach the surface";
}

TEST_F(DriverPluginTest, ARestartedPlugInFindsItsDeviceAndConnectsAgain)
{
    ASSERT_NO_FATAL_FAILURE(startLinkedServer());
    // This takes the first connection out of the way, so that the same call after the restart can
    // be satisfied only by a new one.
    ASSERT_TRUE(firstMessageOfNextConnection());
    ASSERT_TRUE(deviceBecomes("online"));

    ASSERT_EQ(kill(server->pid(), SIGHUP), 0);
    // The two lines are awaited in this order, the plug-in loaded and then the server ready, so
    // that an earlier "ready" is not taken for the new one.
    ASSERT_TRUE(server->waitForLine([](const std::string& l) { return l == "loaded VYR7kEtherMidiDriver.plugin"; },
                                    kPatience));
    ASSERT_TRUE(server->waitForLine([](const std::string& l) { return l == "ready"; }, kPatience));
    auto again = firstMessageOfNextConnection();
    ASSERT_TRUE(again) << "the new driver object links to the surface";
    EXPECT_TRUE(again->ends_with(" F0 15 25 03 F7")) << *again;
    EXPECT_TRUE(deviceBecomes("online")) << "one device, the same, online again";
}

// This test process in a network namespace of its own for the guard's
// lifetime, with loopback up and the default surface address on an
// interface of the namespace: nothing sent to it can leave. Children
// started meanwhile (the server) share the namespace.
class PrivateNetwork {
public:
    static constexpr const char* kSurfaceAddress = "192.168.1.250";

    // The descriptor of the old namespace is opened before anything changes, as it is the way back
    // in the destructor.
    PrivateNetwork() : original_(open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC))
    {
        // If the open fails, the namespace is not left at all. Both unshare and setns act on the
        // calling thread, so the guard has to be made and destroyed on the same one.
        if (original_ < 0 || unshare(CLONE_NEWNET) != 0) {
            problem_ = std::string("cannot make a network namespace: ") + std::strerror(errno);
            return;
        }
        // Kept apart from the problem text: when the set-up below fails, the thread is already in
        // the new namespace and still has to go back.
        entered_ = true;
        // A dummy interface where the kernel has them, else one end of a
        // veth pair whose other end stays down.
        if (!ip("link set lo up") || (!ip("link add d0 type dummy") && !ip("link add d0 type veth peer name d1"))
            || !ip(std::string("addr add ") + kSurfaceAddress + "/24 dev d0") || !ip("link set d0 up"))
            problem_ = "cannot give the namespace the surface's address";
    }
    ~PrivateNetwork()
    {
        // Going back needs the descriptor, so it is closed after that. Without a successful
        // unshare there is nothing to undo.
        if (entered_)
            (void)setns(original_, CLONE_NEWNET);
        if (original_ >= 0)
            close(original_);
    }
    // A copy would switch back and close the same descriptor a second time.
    PrivateNetwork(const PrivateNetwork&) = delete;
    PrivateNetwork& operator=(const PrivateNetwork&) = delete;

    // Empty when the namespace is ready.
    const std::string& problem() const { return problem_; }

private:
    static bool ip(const std::string& arguments)
    {
        // The words go to the program directly, without a shell, so an argument cannot contain
        // blanks and quotes have no meaning.
        std::vector<std::string> argv {"/usr/sbin/ip"};
        std::istringstream words(arguments);
        for (std::string word; words >> word;)
            argv.push_back(word);
        ChildProcess command(argv);
        return command.waitForExit(kPatience) == 0;
    }

    int original_;
    bool entered_ = false;
    std::string problem_;
};

// The first `count` bytes that the first peer to connect to address:port
// sends, within the deadline; fewer when it sends less or nobody comes.
std::vector<std::uint8_t> firstBytesReceivedAt(const char* address, std::uint16_t port, std::size_t count,
                                               const std::function<void()>& whileListening)
{
    std::vector<std::uint8_t> received;
    // The listener is closed in children on exec, so the server started below does not inherit it
    // and keep the port in use.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at {};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    const int one = 1;
    if (listener < 0 || inet_pton(AF_INET, address, &at.sin_addr) != 1
        || setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0
        || bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(listener, 1) != 0) {
        // A failure that does not end the function, which has a result to return and therefore
        // cannot use the fatal checks. The caller gets an empty list and fails its comparison too.
        ADD_FAILURE() << "cannot listen at " << address << " port " << port << ": " << std::strerror(errno);
        if (listener >= 0)
            close(listener);
        return received;
    }
    // The driver may connect while this still runs: the socket is listening already, and the
    // kernel queues the connection until it is accepted.
    whileListening();
    // One deadline covers the accept and all reads. It starts after the callback, so the time the
    // server takes to start does not count.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
    auto readable = [&](int fd) {
        // What is left of the deadline is worked out for each poll. Once it has passed, the answer
        // is no without polling, as a negative timeout would make poll wait for ever.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p {fd, POLLIN, 0};
        return left.count() > 0 && poll(&p, 1, int(left.count())) == 1;
    };
    const int connection = readable(listener) ? accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    // A stream may deliver the message in pieces, so reading goes on until there are enough bytes:
    // five may come as two and three. Without a connection the loop is not entered.
    while (connection >= 0 && received.size() < count && readable(connection)) {
        std::uint8_t buffer[64];
        // No more than the missing bytes are read, so the result never exceeds the count even when
        // the peer sends further messages at once.
        const ssize_t n = read(connection, buffer, std::min(sizeof buffer, count - received.size()));
        // Zero means the peer has closed, a negative number an error; both end the reading with
        // what has arrived.
        if (n <= 0)
            break;
        received.insert(received.end(), buffer, buffer + n);
    }
    if (connection >= 0)
        close(connection);
    close(listener);
    return received;
}

TEST_F(DriverPluginTest, WithoutAnAddressTheDriverReachesTheDefaultSurfaceInANamespaceOfItsOwn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a network namespace of the test's own needs root";
    // The guard must exist before the server starts, because a child takes over the namespace it
    // is started in. It lasts until the test body ends.
    PrivateNetwork network;
    if (!network.problem().empty())
        GTEST_SKIP() << network.problem();

    // An empty domain removes any address, which leaves the driver with its default one.
    ASSERT_TRUE(platform::Preferences::writeDomain(kDomain, platform::PlistDictionary {}));
    const std::vector<std::uint8_t> kIdentityRequest {0xF0, 0x15, 0x25, 0x03, 0xF7};
    // The server is started from inside the call, when the address is already being listened on. A
    // fatal failure in the lambda leaves the lambda alone; the test still goes on to the
    // comparison.
    const auto received = firstBytesReceivedAt(PrivateNetwork::kSurfaceAddress, 23, kIdentityRequest.size(),
                                               [&] { ASSERT_NO_FATAL_FAILURE(startServer()); });
    EXPECT_EQ(received, kIdentityRequest) << "the driver connects to 192.168.1.250 port 23 and asks who is there";
}

// The keyset of the current control, from RqCC, as its index.
TEST_F(DriverPluginTest, TheEditorInFrontSeesTouchesAndTheLinkState)
{
    const std::string kIdentityReply = "F0 15 25 03 01 00 00 00 00 00 F7"; // firmware 1.00
    auto editor = tests::startPortListener("QNL_MessagePort_V7kE");
    std::string socket;
    auto desk = startDesk("org.example.abcd", socket);
    // Silent from the start, so that the link cannot come up before the
    // editor has registered; the driver asks who is there once a connection.
    ASSERT_NO_FATAL_FAILURE(startSimulator({"--silent"}));
    writeSurfaceAddress("127.0.0.1", port);
    ASSERT_NO_FATAL_FAILURE(startServer({"VYR7K_DESKTOP=fake:" + socket}));
    // The four bytes are the port's code V7kE in little-endian order, matching the end of the
    // listener's name.
    ASSERT_TRUE(sendToDriver("MPCn", "456B3756", 0)) << "the editor registers its port";
    // A request answered after the registration arrived: the driver has it.
    const auto answered = sendToDriver("Cnct", "", kPatience);
    ASSERT_TRUE(answered && *answered != "no reply") << "the driver answers";
    const auto fromEditor = [&](const std::string& prefix) { return editor->waitForPrefix(prefix, kPatience); };

    ASSERT_TRUE(simulator->writeInput("wait-connect\n" + kIdentityReply + "\nanswer\n")) << "the surface answers";
    EXPECT_EQ(fromEditor("CnSt"), "CnSt 4 01000000") << "connected once the surface answers";
    ASSERT_TRUE(bringToFront(socket, "com.quarnell.vyr7100-ethernet"));
    EXPECT_TRUE(fromEditor("CurC 16 ")) << "edit mode begins with the current control";

    // Four little-endian 32-bit numbers: group 16, control 11, 0, and 1 for pressed. This is what
    // the switch message BF 00 23 must turn into.
    const std::string press = "QCtl 16 100000000B0000000000000001000000";
    ASSERT_TRUE(simulator->writeInput("BF 00 23\n"));
    EXPECT_EQ(fromEditor("QCtl"), press);
    // The second message leaves out the status byte BF, which still holds from the first. Both
    // pairs of data bytes must be reported as touches.
    ASSERT_TRUE(simulator->writeInput("BF 10 05 11 06\n"));
    EXPECT_TRUE(fromEditor("QCtl")) << "the first of two messages in running status";
    EXPECT_TRUE(fromEditor("QCtl")) << "the second";
    // A system-exclusive start and 100 data bytes without the closing F7. The status byte of the
    // next message has to end it, or the press at the end would be swallowed.
    std::string endless = "F0";
    for (int i = 0; i < 100; ++i)
        endless += " 11";
    ASSERT_TRUE(simulator->writeInput(endless + "\nBF 10 40\nBF 00 23\n"));
    EXPECT_EQ(fromEditor("QCtl"), press) << "an endless system-exclusive message and a switch that names no "
                                             "control are passed over, the press is not";

    ASSERT_TRUE(simulator->writeInput("drop\n"));
    EXPECT_EQ(fromEditor("CnSt"), "CnSt 4 00000000") << "the link went down";
    EXPECT_EQ(fromEditor("CnSt"), "CnSt 4 01000000") << "connected again, and identified again";
}

// The default keyset has index 0, ABCD gets 1 and Cut 2. The last application belongs to neither
// and must fall back to 0, which is a real change because Cut was selected before it.
TEST_F(DriverPluginTest, TheApplicationInFrontSelectsItsKeyset)
{
    std::string socket;
    auto desk = startDesk("org.example.other", socket);
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    ASSERT_NO_FATAL_FAILURE(writeModel(port, {"--keyset", "ABCD", "ABCD", "", "--keyset", "Cut", "????", "org.example.cut"}));
    ASSERT_NO_FATAL_FAILURE(startServer({"VYR7K_DESKTOP=fake:" + socket}));
    ASSERT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(kHostMode); }, kPatience));

    // front application, keyset index it selects
    const std::pair<const char*, int> steps[] = {
        {"org.example.abcd", 1}, {"org.example.cut", 2}, {"org.example.other", 0}};
    for (const auto& step : steps) {
        // Copies, as clang 14 cannot capture a structured binding in a lambda.
        const char* const front = step.first;
        const int keyset = step.second;
        ASSERT_TRUE(bringToFront(socket, front));
        // A press makes the selected keyset the current control's.
        EXPECT_TRUE(tests::waitUntil(
            [&] {
                // The driver reports the keyset of the last touched control, so a switch of
                // keysets shows only after another touch. The press is therefore repeated with
                // each poll until the switch has happened.
                return simulator->writeInput("BF 00 23\nBF 01 23\n") && currentKeyset() == keyset;
            },
            kPatience))
            << front << " selects keyset " << keyset;
    }
}

// Malformed payloads are sent one after the other to a linked driver. The proof is the request
// after them: it must still be answered, and with the connected state.
TEST_F(DriverPluginTest, HostilePayloadsAreIgnoredAndTheDriverStillAnswers)
{
    ASSERT_NO_FATAL_FAILURE(startLinkedServer());
    ASSERT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(kHostMode); }, kPatience));
    // id, payload
    const std::pair<const char*, const char*> hostile[] = {
        {"QCtl", "0100"},                                  // short
        {"QDat", "41424344FFFFFFFFB0"},                    // wrapped length
        {"CrCG", "FFFFFF7F00000000"},                      // huge count
        {"RSoc", "05000000"},                              // a port alone
        {"QAdK", "3C3F786D6C"},                            // no property list
        {"MPCn", "01"},                                    // short
        {"QPSC", "0100000001000000"},                      // short
    };
    for (const auto& [id, payload] : hostile)
        EXPECT_EQ(sendToDriver(id, payload, 0), "no reply") << id;
    EXPECT_EQ(sendToDriver("Cnct", "", 1.0), "01000000") << "the driver still answers, connected";
    // This wait gives a reply half a second to come, so silence here means more than in the loop,
    // which does not wait.
    EXPECT_EQ(sendToDriver("QGlM", "", 0.5), "no reply") << "only RqCC and Cnct get a reply";
}

TEST_F(DriverPluginTest, KeysetsLightTheirLampsAndALatchedButtonKeepsItsStateAcrossSwitches)
{
    std::string socket;
    auto desk = startDesk("org.example.other", socket);
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    ASSERT_NO_FATAL_FAILURE(writeModel(port, {"--keyset", "ABCD", "ABCD", ""}));
    ASSERT_NO_FATAL_FAILURE(startServer({"VYR7K_DESKTOP=fake:" + socket}));
    const auto lamp = [&](const char* bytes) {
        return simulator->waitForLine([&](const std::string& l) { return l.ends_with(bytes); }, kPatience);
    };
    // The F1 lamp's next message, on or off.
    const auto nextF1 = [&]() -> std::string {
        // Both lamp states are accepted, and the last eight characters tell which came. As no F1
        // message is skipped, successive calls check the exact sequence, and an unwanted one shows
        // up as a wrong state.
        auto line = simulator->waitForLine(
            [](const std::string& l) { return l.ends_with(" BF 12 00") || l.ends_with(" BF 13 00"); }, kPatience);
        return line ? line->substr(line->size() - 8) : "none";
    };
    ASSERT_TRUE(lamp(kHostMode));
    ASSERT_TRUE(lamp(" BF 01 23")) << "the default keyset shows Mute 12 off when it is activated";

    ASSERT_TRUE(simulator->writeInput("BF 00 23\n"));
    EXPECT_TRUE(lamp(" BF 00 23")) << "Mute 12 pressed lights";
    ASSERT_TRUE(simulator->writeInput("BF 01 23\n"));
    EXPECT_TRUE(lamp(" BF 01 23")) << "and released goes out";

    // Group 0, control 0, pressed: the touch comes from the editor's side in the same four numbers
    // the driver uses for its own reports, and it lights a lamp too.
    EXPECT_TRUE(sendToDriver("QCtl", "00000000000000000000000001000000", 0)) << "the editor touches M1";
    EXPECT_TRUE(lamp(" BF 12 0F"));

    const platform::PlistDictionary latch = tests::dictionaryOf({
        {"QNLKeysetIndex", platform::Plist::integer(1)}, {"QNLLayerIndex", platform::Plist::integer(0)},
        {"QNLGroupID", platform::Plist::integer(5)}, {"QNLControlIndex", platform::Plist::integer(0)},
        {"QNLLatch", platform::Plist::integer(1)}});
    // Sent while the default keyset is selected, so the change goes to a keyset in the background
    // and must show when ABCD is activated.
    EXPECT_TRUE(sendToDriver("ChLa", propertyListHex(latch), 0)) << "F1 of ABCD latches";
    ASSERT_TRUE(bringToFront(socket, "org.example.abcd"));
    EXPECT_EQ(nextF1(), "BF 13 00") << "ABCD's activation shows F1 off";
    // Three presses and two releases, the last press still held. A latch gives three lamp
    // messages, on, off and on; a plain button would give five.
    ASSERT_TRUE(simulator->writeInput("BF 12 00\nBF 13 00\nBF 12 00\nBF 13 00\nBF 12 00\n"));
    EXPECT_EQ(nextF1(), "BF 12 00") << "a press latches F1 on";
    EXPECT_EQ(nextF1(), "BF 13 00") << "its release sends nothing, the next press turns it off";
    EXPECT_EQ(nextF1(), "BF 12 00") << "and the third on again";

    ASSERT_TRUE(bringToFront(socket, "org.example.other"));
    EXPECT_EQ(nextF1(), "BF 13 00") << "the default keyset's F1 is off";
    ASSERT_TRUE(bringToFront(socket, "org.example.abcd"));
    EXPECT_EQ(nextF1(), "BF 12 00") << "ABCD's F1 lights again when ABCD comes back";

    EXPECT_TRUE(sendToDriver("ChEL", "02000000", 0));
    EXPECT_EQ(nextF1(), "BF 13 00") << "layer 2 shows its own F1, off";
}

// The mute lamp going off marks an activation. Every step waits for a new one of these messages
// before asking for the selected keyset, so an old activation cannot stand for a later one.
TEST_F(DriverPluginTest, KeysetsAddedReplacedAndDeletedThroughThePortTakeEffectAtOnce)
{
    std::string socket;
    auto desk = startDesk("org.example.other", socket);
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    ASSERT_NO_FATAL_FAILURE(writeModel(port, {}));
    ASSERT_NO_FATAL_FAILURE(startServer({"VYR7K_DESKTOP=fake:" + socket}));
    const auto muteOff = [&] {
        return simulator->waitForLine([](const std::string& l) { return l.ends_with(" BF 01 23"); }, kPatience);
    };
    const auto selects = [&](int keyset) {
        return tests::waitUntil(
            [&] { return simulator->writeInput("BF 10 05\n") && currentKeyset() == keyset; }, kPatience);
    };
    ASSERT_TRUE(muteOff()) << "the default keyset is activated";
    const auto keyset = [](int index, const char* name) {
        // The same dictionary serves for adding and replacing; the index says which keyset is
        // meant. Index 1 is the place right after the default keyset.
        return propertyListHex(tests::dictionaryOf({{"QNLKeysetIndex", platform::Plist::integer(index)},
                                                    {"QNLName", platform::Plist::string(name)},
                                                    {"QNLSig", platform::Plist::string("ADDK")}}));
    };

    EXPECT_TRUE(sendToDriver("QAdK", keyset(1, "Added"), 0));
    EXPECT_TRUE(muteOff()) << "the added keyset shows its lamps";
    EXPECT_TRUE(selects(1)) << "and is selected";
    EXPECT_TRUE(sendToDriver("QUpK", keyset(1, "Updated"), 0));
    EXPECT_TRUE(muteOff()) << "the replacement shows its lamps";
    EXPECT_TRUE(selects(1));
    // Deleting needs the index alone. Keyset 1 is the selected one at this point, so the driver
    // has to fall back to keyset 0.
    EXPECT_TRUE(sendToDriver("QDlK", propertyListHex(tests::dictionaryOf(
                                         {{"QNLKeysetIndex", platform::Plist::integer(1)}})), 0));
    EXPECT_TRUE(muteOff()) << "the default keyset shows its lamps again";
    EXPECT_TRUE(selects(0));
}

TEST_F(DriverPluginTest, TheFactoryMakesADriverOnlyForTheMIDIDriverType)
{
    const std::string object = drivers + "/" + kPlugin + "/Contents/Linux/VYR7kEtherMidiDriver.so";
    // Binding everything now makes an unresolved symbol fail here, with its name in the message,
    // rather than at some later call.
    void* handle = dlopen(object.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // The symbol is looked up by its plain name, so the factory must keep C linkage and this
    // spelling.
    auto factory = reinterpret_cast<platform::midi::MidiDriverFactoryFunction>(dlsym(handle, "NewVYR7kEtherMIDIDriver"));
    ASSERT_NE(factory, nullptr) << "the bundle exports its factory";
    EXPECT_EQ(factory(nullptr, "00000000-0000-0000-0000-000000000000"), nullptr);
    // A null type is refused like an unknown one, so the factory has to check it before comparing.
    EXPECT_EQ(factory(nullptr, nullptr), nullptr);

    ASSERT_NO_FATAL_FAILURE(writeSurfaceAddress("127.0.0.1", 9)); // never started: no connection
    auto* driver = static_cast<platform::midi::MidiDriver*>(factory(nullptr, platform::midi::kMidiDriverTypeId.data()));
    ASSERT_NE(driver, nullptr);
    // A count of 0 shows that the caller held the one reference, and that the factory kept none
    // for itself.
    EXPECT_EQ(driver->Release(), 0u);
    EXPECT_TRUE(fs::exists(drivers + "/" + kPlugin + "/Contents/Resources/VYR78k.png"));
}

// The socket and the desk are handed back through parameters because the fatal checks need a
// function without a result. The caller owns the desk and must keep it alive as long as the test
// uses it. The simulator starts before the model is written, since the model contains its port,
// and the server comes last.
void DriverPluginTest::startWithF1Action(const platform::PlistDictionary& action, std::string& socket,
                                         std::unique_ptr<ChildProcess>& desk)
{
    const std::string file = tests::TestEnvironment::root() + "/action.plist";
    ASSERT_TRUE(platform::plist::writeFileAtomic(file, platform::Plist(action)));
    desk = startDesk("org.example.abcd", socket);
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    // The action goes to keyset 1, layer 0, group 5, control 0. Keyset 1 is ABCD, as the default
    // keyset holds index 0.
    ASSERT_NO_FATAL_FAILURE(writeModel(port, {"--keyset", "ABCD", "ABCD", ""}, {{"1", "0", "5", "0", file}}));
    ASSERT_NO_FATAL_FAILURE(startServer({"VYR7K_DESKTOP=fake:" + socket}));
    ASSERT_TRUE(simulator->waitForLine([](const std::string& l) { return l.ends_with(" BF 13 00"); }, kPatience))
        << "ABCD is selected once its activation shows F1's lamp";
}

TEST_F(DriverPluginTest, AButtonTypesItsKeySequenceIntoTheApplicationInFront)
{
    // Command-A, then B, on F1 (group 5, control 0) of ABCD's first layer.
    using platform::Plist;
    platform::PlistArray keys;
    // Key codes 0 and 11 are A and B on the Mac keyboard, and 0x100000 is the Command flag. The
    // array's order is the order of typing.
    keys.push_back(Plist(tests::dictionaryOf({{"QNLKCode", Plist::integer(0)}, {"QNLMods", Plist::integer(0x100000)}})));
    keys.push_back(Plist(tests::dictionaryOf({{"QNLKCode", Plist::integer(11)}, {"QNLMods", Plist::integer(0)}})));
    std::string socket;
    std::unique_ptr<ChildProcess> desk;
    ASSERT_NO_FATAL_FAILURE(startWithF1Action(
        tests::dictionaryOf({{"QNLActnType", Plist::integer(0x102)}, {"QNLDelay", Plist::real(50)},
                             {"QNLKeySeq", Plist(std::move(keys))}}),
        socket, desk));

    ASSERT_TRUE(simulator->writeInput("BF 12 00\n"));
    const std::string second = "key-down 11 flags 0x0";
    std::vector<std::string> typed;
    // The release is held back until the second keystroke has been posted. This shows that the
    // sequence runs on the press alone and does not wait for the button to come up.
    EXPECT_TRUE(tests::waitUntil(
        [&] {
            typed = deskEvents(socket);
            return std::find(typed.begin(), typed.end(), second) != typed.end();
        },
        kPatience))
        << "the second keystroke comes while the button is held";
    ASSERT_TRUE(simulator->writeInput("BF 13 00\n"));
    EXPECT_TRUE(tests::waitUntil([&] { return deskEvents(socket).size() >= 4; }, kPatience));
    // The complete list is compared, so a keystroke typed again on release would fail here.
    EXPECT_EQ(deskEvents(socket), (std::vector<std::string> {"key-down 0 flags 0x100000", "key-up 0 flags 0x0",
                                                             "key-down 11 flags 0x0", "key-up 11 flags 0x0"}));
}

TEST_F(DriverPluginTest, ACustomMIDIButtonTalksToTheHostsAndItsLampAnswersThem)
{
    // Custom 90 3C F1 on F1 (group 5, control 0) of ABCD's first layer.
    using platform::Plist;
    std::string socket;
    std::unique_ptr<ChildProcess> desk;
    ASSERT_NO_FATAL_FAILURE(startWithF1Action(
        tests::dictionaryOf({{"QNLActnType", Plist::integer(0x104)}, {"QNLMMode", Plist::integer(2)},
                             {"QNLMMsg", Plist::data({0x90, 0x3C, 0xF1})}}),
        socket, desk));
    ASSERT_TRUE(deviceBecomes("online"));

    ChildProcess monitor({bin("vyr7k-midi"), "monitor", kPublicEntity});
    // The button is pressed only after the monitor has announced itself, as it could miss messages
    // sent earlier.
    ASSERT_TRUE(monitor.waitForPrefix("# monitoring", kPatience));
    ASSERT_TRUE(simulator->writeInput("BF 12 00\nBF 13 00\n"));
    const auto next = [&] { return monitor.waitForLine([](const std::string&) { return true; }, kPatience); };
    EXPECT_EQ(next(), "903C7F") << "the press, with the value put in";
    EXPECT_EQ(next(), "903C00") << "the release";

    // A host that sends the message lights the lamp: a new lamp-on message.
    const auto lampOn = [&] { return simulator->waitForLine([](const std::string& l) { return l.ends_with(" BF 12 00"); }, kPatience); };
    // This takes the lamp message of the press out of the log's way; without it, the check at the
    // end could be met by the button's own press instead of the host's message.
    ASSERT_TRUE(lampOn()) << "the press lit the lamp";
    ChildProcess send({bin("vyr7k-midi"), "send", kPublicEntity, "903C7F"});
    EXPECT_EQ(send.waitForExit(kPatience), 0);
    EXPECT_TRUE(lampOn()) << "the host's 90 3C 7F shows on F1's lamp";
}

TEST_F(DriverPluginTest, ADeveloperModeButtonReportsItsTouchesToTheKeysetsClient)
{
    // Special mode 1 on F1 (group 5, control 0) of ABCD's first layer.
    using platform::Plist;
    auto client = tests::startPortListener("QNL_MessagePort_ABCD");
    std::string socket;
    std::unique_ptr<ChildProcess> desk;
    ASSERT_NO_FATAL_FAILURE(startWithF1Action(
        tests::dictionaryOf({{"QNLActnType", Plist::integer(0x105)}, {"QNLSpMode", Plist::integer(1)}}), socket,
        desk));
    // The code is in little-endian order, 44 43 42 41 for ABCD. It has to be registered before the
    // press, since the touches go to the port of this client.
    ASSERT_TRUE(sendToDriver("MPCn", "44434241", 0)) << "the client registers under ABCD";

    ASSERT_TRUE(simulator->writeInput("BF 12 00\nBF 13 00\n"));
    // Group 5, control 0, and a last number of 1 for the press; the release differs in that number
    // alone.
    EXPECT_EQ(client->waitForPrefix("QCtl", kPatience), "QCtl 16 05000000000000000000000001000000") << "the press";
    EXPECT_EQ(client->waitForPrefix("QCtl", kPatience), "QCtl 16 05000000000000000000000000000000") << "the release";
}

TEST_F(DriverPluginTest, AMouseButtonClicksInTheAssistantsWindowAndLetsGoAtAKeysetSwitch)
{
    // A click at (10, 20) in the window "Viewer" with Command, Shift and
    // Control, on F1 (group 5, control 0) of ABCD's first layer; the
    // assistant reports the window at (100, 200), 800 by 600.
    using platform::Plist;
    // The answer is four little-endian 32-bit numbers: 64 hex is 100, C8 is 200, 0320 is 800 and
    // 0258 is 600.
    auto assistant = tests::startPortListener("VYR7kBackground", {"--answer", "QWiP", "64000000C80000002003000058020000"});
    std::string socket;
    std::unique_ptr<ChildProcess> desk;
    ASSERT_NO_FATAL_FAILURE(startWithF1Action(
        tests::dictionaryOf({{"QNLActnType", Plist::integer(0x103)}, {"QNLMOp", Plist::integer(1)},
                             {"QNLLocType", Plist::integer(1)}, {"QNLLoc", Plist::string("{10, 20}")},
                             {"QNLMods", Plist::integer(0x160000)}, {"QNLWName", Plist::string("Viewer")}}),
        socket, desk));

    // The point is the window's corner plus the place in it: 100 + 10 and 200 + 20.
    const std::vector<std::string> press {"key-down 55 flags 0x100000 private", "key-down 56 flags 0x20000 private",
                                          "key-down 59 flags 0x40000 private", "mouse-moved 110 220 flags 0x0",
                                          "left-down 110 220 flags 0x0"};
    ASSERT_TRUE(simulator->writeInput("BF 12 00\n"));
    EXPECT_TRUE(assistant->waitForPrefix("QWiP", kPatience)) << "the driver asks for the window";
    EXPECT_TRUE(tests::waitUntil([&] { return deskEvents(socket) == press; }, kPatience)) << "pressed at (110, 220)";
    ASSERT_TRUE(simulator->writeInput("BF 13 00\n"));
    // A press makes five events; the release adds four, the button and the three modifier keys.
    EXPECT_TRUE(tests::waitUntil([&] { return deskEvents(socket).size() >= press.size() + 4; }, kPatience));
    const std::vector<std::string> all = deskEvents(socket);
    // The size is checked fatally first, because the wait above may have run out and the next line
    // reads the element behind the press.
    ASSERT_GE(all.size(), press.size() + 1);
    EXPECT_EQ(all[press.size()], "left-up 110 220 flags 0x160000") << "released there, then the modifiers";

    // Held while another application comes to the front: the switch lets go.
    ASSERT_TRUE(simulator->writeInput("BF 12 00\n"));
    // Five events of the first press, four of its release and five of the second press make 14.
    // Waiting for them makes sure that the button is down before the application changes.
    EXPECT_TRUE(tests::waitUntil([&] { return deskEvents(socket).size() >= 2 * press.size() + 4; }, kPatience));
    ASSERT_TRUE(bringToFront(socket, "org.example.other"));
    EXPECT_TRUE(tests::waitUntil(
        [&] {
            const auto events = deskEvents(socket);
            // One of the two comes from the release tested above. The second can come only from
            // the switch, as no release has been written for the second press.
            return std::count(events.begin(), events.end(), "left-up 110 220 flags 0x160000") == 2;
        },
        kPatience))
        << "the keyset switch releases the held button";
}

} // namespace

TEST_F(DriverPluginTest, AMultiColourButtonLightsItsOnColourWhilePressedAndItsOffColourOtherwise)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    ASSERT_NO_FATAL_FAILURE(writeModel(port, {}));
    ASSERT_NO_FATAL_FAILURE(startServer());
    const auto lamp = [&](const char* bytes) {
        return simulator->waitForLine([&](const std::string& l) { return l.ends_with(bytes); }, kPatience);
    };
    ASSERT_TRUE(lamp(kHostMode));
    // Spanlo LCD Button 10 (group 32, index 9) of the default keyset.
    const auto colour = [](const char* key, int value) {
        return propertyListHex(tests::dictionaryOf({
            {"QNLKeysetIndex", platform::Plist::integer(0)}, {"QNLLayerIndex", platform::Plist::integer(0)},
            {"QNLGroupID", platform::Plist::integer(32)}, {"QNLControlIndex", platform::Plist::integer(9)},
            {key, platform::Plist::integer(value)}}));
    };
    // Both colours are set before looking at the lamp. The driver sends the number in both halves
    // of the byte, so 2 appears as 22 and 5 as 55.
    EXPECT_TRUE(sendToDriver("ChCo", colour("QNLColor", 2), 0));
    EXPECT_TRUE(sendToDriver("COfC", colour("QNLOffColor", 5), 0));
    EXPECT_TRUE(lamp(" F0 15 25 51 21 00 55 F7")) << "the off colour shows at once";
    // The second data byte is the button's index, 9. BC 04 is its press and BC 05 its release.
    ASSERT_TRUE(simulator->writeInput("BC 04 09\n"));
    EXPECT_TRUE(lamp(" F0 15 25 51 21 00 22 F7")) << "pressed: the on colour";
    ASSERT_TRUE(simulator->writeInput("BC 05 09\n"));
    EXPECT_TRUE(lamp(" F0 15 25 51 21 00 55 F7")) << "released: the off colour";
}

TEST_F(DriverPluginTest, ThePanelLoadsASelectedBankButtonByButtonOnceForTheKeyset)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    ASSERT_NO_FATAL_FAILURE(writeModel(port, {}));
    ASSERT_NO_FATAL_FAILURE(startServer());
    const auto line = [&](const char* bytes) {
        return simulator->waitForLine([&](const std::string& l) { return l.ends_with(bytes); }, kPatience);
    };
    ASSERT_TRUE(line(kHostMode));
    ASSERT_TRUE(line(" F0 15 25 49 7D 7D 7D 7D 7D 7D 7D 7D F7")) << "the keyset is activated";
    EXPECT_TRUE(sendToDriver("QPSC", "000000000200000000000000", 0)) << "the panel behind the main unit";
    EXPECT_TRUE(sendToDriver("QCBk", "03000000", 0));
    // The bank's byte is its number, with 40 hex added while the load is under way: 43 at the
    // start and 03 at the end.
    ASSERT_TRUE(line(" F0 15 25 54 07 43 F7")) << "the load starts with bank 3 not up to date";
    ASSERT_TRUE(line(" F0 15 25 54 07 03 F7")) << "and ends with it up to date";
    // The panel's button lamps between the two, F0 15 25 54 04 <place> 00
    // <colour> F7, in the order of the 40 places.
    const std::vector<std::string>& lines = simulator->lines();
    const auto last = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.ends_with(" F0 15 25 54 07 03 F7");
    });
    // The search runs backwards from the end of the load to find the start that belongs to it. The
    // base of the reverse iterator lies one behind the line found, so the range holds what came
    // strictly between the two.
    const auto first = std::find_if(std::make_reverse_iterator(last), lines.rend(), [](const std::string& l) {
        return l.ends_with(" F0 15 25 54 07 43 F7");
    }).base();
    std::vector<std::string> places;
    for (auto l = first; l != last; ++l) {
        const auto at = l->find(" F0 15 25 54 04 ");
        // The prefix has 16 characters; place, 00, colour and F7 add 2 + 3 + 3 + 3, which makes
        // 27. The exact length passes over messages that start alike but carry more.
        if (at != std::string::npos && l->size() == at + 27)
            places.push_back(l->substr(at + 16, 2));
    }
    std::vector<std::string> inOrder;
    // Places 0 to 39 are 00 to 27 in hex. Comparing the full lists finds a missing, doubled or
    // misplaced button.
    for (int place = 0; place < 40; ++place) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", place);
        inOrder.push_back(hex);
    }
    EXPECT_EQ(places, inOrder);

    // Another bank is selected in between, so that going back to bank 3 is a real change and not a
    // repeated selection.
    EXPECT_TRUE(sendToDriver("QCBk", "00000000", 0));
    EXPECT_TRUE(line(" F0 15 25 54 07 40 F7")) << "bank 0 was never loaded";
    ASSERT_TRUE(line(" F0 15 25 54 07 00 F7"));
    EXPECT_TRUE(sendToDriver("QCBk", "03000000", 0));
    // Any bank message is accepted here, not just the expected one: a second load would begin with
    // 43, and waiting for 03 alone would skip over it.
    const auto next = simulator->waitForLine(
        [](const std::string& l) { return l.find(" F0 15 25 54 07 ") != std::string::npos; }, kPatience);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->ends_with(" F0 15 25 54 07 03 F7")) << "bank 3 still holds the keyset's buttons: " << *next;
}
