// The console's init tables: name, control type code and lamp flag of every
// position of a fresh layer, 41 control groups and 4 display groups of 400
// records each. An empty name ends a group. The (group, index) of a record
// names the same physical control as the editor's layout tables and the
// surface message tables.
//
// The records are expanded once, on first use, from the naming rules in the
// .cpp, and never change afterwards.
#pragma once

#include <cstdint>

struct QNL_DriverInitRecord {
    char name[64];       // NUL-terminated ASCII; empty past the group's end
    std::uint32_t type;  // control type code
    bool respondsToMIDI; // the driver drives a lamp or other feedback
};

inline constexpr std::uint32_t kVYR7kInitControlGroups = 41;
inline constexpr std::uint32_t kVYR7kInitDisplayGroups = 4;
inline constexpr std::uint32_t kVYR7kInitRecordsPerGroup = 400;

// The first of the group's 400 records, or null for a group past the table.
const QNL_DriverInitRecord* sVYR7kControlInitData(std::uint32_t group);
const QNL_DriverInitRecord* sVYR7kDisplayInitData(std::uint32_t group);
