// The local TCP servers of keysets against loopback test clients: which
// servers open, the filter and front gate on the way to the driver, the
// way back to the client, and port changes from the driver.
#include "background/CServerBackend.h"
#include "background/CServerManager.h"
#include "background/CSocketServer.h"
#include "ipc/EditorPreferences.h"
#include "ipc/SMessageSpec.h"
#include "platform/accessibility/InProcessAccessibility.h"
#include "platform/desktop/InProcessDesktop.h"
#include "platform/plist/FourCharCode.h"
#include "platform/plist/PlistIO.h"
#include "platform/prefs/Preferences.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/LoopbackTcpClient.h"
#include "tests/support/RunLoopWait.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::fourCC;

using Client = tests::LoopbackTcpClient;
using tests::freeLoopbackPort;

// One call of the backend. The defaulted comparison lets a test check the target and the bytes in
// a single expectation.
struct Forwarded {
    std::uint32_t target;
    Bytes bytes;
    bool operator==(const Forwarded&) const = default;
};

// The fixture is itself the backend that the manager reports to, so whatever passes the filter and
// the front gate ends up in `forwarded`.
class ServerManagerTest : public ::testing::Test, public CServerBackend {
protected:
    ServerManagerTest()
    {
        // One application is known by its signature. The other two share the unknown signature, so
        // their bundle identifiers alone can tell them apart.
        desktop.addApplication({ fourCC("ABCD"), "org.example.abcd", 601, "ABCD" });
        desktop.addApplication({ platform::kUnknownSignature, "org.example.tool", 602, "Tool" });
        desktop.addApplication({ platform::kUnknownSignature, "org.example.other", 603, "Other" });
        desktop.activate("org.example.abcd");
    }
    void HandleDataFromServer(std::uint32_t target, const std::uint8_t* bytes, long length) override
    {
        // Copies the bytes, so that the record does not depend on the buffer behind the pointer
        // after the call.
        forwarded.push_back({ target, Bytes(bytes, bytes + length) });
    }

    // Writes the keysets into the editor's preferences and starts the manager.
    void start(const std::string& keysets)
    {
        const std::string text = "<dict><key>QNLKeysets</key><array>" + keysets + "</array></dict>";
        auto parsed = platform::plist::parse(std::string_view("<plist version=\"1.0\">" + text + "</plist>"));
        ASSERT_TRUE(parsed) << "fixture parses";
        // The keysets have to be stored before the manager is constructed, since the tests expect
        // its servers right after start(). A failed assertion returns from here with `manager`
        // still empty.
        ASSERT_TRUE(platform::Preferences::setValue("QNLModelData", *parsed, QNL_EditorPreferencesDomain));
        manager = std::make_unique<CServerManager>(*this, loop, desktop);
    }
    static std::string keyset(const std::string& signature, std::int64_t port, int viaEthernet = 1,
                              const std::string& extra = {})
    {
        return "<dict><key>QNLSig</key><string>" + signature + "</string><key>QNLConViaEnet</key><integer>"
            + std::to_string(viaEthernet) + "</integer><key>QNLEnetPrt</key><integer>" + std::to_string(port)
            + "</integer>" + extra + "</dict>";
    }
    bool accepted(std::uint32_t target)
    {
        // A connection is accepted while the loop runs, so this drives the loop until the server
        // has a client. The server is looked up on each pass, and a missing one counts as not yet
        // accepted.
        return tests::waitFor(loop, [&] {
            CSocketServer* server = manager->GetServerWithID(target);
            return server && server->HasClient();
        });
    }
    bool forwardedCount(std::size_t count)
    {
        // `count` is the total since the test began, so later steps of a test ask for 2, 3, 4 and
        // not for one more each time.
        return tests::waitFor(loop, [&] { return forwarded.size() >= count; });
    }
    // Runs the loop a few passes so that anything wrongly sent would show.
    void settle()
    {
        for (int i = 0; i < 20; ++i)
            loop.runOnce();
    }

    // Declared before `desktop`, which is constructed with it.
    platform::ax::InProcessAccessibility tree;
    platform::desktop::InProcessDesktop desktop { tree };
    platform::RunLoop loop;
    std::vector<Forwarded> forwarded;
    // Declared last and therefore destroyed first, while the loop, the desktop and the record of
    // forwarded data still exist.
    std::unique_ptr<CServerManager> manager;
};

} // namespace

