// VYR7kIOProcessor: the console's I/O processor, for now a pass-through.
//
// Surface input is logged as it arrives; every message of a host packet list
// goes to the surface unchanged; the application in front is followed every
// sixth run of the 25 ms work, and each change is logged with its signature
// and bundle identifier. Decoding, the keyset model, the messenger and the
// action services come with the full I/O processor; until then the action
// services do nothing.
#pragma once

#include "driver/core/QNLMasterTimer.h"
#include "driver/core/QNL_IOProcessor.h"

class VYR7kIOProcessor final : public QNL_IOProcessor, public QNLMasterTimerAutoClient {
public:
    static constexpr double kWorkInterval = 0.025;
    static constexpr int kRunsPerFrontApplicationCheck = 6;

    VYR7kIOProcessor();

    void TimerWorkTask(void* info) override;

    void ProcessInput(std::uint8_t* bytes, std::uint32_t length) override;
    std::uint32_t PreprocessOutput(const platform::midi::MidiPacketList& list, std::uint8_t* out,
                                   std::uint32_t capacity) override;

    void AddToTerminationQueue(QNL_NeedsTermination*) override {}
    void RemoveFromTerminationQueue(QNL_NeedsTermination*) override {}
    void PostKeyEvent(std::uint16_t, std::uint16_t, bool) override {}
    void PostMouseStartEvent(platform::Point, std::uint16_t, bool) override {}
    void PostMouseContinueEvent(platform::Point, std::uint16_t, bool) override {}
    void PostHorizontalScrollWheelContinueEvent(int) override {}
    void PostVerticalScrollWheelContinueEvent(int) override {}
    void PostMouseEndEvent(platform::Point, std::uint16_t, bool) override {}

private:
    int frontApplicationCountdown_ = kRunsPerFrontApplicationCheck;
};
