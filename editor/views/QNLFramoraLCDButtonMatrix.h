// QNLFramoraLCDButtonMatrix: the clip panel's 40 LCD buttons of the bank
// shown, as the cells 0 to 39 of on-screen group 44. The button behind
// cell t is control bank x 40 + t of the panel's LCD-button group (data
// group 36). A cell shows the button's off colour, and its on colour while
// lit; a button marked for grouping is drawn from the marked picture sets.
//
// Four picture sets of eight pictures each (off, on, marked off, marked
// on), indexed by colour code, are named by the surface description and
// looked up once, when the matrix awakes. A colour code outside 0 to 7
// (from an archive or a notification) draws as 7, none.
//
// awakeFromLayout() also observes, for any sender:
//   "QNLDispColorChange", "QNLDispOffColorChange"   one button's colour
//   "QNLSelectedLayerChange", "QNLSelectedKeysetChange"   every cell anew
//   "QNLFramoraBankChange"   the bank ("QNLBank") shown, then every cell
//   "QNLFRBtnSelChg"         a button marked or unmarked
//   "QNLSelFRGrp"            the marks of a whole group
// Remote selections light the cell of the selected control modulo 40.
// Main thread only; the observers go with the matrix.
#pragma once

#include "editor/ui/LCDButtonLook.h"
#include "editor/views/QNLMatrix.h"

#include <array>
#include <cstdint>

namespace editor {
class QNLControl;
}

namespace editor::views {

class QNLFramoraLCDButtonMatrix : public QNLMatrix {
    Q_OBJECT

public:
    static constexpr int kButtonsPerBank = 40;

    using QNLMatrix::QNLMatrix;

    void awakeFromLayout() override;

    std::int32_t bank() const { return bank_; }
    std::int32_t bankOffset() const { return bank_ * kButtonsPerBank; }

    // The cell's pictures: its normal picture shows `offColor`, its lit
    // one `onColor`, from the marked sets when `marked`.
    void setSelectedForCell(bool marked, int cellTag, std::int32_t onColor, std::int32_t offColor);
    // Every cell anew from the selected layer's buttons of the bank.
    void handleLayerChange();

protected:
    int cellForControl(int control) const override { return control % kButtonsPerBank; }

private:
    void loadPictureSets();
    const QString& offPicture(bool marked, std::int64_t colour) const;
    const QString& onPicture(bool marked, std::int64_t colour) const;
    // The layer's button at `index` of the panel's LCD-button group.
    QNLControl* buttonAt(std::int32_t index) const;
    void applyButton(int cellTag, const QNLControl* button);
    void handleColourChange(const platform::app::Notification& note, bool onColour);
    void handleFramoraButtonSelection(const platform::app::Notification& note);
    void handleFramoraGroupSelection();

    std::int32_t bank_ = 0;
    // Off, on, marked off, marked on.
    std::array<ui::LCDButtonPictureSet, 4> pictures_;
};

} // namespace editor::views
