// The background assistant's local servers with the real driver: bytes a
// local client writes while its application is in front reach the
// surface, and the editor's port change for a keyset matched by bundle
// identifier moves that keyset's server.
#include "platform/ipc/MessagePort.h"
#include "platform/plist/PlistIO.h"
#include "platform/prefs/Preferences.h"
#include "tests/support/DriverRig.h"
#include "tests/support/LoopbackTcpClient.h"
#include "tests/support/RunLoopWait.h"
#include "tests/support/TestEnvironment.h"
#include "tools/support/HexText.h"

#include <fstream>

namespace {

using tests::bin;
using tests::ChildProcess;
using tests::kPatience;


std::unique_ptr<ChildProcess> startDesk(std::string& socket)
{
    const std::string fixture = tests::TestEnvironment::root() + "/desk.plist";
    std::ofstream(fixture) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>Front</key><string>org.example.other</string>
<key>Applications</key><array>
  <dict><key>Signature</key><string>ABCD</string><key>BundleID</key><string>org.example.abcd</string>
    <key>PID</key><integer>502</integer></dict>
  <dict><key>Signature</key><string>????</string><key>BundleID</key><string>org.example.tool</string>
    <key>PID</key><integer>503</integer></dict>
  <dict><key>Signature</key><string>WXYZ</string><key>BundleID</key><string>org.example.other</string>
    <key>PID</key><integer>504</integer></dict>
</array></dict></plist>)";
    socket = tests::TestEnvironment::root() + "/desk.sock";
    auto desk = std::make_unique<ChildProcess>(
        std::vector<std::string> { bin("vyr7k-fakedesk"), "--socket", socket, "serve", fixture });
    EXPECT_TRUE(desk->waitForPrefix("serving ", kPatience));
    return desk;
}

bool bringToFront(const std::string& socket, const std::string& bundleID)
{
    ChildProcess front({ bin("vyr7k-fakedesk"), "--socket", socket, "front", bundleID });
    return front.waitForExit(kPatience) == 0;
}

// The editor's domain from vyr7k-model (the surface at `surfacePort`, the
// default keyset, ABCD, and a tool matched by bundle identifier), with
// local ports for ABCD and the tool; the tool's target id is returned.
std::string writeModelWithLocalPorts(int surfacePort, std::int64_t abcdPort, std::int64_t toolPort)
{
    const std::string file = tests::TestEnvironment::root() + "/domain.plist";
    ChildProcess domain({ bin("vyr7k-model"), "domain", file, "--address", "127.0.0.1", "--port",
                          std::to_string(surfacePort), "--keyset", "ABCD", "ABCD", "", "--keyset", "Tool", "????",
                          "org.example.tool" });
    EXPECT_EQ(domain.waitForExit(kPatience), 0);
    auto values = platform::plist::readFile(file);
    EXPECT_TRUE(values && values->asDictionary());
    if (!values || !values->asDictionary())
        return {};
    platform::PlistDictionary top = *values->asDictionary();
    platform::PlistDictionary model = *top.dictionary("QNLModelData");
    platform::PlistArray keysets = *model.array("QNLKeysets");
    std::string toolTarget;
    const std::int64_t ports[] = { 0, abcdPort, toolPort };
    for (std::size_t at = 1; at < keysets.size() && at < 3; ++at) {
        platform::PlistDictionary keyset = *keysets[at].asDictionary();
        keyset.set("QNLConViaEnet", platform::Plist::integer(1));
        keyset.set("QNLEnetPrt", platform::Plist::integer(ports[at]));
        if (at == 2 && keyset.string("QNLAppTID"))
            toolTarget = *keyset.string("QNLAppTID");
        keysets[at] = platform::Plist(std::move(keyset));
    }
    model.set("QNLKeysets", platform::Plist(std::move(keysets)));
    top.set("QNLModelData", platform::Plist(std::move(model)));
    EXPECT_TRUE(platform::Preferences::writeDomain(tests::kEditorDomain, top));
    return toolTarget;
}

std::unique_ptr<tests::LoopbackTcpClient> connectWhenListening(std::uint16_t port)
{
    std::unique_ptr<tests::LoopbackTcpClient> client;
    EXPECT_TRUE(tests::waitUntil([&] {
        client = std::make_unique<tests::LoopbackTcpClient>(port);
        return client->connected();
    }, kPatience)) << "the assistant listens on " << port;
    return client;
}

