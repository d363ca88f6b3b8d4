// CUmbrionMessageFilter: the filter for the console's main unit. It drops
// the lamp commands of the miscellaneous switches, the timecode-digit
// commands and the decimal-point commands that would not change what the
// surface shows, judged by what it let through on this connection; every
// other message passes unchanged.
#pragma once

#include "background/CMessageFilter.h"

#include <array>
#include <cstdint>
#include <span>

class CUmbrionMessageFilter final : public CMessageFilter {
public:
    static constexpr std::size_t kMiscSwitchCount = 61;
    static constexpr std::size_t kDigitCount = 8;
    static constexpr std::size_t kDecimalPointCount = 2;

    CUmbrionMessageFilter();

    void Initialize() override;
    long Filter(const std::uint8_t* input, long length, std::uint8_t* output) override;

    // Each returns whether the command passes and remembers what it sets.
    bool FilterMiscSwitch(std::uint8_t switchNumber, std::uint8_t state);
    bool FilterWriteDigitsCommand(const std::uint8_t* message, long length);
    bool FilterWriteDPCommand(const std::uint8_t* message, long length);

    // Which switches have a lamp, by switch number.
    static std::span<const bool, kMiscSwitchCount> MiscSwitchRespondsToMIDI();

private:
    bool Passes(const std::uint8_t* message, long length);

    std::array<std::uint8_t, kMiscSwitchCount> miscSwitchStates_ {};
    std::array<std::uint8_t, kDigitCount> digits_ {};
    std::array<std::uint8_t, kDecimalPointCount> decimalPoints_ {};
};
