// SResetSocketSpec (receive only): a new address for the surface.
//
// Payload: the IP address as ASCII text with its NUL (at most 31
// characters), then the TCP port (u32); at most 36 bytes.
#pragma once

#include "ipc/SMessageSpec.h"

#include <string_view>

class SResetSocketSpec final : public SMessageSpec {
public:
    static constexpr std::size_t kAddressCapacity = 32;

    SResetSocketSpec();

    std::span<const std::uint8_t> Serialize() override { return {}; }
    // A NUL must occur within the first 32 bytes, and 4 bytes must follow it.
    [[nodiscard]] bool Deserialize(std::span<const std::uint8_t> payload) override;

    std::string_view address() const { return address_; }
    std::uint32_t port() const { return port_; }

private:
    char address_[kAddressCapacity] = {};
    std::uint32_t port_ = 0;
};
