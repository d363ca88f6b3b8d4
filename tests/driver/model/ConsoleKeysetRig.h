// ConsoleKeysetRig: the console's I/O processor with one keyset 'ABCD'
// selected, the master timer and the manual clock, and the surface as a
// recorder. Controls get recording actions; surface input goes in as bytes
// and the editor's messages as payloads.
#pragma once

#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_EventPoster.h"
#include "driver/core/QNLMasterTimer.h"
#include "driver/core/QNL_Driver_FrontAppObserver.h"
#include "driver/core/VYR7kIOProcessor.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "driver/model/VYR7k_DriverModelData.h"
#include "ipc/MessagePortProtocol.h"
#include "platform/accessibility/InProcessAccessibility.h"
#include "platform/clock/Clock.h"
#include "platform/desktop/InProcessDesktop.h"
#include "platform/events/RecordingEventPoster.h"
#include "platform/runloop/RunLoop.h"
#include "tests/driver/model/RecordingSurfaceDriver.h"
#include "tests/support/PlistBuild.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace tests {

// One call of an action: axis, value, and whether a surface message came.
struct ActionCall {
    unsigned axis;
    int value;
    bool message;
    friend bool operator==(const ActionCall&, const ActionCall&) = default;
};

class CallRecordingAction final : public QNL_DriverAction {
public:
    CallRecordingAction(QNL_DriverControl* control, std::vector<ActionCall>& calls, std::uint32_t type = 0x102)
        : QNL_DriverAction(control), calls_(calls), type_(type)
    {
    }
    std::uint32_t ActionType() const override { return type_; }
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override
    {
        QNL_DriverAction::Execute(axis, value, message);
        calls_.push_back({axis, value, message != nullptr});
    }

private:
    std::vector<ActionCall>& calls_;
    std::uint32_t type_;
};

class ConsoleKeysetRig : public ::testing::Test {
protected:
    using Bytes = std::vector<std::uint8_t>;

    ConsoleKeysetRig() : desktop(tree), observer(desktop)
    {
        clock->advance(10);
        processor = std::make_unique<VYR7kIOProcessor>(
            std::make_unique<QNL_EventPoster>(std::make_unique<platform::events::RecordingEventPoster>()));
        // Made after the processor, so that its own work stays off the timer.
        timer = std::make_unique<QNLMasterTimer>();
        model().AddKeyset(std::make_unique<VYR7k_DriverKeyset>(
            &model(), dictionaryOf({{"QNLName", platform::Plist::string("ABCD")},
                                    {"QNLSig", platform::Plist::string("ABCD")}})));
        model().SetSelectedKeysetIndex(0);
        (void)surface.take();
    }
    ~ConsoleKeysetRig() override
    {
        processor.reset();
        timer.reset();
    }

    QNL_DriverModelData& model() { return *processor->Model(); }
    VYR7k_DriverKeyset& keyset(unsigned index = 0)
    {
        auto* k = dynamic_cast<VYR7k_DriverKeyset*>(model().KeysetAt(index));
        EXPECT_NE(k, nullptr);
        return *k;
    }
    QNL_DriverControl& control(unsigned group, unsigned index, unsigned layer = 0, unsigned keysetIndex = 0)
    {
        QNL_DriverControl* c = model().ControlAt(keysetIndex, layer, group, index);
        EXPECT_NE(c, nullptr) << group << ", " << index;
        return *c;
    }
    // Gives the control a recording action.
    void record(QNL_DriverControl& c, std::uint32_t type = 0x102)
    {
        c.SetAction(std::make_unique<CallRecordingAction>(nullptr, calls, type));
    }
    void feed(Bytes bytes) { processor->ProcessInput(bytes.data(), std::uint32_t(bytes.size())); }
    void tell(MessageID id, const Bytes& payload) { processor->HandleExternalMessage(std::uint32_t(id), payload); }
    static double now() { return platform::absoluteTime(); }
    // Runs the run loop, and so the master timer, on the manual clock.
    void runFor(double seconds) { platform::RunLoop::current().runUntil(now() + seconds); }

    platform::ScopedManualClock clock;
    platform::ax::InProcessAccessibility tree;
    platform::desktop::InProcessDesktop desktop;
    QNL_Driver_FrontAppObserver observer;
    RecordingSurfaceDriver surface;
    std::vector<ActionCall> calls;
    std::unique_ptr<VYR7kIOProcessor> processor;
    std::unique_ptr<QNLMasterTimer> timer;
};

} // namespace tests
