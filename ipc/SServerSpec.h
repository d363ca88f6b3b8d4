// SServerSpec: bytes for or from a local TCP client of the background
// assistant (or raw surface bytes), addressed by the target signature of the
// keyset whose server is meant.
//
// Payload: target (u32), byte count n (u32), the n bytes, and one pad byte
// when n is odd (receivers ignore it). Payload length 8 + n rounded up to an
// even number.
#pragma once

#include "ipc/SMessageSpec.h"

#include <vector>

class SServerSpec final : public SMessageSpec {
public:
    // The most bytes one record carries, so that the payload length fits 32 bits.
    static constexpr std::uint32_t kMaxBytes = 0xFFFFFFF6u;

    SServerSpec();
    // Copies the bytes (at most kMaxBytes of them).
    SServerSpec(std::uint32_t target, std::span<const std::uint8_t> bytes);

    std::span<const std::uint8_t> Serialize() override;
    // At least 8 bytes, and 8 + n must not exceed the payload.
    [[nodiscard]] bool Deserialize(std::span<const std::uint8_t> payload) override;

    std::uint32_t target() const { return target_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::uint32_t target_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint8_t> serialBuffer_;
};
