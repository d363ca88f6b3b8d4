/*
 * Builds the constant table of shuttle windows, each row passing through target(), which copies
 * both names into a record's fixed character arrays. The table's order matters, since an answer
 * from the assistant is an index into it. The header's extern declaration gives the constexpr
 * table external linkage, so it has to be seen before the definition.
 */
#include "driver/actions/QNL_Driver_TargetWindowInfoArray.h"

namespace {

template <std::size_t N, std::size_t M>
constexpr QNL_Driver_TargetWindowInfo target(const char (&name)[N], const char (&alternate)[M], double horizontal,
                                             double bottom, std::uint8_t location, bool hasAlternate)
{
    // N and M count the terminating zero ("Log" is 4), so a name that fits is always terminated.
    static_assert(N <= QNL_Driver_TargetWindowInfo::kNameCapacity && M <= QNL_Driver_TargetWindowInfo::kNameCapacity);
    QNL_Driver_TargetWindowInfo info {};
    for (std::size_t i = 0; i < N; ++i)
        info.name[i] = name[i];
    for (std::size_t i = 0; i < M; ++i)
        info.alternateName[i] = alternate[i];
    info.horizontalOffset = horizontal;
    info.bottomOffset = bottom;
    info.locationType = location;
    info.hasAlternate = hasAlternate;
    return info;
}

constexpr std::uint8_t kLeft = QNL_Driver_TargetWindowInfo::kFromLeftEdge;
constexpr std::uint8_t kRight = QNL_Driver_TargetWindowInfo::kFromRightEdge;

} // namespace

// Columns: name, alternate name, horizontal offset, bottom offset, location
// type, has alternate.
constexpr QNL_Driver_TargetWindowInfo kOldEditorShuttleTargets[kOldEditorShuttleTargetCount] = {
    target("Canvas", "Canvas", 0, 43, kRight, false),
    target("Timeline", "Canvas", 0, 43, kRight, true),
    target("Viewer:", "Viewer:", 0, 43, kLeft, false),
    target("Log", "Log", 400, 70, kLeft, false),
};
