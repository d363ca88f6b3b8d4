// QNLChannelMatrix: a row of eight channel controls of the expander window
// (cell tag = the channel's position in the bank shown). It lights the cell
// of the selected control's position, so a control selected in any bank
// lights the same cell; which bank is shown is the window controller's.
//
// Main thread only; observers as QNLMatrix's.
#pragma once

#include "editor/views/QNLMatrix.h"

namespace editor::views {

class QNLChannelMatrix : public QNLMatrix {
    Q_OBJECT

public:
    static constexpr int kChannelsPerBank = 8;

    using QNLMatrix::QNLMatrix;

protected:
    int cellForControl(int control) const override { return control % kChannelsPerBank; }
};

} // namespace editor::views