TEST_F(ServerManagerTest, KeysetsThatAskForAPortGetAServerOnLoopbackOnly)
{
    const std::uint16_t port = freeLoopbackPort();
    start(keyset("ABCD", port) + keyset("EFGH", 70000) + keyset("IJKL", freeLoopbackPort(), 0)
          + keyset("????", freeLoopbackPort(), 1,
                   "<key>QNLAppTID</key><string>WXYZ</string><key>QNLAppBID</key><string>org.example.tool</string>"));
    // Fatal, because the lines below dereference the servers they look up.
    ASSERT_EQ(manager->servers().size(), 3u) << "the keyset without QNLConViaEnet has none";
    EXPECT_EQ(manager->GetServerWithID(fourCC("ABCD"))->Error(), 0);
    EXPECT_NE(manager->GetServerWithID(fourCC("EFGH"))->Error(), 0) << "a port beyond 65535 opens nothing";
    EXPECT_EQ(manager->GetServerWithID(fourCC("EFGH"))->Port(), 70000);
    EXPECT_EQ(manager->GetServerWithID(fourCC("WXYZ"))->BundleID(), "org.example.tool");
    // 70000 - 65536 = 4464 is the port that a plain cast to 16 bits would have opened.
    EXPECT_FALSE(Client(4464).connected()) << "70000 does not wrap into 4464";
    EXPECT_TRUE(Client(port).connected());
    EXPECT_FALSE(Client(port, 0x7F000002).connected()) << "bound to 127.0.0.1 alone";
}

TEST_F(ServerManagerTest, ClientBytesAreFilteredGatedAndKeptWhenSplit)
{
    const std::uint16_t port = freeLoopbackPort();
    start(keyset("ABCD", port));
    auto client = std::make_unique<Client>(port);
    ASSERT_TRUE(accepted(fourCC("ABCD")));
    // Lamp 5 turned on. A new filter does not know the lamp's state, so the first command counts
    // as a change and passes.
    client->write({ 0xBF, 0x12, 0x05 });
    ASSERT_TRUE(forwardedCount(1));
    EXPECT_EQ(forwarded[0], (Forwarded { fourCC("ABCD"), { 0xBF, 0x12, 0x05 } }));
    client->write({ 0xBF, 0x12, 0x05 }); // dropped by the filter
    client->write({ 0x90, 0x3C }); // waits for its third byte
    // Nothing should arrive, so there is no count to wait for. The loop gets a fixed number of
    // passes before the check.
    settle();
    EXPECT_EQ(forwarded.size(), 1u);
    // The two bytes held back are joined with this one, and the message goes on as three bytes in
    // a single call.
    client->write({ 0x7F });
    ASSERT_TRUE(forwardedCount(2));
    EXPECT_EQ(forwarded[1].bytes, (Bytes { 0x90, 0x3C, 0x7F }));

    Bytes sysex = { 0xF0, 0x15, 0x25, 0x43 };
    // 4 header bytes, then 0x41 up to a length of 19, then 0xF7 make 20 bytes, which are sent
    // below as two halves of 10. The settle() between them has the server read the first half
    // alone.
    sysex.resize(19, 0x41);
    sysex.push_back(0xF7);
    client->write(Bytes(sysex.begin(), sysex.begin() + 10));
    settle();
    client->write(Bytes(sysex.begin() + 10, sysex.end()));
    ASSERT_TRUE(forwardedCount(3));
    EXPECT_EQ(forwarded[2].bytes, sysex) << "a message split by TCP arrives whole";

    // The client stays connected and the message is complete and new to the filter, so the
    // application in front is the sole reason for dropping it.
    desktop.activate("org.example.other");
    client->write({ 0x90, 0x3D, 0x7F });
    settle();
    EXPECT_EQ(forwarded.size(), 3u) << "nothing passes while another application is in front";

    desktop.activate("org.example.abcd");
    // The new client connects before the assignment destroys the old one. HasClient() can
    // therefore still be true because of the old connection, and the settle() after the wait gives
    // the server time to take the new one.
    client = std::make_unique<Client>(port);
    ASSERT_TRUE(tests::waitFor(loop, [&] { return manager->GetServerWithID(fourCC("ABCD"))->HasClient(); }));
    settle();
    // The command that was dropped as a repeat on the first connection passes here.
    client->write({ 0xBF, 0x12, 0x05 });
    ASSERT_TRUE(forwardedCount(4));
    EXPECT_EQ(forwarded[3].bytes, (Bytes { 0xBF, 0x12, 0x05 })) << "a new connection starts a new filter";
}

