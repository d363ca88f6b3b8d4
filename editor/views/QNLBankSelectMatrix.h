// QNLBankSelectMatrix: a window's bank selector, one cell per bank (cell
// tag = bank number) with the cell of the bank shown lit. A click selects
// and lights the clicked cell and emits activated(bank) to the window's
// controller, which decides whether the bank changes and calls setBank.
//
//   auto* selector = new QNLBankSelectMatrix(window);   // bank 0
//   connect(selector, &ui::Matrix::activated, controller, &...::handleBankSelect);
//   selector->setBank(2);   // cell 0 off, cell 2 selected and lit
//
// Main thread only.
#pragma once

#include "editor/ui/Matrix.h"

#include <cstdint>

namespace editor::views {

class QNLBankSelectMatrix : public ui::Matrix {
    Q_OBJECT

public:
    explicit QNLBankSelectMatrix(QWidget* parent = nullptr) : ui::Matrix(parent) {}

    std::int32_t bank() const { return bank_; }
    // Another bank: the old bank's cell goes off, the new one's is selected
    // and lit. The same bank changes nothing.
    void setBank(std::int32_t bank);

private:
    std::int32_t bank_ = 0;
};

} // namespace editor::views
