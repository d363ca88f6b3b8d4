// Stand-ins for the driver's keyset model and I/O processor, for the tests
// of the actions and their plumbing.
#pragma once

#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_EventPoster.h"
#include "platform/events/EventPoster.h"
#include "platform/events/RecordingEventPoster.h"
#include "driver/actions/QNL_TerminationQueue.h"
#include "driver/core/QNL_IOProcessor.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverKeyset.h"
#include "driver/model/QNL_DriverLayer.h"
#include "ipc/QNL_Driver_TargetWindowInfo.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace tests {

// A layer without groups.
class FakeLayer final : public QNL_DriverLayer {
public:
    explicit FakeLayer(unsigned index) : QNL_DriverLayer(nullptr, nullptr, index) {}
    std::uint32_t NumGroups() const override { return 0; }
    std::uint32_t MaxControlsPerGroup() const override { return 0; }
    std::uint32_t NumDisplayGroups() const override { return 0; }
    std::uint32_t MaxDisplaysPerGroup() const override { return 0; }
    const QNL_DriverInitRecord* ControlInitDataForGroup(std::uint32_t) const override { return nullptr; }
    const QNL_DriverInitRecord* DisplayInitDataForGroup(std::uint32_t) const override { return nullptr; }
};

// A keyset with four empty layers and its own unmapper.
class FakeKeyset final : public QNL_DriverKeyset {
public:
    explicit FakeKeyset(std::string bundleID = {}, std::uint32_t signature = kNoApplication)
        : QNL_DriverKeyset(nullptr, "Fake", signature, std::move(bundleID))
    {
    }
    QNL_DriverLayer* LayerAt(unsigned i) const override { return i < kLayerCount ? &layers_[i] : nullptr; }

    FakeLayer* layer(unsigned i) { return &layers_[i]; }

private:
    mutable FakeLayer layers_[4] = { FakeLayer(0), FakeLayer(1), FakeLayer(2), FakeLayer(3) };
};

// A control, without feedback unless `lamp`, that runs nothing on surface
// events.
class FakeControl final : public QNL_DriverControl {
public:
    FakeControl(FakeKeyset* keyset, unsigned layer, unsigned group = 0, unsigned index = 0, bool lamp = false)
        : QNL_DriverControl(0, "Fake", nullptr, keyset, keyset ? keyset->layer(layer) : nullptr, group, index, lamp)
    {
    }
    void Execute(int, unsigned, QNL_MIDIMessage*) override {}
    void SetValueAndDisplay(unsigned, int value) override { shown.push_back(value); }

    // The values the control was told to show, in order.
    std::vector<int> shown;
};

// The driver's one I/O processor with its termination queue and a poster
// whose events a recording backend keeps (posted()); no surface, model or
// messenger. It keeps the colours the editor's messages set, on and off
// alike, in order.
class FakeIOProcessor final : public QNL_IOProcessor {
public:
    FakeIOProcessor() : FakeIOProcessor(new platform::events::RecordingEventPoster) {}

    // The events posted so far, in order, and forgetting them.
    const std::vector<platform::events::PostedEvent>& posted() const { return recorder_->events(); }
    void clearPosted() { recorder_->clear(); }
    // What the events posted meanwhile say, one line each, and forgetting
    // them.
    std::vector<std::string> takePosted()
    {
        std::vector<std::string> out;
        for (const auto& e : posted())
            out.push_back(e.describe());
        clearPosted();
        return out;
    }
    // The host MIDI records sent so far, one entry per send.
    std::vector<std::vector<std::uint8_t>> hostRecords;

