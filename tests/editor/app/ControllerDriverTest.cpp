// The console's controller in this process on the real run loop and clock,
// with `vyr7k-port listen QNL_VYR7k` standing in for the driver and
// `vyr7k-port send QNL_MessagePort_V7kE ...` for the driver's reports.
#include "tests/editor/app/ControllerTestSupport.h"

#include <algorithm>

using namespace editor;
using namespace editor::testing;
using tests::ChildProcess;
namespace note = editor::notification;

namespace {

std::string hex(const std::vector<std::uint8_t>& bytes) { return tools::toHex(bytes); }

// Joins the controller in this process to driver processes that really run. The controller's ports
// and timers are served by this thread's run loop, so every wait for a child must keep the loop
// turning. A plain blocking wait would stop the very work it is waiting for.
class ControllerDriverTest : public ModelTest {
protected:
    platform::RunLoop& loop = platform::RunLoop::current();
    std::vector<platform::app::Notification> posted;
    std::unique_ptr<VYR7100Controller> controller;

    ControllerDriverTest()
    {
        (void)platform::Preferences::writeDomain(QNL_EditorPreferencesDomain, {});
        // Registered before any controller exists, so notifications from start-up are recorded
        // too.
        platform::app::NotificationCenter::defaultCenter().addObserver(
            "", platform::app::kAnySender, this, [this](const platform::app::Notification& n) { posted.push_back(n); });
    }
    ~ControllerDriverTest() override
    {
        // The controller goes while the model is still there: the base destructor, which resets
        // the default model, runs after this body. The observer must be removed here as well,
        // because its lambda holds this fixture's address.
        controller.reset();
        platform::app::NotificationCenter::defaultCenter().removeObserversOf(this);
    }

