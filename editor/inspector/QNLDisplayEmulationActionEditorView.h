// The "EMUL" tabs of the LCD-line and timecode-display pages: each turns
// the emulation of its display on or off and builds a new display function
// at every change (none when off).
//
// QNLLCDDisplayEmulationActionEditorView: the radio matrix (tag 5; cell 0
// off, 1 emulate) and the source pop-up (tag 6; item tag = source: 0 LCD
// line 1, 1 LCD line 2, 2 pot values); choosing a source switches the
// emulation on.
//
// QNLTimecodeDisplayEmulationActionEditorView: one white-titled check box
// (tag 1) whose title names the selected keyset's emulation mode.
#pragma once

#include "editor/inspector/QNLActionEditorView.h"
#include "editor/ui/TaggedControls.h"

namespace editor::ui {
class Matrix;
}

namespace editor::views {
class QNLWhiteTextButton;
}

namespace editor {
class QNLAction;
}

namespace editor::inspector {

class QNLDisplayEmulationActionEditorView : public QNLActionEditorView {
    Q_OBJECT
public:
    explicit QNLDisplayEmulationActionEditorView(QNLActionContainer& container, QWidget* parent = nullptr);

    void updateActionWithDataFromSender(int tag) override;
    void updateForNewAction() override;

    ui::Matrix* emulationMatrix() const { return emulationMatrix_; }
    ui::PopUpButton* emulationPopup() const { return emulationPopup_; }

    // The function of the chosen source; the base logs and gives none.
    virtual std::unique_ptr<QNLAction> makeCustomEmulationDisplayAction() const;

private:
    ui::Matrix* emulationMatrix_ = nullptr;
    ui::PopUpButton* emulationPopup_ = nullptr;
};

class QNLLCDDisplayEmulationActionEditorView : public QNLDisplayEmulationActionEditorView {
    Q_OBJECT
public:
    using QNLDisplayEmulationActionEditorView::QNLDisplayEmulationActionEditorView;
    std::int32_t actionType() const override;
    std::unique_ptr<QNLAction> makeCustomEmulationDisplayAction() const override;
};

class QNLTimecodeDisplayEmulationActionEditorView : public QNLActionEditorView {
    Q_OBJECT
public:
    explicit QNLTimecodeDisplayEmulationActionEditorView(QNLActionContainer& container, QWidget* parent = nullptr);

    void updateActionWithDataFromSender(int tag) override;
    void updateForNewAction() override;
    std::int32_t actionType() const override;

    views::QNLWhiteTextButton* emulationCheckBox() const { return emulationCheckBox_; }

private:
    views::QNLWhiteTextButton* emulationCheckBox_ = nullptr;
};

} // namespace editor::inspector
