/*
 * Renumbers the cells in 64-bit arithmetic: bank 2 runs from 2 x 8 + 1 = 17 to 24.
 */
#include "editor/views/QNLBankTextMatrix.h"

namespace editor::views {

void QNLBankTextMatrix::setBank(std::int32_t bank)
{
    if (bank == bank_)
        return;
    bank_ = bank;
    for (int i = 0; i < kChannelsPerBank; ++i)
        setTitleOfCellWithTag(i, QString::number(std::int64_t(bank) * kChannelsPerBank + 1 + i));
}

} // namespace editor::views
