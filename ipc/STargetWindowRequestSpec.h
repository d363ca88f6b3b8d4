// STargetWindowRequestSpec: a list of candidate windows (QTWP), of which the
// background assistant reports the first that it finds.
//
// Payload: entry count c (u32), then c entries one after the other:
//   window name as a C string (at most 255 characters)
//   title length n (u32, at most 1024), title (n UTF-16 units)
//   horizontal offset, bottom offset (each truncated toward zero to an int32)
//   location type (u32), flag (u32: 1 or 0), has-alternate (u32: 1 or 0)
//   only with has-alternate: alternate name (C string), its title length m
//   (u32) and title (m UTF-16 units)
//
// The sender never reads past a field of its entries: names are taken up to
// their NUL within 255 characters and title lengths are capped at 1024.
#pragma once

#include "ipc/QNL_Driver_TargetWindowInfo.h"
#include "ipc/SMessageSpec.h"

#include <vector>

class STargetWindowRequestSpec final : public SMessageSpec {
public:
    // More entries than this are neither sent nor accepted: a request names a
    // handful of windows, and each entry takes several kilobytes in memory.
    static constexpr std::uint32_t kMaxEntries = 1024;

    STargetWindowRequestSpec();
    // Copies the entries (at most kMaxEntries).
    explicit STargetWindowRequestSpec(std::span<const QNL_Driver_TargetWindowInfo> entries);

    std::span<const std::uint8_t> Serialize() override;
    // Every name must end with a NUL inside the payload and be at most 255
    // characters long, every title length at most 1024, every location type
    // at most 255, and every field must lie inside the payload.
    [[nodiscard]] bool Deserialize(std::span<const std::uint8_t> payload) override;

    std::uint32_t count() const { return static_cast<std::uint32_t>(entries_.size()); }
    std::span<const QNL_Driver_TargetWindowInfo> entries() const { return entries_; }

private:
    std::vector<QNL_Driver_TargetWindowInfo> entries_;
    std::vector<std::uint8_t> serialBuffer_;
};
