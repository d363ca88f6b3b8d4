/*
 * Moves the light between bank cells; bank_ remembers which cell to switch off.
 */
#include "editor/views/QNLBankSelectMatrix.h"

namespace editor::views {

void QNLBankSelectMatrix::setBank(std::int32_t bank)
{
    if (bank == bank_)
        return;
    setStateOfCellWithTag(bank_, 0);
    bank_ = bank;
    if (selectCellWithTag(bank))
        setStateOfSelectedCell(1);
}

} // namespace editor::views
