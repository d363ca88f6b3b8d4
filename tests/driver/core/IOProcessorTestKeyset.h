// A keyset whose layers hand out a recording control for every address,
// for the tests of the I/O processor: each control writes the events it
// gets to a shared log and passes them to its action, if it has one.
#pragma once

#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_MIDIMessage.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/VYR7k_DriverLayer.h"
#include "driver/model/VYR7k_DriverKeyset.h"

#include "platform/plist/Plist.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tests {

struct ControlEvent {
    unsigned layer = 0, group = 0, control = 0;
    int value = 0;
    unsigned axis = 0;
    std::vector<std::uint8_t> message;
    friend bool operator==(const ControlEvent&, const ControlEvent&) = default;
};

class RecordingControl final : public QNL_DriverControl {
public:
    RecordingControl(QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group, unsigned control,
                     std::vector<ControlEvent>& log)
        : QNL_DriverControl(0, "Recording", nullptr, keyset, layer, group, control, false), log_(log)
    {
    }
    void Execute(int value, unsigned axis, QNL_MIDIMessage* message) override
    {
        const auto bytes = message ? message->bytes() : std::span<const std::uint8_t> {};
        log_.push_back({Layer()->LayerIndex(), GroupIndex(), ControlIndex(), value, axis, {bytes.begin(), bytes.end()}});
        if (Action())
            Action()->Execute(axis, value, message);
    }
    void SetValueAndDisplay(unsigned axis, int value) override
    {
        log_.push_back({Layer()->LayerIndex(), GroupIndex(), ControlIndex(), value, axis, {}});
    }

private:
    std::vector<ControlEvent>& log_;
};

// A layer of the console's init tables whose lookups hand out recording
// controls instead.
class RecordingLayer final : public VYR7k_DriverLayer {
public:
    RecordingLayer(QNL_DriverKeyset* keyset, unsigned index, std::vector<ControlEvent>& log)
        : VYR7k_DriverLayer(nullptr, keyset, index), log_(log)
    {
    }
    QNL_DriverControl* ControlAt(unsigned group, unsigned control) override
    {
        auto& slot = controls_[{group, control}];
        if (!slot)
            slot = std::make_unique<RecordingControl>(Keyset(), this, group, control, log_);
        return slot.get();
    }
    QNL_DriverControl* DisplayAt(unsigned, unsigned) override { return nullptr; }

private:
    std::vector<ControlEvent>& log_;
    std::map<std::pair<unsigned, unsigned>, std::unique_ptr<RecordingControl>> controls_;
};

// A keyset of the console, built from an archive, with recording layers.
class RecordingKeyset final : public VYR7k_DriverKeyset {
public:
    RecordingKeyset(QNL_DriverModelData* model, const platform::PlistDictionary& archive, std::vector<ControlEvent>& log)
        : VYR7k_DriverKeyset(model, archive)
    {
        for (unsigned i = 0; i < kLayerCount; ++i)
            layers_[i] = std::make_unique<RecordingLayer>(this, i, log);
    }
};

} // namespace tests