TEST_F(ServerManagerTest, DriverBytesReachTheClientOfTheApplicationInFront)
{
    const std::uint16_t port = freeLoopbackPort();
    const std::uint16_t toolPort = freeLoopbackPort();
    // The two keysets cover both ways of matching the front application: ABCD by its signature,
    // WXYZ by its bundle identifier.
    start(keyset("ABCD", port)
          + keyset("????", toolPort, 1,
                   "<key>QNLAppTID</key><string>WXYZ</string><key>QNLAppBID</key><string>org.example.tool</string>"));
    Client client(port);
    Client tool(toolPort);
    ASSERT_TRUE(accepted(fourCC("ABCD")));
    ASSERT_TRUE(accepted(fourCC("WXYZ")));

    // The three refusals return false and leave no bytes behind: each client is later found to
    // hold just the message that was accepted for it.
    EXPECT_FALSE(manager->SendToClientWithID(fourCC("ABCD"), Bytes { 0x90, 0x3C })) << "fewer than 3 bytes";
    EXPECT_FALSE(manager->SendToClientWithID(fourCC("WXYZ"), Bytes { 0x90, 0x3C, 0x7F })) << "not in front";
    EXPECT_FALSE(manager->SendToClientWithID(fourCC("QQQQ"), Bytes { 0x90, 0x3C, 0x7F })) << "no such server";
    EXPECT_TRUE(manager->SendToClientWithID(fourCC("ABCD"), Bytes { 0x90, 0x3C, 0x7F }));
    // read() returns everything received so far, which is why the same bytes can be compared again
    // on the next line.
    ASSERT_TRUE(tests::waitFor(loop, [&] { return client.read().size() >= 3; }));
    EXPECT_EQ(client.read(), (Bytes { 0x90, 0x3C, 0x7F }));

    // This application has the unknown signature, just like the tool, so a match on the signature
    // alone would let the message through.
    desktop.activate("org.example.other");
    EXPECT_FALSE(manager->SendToClientWithID(fourCC("WXYZ"), Bytes { 0x90, 0x3C, 0x7F }))
        << "an application without a signature and with another bundle identifier";
    // Dropped and not queued: once the tool is in front, the first message forwarded is the later
    // one ending in 0x04.
    tool.write({ 0xB0, 0x01, 0x02 });
    settle();
    EXPECT_TRUE(forwarded.empty());
    desktop.activate("org.example.tool");
    EXPECT_TRUE(manager->SendToClientWithID(fourCC("WXYZ"), Bytes { 0xB0, 0x01, 0x03 }));
    tool.write({ 0xB0, 0x01, 0x04 });
    ASSERT_TRUE(forwardedCount(1));
    EXPECT_EQ(forwarded[0], (Forwarded { fourCC("WXYZ"), { 0xB0, 0x01, 0x04 } }));
    ASSERT_TRUE(tests::waitFor(loop, [&] { return tool.read().size() >= 3; }));
    // Neither of the messages refused earlier reaches the tool, just the one sent while it was in
    // front.
    EXPECT_EQ(tool.read(), (Bytes { 0xB0, 0x01, 0x03 }));
}

