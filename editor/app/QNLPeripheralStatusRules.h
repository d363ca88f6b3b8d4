// The rules that tie the statuses of the three peripheral units that can
// also work alone (Irisyne, Wayvern, Framora): a unit connected one way
// excludes certain statuses of the others. The preferences sheet and the
// first-run setup page apply the same two rules to their own statuses.
//
// Statuses: Irisyne and Framora 0 absent, 1 standalone, 2 connected through
// the console; Wayvern the same, and 3 connected through the Irisyne unit.
#pragma once

#include <cstdint>

namespace editor {

// The status matrices' tags, one per unit.
enum class QNLPeripheralUnit : std::int32_t { Irisyne = 10, Wayvern = 11, Framora = 12 };

struct QNLPeripheralStatuses {
    std::int32_t irisyne = 0;
    std::int32_t wayvern = 0;
    std::int32_t framora = 0;

    friend bool operator==(const QNLPeripheralStatuses&, const QNLPeripheralStatuses&) = default;
};

// The statuses after the user chose `status` for `unit`: that unit takes
// it, and the others follow the exclusion rules.
QNLPeripheralStatuses QNLApplyStatusExclusion(QNLPeripheralStatuses statuses, QNLPeripheralUnit unit,
                                              std::int32_t status);

// Whether the cell of `status` in the matrix of `unit` is enabled under
// `statuses`. Every cell 0 and the Wayvern's cell 1 are always enabled.
bool QNLStatusCellEnabled(const QNLPeripheralStatuses& statuses, QNLPeripheralUnit unit, std::int32_t status);

} // namespace editor
