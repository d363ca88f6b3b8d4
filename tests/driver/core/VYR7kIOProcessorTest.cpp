// The console's I/O processor without a surface link: decoding and dispatch
// to the selected layer's controls, edit mode, the front-application check,
// host output and the editor's keyset messages. Timers run on the manual
// clock; message ports are in-process on the test's loop.
#include "driver/core/VYR7kIOProcessor.h"

#include "tests/driver/core/IOProcessorTestKeyset.h"

#include "driver/actions/QNL_EventPoster.h"
#include "driver/actions/QNL_NeedsTermination.h"
#include "driver/actions/QNL_TerminationQueue.h"
#include "driver/core/QNL_Driver_FrontAppObserver.h"
#include "driver/model/QNL_DriverModelData.h"
#include "ipc/MessagePortProtocol.h"
#include "platform/accessibility/InProcessAccessibility.h"
#include "platform/clock/Clock.h"
#include "platform/desktop/InProcessDesktop.h"
#include "platform/events/RecordingEventPoster.h"
#include "platform/ipc/MessagePort.h"
#include "platform/midi/MidiPacketList.h"
#include "platform/plist/FourCharCode.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/PlistBuild.h"
#include "tests/support/RunLoopWait.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::Plist;
using tests::ControlEvent;
using tests::dictionaryOf;

const platform::desktop::Application kEditor {platform::fourCC("V7kE"), "com.quarnell.vyr7100-ethernet", 100, "Editor"};
const platform::desktop::Application kABCD {platform::fourCC("ABCD"), "org.example.abcd", 200, "ABCD"};
const platform::desktop::Application kCut {platform::kUnknownSignature, "org.example.cut", 300, "Cut"};
const platform::desktop::Application kOther {platform::fourCC("WXYZ"), "org.example.other", 400, "Other"};
const platform::desktop::Application kBare {platform::kUnknownSignature, "", 500, "Bare"};

platform::PlistDictionary keysetArchive(const char* name, const char* signature, const char* bundleID = "")
{
    return dictionaryOf({{"QNLName", Plist::string(name)}, {"QNLSig", Plist::string(signature)},
                         {"QNLAppBID", Plist::string(bundleID)}});
}

// Presses a key on press and lets it go on release, staying in the
// termination queue while the key is down.
class KeyAction final : public QNL_DriverAction, public QNL_NeedsTermination {
public:
    static constexpr std::uint16_t kKey = 0x31;
    KeyAction() : QNL_DriverAction(nullptr) {}
    std::uint32_t ActionType() const override { return 0x102; }
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override
    {
        QNL_DriverAction::Execute(axis, value, message);
        QNL_IOProcessor::IOProcessor()->PostKeyEvent(kKey, 0, value != 0);
        SetNeedsTermination(value != 0);
    }
    void PerformTermination() override
    {
        QNL_NeedsTermination::PerformTermination();
        QNL_IOProcessor::IOProcessor()->PostKeyEvent(kKey, 0, false);
    }
};

class IOProcessorTest : public ::testing::Test {
protected:
    IOProcessorTest() : desktop(tree), observer(desktop)
    {
        for (const auto& application : {kEditor, kABCD, kCut, kOther, kBare})
            desktop.addApplication(application);
        auto recording = std::make_unique<platform::events::RecordingEventPoster>();
        events = recording.get();
        processor = std::make_unique<VYR7kIOProcessor>(std::make_unique<QNL_EventPoster>(std::move(recording)));
        useKeysets({keysetArchive("Default", "----"), keysetArchive("ABCD", "ABCD"),
                    keysetArchive("Cut", "????", "org.example.cut"), keysetArchive("PT", "PTul")});
    }

    QNL_DriverModelData& model() { return *processor->Model(); }

    // Replaces the model's keysets with recording keysets of the archives
    // and selects the first.
    void useKeysets(const std::vector<platform::PlistDictionary>& archives)
    {
        while (model().NumKeysets() > 0)
            model().DeleteKeysetAt(0);
        for (const auto& archive : archives)
            model().AddKeyset(std::make_unique<tests::RecordingKeyset>(&model(), archive, log));
        model().SetSelectedKeysetIndex(0);
    }

