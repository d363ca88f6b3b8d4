// QNL_Driver_TargetWindowInfoArray: a view over a run of target-window
// records that it does not own, and the one run of them the driver sends:
// the windows of the older video editor that hold a shuttle slider.
//
// The background assistant answers a target-window request ('QTWP') with
// the index of the first record whose window it found; TargetAt turns that
// index back into the record, or null for an index the list does not hold.
#pragma once

#include "ipc/QNL_Driver_TargetWindowInfo.h"

#include <cstdint>
#include <span>

class QNL_Driver_TargetWindowInfoArray {
public:
    explicit QNL_Driver_TargetWindowInfoArray(std::span<const QNL_Driver_TargetWindowInfo> targets)
        : targets_(targets.data()), count_(static_cast<std::uint32_t>(targets.size()))
    {
    }
    virtual ~QNL_Driver_TargetWindowInfoArray() = default;

    // Record i; null for i >= Count().
    const QNL_Driver_TargetWindowInfo* TargetAt(std::uint32_t i) const { return i < count_ ? targets_ + i : nullptr; }
    std::uint32_t Count() const { return count_; }
    std::span<const QNL_Driver_TargetWindowInfo> Targets() const { return { targets_, count_ }; }

private:
    const QNL_Driver_TargetWindowInfo* targets_;
    std::uint32_t count_;
};

// The older video editor's windows with a shuttle slider, in the order the
// assistant tries them: "Canvas", "Timeline" (answered with the canvas
// window's frame), "Viewer:" and "Log". Titles are empty: the assistant
// matches the names through its title tables.
inline constexpr std::uint32_t kOldEditorShuttleTargetCount = 4;
extern const QNL_Driver_TargetWindowInfo kOldEditorShuttleTargets[kOldEditorShuttleTargetCount];
