// A keyset whose layers hand out a recording control for every address,
// for the tests of the I/O processor: each control writes the events it
// gets to a shared log and passes them to its action, if it has one.
#pragma once

#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_MIDIMessage.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverLayer.h"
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
        : keyset_(keyset), layer_(layer), group_(group), control_(control), log_(log)
    {
    }
    QNL_DriverKeyset* Keyset() const override { return keyset_; }
    QNL_DriverLayer* Layer() const override { return layer_; }
    unsigned GroupIndex() const override { return group_; }
    unsigned ControlIndex() const override { return control_; }
    void Execute(int value, unsigned axis, QNL_MIDIMessage* message) override
    {
        const auto bytes = message ? message->bytes() : std::span<const std::uint8_t> {};
        log_.push_back({layer_->LayerIndex(), group_, control_, value, axis, {bytes.begin(), bytes.end()}});
        if (action_)
            action_->Execute(axis, value, message);
    }
    void SetValueAndDisplay(unsigned axis, int value) override
    {
        log_.push_back({layer_->LayerIndex(), group_, control_, value, axis, {}});
    }
    void SetAction(std::unique_ptr<QNL_DriverAction> action) override { action_ = std::move(action); }
    QNL_DriverAction* Action() const override { return action_.get(); }

private:
    QNL_DriverKeyset* keyset_;
    QNL_DriverLayer* layer_;
    unsigned group_, control_;
    std::vector<ControlEvent>& log_;
    std::unique_ptr<QNL_DriverAction> action_;
};

class RecordingLayer final : public QNL_DriverLayer {
public:
    RecordingLayer(QNL_DriverKeyset* keyset, unsigned index, std::vector<ControlEvent>& log)
        : keyset_(keyset), index_(index), log_(log)
    {
    }
    unsigned LayerIndex() const override { return index_; }
    QNL_DriverControl* ControlAt(unsigned group, unsigned control) override
    {
        auto& slot = controls_[{group, control}];
        if (!slot)
            slot = std::make_unique<RecordingControl>(keyset_, this, group, control, log_);
        return slot.get();
    }
    QNL_DriverControl* DisplayAt(unsigned, unsigned) override { return nullptr; }

private:
    QNL_DriverKeyset* keyset_;
    unsigned index_;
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
