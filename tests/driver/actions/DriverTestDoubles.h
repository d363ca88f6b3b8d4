// Stand-ins for the driver's keyset model and I/O processor, for the tests
// of the actions and their plumbing.
#pragma once

#include "driver/actions/QNL_Driver_MIDIUnampper.h"
#include "driver/actions/QNL_TerminationQueue.h"
#include "driver/core/QNL_IOProcessor.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverKeyset.h"
#include "driver/model/QNL_DriverLayer.h"

#include <string>

namespace tests {

class FakeLayer final : public QNL_DriverLayer {
public:
    explicit FakeLayer(unsigned index) : index_(index) {}
    unsigned LayerIndex() const override { return index_; }

private:
    unsigned index_;
};

// A keyset with four layers and its own unmapper (declared first, so it is
// destroyed last, after whatever the test builds on the keyset).
class FakeKeyset final : public QNL_DriverKeyset {
public:
    explicit FakeKeyset(std::string bundleID = {}) : bundleID_(std::move(bundleID)) {}
    const std::string& BundleID() const override { return bundleID_; }
    unsigned SelectedLayerIndex() const override { return selectedLayer; }
    QNL_Driver_MIDIUnampper* Unmapper() override { return &unmapper_; }

    FakeLayer* layer(unsigned i) { return &layers_[i]; }
    unsigned selectedLayer = 0;

private:
    QNL_Driver_MIDIUnampper unmapper_ { this };
    std::string bundleID_;
    FakeLayer layers_[4] = { FakeLayer(0), FakeLayer(1), FakeLayer(2), FakeLayer(3) };
};

class FakeControl final : public QNL_DriverControl {
public:
    FakeControl(FakeKeyset* keyset, unsigned layer, unsigned group = 0, unsigned index = 0)
        : keyset_(keyset), layer_(keyset ? keyset->layer(layer) : nullptr), group_(group), index_(index)
    {
    }
    QNL_DriverKeyset* Keyset() const override { return keyset_; }
    QNL_DriverLayer* Layer() const override { return layer_; }
    unsigned GroupIndex() const override { return group_; }
    unsigned ControlIndex() const override { return index_; }

private:
    FakeKeyset* keyset_;
    FakeLayer* layer_;
    unsigned group_;
    unsigned index_;
};

// The driver's one I/O processor with its termination queue; posting is
// tested on QNL_EventPoster itself.
class FakeIOProcessor final : public QNL_IOProcessor {
public:
    void AddToTerminationQueue(QNL_NeedsTermination* object) override { queue.Add(object); }
    void RemoveFromTerminationQueue(QNL_NeedsTermination* object) override { queue.Remove(object); }
    void PostKeyEvent(std::uint16_t, std::uint16_t, bool) override {}
    void PostMouseStartEvent(platform::Point, std::uint16_t, bool) override {}
    void PostMouseContinueEvent(platform::Point, std::uint16_t, bool) override {}
    void PostHorizontalScrollWheelContinueEvent(int) override {}
    void PostVerticalScrollWheelContinueEvent(int) override {}
    void PostMouseEndEvent(platform::Point, std::uint16_t, bool) override {}

    QNL_TerminationQueue queue;
};

} // namespace tests
