// QNLBankTextMatrix: a row of eight channel numbers (cells tagged 0 to 7)
// that says which channels a bank shows: in bank b, cell i reads
// b x 8 + 1 + i. Until the bank first changes the cells keep the titles
// the layout gives them.
//
// Main thread only.
#pragma once

#include "editor/ui/Matrix.h"

#include <cstdint>

namespace editor::views {

class QNLBankTextMatrix : public ui::Matrix {
    Q_OBJECT

public:
    static constexpr int kChannelsPerBank = 8;

    explicit QNLBankTextMatrix(QWidget* parent = nullptr) : ui::Matrix(parent) {}

    std::int32_t bank() const { return bank_; }
    // Another bank renumbers the cells; the same bank changes nothing.
    void setBank(std::int32_t bank);

private:
    std::int32_t bank_ = 0;
};

} // namespace editor::views
