// QNLMouseActionEditorView: the "MOUS" tab of the button, encoder, 4-way,
// jog and shuttle pages (QNLMouseEditing.h holds its rules). Its controls:
// the operation pop-up (tag 0, item tag = operation), the location pop-up
// (tag 1, item tag = location type), the partial-name box (tag 2) and the
// window name field (tag 3), four modifier boxes (tag 4; cells 16 command,
// 2 shift, 8 option, 4 control), the description, the capture button and
// the progress indicator that runs while a capture waits.
//
// The capture button posts "QNLStartCapture" with the editor as object;
// the editor observes "QNLEndCapture" for its lifetime and asks the
// application controller's accessibility helpers where the pointer is.
#pragma once

#include "editor/inspector/QNLActionEditorView.h"
#include "editor/inspector/QNLMouseEditing.h"
#include "editor/ui/TaggedControls.h"

#include <array>

class QLabel;
class QPushButton;

namespace editor::inspector {

class QNLMouseActionEditorView : public QNLActionEditorView {
    Q_OBJECT
public:
    QNLMouseActionEditorView(EditorFamily family, QNLActionContainer& container, QWidget* parent = nullptr);
    ~QNLMouseActionEditorView() override;

    void updateActionWithDataFromSender(int tag) override;
    void updateForNewAction() override;
    std::int32_t actionType() const override { return editing_.actionType(); }

    const QNLMouseEditing& editing() const { return editing_; }
    ui::PopUpButton* mouseActionPopUp() const { return mouseActionPopUp_; }
    ui::PopUpButton* mouseCapturePopUp() const { return mouseCapturePopUp_; }
    ui::CheckBox* partialNameCheck() const { return partialNameCheck_; }
    ui::TextField* partialNameField() const { return partialNameField_; }
    const std::array<ui::CheckBox*, 4>& modifierMatrix() const { return modifierMatrix_; }
    QLabel* captureDescription() const { return captureDescription_; }
    QPushButton* captureButton() const { return captureButton_; }
    // True while a capture waits.
    bool isCaptureProgressAnimating() const;

private:
    void handleCaptureButton();
    void handleEndCapture();
    void showControls();

    QNLMouseEditing editing_;
    ui::PopUpButton* mouseActionPopUp_ = nullptr;
    ui::PopUpButton* mouseCapturePopUp_ = nullptr;
    ui::CheckBox* partialNameCheck_ = nullptr;
    ui::TextField* partialNameField_ = nullptr;
    std::array<ui::CheckBox*, 4> modifierMatrix_ {};
    QLabel* captureDescription_ = nullptr;
    QPushButton* captureButton_ = nullptr;
    ui::ProgressIndicator* captureProgress_ = nullptr;
};

} // namespace editor::inspector