    // The answers come in threes: "--answer", a message id, and the reply bytes in hex. The driver
    // runs under the port name the controller looks for, so two of them shouldn't be alive at
    // once.
    static std::unique_ptr<ChildProcess> driver(std::vector<std::string> answers)
    {
        std::vector<std::string> args { tests::binDir() + "/vyr7k-port", "listen",
                                        std::string(QNL_VYR7kCFMessagePortName) };
        args.insert(args.end(), answers.begin(), answers.end());
        return std::make_unique<ChildProcess>(std::move(args));
    }
    // The next line of `child` that starts with `prefix`, serving the loop.
    std::optional<std::string> lineServing(ChildProcess& child, const std::string& prefix)
    {
        // Each look at the child lasts only 0.02, so the loop gets its turn between looks. If the
        // time runs out, the result is empty and the caller's has_value() check fails.
        std::optional<std::string> line;
        tests::waitFor(loop, [&] { return (line = child.waitForPrefix(prefix, 0.02)).has_value(); }, 20);
        return line;
    }
    // Waits until the editor's port is there (the driver's reports go to it).
    void sendToEditor(const std::string& id, const std::vector<std::uint8_t>& bytes)
    {
        ChildProcess sender({ tests::binDir() + "/vyr7k-port", "send", "QNL_MessagePort_V7kE", id, hex(bytes),
                              "--reply-timeout", "0" });
        // The sender delivers to a port in this process, so its exit is polled with a zero wait
        // while the loop runs. After a timeout the code is still empty, which is not equal to 0
        // and so fails the check.
        std::optional<int> code;
        tests::waitFor(loop, [&] { return (code = sender.waitForExit(0)).has_value(); }, 20);
        EXPECT_EQ(code, 0) << id;
    }
    QNLModelData& model() { return *controller->modelData(); }
    // Tests about start-up must have the driver listening before this call, because the controller
    // sends its first requests during it.
    void startController()
    {
        controller = std::make_unique<VYR7100Controller>();
        controller->awakeFromNib();
        controller->windowIsAwake();
    }
};

TEST_F(ControllerDriverTest, StartUpTakesTheDriversSelectionAndSendsNothingBack)
{
    // With three keysets the indexes run from 0 to 2, so the driver's 99 must end at the last one,
    // 2, while 1 is taken as it is.
    struct Case {
        const char* what;
        std::uint32_t keyset;
        std::int32_t selected;
    } const cases[] = { { "keyset 1", 1, 1 }, { "keyset 99 of three", 99, 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        controller.reset();
        storeModelWithKeysets(3);
        // The reply to RqCC holds keyset, layer, group and control, so layer 2, group 5 and
        // control 3 are expected below. The reply to Cnct is a little-endian 1, meaning connected.
        auto listener = driver({ "--answer", "RqCC", hex(le32s({ c.keyset, 2, 5, 3 })), "--answer", "Cnct",
                                 "01000000" });
        // The port is there once the listener answers a request.
        ASSERT_TRUE(tests::waitUntil([&] {
            return platform::RemoteMessagePort::open(std::string(QNL_VYR7kCFMessagePortName)).ok();
        }));
        startController();
        EXPECT_EQ(controller->selectedKeyset(), c.selected);
        EXPECT_EQ(model().selectedKeysetIndex(), c.selected);
        EXPECT_EQ(controller->selectedLayer(), 2);
        EXPECT_EQ(controller->modelDataGroupIndex(), 5);
        EXPECT_EQ(controller->modelDataControlIndex(), 3);
        EXPECT_TRUE(controller->connected());
        EXPECT_FALSE(controller->isPollingConnection());
        EXPECT_TRUE(lineServing(*listener, "Cnct").has_value());
        // This message is a marker. Once the listener shows QCAB, whatever was sent before it has
        // been listed too, so finding no ChEK or ChEL line really means the driver's selection
        // wasn't sent back.
        auto* messenger = QNL_CarbonCocoaMessenger::defaultQNLMessenger();
        ASSERT_TRUE(messenger->sendChangeFramoraActionBankMessage(7));
        ASSERT_TRUE(lineServing(*listener, "QCAB").has_value());
        for (const auto& line : listener->lines())
            EXPECT_TRUE(line.rfind("ChEK", 0) != 0 && line.rfind("ChEL", 0) != 0) << "sent back: " << line;

        // A later edit addresses the selected keyset.
        platform::app::NotificationCenter::defaultCenter().post(
            note::kLatchChange, nullptr, platform::app::UserInfo().set(notification_key::kBool, true));
        const auto latch = lineServing(*listener, "ChLa");
        ASSERT_TRUE(latch.has_value());
    }
}

TEST_F(ControllerDriverTest, ConnectionPollRepeatsUntilTheDriverReportsAConnection)
{
    storeModelWithKeysets(3);
    // Four zero bytes answer "not connected", which keeps the poll going. Seeing Cnct three times
    // shows that it repeats and doesn't stop after one refusal.
    auto notConnected = driver({ "--answer", "Cnct", "00000000" });
    ASSERT_TRUE(tests::waitUntil([&] {
        return platform::RemoteMessagePort::open(std::string(QNL_VYR7kCFMessagePortName)).ok();
    }));
    startController();
    EXPECT_FALSE(controller->connected());
    for (int poll = 0; poll < 3; ++poll)
        ASSERT_TRUE(lineServing(*notConnected, "Cnct").has_value()) << "poll " << poll;
    EXPECT_TRUE(controller->isPollingConnection());
    // The first driver has to release the port name before the second can listen under it.
    notConnected.reset();

    auto connected = driver({ "--answer", "Cnct", "01000000" });
    ASSERT_TRUE(lineServing(*connected, "MPCn").has_value()) << "the messenger links to the new driver";
    ASSERT_TRUE(lineServing(*connected, "Cnct").has_value());
    // The listener's line proves only that the request arrived. The controller still has to take
    // in the reply, so the state is awaited on the loop.
    ASSERT_TRUE(tests::waitFor(loop, [&] { return controller->connected(); }));
    EXPECT_FALSE(controller->isPollingConnection()) << "the poll stops at the first connection";
    EXPECT_EQ(controller->menus().reconnectMenuItem().title, "(connected)");
}

TEST_F(ControllerDriverTest, DriverReportsSelectTheTouchedControlAndShowTheConnectionState)
{
    storeModelWithKeysets(3);
    auto listener = driver({ "--answer", "Cnct", "01000000" });
    ASSERT_TRUE(tests::waitUntil([&] {
        return platform::RemoteMessagePort::open(std::string(QNL_VYR7kCFMessagePortName)).ok();
    }));
    startController();
    sendToEditor("QCtl", le32s({ 5, 2, 0, 1 }));
    // Control 2 must be selected before the next report, because the second half of the test
    // expects it to be released.
    ASSERT_TRUE(tests::waitFor(loop, [&] { return model().selectedControlIndex() == 2; }));
    // A listener line is the id, the payload length and the bytes in hex. The 16 bytes here are
    // four little-endian numbers, 5, 2, 0, 1, the same as in the report.
    ASSERT_TRUE(lineServing(*listener, "QCtl 16 05000000020000000000000001000000").has_value());
    posted.clear();

    sendToEditor("QCtl", le32s({ 5, 3, 0, 1 }));
    // Moving from control 2 to 3 sends two messages in this order: control 2 with a last number of
    // 0, then control 3 with 1.
    ASSERT_TRUE(lineServing(*listener, "QCtl 16 05000000020000000000000000000000").has_value());
    ASSERT_TRUE(lineServing(*listener, "QCtl 16 05000000030000000000000001000000").has_value());
    const auto remote = std::find_if(posted.begin(), posted.end(),
                                     [](const auto& n) { return n.name == note::kRemoteSelectionChange; });
    // Stops the test if nothing was found, since the next line would otherwise dereference the end
    // iterator.
    ASSERT_NE(remote, posted.end());
    EXPECT_EQ(remote->userInfo.boolValue(notification_key::kBool), true);

    // A 0 reports the connection as lost. The reconnect item is performed only after the
    // controller has taken that in, and must then send the address again.
    sendToEditor("CnSt", le32s({ 0 }));
    ASSERT_TRUE(tests::waitFor(loop, [&] { return !controller->connected(); }));
    auto& reconnect = controller->menus().reconnectMenuItem();
    ASSERT_TRUE(controller->menus().connectionMenu().perform(reconnect));
    const auto reset = lineServing(*listener, "RSoc");
    ASSERT_TRUE(reset.has_value());
    // Only the id and the length of 18 bytes are checked, so the test doesn't depend on the
    // address in use.
    EXPECT_EQ(reset->rfind("RSoc 18 ", 0), 0u);
}

} // namespace
