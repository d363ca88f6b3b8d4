// The console's fixed layout: the control and display layout records of a
// layer and the default emulation assignments of each position.
//
// The record tables are expanded once, on first use, from the compact
// naming rules in the .cpp; they never change afterwards. The pair (group,
// index) names one physical control here, in the archive and in the
// driver's own tables.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace editor::layout {

inline constexpr std::int32_t kNumGroups = 41;
inline constexpr std::int32_t kNumDisplayGroups = 4;
inline constexpr std::int32_t kMaxControlsPerGroup = 400;
inline constexpr std::int32_t kMaxDisplaysPerGroup = 400;
inline constexpr std::int32_t kMinControlsPerGroup = 2;
inline constexpr std::int32_t kMinDisplaysPerGroup = 1;
// The data group of the panel's LCD buttons, the members of button groups.
inline constexpr std::int32_t kFramoraLCDButtonGroup = 36;

// One layout record: the fixed name and the control type code.
struct LayoutRecord {
    std::string name;
    std::int32_t type;
};

// The records of a control or display group in index order; empty for a
// group outside the table.
std::span<const LayoutRecord> controlRecords(std::int32_t group);
std::span<const LayoutRecord> displayRecords(std::int32_t group);

// Kinds of the emulation tables (the class the default emulation takes).
enum class EmulationKind : std::uint32_t {
    Button = 0,
    Encoder = 1,
    Jog = 4,
    Fader = 7,
    LCDLine = 5,
    FramoraLCDLine = 12,
    TimecodeDisplay = 6,
};

struct ControlEmulation {
    EmulationKind kind;
    std::uint32_t emulatedGroup;
    std::uint32_t emulatedControl;
    bool named;
    bool onlyControlInGroup;
};

struct DisplayEmulation {
    EmulationKind kind;
    std::uint32_t source;
};

// The default emulation of a position; none where the table says none,
// for an index of 400 or more and for a group outside the table.
std::optional<ControlEmulation> controlEmulation(std::int32_t group, std::int32_t index);
std::optional<DisplayEmulation> displayEmulation(std::int32_t group, std::int32_t index);

} // namespace editor::layout
