// QNLLCDButtonControlMatrix: the expander's row of eight LCD buttons, a
// channel matrix whose cells show each button's colours: a cell's picture
// is its button's off colour, its lit picture the on colour, both from the
// LCD-button picture sets (editor/ui/LCDButtonLook; a colour code that is
// not a colour shows as none). Its tag is the buttons' on-screen group;
// the button behind cell i is control bank x 8 + i of that group's data
// group in the selected keyset and layer.
//
// awakeFromLayout() adds to the channel matrix's observers:
//   "QNLDispColorChange", "QNLDispOffColorChange"   for this group: the
//       cell of "QNLControlIndex" mod 8 takes the colour ("QNLColor",
//       "QNLOffColor"), whatever bank the control is in
//   "QNLSelectedLayerChange", "QNLSelectedKeysetChange"   every cell anew
//   "QNLBankChange"   the bank "QNLBank", then every cell anew
//
// Main thread only; the observers go with the matrix.
#pragma once

#include "editor/ui/LCDButtonLook.h"
#include "editor/views/QNLChannelMatrix.h"

#include <cstdint>

namespace editor::views {

class QNLLCDButtonControlMatrix : public QNLChannelMatrix {
    Q_OBJECT

public:
    explicit QNLLCDButtonControlMatrix(QWidget* parent = nullptr) : QNLChannelMatrix(parent) {}

    void awakeFromLayout() override;

    std::int32_t bank() const { return bank_; }
    // Shows the buttons of `bank`.
    void setBank(std::int32_t bank);
    std::int32_t bankOffset() const { return bank_ * kChannelsPerBank; }

    void handleOnColorChange(const platform::app::Notification& note);
    void handleOffColorChange(const platform::app::Notification& note);
    void handleLayerChange();
    void handleBankChange(const platform::app::Notification& note);

private:
    std::int32_t bank_ = 0;
    ui::LCDButtonPictureSet offImages_;
    ui::LCDButtonPictureSet onImages_;
};

} // namespace editor::views