    void feed(Bytes bytes) { processor->ProcessInput(bytes.data(), std::uint32_t(bytes.size())); }

    void bringToFront(const platform::desktop::Application& application)
    {
        ASSERT_TRUE(desktop.activate(application.bundleIdentifier));
        platform::RunLoop::current().runOnce();
        processor->CheckForProcessChange();
    }

    platform::ScopedManualClock clock;
    platform::ax::InProcessAccessibility tree;
    platform::desktop::InProcessDesktop desktop;
    QNL_Driver_FrontAppObserver observer;
    platform::events::RecordingEventPoster* events = nullptr;
    std::vector<ControlEvent> log;
    std::unique_ptr<VYR7kIOProcessor> processor;
};

TEST_F(IOProcessorTest, DecodedEventsReachTheControlOfTheSelectedLayer)
{
    struct Case {
        const char* rule;
        Bytes input;
        std::vector<ControlEvent> events;
    } const cases[] = {
        {"a press", {0xBF, 0x00, 0x23}, {{0, 16, 11, 1, 0, {0xBF, 0x00, 0x23}}}},
        {"two messages in running status", {0xBF, 0x10, 0x05, 0x11, 0x06}, {{0, 0, 0, 0, 0, {0xBF, 0x10, 0x05}}, {0, 0, 0, 0, 0, {0xBF, 0x11, 0x06}}}},
        {"a switch past its group's controls names no control", {0xBF, 0x10, 0x40}, {}},
        {"an endless system-exclusive message does not hold up the next press",
         [] {
             Bytes b = {0xF0};
             b.insert(b.end(), 100, 0x11);
             b.insert(b.end(), {0xBF, 0x00, 0x23});
             return b;
         }(),
         {{0, 16, 11, 1, 0, {0xBF, 0x00, 0x23}}}},
    };
    for (const Case& c : cases) {
        log.clear();
        feed(c.input);
        ASSERT_EQ(log.size(), c.events.size()) << c.rule;
        for (std::size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].message, c.events[i].message) << c.rule;
            if (c.events[i].group != 0) {
                EXPECT_EQ(log[i], c.events[i]) << c.rule;
            }
        }
    }

    model().SetSelectedLayerIndex(2);
    log.clear();
    feed({0xBF, 0x00, 0x23});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].layer, 2u) << "the selected layer's control";
    std::uint32_t keyset = 9, layer = 9, group = 9, control = 9;
    processor->GetCurrentControlInfo(&keyset, &layer, &group, &control);
    EXPECT_EQ((std::array {keyset, layer, group, control}), (std::array {0u, 2u, 16u, 11u}));
}

TEST_F(IOProcessorTest, AnActionsKeyGoesDownAndUpAndAKeyHeldAtStopIsReleased)
{
    model().ControlAt(16, 11)->SetAction(std::make_unique<KeyAction>());
    feed({0xBF, 0x00, 0x23, 0xBF, 0x01, 0x23});
    ASSERT_EQ(events->events().size(), 2u);
    EXPECT_EQ(events->events()[0].describe(), "key-down 49 flags 0x0");
    EXPECT_EQ(events->events()[1].describe(), "key-up 49 flags 0x0");

    events->clear();
    feed({0xBF, 0x00, 0x23});
    EXPECT_EQ(processor->TerminationQueue().size(), 1u) << "a held key waits in the termination queue";
    processor->Stop();
    ASSERT_EQ(events->events().size(), 2u);
    EXPECT_EQ(events->events()[1].describe(), "key-up 49 flags 0x0") << "Stop releases the held key";
    EXPECT_EQ(processor->TerminationQueue().size(), 0u);
}

