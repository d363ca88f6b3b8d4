// The application controller's fixture: the console's controller on the
// manual clock with recording dialogs, an in-process pasteboard, a captured
// log, every notification the controller posts, and an in-process driver
// port that keeps every one-way message (requests need a driver in another
// process: see ControllerDriverTest).
#pragma once

#include "editor/app/QNLController.h"
#include "editor/app/QNLControllerMenus.h"
#include "editor/app/QNLKeysetCommands.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/app/QNLPreferenceSheets.h"
#include "editor/app/QNLPropertyEdits.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/app/VYR7k_Messenger.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLModelData.h"

#include "ipc/ArchiveKeys.h"
#include "ipc/EditorPreferences.h"
#include "ipc/MessagePortProtocol.h"
#include "platform/app/InProcessPasteboard.h"
#include "platform/app/NotificationCenter.h"
#include "platform/app/RecordingDialogs.h"
#include "platform/clock/Clock.h"
#include "platform/ipc/MessagePort.h"
#include "platform/log/Log.h"
#include "platform/plist/FourCharCode.h"
#include "platform/plist/PlistIO.h"
#include "platform/prefs/Preferences.h"
#include "platform/runloop/RunLoop.h"
#include "tests/editor/ModelTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RunLoopWait.h"
#include "tests/support/TestEnvironment.h"
#include "tools/support/HexText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace editor::testing {

struct DriverMessage {
    std::uint32_t id = 0;
    std::vector<std::uint8_t> data;

    std::string idText() const { return platform::fourCharCodeToString(id); }
    // The payload as a property-list dictionary (empty when it is not one).
    platform::PlistDictionary dictionary() const
    {
        auto parsed = platform::plist::parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
        const platform::PlistDictionary* d = parsed.ok() ? parsed.value().asDictionary() : nullptr;
        return d ? *d : platform::PlistDictionary {};
    }
    std::int64_t integer(const char* key) const { return dictionary().number<std::int64_t>(key).value_or(-999); }
};

// A line that `vyr7k-port listen` printed ("ID LENGTH HEX") as the message.
inline DriverMessage driverMessageFromLine(const std::string& line)
{
    const auto first = line.find(' ');
    const auto second = line.find(' ', first == std::string::npos ? first : first + 1);
    DriverMessage m { platform::fourCharCodeFromString(line.substr(0, first)), {} };
    if (second != std::string::npos)
        m.data = tools::parseHex(line.substr(second + 1)).value_or(std::vector<std::uint8_t> {});
    return m;
}

// Every message that `standIn` (`vyr7k-port` listening as the driver)
// printed up to a marker that this sends through the editor's messenger.
inline std::vector<DriverMessage> driverMessagesUntilMarker(tests::ChildProcess& standIn, double patience)
{
    EXPECT_TRUE(QNL_CarbonCocoaMessenger::defaultQNLMessenger()->sendChangeFramoraActionBankMessage(0xFEED));
    std::vector<DriverMessage> messages;
    while (auto line = standIn.waitForLine([](const std::string&) { return true; }, patience)) {
        if (line->starts_with("QCAB"))
            return messages;
        messages.push_back(driverMessageFromLine(*line));
    }
    ADD_FAILURE() << "the marker did not reach the driver";
    return messages;
}

// The first control of a type in `layer`: (data group, index).
inline std::optional<GroupPosition> firstControlOfTypeIn(const QNLLayer& layer, std::int32_t type)
{
    for (std::int32_t g = 0; g < layer.numGroups(); ++g) {
        for (std::int32_t c = 0;; ++c) {
            const QNLControl* control = layer.controlForGroupAtIndex(g, c);
            if (!control || control->controlIndex() != c)
                break;
            if (control->qnlControlType() == type)
                return GroupPosition { g, c };
        }
    }
    return std::nullopt;
}

inline std::vector<std::uint8_t> le32s(std::initializer_list<std::uint32_t> words)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t w : words) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(w >> (8 * i)));
    }
    return bytes;
}

// Writes a stored model of `count` keysets ("Default", then "Keyset 1" ...
// with signatures 'KS01' ...) into the editor's preferences.
inline void storeModelWithKeysets(int count)
{
    auto model = VYR7100ModelData::create();
    for (int i = 1; i < count; ++i) {
        const std::string sig = "KS0" + std::to_string(i);
        model->addKeysetWithNameAndSignature("Keyset " + std::to_string(i), platform::fourCharCodeFromString(sig));
    }
    platform::PlistDictionary archive;
    model->writeTo(archive);
    ASSERT_TRUE(platform::Preferences::setValue(archive_keys::preferences::kModelData,
                                                platform::Plist(std::move(archive)), QNL_EditorPreferencesDomain));
    QNLModelData::resetDefaultModelData();
}

class ControllerTest : public ModelTest {
protected:
    platform::ScopedManualClock clock;
    platform::RunLoop& loop = platform::RunLoop::current();
    platform::log::ScopedCapture logs;
    platform::app::RecordingDialogs* dialogs = nullptr;
    std::vector<platform::app::Notification> posted;
    std::vector<DriverMessage> received;
    std::unique_ptr<platform::LocalMessagePort> driverPort;
    std::unique_ptr<VYR7100Controller> controller;
    // Whole keysets are larger than a socket holds: tests that send them
    // use a driver in another process (`vyr7k-port listen`).
    bool childDriver = false;
    std::unique_ptr<tests::ChildProcess> driverChild;

