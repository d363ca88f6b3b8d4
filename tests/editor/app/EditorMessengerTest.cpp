// The editor's messenger against a driver port: in this process for the
// one-way messages and their property-list payloads, and `vyr7k-port` in
// another process for the requests, for registration as the driver comes and
// goes, and for the driver's messages to the editor.
#include "editor/app/VYR7k_Messenger.h"

#include "editor/model/LayoutTables.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"
#include "ipc/MessagePortProtocol.h"
#include "platform/ipc/MessagePort.h"
#include "platform/plist/FourCharCode.h"
#include "platform/plist/PlistIO.h"
#include "platform/runloop/RunLoop.h"
#include "tests/editor/ModelTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RunLoopWait.h"
#include "tests/support/TestEnvironment.h"
#include "tools/support/HexText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace editor;
using platform::Plist;
using platform::PlistDictionary;
using tests::ChildProcess;

namespace {

// Writes each callback as one line of text into a single list, so a test can check the order
// across different kinds of callback with one comparison.
struct RecordingDelegate final : QNL_MessengerDelegate {
    std::unique_ptr<VYR7100ModelData> model = VYR7100ModelData::create();
    std::vector<std::string> calls;

    void hardwareControlChangeForGroupControlAndAxisWithValue(std::uint32_t group, std::uint32_t control,
                                                              std::uint32_t axis, std::int32_t value) override
    {
        calls.push_back("control " + std::to_string(group) + " " + std::to_string(control) + " "
                        + std::to_string(axis) + " " + std::to_string(value));
    }
    void handleCurrentControlInfoForKeysetLayerGroupAndControl(std::uint32_t keyset, std::uint32_t layer,
                                                               std::uint32_t group, std::uint32_t control) override
    {
        calls.push_back("current " + std::to_string(keyset) + " " + std::to_string(layer) + " "
                        + std::to_string(group) + " " + std::to_string(control));
    }
    void handleConnectionStateChange(bool connected) override
    {
        calls.push_back(connected ? "connected" : "disconnected");
    }
    // The pointer is not owning. The messengers are locals of the test bodies and go away before
    // the fixture's delegate, so the model outlives them.
    QNLModelData* modelData() const override { return model.get(); }
};

struct Received {
    std::uint32_t id;
    std::vector<std::uint8_t> data;
};

std::string portTool() { return tests::binDir() + "/vyr7k-port"; }
// rfind with position 0 can match at the start only, so the rest of the line is not searched.
bool startsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

// Shares one run loop and one delegate among the helpers. While a test waits for a child process
// the loop has to keep turning, because the messenger and the in-process ports are served from it.
class EditorMessengerTest : public editor::testing::ModelTest {
protected:
    platform::RunLoop& loop = platform::RunLoop::current();
    RecordingDelegate delegate;

    // A line of `child` that starts with `prefix`, while the loop runs.
    bool waitForLineServing(ChildProcess& child, const std::string& prefix)
    {
        // Looks at the child's output in short slices of 0.02 and lets the loop run between them,
        // up to a limit of 20. One long blocking wait would leave the messenger unserved, and the
        // awaited line might depend on it.
        return tests::waitFor(loop, [&] {
            return child.waitForLine([&](const std::string& l) { return startsWith(l, prefix); }, 0.02).has_value();
        }, 20);
    }
    // Runs a command to its exit and gives back its exit code, or nothing when it has not ended
    // within the limit. The command may be sending to a port of this very process, so the loop
    // must run meanwhile.
    std::optional<int> runServing(std::vector<std::string> args)
    {
        ChildProcess child(std::move(args));
        std::optional<int> code;
        // A wait of 0 just asks whether the child has ended. The assignment inside the condition
        // keeps the code for the return below.
        tests::waitFor(loop, [&] { return (code = child.waitForExit(0)).has_value(); }, 20);
        return code;
    }
    // The first control of a type code in keyset 0, layer 0: (data group, index).
    std::pair<std::uint32_t, std::uint32_t> firstControlOfType(std::int32_t type) const
    {
        // Walks the groups and then the indices in ascending order, so the same model gives the
        // same control each time. The layout records supply the number of indices; the model may
        // have no control at one of them, hence the null check.
        for (std::int32_t group = 0; group < layout::kNumGroups; ++group) {
            const auto records = layout::controlRecords(group);
            for (std::size_t i = 0; i < records.size(); ++i) {
                auto* c = delegate.model->controlForKeysetLayerGroupAtIndex(0, 0, group, std::int32_t(i));
                if (c && c->qnlControlType() == type)
                    return { std::uint32_t(group), std::uint32_t(i) };
            }
        }
        // A fatal assertion needs a void function, so this records the failure and goes on with
        // the pair (0, 0).
        ADD_FAILURE() << "no control of type " << type;
        return {};
    }
};

// An in-process driver port that keeps every message.
struct DriverPort {
    // Declared before the port, so it is destroyed after it: the port's callback appends here and
    // must not outlive the list.
    std::vector<Received> received;
    std::unique_ptr<platform::LocalMessagePort> port;

