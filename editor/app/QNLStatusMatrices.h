// QNLStatusMatrices: the three radio matrices in which the user picks the
// statuses of the Irisyne (tag 10), Wayvern (11) and Framora (12) units;
// each cell's tag is the status it stands for, its title the status's name
// ("Absent", "Standalone", "Via Console", "Via Irisyne"). The preferences
// sheet and the first-run setup page each hold one, with the statuses they
// edit.
//
// A view shows the matrices' cells (state and enabled flag, through each
// matrix's `changed`); a click selects a cell of a matrix, then calls
// handleStatusPrefRadioGroups with the matrix's tag: the statuses follow
// the exclusion rules, and the cells show them under the enable rules.
#pragma once

#include "editor/app/QNLPeripheralStatusRules.h"
#include "editor/app/QNLViewModels.h"

#include <cstdint>
#include <string>

namespace editor {

class QNLStatusMatrices {
public:
    QNLStatusMatrices();

    // None for a tag other than 10, 11 or 12.
    QNLMatrix* matrixWithTag(std::int32_t tag);
    // The name of the unit whose matrix is tagged `tag` ("Irisyne",
    // "Wayvern", "Framora"); empty for another tag.
    static std::string unitName(std::int32_t tag);
    QNLMatrix& matrix(QNLPeripheralUnit unit) { return *matrixWithTag(std::int32_t(unit)); }

    const QNLPeripheralStatuses& statuses() const { return statuses_; }
    // Holds `statuses` and shows them: each matrix selects (and turns on)
    // the cell of its status, and the cells are enabled by the rules.
    void setStatuses(const QNLPeripheralStatuses& statuses);
    // The user chose the selected cell of the matrix tagged `tag`; another
    // tag, or a matrix without a selection, changes nothing.
    void handleStatusPrefRadioGroups(std::int32_t tag);
    void enableDisableStatusPrefItems();

private:
    QNLMatrix irisyne_;
    QNLMatrix wayvern_;
    QNLMatrix framora_;
    QNLPeripheralStatuses statuses_;
};

} // namespace editor