    ControllerTest()
    {
        auto recording = std::make_unique<platform::app::RecordingDialogs>();
        dialogs = recording.get();
        platform::app::Dialogs::setCurrent(std::move(recording));
        platform::app::Pasteboard::setGeneral(std::make_unique<platform::app::InProcessPasteboard>());
        // Each test starts from empty preferences.
        (void)platform::Preferences::writeDomain(QNL_EditorPreferencesDomain, {});
        platform::app::NotificationCenter::defaultCenter().addObserver(
            "", platform::app::kAnySender, this, [this](const platform::app::Notification& n) { posted.push_back(n); });
    }
    ~ControllerTest() override
    {
        controller.reset();
        // A listener blocked on a line nobody read would not see SIGTERM.
        if (driverChild && driverChild->started())
            kill(driverChild->pid(), SIGKILL);
        driverChild.reset();
        platform::app::NotificationCenter::defaultCenter().removeObserversOf(this);
    }

    // The controller started with `keysets` stored keysets (0: none stored)
    // and no driver; then the driver's port comes up and the messenger
    // links to it. The start-up's messages are dropped.
    void start(int keysets = 4)
    {
        // A port left from an earlier start would hold the requests.
        driverPort.reset();
        if (keysets > 0)
            storeModelWithKeysets(keysets);
        controller = std::make_unique<VYR7100Controller>();
        controller->awakeFromNib();
        controller->windowIsAwake();
        bringUpDriver();
        posted.clear();
    }

    void bringUpDriver()
    {
        driverPort.reset();
        if (childDriver) {
            bringUpChildDriver();
            return;
        }
        auto created = platform::LocalMessagePort::create(
            QNL_VYR7kCFMessagePortName, loop, platform::RunLoopMode::Default,
            [this](std::int32_t id, std::span<const std::uint8_t> data) -> std::optional<platform::MessageBytes> {
                received.push_back({ std::uint32_t(id), { data.begin(), data.end() } });
                return std::nullopt;
            });
        ASSERT_TRUE(created.ok());
        driverPort = std::move(created.value());
        // The messenger's next try opens the port (before the 1.0 s poll).
        loop.runUntil(platform::absoluteTime() + QNL_EditorPortRetryInterval + 0.01);
        ASSERT_TRUE(tests::waitFor(loop, [&] { return !received.empty(); }, 20, tests::WaitMode::HoldClock));
        received.clear();
    }

    void bringUpChildDriver()
    {
        driverChild.reset();
        driverChild = std::make_unique<tests::ChildProcess>(std::vector<std::string> {
            tests::binDir() + "/vyr7k-port", "listen", std::string(QNL_VYR7kCFMessagePortName), "--answer", "Cnct",
            "00000000" });
        // The messenger tries again every retry interval until the port is there.
        bool linked = false;
        for (int i = 0; i < 200 && !linked; ++i) {
            loop.runUntil(platform::absoluteTime() + QNL_EditorPortRetryInterval + 0.001);
            linked = driverChild->waitForPrefix("MPCn", 0.05).has_value();
        }
        ASSERT_TRUE(linked);
        // What the controller sends as the link comes up is not the test's:
        // each test starts with nothing sent, as with the in-process port.
        (void)sent();
    }
    // Every message the driver received since the last call, in order.
    std::vector<DriverMessage> sent()
    {
        if (driverChild)
            return driverMessagesUntilMarker(*driverChild, 20);
        auto* messenger = QNL_CarbonCocoaMessenger::defaultQNLMessenger();
        EXPECT_TRUE(messenger && messenger->sendChangeFramoraActionBankMessage(0xFEED));
        const auto isMarker = [](const DriverMessage& m) { return m.id == wireID(MessageID::QCAB); };
        EXPECT_TRUE(tests::waitFor(loop, [&] { return !received.empty() && isMarker(received.back()); }, 20,
                                   tests::WaitMode::HoldClock));
        std::vector<DriverMessage> result(received.begin(), received.end() - (received.empty() ? 0 : 1));
        received.clear();
        return result;
    }
    static std::vector<std::string> ids(const std::vector<DriverMessage>& messages)
    {
        std::vector<std::string> out;
        for (const auto& m : messages)
            out.push_back(m.idText());
        return out;
    }

    std::vector<std::string> postedNames() const
    {
        std::vector<std::string> names;
        for (const auto& n : posted)
            names.push_back(n.name);
        return names;
    }
    const platform::app::Notification* lastPosted(const std::string& name) const
    {
        for (auto it = posted.rbegin(); it != posted.rend(); ++it) {
            if (it->name == name)
                return &*it;
        }
        return nullptr;
    }
    void post(const char* name, platform::app::UserInfo info = {})
    {
        controller->userEvent(
            [&] { platform::app::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info)); });
    }

    QNLModelData& model() { return *controller->modelData(); }
    QNLControllerMenus& menus() { return controller->menus(); }
    // The first control of a type in layer 0 of keyset 0: (data group, index).
    GroupPosition firstControlOfType(std::int32_t type)
    {
        if (const auto found = firstControlOfTypeIn(*model().keysetAtIndex(0)->layerAtIndex(0), type))
            return *found;
        ADD_FAILURE() << "no control of type " << type;
        return {};
    }
};

} // namespace editor::testing