    // The callback captures this, so the object has to stay at its address for as long as the port
    // exists. When the port cannot be created the pointer stays null, which a test has to check
    // before it goes on.
    explicit DriverPort(platform::RunLoop& loop)
    {
        auto created = platform::LocalMessagePort::create(
            QNL_VYR7kCFMessagePortName, loop, platform::RunLoopMode::Default,
            [this](std::int32_t id, std::span<const std::uint8_t> data) -> std::optional<platform::MessageBytes> {
                // The span is a view of bytes owned elsewhere, so they are copied into the record.
                received.push_back({ std::uint32_t(id), { data.begin(), data.end() } });
                // No value means that the sender gets no reply.
                return std::nullopt;
            });
        if (created)
            port = std::move(created.value());
    }
};

// A line "ID LENGTH HEX" of `vyr7k-port listen`.
Received fromListenerLine(const std::string& line)
{
    // For "MPCn 4 456B3756" the spaces are at 4 and 6: the first four characters become the id and
    // the text from position 7 the bytes. The length in the middle is skipped over.
    const auto firstSpace = line.find(' ');
    const auto secondSpace = line.find(' ', firstSpace + 1);
    Received message { platform::fourCharCodeFromString(line.substr(0, firstSpace)), {} };
    // Without a second space the message has no bytes and data stays empty. Text that is not hex
    // also ends up as empty data, so a comparison of the contents is what shows it.
    if (secondSpace != std::string::npos)
        message.data = tools::parseHex(line.substr(secondSpace + 1)).value_or(std::vector<std::uint8_t> {});
    return message;
}

// Returns a copy, since the parsed tree is local. A payload that does not parse records a failure
// and gives an empty dictionary, and so does one whose root is not a dictionary; the caller's own
// checks then fail as well.
PlistDictionary payloadDictionary(const Received& message)
{
    auto parsed = platform::plist::parse(std::string_view(reinterpret_cast<const char*>(message.data.data()),
                                                          message.data.size()));
    EXPECT_TRUE(parsed.ok());
    const PlistDictionary* d = parsed.ok() ? parsed.value().asDictionary() : nullptr;
    return d ? *d : PlistDictionary {};
}

// Keeps the dictionary's iteration order, so a comparison with a list checks the order of the keys
// and not just which ones are there.
std::vector<std::string> keysOf(const PlistDictionary& d)
{
    std::vector<std::string> keys;
    for (const auto& [k, v] : d)
        keys.push_back(k);
    return keys;
}

// The four keys that locate a control, in the order in which the payloads carry them.
const std::vector<std::string> kPathKeys { "QNLKeysetIndex", "QNLLayerIndex", "QNLGroupID", "QNLControlIndex" };

// The path comes first and the message's own keys follow, as in the payloads.
std::vector<std::string> pathKeysAnd(std::vector<std::string> more)
{
    auto keys = kPathKeys;
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

// Sends one update per row of a table and looks at what reaches an in-process port. Each row is
// closed by a marker message, so that a row which should send nothing can be checked without
// waiting for a timeout.
TEST_F(EditorMessengerTest, PropertyMessagesCarryThePathAndOneValueOrSendNothing)
{
    DriverPort driver(loop);
    ASSERT_TRUE(driver.port);
    VYR7k_Messenger messenger(&delegate);
    // The registration goes out without any call from the test. It must have arrived before the
    // loop below starts clearing the list, or it would be counted as part of a case.
    ASSERT_TRUE(tests::waitFor(loop, [&] { return !driver.received.empty(); }));
    EXPECT_EQ(driver.received[0].id, wireID(MessageID::MPCn));
    EXPECT_EQ(driver.received[0].data, (std::vector<std::uint8_t> { 0x45, 0x6B, 0x37, 0x56 }));
    // Constructing a messenger is enough to make it the default one.
    EXPECT_EQ(QNL_CarbonCocoaMessenger::defaultQNLMessenger(), &messenger);

    // The search looks at layer 0 while the messages go to layer 1, so the cases rely on a
    // position having the same control type on both layers.
    const auto button = firstControlOfType(control_type::kButton);
    // Takes the action away from the button on layer 1, the layer that the cases address, for the
    // first row of the table.
    delegate.model->controlForKeysetLayerGroupAtIndex(0, 1, button.first, button.second)->adoptAction(nullptr);
    const auto fourWay = firstControlOfType(control_type::kFourWay);
    const auto jog = firstControlOfType(control_type::kJog);
    const auto joystick = firstControlOfType(control_type::kJoystick);
    // The field sent gives both the id expected on the wire and the expected answer of the call: a
    // row without an id must answer false.
    struct Case {
        const char* what;
        std::int32_t property;
        std::pair<std::uint32_t, std::uint32_t> control;
        std::optional<MessageID> sent; // none: nothing goes out and the call answers false
        std::vector<std::string> keys;
    } const cases[] = {
        { "action of a control without one", control_property::kAction, button, MessageID::InAc,
          pathKeysAnd({ "QNActionObject" }) },
        { "latch", control_property::kLatch, button, MessageID::ChLa, pathKeysAnd({ "QNLLatch" }) },
        { "colour of a 4-way", control_property::kColor, fourWay, MessageID::ChCo, pathKeysAnd({ "QNLColor" }) },
        { "brightness of a 4-way", control_property::kBrightness, fourWay, MessageID::ChBr,
          pathKeysAnd({ "QNLBrightness" }) },
        { "user name left out when there is none", control_property::kUserName, button, MessageID::ChUN, kPathKeys },
        { "jog sensitivity", control_property::kJogSensitivity, jog, MessageID::ChJS, pathKeysAnd({ "QNLJogSens" }) },
        { "joystick sensitivity", control_property::kJoystickSensitivity, joystick, MessageID::ChJy,
          pathKeysAnd({ "QNLJoySens" }) },
        { "colour of a plain button", control_property::kColor, button, std::nullopt, {} },
        { "brightness of a button", control_property::kBrightness, button, std::nullopt, {} },
        { "off colour of a 4-way", control_property::kOffColor, fourWay, std::nullopt, {} },
        { "jog sensitivity of a button", control_property::kJogSensitivity, button, std::nullopt, {} },
        { "joystick sensitivity of a jog", control_property::kJoystickSensitivity, jog, std::nullopt, {} },
        { "a property above 7", 8, button, std::nullopt, {} },
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that index 0 is this row's message when one is sent.
        driver.received.clear();
        const bool sent = messenger.updatePropertyForKeysetLayerGroupAndControl(c.property, 0, 1, c.control.first,
                                                                                c.control.second);
        EXPECT_EQ(sent, c.sent.has_value()) << c.what;
        // Messages arrive in the order they were sent, so once this marker is in, anything the
        // update sent is in too. That is how a row with no message is told apart from one that is
        // merely late.
        ASSERT_TRUE(messenger.sendChangeFramoraBankMessage(9)) << "marker after " << c.what;
        ASSERT_TRUE(tests::waitFor(loop, [&] { return !driver.received.empty()
                                                      && driver.received.back().id == wireID(MessageID::QCBk); }));
        // Two entries are the update and the marker, one is the marker alone.
        ASSERT_EQ(driver.received.size(), c.sent ? 2u : 1u) << c.what;
        if (!c.sent)
            continue;
        EXPECT_EQ(driver.received[0].id, wireID(*c.sent)) << c.what;
        const PlistDictionary d = payloadDictionary(driver.received[0]);
        EXPECT_EQ(keysOf(d), c.keys) << c.what;
        // The layer passed above was 1 and the keyset 0, so mixing up the two arguments would show
        // here.
        EXPECT_EQ(d.number<std::int64_t>("QNLLayerIndex"), 1) << c.what;
        EXPECT_EQ(d.number<std::int64_t>("QNLGroupID"), c.control.first) << c.what;
        // A control without an action does not drop the key: it sends an archive of type 7 in its
        // place.
        if (c.property == control_property::kAction) {
            EXPECT_EQ(d.dictionary("QNActionObject")->number<std::int64_t>("QNLActnType"), 7) << "no-action archive";
        }
    }
}

// Sends the larger and the less frequent messages to a listener in another process and checks
// their payloads afterwards, in the order they were read.
TEST_F(EditorMessengerTest, KeysetDisplayAndSocketMessages)
{
    // A keyset's archive is larger than a socket buffer: the driver reads it
    // in a process of its own, as it does in the field.
    ChildProcess listener({ portTool(), "listen", "QNL_VYR7k" });
    VYR7k_Messenger messenger(&delegate);
    // Waits until the messenger has found the listener, and takes the registration line off the
    // output, so the next line read belongs to the first message below.
    ASSERT_TRUE(waitForLineServing(listener, "MPCn"));

    // Each message is read off the listener's output before the next goes
    // out, so that its pipe never backs up into the port.
    std::vector<Received> received;
    // The argument is the finished send's answer, so the message is already out when its line is
    // read. A refused message returns at once, because no line will come and waiting would use up
    // the whole limit.
    auto sent = [&](bool result) {
        if (!result)
            return false;
        auto line = listener.waitForLine([](const std::string&) { return true; }, 20);
        if (line)
            received.push_back(fromListenerLine(*line));
        return line.has_value();
    };
    const QNLKeyset& keyset = *delegate.model->keysetAtIndex(0);
    EXPECT_TRUE(sent(messenger.sendAddKeysetMessageKeyset(3, keyset)));
    EXPECT_TRUE(sent(messenger.sendUpdateKeysetMessageKeyset(2, keyset)));
    EXPECT_TRUE(sent(messenger.sendDeleteKeysetMessage(1)));
    EXPECT_TRUE(sent(messenger.updateDisplayActionForKeysetLayerGroupAndDisplay(nullptr, 0, 2, 1, 4)));
    EXPECT_TRUE(sent(messenger.updatePropertyValueForKeyset(keyset_property::kApplicationPort, -1, 5)));
    EXPECT_FALSE(sent(messenger.updatePropertyValueForKeyset(2, 1, 5))) << "no keyset property 2";
    EXPECT_FALSE(sent(messenger.sendResetSocketMessagePort("surface.local", 23)));
    EXPECT_TRUE(sent(messenger.sendResetSocketMessagePort("127.0.0.1", 4023)));
    // Eight calls are made and two are refused, so six messages have been recorded. The indices
    // below count the accepted ones only.
    ASSERT_EQ(received.size(), 6u);

    // Rebuilt from the same keyset to compare with the payloads. An add or update payload is this
    // archive with the index put beside it, so removing the index must leave the two equal.
    PlistDictionary archive;
    keyset.writeTo(archive);
    for (int i : { 0, 1 }) {
        PlistDictionary d = payloadDictionary(received[i]);
        // The first message was the add at index 3, the second the update at index 2.
        EXPECT_EQ(d.number<std::int64_t>("QNLKeysetIndex"), i == 0 ? 3 : 2);
        d.remove("QNLKeysetIndex");
        EXPECT_EQ(d, archive) << "the keyset's archive beside its index";
    }
    EXPECT_EQ(received[0].id, wireID(MessageID::QAdK));
    EXPECT_EQ(received[1].id, wireID(MessageID::QUpK));
    EXPECT_EQ(received[2].id, wireID(MessageID::QDlK));
    EXPECT_EQ(keysOf(payloadDictionary(received[2])), std::vector<std::string> { "QNLKeysetIndex" });

    EXPECT_EQ(received[3].id, wireID(MessageID::IDAc));
    const PlistDictionary display = payloadDictionary(received[3]);
    // The index of the display, 4 in the call, travels under the same QNLControlIndex key that a
    // control's index uses.
    EXPECT_EQ(keysOf(display), pathKeysAnd({ "QNActionObject" }));
    EXPECT_EQ(display.dictionary("QNActionObject")->number<std::int64_t>("QNLActnType"), 9)
        << "a display without a function sends the no-display-function archive";

    EXPECT_EQ(received[4].id, wireID(MessageID::ApEP));
    // The value stays signed in the property list and comes back as -1.
    EXPECT_EQ(payloadDictionary(received[4]).number<std::int64_t>("QNLPropVal"), -1);
    EXPECT_EQ(received[5].id, wireID(MessageID::RSoc));
    EXPECT_EQ(received[5].data.size(), 14u);
}

// Starts the messenger with no driver present, lets one appear, replaces it by another, and
// expects a registration with each. The first driver answers requests in full, the second with
// replies that are too short.
TEST_F(EditorMessengerTest, RegistersWhenTheDriverAppearsAndAgainAfterItRestarts)
{
    VYR7k_Messenger messenger(&delegate);
    EXPECT_FALSE(messenger.isRemotePortValid());
    // Starts as true so that the check for false proves the failed call wrote its output.
    bool connected = true;
    EXPECT_FALSE(messenger.requestConnectStatus(connected)) << "no driver yet";
    EXPECT_FALSE(connected);

    {
        // The listener is told what to answer. RqCC gets four little-endian words, 2, 1, 0x10 = 16
        // and 0x0B = 11, and Cnct gets a single word, 1. The child belongs to this block and goes
        // with it, which frees the port's name for the next one.
        ChildProcess driver({ portTool(), "listen", "QNL_VYR7k", "--answer", "RqCC",
                              "02000000 01000000 10000000 0B000000", "--answer", "Cnct", "01000000" });
        // The line reads id, length and bytes: four bytes with the editor's signature, low byte
        // first.
        ASSERT_TRUE(waitForLineServing(driver, "MPCn 4 456B3756"));
        std::uint32_t k = 0, l = 0, g = 0, c = 0;
        EXPECT_TRUE(messenger.requestKeysetLayerGroupAndControl(k, l, g, c));
        EXPECT_EQ(std::vector<std::uint32_t>({ k, l, g, c }), std::vector<std::uint32_t>({ 2, 1, 16, 11 }));
        EXPECT_TRUE(messenger.requestConnectStatus(connected));
        EXPECT_TRUE(connected);
    }

    // Same port name, shorter answers: 12 of the 16 bytes for RqCC and two of the four for Cnct.
    ChildProcess restarted({ portTool(), "listen", "QNL_VYR7k", "--answer", "RqCC",
                             "02000000 01000000 10000000", "--answer", "Cnct", "0100" });
    ASSERT_TRUE(waitForLineServing(restarted, "MPCn 4 456B3756")) << "registered again with the new driver";
    // Sevens are none of the answered values 2, 1 and 16. If the short reply were copied in part,
    // the sum would no longer be 4 * 7 = 28.
    std::uint32_t k = 7, l = 7, g = 7, c = 7;
    EXPECT_FALSE(messenger.requestKeysetLayerGroupAndControl(k, l, g, c)) << "a 12-byte reply";
    EXPECT_EQ(k + l + g + c, 28u) << "outputs untouched";
    EXPECT_FALSE(messenger.requestConnectStatus(connected)) << "a 2-byte reply";
    // The variable was true after the first driver's answer. Unlike the request above, which
    // leaves its outputs alone, a failed status request sets its output to false.
    EXPECT_FALSE(connected);
}

// Has another process send to the editor's port and compares the delegate's list at the end, so
// that both dropped messages and the order of the others show up in one check.
TEST_F(EditorMessengerTest, DriverMessagesReachTheDelegateInOrder)
{
    VYR7k_Messenger messenger(&delegate);
    ASSERT_TRUE(messenger.isLocalPortValid());
    const std::string editorPort = "QNL_MessagePort_V7kE";
    // A reply timeout of 0 makes the sender finish without waiting for an answer; its exit code 0
    // then means that the message was sent.
    const std::vector<std::string> oneWay { "--reply-timeout", "0" };
    // The receiving port lives in this process, so the sender has to run under runServing, which
    // keeps the loop turning until it exits.
    auto send = [&](std::string id, std::string hex, std::vector<std::string> options) {
        std::vector<std::string> argv { portTool(), "send", editorPort, std::move(id), std::move(hex) };
        argv.insert(argv.end(), options.begin(), options.end());
        return runServing(argv);
    };
    // Three bytes are delivered, hence exit code 0, but they are too few for the status word: no
    // "connected" line comes from this message.
    EXPECT_EQ(send("CnSt", "010000", oneWay), 0);
    EXPECT_EQ(send("CnSt", "01000000", oneWay), 0);
    EXPECT_EQ(send("CurC", "02000000 01000000 10000000 0B000000", oneWay), 0);
    // The words are 16, 11, 0 and FFFFFFFF, the last of which is read as the signed value -1.
    EXPECT_EQ(send("QCtl", "10000000 0B000000 00000000 FFFFFFFF", oneWay), 0);
    EXPECT_EQ(send("Junk", "01000000", { "--reply-timeout", "0.2" }), 11) << "no reply to an unknown id";
    // The missing reply does not mean that the message was ignored: it still produces the final
    // "disconnected" line.
    EXPECT_EQ(send("CnSt", "00000000", { "--reply-timeout", "0.2" }), 11) << "nor to a known one";
    // Six messages give four lines. The short status and the unknown id leave no trace.
    EXPECT_EQ(delegate.calls, (std::vector<std::string> { "connected", "current 2 1 16 11", "control 16 11 0 -1",
                                                          "disconnected" }));
}

} // namespace
