// SIncommingLongArraySpec (receive only): a list of control indices with one
// extra value (the target group index where the message names one, else 0).
//
// Payload: count n (u32), extra value (u32), n u32 indices; 8 + 4n bytes.
#pragma once

#include "ipc/SMessageSpec.h"

#include <vector>

class SIncommingLongArraySpec final : public SMessageSpec {
public:
    SIncommingLongArraySpec();

    std::span<const std::uint8_t> Serialize() override { return {}; }
    // At least 8 bytes, and 8 + 4n must not exceed the payload; n is checked
    // against the payload before the indices are allocated.
    [[nodiscard]] bool Deserialize(std::span<const std::uint8_t> payload) override;

    std::uint32_t count() const { return static_cast<std::uint32_t>(indices_.size()); }
    std::uint32_t extraValue() const { return extraValue_; }
    std::span<const std::uint32_t> indices() const { return indices_; }

private:
    std::uint32_t extraValue_ = 0;
    std::vector<std::uint32_t> indices_;
};
