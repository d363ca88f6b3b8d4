// The driver as the keyset model sees it, without a link: every message
// sent to the surface is kept, one entry per message, in order.
#pragma once

#include "driver/core/QNLMIDIDriverBase.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace tests {

class RecordingSurfaceDriver final : public QNLMIDIDriverBase {
public:
    using Bytes = std::vector<std::uint8_t>;

    RecordingSurfaceDriver() { SetDriver(this); }

    // The messages sent so far, and forgets them.
    std::vector<Bytes> take() { return std::exchange(sent_, {}); }

    int Output(const std::uint8_t* bytes, std::uint32_t count) override
    {
        sent_.emplace_back(bytes, bytes + count);
        return 0;
    }
    void RequestQNLDeviceID() override {}
    void SetupQNLDevice() override {}
    std::uint32_t FilterSwitchMessages(const std::uint8_t*, std::uint32_t, std::uint8_t*) override { return 0; }
    unsigned long ExtractPageButtonMessage(const std::uint8_t*, unsigned long) override { return 0; }
    const char* GetBoxName() override { return "Recorder"; }
    const char* GetPublicCableName() override { return "Recorder"; }
    const char* GetBundleID() override { return "org.example.recorder"; }
    const char* GetImageName() override { return "Recorder"; }

private:
    std::vector<Bytes> sent_;
};

} // namespace tests