class AssistantWithDriver : public tests::DriverRig {
protected:
    void TearDown() override
    {
        if (assistant) {
            assistant->terminate();
            assistant->waitForExit();
        }
    }
    std::unique_ptr<ChildProcess> assistant;
};

} // namespace

TEST_F(AssistantWithDriver, ClientLampsReachTheSurfaceAndAPortChangeMovesTheServer)
{
    std::string socket;
    auto desk = startDesk(socket);
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    const std::uint16_t abcdPort = tests::freeLoopbackPort();
    const std::uint16_t toolPort = tests::freeLoopbackPort();
    const std::string toolTarget = writeModelWithLocalPorts(port, abcdPort, toolPort);
    ASSERT_EQ(toolTarget.size(), 4u) << "the tool's keyset has a target id";
    // The assistant first, as at login: the driver finds its port at start.
    assistant = std::make_unique<ChildProcess>(std::vector<std::string> { bin("VYR7kBackground") },
                                               std::vector<std::string> { "VYR7K_DESKTOP=fake:" + socket });
    ASSERT_TRUE(tests::waitUntil([] { return platform::RemoteMessagePort::open("VYR7kBackground").ok(); }, kPatience));
    ASSERT_NO_FATAL_FAILURE(startServer({ "VYR7K_DESKTOP=fake:" + socket }));

    ASSERT_TRUE(bringToFront(socket, "org.example.abcd"));
    auto client = connectWhenListening(abcdPort);
    // The driver may still be linking: write until the lamp shows.
    EXPECT_TRUE(tests::waitUntil([&] {
        client->write({ 0xBF, 0x12, 0x3A, 0xBF, 0x13, 0x3A });
        return simulator->waitForLine([](const std::string& l) { return l.ends_with(" BF 12 3A"); }, 0.5).has_value();
    }, kPatience)) << "a lamp from the client of the application in front reaches the surface";

    // The editor gives the tool's keyset (index 2) another port.
    const std::uint16_t moved = tests::freeLoopbackPort();
    const std::string message = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                "<key>QNLKeysetIndex</key><integer>2</integer><key>QNLPropVal</key><integer>"
        + std::to_string(moved) + "</integer></dict></plist>";
    connectWhenListening(toolPort);
    ChildProcess send({ bin("vyr7k-port"), "send", "QNL_VYR7k", "ApEP",
                        tools::toHex(std::span(reinterpret_cast<const std::uint8_t*>(message.data()), message.size())),
                        "--reply-timeout", "0" });
    (void)send.waitForExit(kPatience);
    auto toolClient = connectWhenListening(moved);
    EXPECT_FALSE(tests::LoopbackTcpClient(toolPort).connected()) << "the old port is closed";
    ASSERT_TRUE(bringToFront(socket, "org.example.tool"));
    EXPECT_TRUE(tests::waitUntil([&] {
        toolClient->write({ 0xBF, 0x12, 0x3B, 0xBF, 0x13, 0x3B });
        return simulator->waitForLine([](const std::string& l) { return l.ends_with(" BF 12 3B"); }, 0.5).has_value();
    }, kPatience)) << "the moved server keeps the tool's bundle identifier";
}

TEST_F(AssistantWithDriver, AnAssistantThatStartsAfterTheDriverGetsTheFirstPortChange)
{
    std::string socket;
    auto desk = startDesk(socket);
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    writeModelWithLocalPorts(port, tests::freeLoopbackPort(), tests::freeLoopbackPort());
    ASSERT_NO_FATAL_FAILURE(startServer({ "VYR7K_DESKTOP=fake:" + socket }));
    ChildProcess assistantPort({ bin("vyr7k-port"), "listen", "VYR7kBackground" });
    ASSERT_TRUE(tests::waitUntil([] { return platform::RemoteMessagePort::open("VYR7kBackground").ok(); }, kPatience));

    const std::string message = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                "<key>QNLKeysetIndex</key><integer>2</integer><key>QNLPropVal</key><integer>4444</integer>"
                                "</dict></plist>";
    ChildProcess send({ bin("vyr7k-port"), "send", "QNL_VYR7k", "ApEP",
                        tools::toHex(std::span(reinterpret_cast<const std::uint8_t*>(message.data()), message.size())),
                        "--reply-timeout", "0" });
    EXPECT_EQ(send.waitForExit(kPatience), 0);
    EXPECT_TRUE(assistantPort.waitForPrefix("QStP 8 ", kPatience)) << "the one port change reaches the assistant";
}
