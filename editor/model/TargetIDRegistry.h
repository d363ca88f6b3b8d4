// TargetIDRegistry: every target id that keysets of this process derived
// or read, so that a newly derived id never repeats one in use.
//
// Process-wide (shared()); nothing is removed except by reset(), which
// tests use to start clean. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_set>

namespace editor {

class TargetIDRegistry {
public:
    static TargetIDRegistry& shared();

    void registerID(std::uint32_t targetID) { ids_.insert(targetID); }
    bool contains(std::uint32_t targetID) const { return ids_.count(targetID) != 0; }
    std::size_t size() const { return ids_.size(); }
    void reset() { ids_.clear(); }

private:
    TargetIDRegistry() = default;

    std::unordered_set<std::uint32_t> ids_;
};

} // namespace editor
