// QNL_Driver_TargetWindowInfo: one candidate window of a target-window
// request (QTWP). The driver names a window of a video editor by a
// language-independent name, which the background assistant looks up in its
// window-title tables, and carries what the driver needs to place the
// pointer inside the window it finds.
//
// A plain record, shared by the driver and the assistant; it travels inside
// STargetWindowRequestSpec.
#pragma once

#include <cstddef>
#include <cstdint>

struct QNL_Driver_TargetWindowInfo {
    static constexpr std::size_t kNameCapacity = 256;
    static constexpr std::size_t kTitleCapacity = 1024;

    // Location types of the point inside the window.
    static constexpr std::uint8_t kFromLeftEdge = 4;
    static constexpr std::uint8_t kFromRightEdge = 5;

    char name[kNameCapacity] = {};                       // target name, a C string
    std::uint64_t titleLength = 0;                       // UTF-16 units in title, at most 1024
    std::uint16_t title[kTitleCapacity] = {};            // a literal title (empty in driver records)
    char alternateName[kNameCapacity] = {};              // second target name, a C string
    std::uint64_t alternateTitleLength = 0;              // UTF-16 units in alternateTitle
    std::uint16_t alternateTitle[kTitleCapacity] = {};   // a literal alternate title (empty)
    double horizontalOffset = 0;                         // carried, not interpreted
    double bottomOffset = 0;                             // point of interest above the bottom edge
    std::uint8_t locationType = 0;                       // kFromLeftEdge or kFromRightEdge
    bool flag = false;                                   // carried, not interpreted
    bool hasAlternate = false;                           // use the window matching alternateName
};