    // 'QCtl' sends: "<target> <group> <control> <axis> <value>"; 'QDat'
    // sends: the target and the bytes.
    std::vector<std::string> controlStates;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> serverMessages;
    void SendControlStateMessage(std::uint32_t, std::uint32_t target, std::uint32_t group, std::uint32_t control,
                                 std::uint32_t axis, int value) override
    {
        controlStates.push_back(std::to_string(target) + " " + std::to_string(group) + " " + std::to_string(control)
                                + " " + std::to_string(axis) + " " + std::to_string(value));
    }
    void SendServerMessage(std::uint32_t target, std::span<const std::uint8_t> bytes) override
    {
        serverMessages.emplace_back(target, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    // The assistant's answers to the pointer and window requests, taken in
    // order; with none left a request fails (no assistant).
    struct AssistantAnswer {
        QNL_RequestResult result = QNL_RequestResult::Answered;
        platform::Point point;
        platform::Size size;
        std::uint32_t index = 0; // of the target window found ('QTWP')
    };
    std::deque<AssistantAnswer> assistantScript;
    // The requests asked: "QGMs" (pointer), "QWiP <name> <partial>" or
    // "QTWP <first target's name> <count>".
    std::vector<std::string> assistantRequests;
    // The requests asked meanwhile, forgetting them.
    std::vector<std::string> takeRequests()
    {
        std::vector<std::string> out;
        out.swap(assistantRequests);
        return out;
    }

    QNL_RequestResult RequestGlobalMouse(platform::Point& point) override
    {
        assistantRequests.push_back("QGMs");
        platform::Size unused;
        return answer(point, unused);
    }
    QNL_RequestResult RequestPositionAndSizeForWindowName(const std::string& name, bool partial,
                                                          platform::Point& point, platform::Size& size) override
    {
        assistantRequests.push_back("QWiP " + name + " " + (partial ? "1" : "0"));
        return answer(point, size);
    }
    QNL_RequestResult RequestPositionAndSizeForTargetWindow(std::span<const QNL_Driver_TargetWindowInfo> windows,
                                                            std::uint32_t& index, platform::Point& point,
                                                            platform::Size& size) override
    {
        assistantRequests.push_back(std::string("QTWP ") + (windows.empty() ? "" : windows[0].name) + " "
                                    + std::to_string(windows.size()));
        if (!assistantScript.empty() && assistantScript.front().result == QNL_RequestResult::Answered)
            index = assistantScript.front().index;
        return answer(point, size);
    }
    // The assistant's answers about accessibility elements, by element
    // number; an element without an entry fails. The one-way messages
    // ('QBtP', 'QAcF', 'QStO', 'QPth') answer oneWayStatus.
    std::map<std::uint32_t, std::uint32_t> elementValues;
    std::map<std::uint32_t, platform::Point> elementPositions;
    std::map<std::uint32_t, platform::Point> parentPositions;
    std::int32_t oneWayStatus = 0;
    // Also asked, into assistantRequests: "QElV <element>", "QElP
    // <element>", "QEPp <element>", "QBtP <element>", "QAcF <reset>
    // <timecode> <clip>", "QStO", "QPth <element>".
    QNL_RequestResult RequestValueOfElementWithID(std::uint32_t element, std::uint32_t& value) override
    {
        return lookUp("QElV", element, elementValues, value);
    }
    QNL_RequestResult RequestPositionOfElementWithID(std::uint32_t element, platform::Point& point) override
    {
        return lookUp("QElP", element, elementPositions, point);
    }
    QNL_RequestResult RequestParentPositionOfElementWithID(std::uint32_t element, platform::Point& point) override
    {
        return lookUp("QEPp", element, parentPositions, point);
    }
    std::int32_t RequestPressAXButtonWithID(std::uint32_t element) override
    {
        assistantRequests.push_back("QBtP " + std::to_string(element));
        return oneWayStatus;
    }
    std::int32_t RequestActivateNewEditor(bool reset, bool timecode, bool clip) override
    {
        assistantRequests.push_back(std::string("QAcF ") + (reset ? "1" : "0") + (timecode ? " 1" : " 0")
                                    + (clip ? " 1" : " 0"));
        return oneWayStatus;
    }
    void RequestStopObserving() override { assistantRequests.push_back("QStO"); }
    void BuildPathToElementWithID(std::uint32_t element) override
    {
        assistantRequests.push_back("QPth " + std::to_string(element));
    }
    void SendHostModeCommand() override {}
    void SendIDRequest() override {}
    void UpdateControlColor(std::uint32_t color, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        colors.push_back(color);
    }
    void UpdateControlOffColor(std::uint32_t color, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        colors.push_back(color);
    }

    std::vector<std::uint32_t> colors;

protected:
    bool ParseMessage(std::span<const std::uint8_t>, SurfaceEvent&) override { return false; }
    void HandleSpecialButtonFunction(std::uint32_t, std::uint32_t, int) override {}
    std::uint32_t FilterDisplayMessages(std::span<const std::uint8_t>, std::uint8_t*) override { return 0; }
    std::uint32_t EditorSignature() const override { return 0; }
    void CheckForExternalSwitchStateUpdates(std::span<const std::uint8_t>) override {}
    void CheckForExternalIDRequest(std::span<const std::uint8_t>) override {}
    bool MessageIsIDReply(std::span<const std::uint8_t>) override { return false; }
    void MakeControlCreator() override {}
    void MakeActionCreator() override {}
    void DeliverToHost(std::span<const std::uint8_t> records) override
    {
        hostRecords.emplace_back(records.begin(), records.end());
    }

private:
    template <class Value>
    QNL_RequestResult lookUp(const char* id, std::uint32_t element, const std::map<std::uint32_t, Value>& answers,
                             Value& out)
    {
        assistantRequests.push_back(std::string(id) + " " + std::to_string(element));
        const auto found = answers.find(element);
        if (found == answers.end())
            return QNL_RequestResult::Failed;
        out = found->second;
        return QNL_RequestResult::Answered;
    }
    QNL_RequestResult answer(platform::Point& point, platform::Size& size)
    {
        if (assistantScript.empty())
            return QNL_RequestResult::Failed;
        const AssistantAnswer a = assistantScript.front();
        assistantScript.pop_front();
        if (a.result == QNL_RequestResult::Answered) {
            point = a.point;
            size = a.size;
        }
        return a.result;
    }

    // Takes the recorder, which the poster owns from here on.
    explicit FakeIOProcessor(platform::events::RecordingEventPoster* recorder)
        : QNL_IOProcessor(std::make_unique<QNL_EventPoster>(std::unique_ptr<platform::events::EventPoster>(recorder)))
        , recorder_(recorder)
    {
    }
    platform::events::RecordingEventPoster* recorder_;
};

} // namespace tests