TEST_F(ServerManagerTest, ASecondClientEndsTheFirstAndPortChangesMoveOrCloseTheServer)
{
    const std::uint16_t port = freeLoopbackPort();
    start(keyset("????", port, 1,
                 "<key>QNLAppTID</key><string>WXYZ</string><key>QNLAppBID</key><string>org.example.tool</string>"));
    Client first(port);
    ASSERT_TRUE(accepted(fourCC("WXYZ")));
    // A server keeps one client at a time, and the newest connection wins.
    Client second(port);
    // The client notices the end of the connection when it reads, so each pass has to call read()
    // before asking ended().
    ASSERT_TRUE(tests::waitFor(loop, [&] {
        first.read();
        return first.ended();
    })) << "the first client is closed";

    const std::uint16_t moved = freeLoopbackPort();
    // The server is replaced by a new one on the other port under the same ID. The bundle
    // identifier has to be carried over, or the front check for WXYZ would have nothing to compare
    // with.
    manager->RemoteSetPortForServerID(fourCC("WXYZ"), moved);
    ASSERT_EQ(manager->servers().size(), 1u);
    EXPECT_EQ(manager->GetServerWithID(fourCC("WXYZ"))->BundleID(), "org.example.tool") << "kept on the new server";
    EXPECT_TRUE(tests::waitFor(loop, [&] {
        second.read();
        return second.ended();
    })) << "the old server's client ends with it";
    EXPECT_FALSE(Client(port).connected());
    EXPECT_TRUE(Client(moved).connected());

    // A client has just been connected to this port. That must not keep the replacement from
    // binding it, so Error() has to be 0 without any wait.
    manager->RemoteSetPortForServerID(fourCC("WXYZ"), moved);
    EXPECT_EQ(manager->GetServerWithID(fourCC("WXYZ"))->Error(), 0) << "the same port binds again at once";
    // kClosePort removes the server's entry altogether, so the list is empty and the port refuses
    // connections.
    manager->RemoteSetPortForServerID(fourCC("WXYZ"), SServerPortSpec::kClosePort);
    EXPECT_TRUE(manager->servers().empty());
    EXPECT_FALSE(Client(moved).connected());
    // An ID without a server gets a new one. The driver sends just an ID and a port, so there is
    // no bundle identifier to keep.
    manager->RemoteSetPortForServerID(fourCC("NEWT"), moved);
    EXPECT_EQ(manager->GetServerWithID(fourCC("NEWT"))->BundleID(), std::nullopt);
}

TEST_F(ServerManagerTest, AClientOfAnotherUserIsClosedAtOnce)
{
    // Switching to another user requires root, so the test is skipped for ordinary users and does
    // not fail.
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    const std::uint16_t port = freeLoopbackPort();
    start(keyset("ABCD", port));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit(), so it does not run the test framework's or the fixture's
    // cleanup a second time. The group is changed before the user, because the right to change it
    // is lost with root. Exit codes tell the failures apart: 2 for the switch of user, 3 for no
    // connection, 4 for a connection that stayed open.
    if (child == 0) {
        // As nobody: connect, and exit 0 once the server closed the connection.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        Client other(port);
        if (!other.connected())
            _exit(3);
        other.write({ 0xBF, 0x12, 0x05 });
        // At most 2000 rounds of 5 ms, about 10 seconds, so a server that keeps the connection
        // ends in code 4 and not in a hang.
        for (int i = 0; i < 2000 && !other.ended(); ++i) {
            other.read();
            usleep(5000);
        }
        _exit(other.ended() ? 0 : 4);
    }
    int status = -1;
    // The server runs on this process's loop, so a blocking waitpid() would keep it from ever
    // closing the child's connection. WNOHANG polls between passes of the loop.
    ASSERT_TRUE(tests::waitFor(loop, [&] { return waitpid(child, &status, WNOHANG) == child; }, 20.0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_FALSE(manager->GetServerWithID(fourCC("ABCD"))->HasClient());
    // The child also wrote a complete lamp command, and none of it may have been forwarded.
    EXPECT_TRUE(forwarded.empty());
}

TEST_F(ServerManagerTest, AClientThatResetsIsEndedByTheNextFailingSendAndTheServerGoesOn)
{
    const std::uint16_t port = freeLoopbackPort();
    start(keyset("ABCD", port));
    {
        Client resetting(port);
        ASSERT_TRUE(accepted(fourCC("ABCD")));
        // Ends the connection with a reset while the server still counts this client as present.
        resetting.resetNow();
    }
    // The first write may still be taken by the kernel; a later one fails.
    EXPECT_TRUE(tests::waitFor(loop, [&] {
        (void)manager->SendToClientWithID(fourCC("ABCD"), Bytes { 0x90, 0x3C, 0x7F });
        // Waits for the server to let go of the client and not for a failed send, since a send
        // that the kernel still accepts says nothing about the peer.
        return !manager->GetServerWithID(fourCC("ABCD"))->HasClient();
    })) << "a write error ends the client";
    // Losing a client leaves the server listening: the same port accepts the next one, and sending
    // to it works.
    Client next(port);
    ASSERT_TRUE(accepted(fourCC("ABCD")));
    EXPECT_TRUE(manager->SendToClientWithID(fourCC("ABCD"), Bytes { 0x90, 0x3C, 0x7F }));
    ASSERT_TRUE(tests::waitFor(loop, [&] { return next.read().size() >= 3; }));
}
