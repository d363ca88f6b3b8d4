// VYR7k_DriverLayer: a layer of this console: 41 control groups and 4
// display groups of up to 400 positions, built from the console's init
// tables or from a layer dictionary of the archive. The panel's LCD
// buttons (control group 36) and their displays (display group 3) are left
// out of the refresh on activation: the panel shows them bank by bank.
//
// Driver run-loop thread only.
#pragma once

#include "driver/model/QNL_DriverLayer.h"

class VYR7k_DriverLayer : public QNL_DriverLayer {
public:
    static constexpr std::uint32_t kFramoraButtonGroup = 36;
    static constexpr std::uint32_t kFramoraDisplayGroup = 3;

    // Fresh from the init tables.
    VYR7k_DriverLayer(QNL_DriverModelData* model, QNL_DriverKeyset* keyset, unsigned layerIndex);
    // From a layer dictionary; control groups missing at the end are built
    // fresh.
    VYR7k_DriverLayer(QNL_DriverModelData* model, QNL_DriverKeyset* keyset, const platform::PlistDictionary& layer,
                      unsigned layerIndex);

    std::uint32_t NumGroups() const override { return kVYR7kInitControlGroups; }
    std::uint32_t MaxControlsPerGroup() const override { return kVYR7kInitRecordsPerGroup; }
    std::uint32_t NumDisplayGroups() const override { return kVYR7kInitDisplayGroups; }
    std::uint32_t MaxDisplaysPerGroup() const override { return kVYR7kInitRecordsPerGroup; }
    const QNL_DriverInitRecord* ControlInitDataForGroup(std::uint32_t group) const override;
    const QNL_DriverInitRecord* DisplayInitDataForGroup(std::uint32_t group) const override;

protected:
    void UpdateDisplaysInGroup(std::uint32_t group) override;
    void UpdateControlsInGroup(std::uint32_t group) override;
};
