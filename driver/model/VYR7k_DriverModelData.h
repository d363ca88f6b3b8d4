// VYR7k_DriverModelData: the keyset model of this console. Its keysets are
// VYR7k_DriverKeysets; it mirrors the main-unit page that client
// applications set, and carries the editor's per-keyset settings (reversed
// R and B buttons, the local TCP server's port).
//
// Driver run-loop thread only.
#pragma once

#include "driver/model/QNL_DriverModelData.h"

class VYR7k_DriverModelData final : public QNL_DriverModelData {
public:
    // One default keyset.
    VYR7k_DriverModelData();
    // The keysets of a model archive ("QNLKeysets"); none without them.
    explicit VYR7k_DriverModelData(const platform::PlistDictionary& model);
    ~VYR7k_DriverModelData() override;

    std::unique_ptr<QNL_DriverKeyset> CreateKeysetFromArchive(const platform::PlistDictionary& archive) override;
    void CheckForExternalSwitchStateUpdates(std::span<const std::uint8_t> message) override;

    // Nothing for an index the model does not hold.
    void SetReverseRandBButtonsForKeysetAt(std::uint32_t index, bool reversed);
    void SetEthernetPortForKeysetAt(std::uint32_t index, int port);
};