TEST_F(IOProcessorTest, TheFrontApplicationSelectsItsKeyset)
{
    const auto selectedName = [&] { return model().SelectedKeyset()->Name(); };
    struct Step {
        const platform::desktop::Application* front;
        const char* keyset;
    } const steps[] = {
        {&kABCD, "ABCD"},
        {&kCut, "Cut"},
        {&kOther, "Default"},
        {&kCut, "Cut"},
        {&kBare, "Cut"}, // '????' without a bundle identifier changes nothing
    };
    for (const Step& step : steps) {
        bringToFront(*step.front);
        EXPECT_EQ(selectedName(), step.keyset) << step.front->name;
    }
}

TEST_F(IOProcessorTest, InEditModeTouchesGoToTheEditorInsteadOfTheActions)
{
    std::vector<std::pair<std::uint32_t, Bytes>> received;
    auto editorPort = platform::LocalMessagePort::create(
        "QNL_MessagePort_V7kE", platform::RunLoop::current(), platform::RunLoopMode::Default,
        [&](std::int32_t id, std::span<const std::uint8_t> data) -> std::optional<platform::MessageBytes> {
            received.emplace_back(std::uint32_t(id), Bytes(data.begin(), data.end()));
            return std::nullopt;
        });
    ASSERT_TRUE(editorPort);
    auto driverPort = platform::RemoteMessagePort::open("QNL_VYR7k");
    ASSERT_TRUE(driverPort);
    const Bytes signature = {0x45, 0x6B, 0x37, 0x56}; // 'V7kE', least significant byte first
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ((*driverPort)->send(std::int32_t(MessageID::MPCn), signature, 0.05, 0), 0);
    const auto deliver = [&](std::size_t count) {
        return tests::waitFor(platform::RunLoop::current(), [&] { return received.size() >= count; });
    };

    bringToFront(kABCD);
    feed({0xBF, 0x00, 0x23});
    ASSERT_EQ(log.size(), 1u);
    bringToFront(kEditor);
    ASSERT_TRUE(deliver(1));
    EXPECT_EQ(received[0].first, std::uint32_t(MessageID::CurC)) << "one CurC though MPCn came twice";
    EXPECT_EQ(received[0].second, (Bytes {1, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 11, 0, 0, 0}));
    EXPECT_EQ(model().SelectedKeyset()->Name(), "ABCD") << "the editor's keyset is the current control's";

    feed({0xBF, 0x00, 0x23});
    ASSERT_TRUE(deliver(2));
    EXPECT_EQ(received[1].first, std::uint32_t(MessageID::QCtl));
    EXPECT_EQ(received[1].second, (Bytes {16, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(log.size(), 1u) << "no action runs in edit mode";
    EXPECT_TRUE(QNL_IOProcessor::EditModeActive());

    bringToFront(kCut);
    EXPECT_FALSE(QNL_IOProcessor::EditModeActive());
    EXPECT_EQ(model().SelectedKeyset()->Name(), "Cut");
    platform::RunLoop::current().runOnce();
    EXPECT_EQ(received.size(), 2u) << "each message reached the editor once";
}

TEST_F(IOProcessorTest, HostOutputPassesWholeMessagesThatTheFilterLets)
{
    const auto output = [&](const std::vector<Bytes>& packets, std::uint32_t capacity = 4096) {
        platform::midi::MidiPacketListBuilder builder(4096);
        for (const Bytes& p : packets)
            EXPECT_TRUE(builder.add(0, p));
        Bytes out(capacity + 1, 0xEE);
        const std::uint32_t n = processor->PreprocessOutput(builder.take(), out.data(), capacity);
        EXPECT_EQ(out[capacity], 0xEE) << "nothing past the capacity";
        return Bytes(out.begin(), out.begin() + n);
    };
    EXPECT_EQ(output({{0xB0, 0x10, 0x05}}), (Bytes {0xB0, 0x10, 0x05}));
    EXPECT_EQ(output({{0x90, 0x3C, 0x40}}), Bytes {}) << "note-ons on channel 1 are dropped";
    EXPECT_EQ(output({{0x90, 0x00, 0x00}}), Bytes {}) << "the HUI ping only for the HUI host's keyset";
    EXPECT_EQ(output({{0xB0, 0x10, 0x05, 0xB0, 0x10}}), (Bytes {0xB0, 0x10, 0x05})) << "a message cut short stays";
    EXPECT_EQ(output({{0xB0, 0x10, 0x05, 0xF0, 0x15, 0x25, 0x08, 0xF7}}, 7), (Bytes {0xB0, 0x10, 0x05}))
        << "output stops before a message that does not fit";

    model().SetSelectedKeysetIndex(3);
    EXPECT_TRUE(processor->HUIModeActive()) << "activating the HUI host's keyset";
    EXPECT_EQ(output({{0x90, 0x00, 0x00}}), (Bytes {0x90, 0x00, 0x00}));
    model().SetSelectedKeysetIndex(0);
    EXPECT_FALSE(processor->HUIModeActive());
}

TEST_F(IOProcessorTest, KeysetMessagesStopAndDeactivateTheActiveKeysetFirst)
{
    model().ControlAt(16, 11)->SetAction(std::make_unique<KeyAction>());
    feed({0xBF, 0x00, 0x23});
    ASSERT_EQ(events->events().size(), 1u);

    processor->HandleUpdateKeysetMessage(0, keysetArchive("New", "NEWK"));
    ASSERT_EQ(events->events().size(), 2u);
    EXPECT_EQ(events->events()[1].describe(), "key-up 49 flags 0x0") << "the held key is released first";
    EXPECT_EQ(model().SelectedKeyset()->Name(), "New");
    EXPECT_EQ(model().ActiveKeyset(), model().SelectedKeyset());

    processor->HandleAddKeysetMessage(1, keysetArchive("Added", "ADDK"));
    EXPECT_EQ(model().SelectedKeysetIndex(), 1u);
    EXPECT_EQ(model().NumKeysets(), 5u);
    processor->HandleDeleteKeysetMessage(1);
    EXPECT_EQ(model().SelectedKeyset()->Name(), "ABCD") << "the keyset that takes the deleted one's place";
    EXPECT_EQ(model().ActiveKeyset(), model().SelectedKeyset());
    processor->HandleDeleteKeysetMessage(0);
    EXPECT_EQ(model().SelectedKeyset()->Name(), "ABCD") << "deleting a keyset before the selected one keeps it";
    processor->HandleDeleteKeysetMessage(7);
    EXPECT_EQ(model().NumKeysets(), 3u);
}

TEST_F(IOProcessorTest, EditorMessagesWithShortPayloadsChangeNothing)
{
    const std::pair<MessageID, Bytes> ignored[] = {
        {MessageID::ChEK, {1, 0, 0}},
        {MessageID::QCtl, {5, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0}},
        {MessageID::QCBk, {3}},
        {MessageID::QPSC, {1, 0, 0, 0, 1, 0, 0, 0}},
        {MessageID::QDat, {0x41, 0x42, 0x43, 0x44, 0xFF, 0xFF, 0xFF, 0xFF, 0xB0}},
    };
    for (const auto& [id, payload] : ignored)
        processor->HandleExternalMessage(std::uint32_t(id), payload);
    EXPECT_EQ(model().SelectedKeysetIndex(), 0u);
    EXPECT_EQ(processor->PeripheralStatus().FramoraStatus(), 0u);
    EXPECT_TRUE(log.empty());

    processor->HandleExternalMessage(std::uint32_t(MessageID::QCtl), Bytes {5, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    std::uint32_t keyset = 9, layer = 9, group = 9, control = 9;
    processor->GetCurrentControlInfo(&keyset, &layer, &group, &control);
    EXPECT_EQ((std::array {keyset, layer, group, control}), (std::array {0u, 0u, 5u, 2u}));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], (ControlEvent {0, 5, 2, 1, 0, {}})) << "the control shows the editor's value";

    processor->HandleExternalMessage(std::uint32_t(MessageID::QCAB), Bytes {7, 0, 0, 0});
    const auto* selected = dynamic_cast<const VYR7k_DriverKeyset*>(model().SelectedKeyset());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetFramoraActionBank(), 7u) << "QCAB takes its bank as it is";
}

} // namespace
