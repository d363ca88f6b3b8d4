// VYR7k_DriverKeyset: the keyset of this console. Besides the shared keyset
// it keeps the main unit's current page, the reversal of the R and B
// buttons, and the three banks of the LCD-button panel (bank 0-9, parameter
// bank 0-7, action bank 0-4), which the panel's bank buttons and the
// editor's bank messages set while the keyset is selected. The banks are
// stored values; the panel shows them once its buttons exist.
//
// Driver run-loop thread only.
#pragma once

#include "driver/model/QNL_DriverKeyset.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {
class Plist;
using PlistArray = std::vector<Plist>;
}

class VYR7k_DriverKeyset : public QNL_DriverKeyset {
public:
    static constexpr std::uint32_t kMainUnitPages = 8;

    // The default keyset.
    explicit VYR7k_DriverKeyset(QNL_DriverModelData* model);
    // From a keyset dictionary of the archive; its layers from "QNLLayers"
    // when that holds one dictionary per layer, else fresh.
    VYR7k_DriverKeyset(QNL_DriverModelData* model, const platform::PlistDictionary& archive);
    ~VYR7k_DriverKeyset() override;

    // The shared activation, then the trackball rings of the selected layer.
    void Activate() override;

    std::uint32_t CurrentMainUnitPage() const { return mainUnitPage_; }
    // Pages 0 to 7; other values are ignored.
    void SetCurrentMainUnitPage(std::uint32_t page);
    bool RandBButtonsAreReversed() const { return rbReversed_; }
    void ReverseRandBButtons(bool reversed) { rbReversed_ = reversed; }

    std::uint32_t GetFramoraBank() const { return bank_; }
    std::uint32_t GetFramoraParamBank() const { return paramBank_; }
    std::uint32_t GetFramoraActionBank() const { return actionBank_; }
    void SetFramoraBank(std::uint32_t bank) { bank_ = bank; }
    void SetFramoraParamBank(std::uint32_t bank) { paramBank_ = bank; }
    void SetFramoraActionBank(std::uint32_t bank) { actionBank_ = bank; }

    // Mirrors a main-unit page switch that a client application sends to
    // the surface (BF 12 p, or the switch-lamp command F0 15 25 42 p 01 F7
    // turning the lamp on), for the page switches 0x20 to 0x27.
    void CheckForExternalMainUnitPageChange(std::span<const std::uint8_t> message);

private:
    void CreateLayers();
    void CreateLayersFromArchive(const platform::PlistArray& layers);
    void UpdateTrackballs();

    std::uint32_t mainUnitPage_ = 0;
    bool rbReversed_ = false;
    std::uint32_t bank_ = 0;
    std::uint32_t paramBank_ = 0;
    std::uint32_t actionBank_ = 0;
};
