/*
 * Keeps three radio matrices in agreement with one set of unit statuses. The statuses lead:
 * setStatuses() stores a new set and rewrites the cells' on flags, the selections and the enabled
 * flags from it. A click goes the other way, from the selected tag through the exclusion rules and
 * back into setStatuses(), so whatever the rules alter for another unit is shown as well.
 */
#include "editor/app/QNLStatusMatrices.h"

namespace editor {

namespace {
std::int32_t statusOf(const QNLPeripheralStatuses& s, QNLPeripheralUnit unit)
{
    switch (unit) {
    case QNLPeripheralUnit::Irisyne:
        return s.irisyne;
    case QNLPeripheralUnit::Wayvern:
        return s.wayvern;
    case QNLPeripheralUnit::Framora:
        return s.framora;
    }
    return 0;
}

// Indexed by cell tag, so the tags listed in the constructor must stay within 0 to 3.
constexpr const char* kStatusNames[] = { "Absent", "Standalone", "Via Console", "Via Irisyne" };

constexpr QNLPeripheralUnit kUnits[] = { QNLPeripheralUnit::Irisyne, QNLPeripheralUnit::Wayvern,
                                         QNLPeripheralUnit::Framora };
} // namespace

QNLStatusMatrices::QNLStatusMatrices() : irisyne_({ 0, 1, 2 }), wayvern_({ 0, 1, 2, 3 }), framora_({ 0, 1, 2 })
{
    for (QNLPeripheralUnit unit : kUnits) {
        QNLMatrix& m = matrix(unit);
        // The loop walks a copy of the cells, so neither the setter nor a `changed` callback it
        // runs can disturb the iteration.
        for (const QNLCell& cell : std::vector<QNLCell>(m.cells()))
            m.setTitleOfCellWithTag(cell.tag, kStatusNames[cell.tag]);
    }
    // New matrices have all cells off and enabled and none selected; this call brings them in line
    // with the default statuses.
    setStatuses({});
}

std::string QNLStatusMatrices::unitName(std::int32_t tag)
{
    switch (QNLPeripheralUnit(tag)) {
    case QNLPeripheralUnit::Irisyne:
        return "Irisyne";
    case QNLPeripheralUnit::Wayvern:
        return "Wayvern";
    case QNLPeripheralUnit::Framora:
        return "Framora";
    }
    return {};
}

QNLMatrix* QNLStatusMatrices::matrixWithTag(std::int32_t tag)
{
    switch (QNLPeripheralUnit(tag)) {
    case QNLPeripheralUnit::Irisyne:
        return &irisyne_;
    case QNLPeripheralUnit::Wayvern:
        return &wayvern_;
    case QNLPeripheralUnit::Framora:
        return &framora_;
    }
    return nullptr;
}

void QNLStatusMatrices::setStatuses(const QNLPeripheralStatuses& statuses)
{
    // Stored before the cells are touched, since statusOf() and enableDisableStatusPrefItems()
    // below read statuses_.
    statuses_ = statuses;
    for (QNLPeripheralUnit unit : kUnits) {
        QNLMatrix& m = matrix(unit);
        const std::int32_t status = statusOf(statuses_, unit);
        for (const QNLCell& cell : std::vector<QNLCell>(m.cells()))
            m.setStateOfCellWithTag(cell.tag, cell.tag == status);
        // A status without a cell, such as 3 for Framora, turns all its cells off but leaves the
        // earlier selection in place.
        m.selectCellWithTag(status);
    }
    enableDisableStatusPrefItems();
}

void QNLStatusMatrices::handleStatusPrefRadioGroups(std::int32_t tag)
{
    QNLMatrix* sender = matrixWithTag(tag);
    if (!sender || !sender->selectedTag())
        return;
    setStatuses(QNLApplyStatusExclusion(statuses_, QNLPeripheralUnit(tag), *sender->selectedTag()));
}

void QNLStatusMatrices::enableDisableStatusPrefItems()
{
    for (QNLPeripheralUnit unit : kUnits) {
        QNLMatrix& m = matrix(unit);
        for (const QNLCell& cell : std::vector<QNLCell>(m.cells()))
            m.setEnabledOfCellWithTag(cell.tag, QNLStatusCellEnabled(statuses_, unit, cell.tag));
    }
}

} // namespace editor
