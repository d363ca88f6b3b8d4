// QNLEmulationActionEditorView: the "EMUL" tab of the button, encoder, jog
// and fader pages (EmulationEditing.h holds its rules). Its elements, by
// tag: the emulation check box (0), the group pop-up (1, item tag = group),
// the named-control pop-up (2, item tag = control index; its items are the
// menu of the chosen group), the 1-based number field (3) and its stepper
// (4). The name pop-up sits in controlNameEnabler, field and stepper in
// controlNumberEnabler; each is shown or hidden as a whole. The jog editor
// has the check box alone.
//
// makeEmulationEditor() gives the "EMUL" editor of a page, the display
// editors of QNLDisplayEmulationActionEditorView.h included.
#pragma once

#include "editor/inspector/EmulationEditing.h"
#include "editor/inspector/QNLActionEditorView.h"
#include "editor/ui/TaggedControls.h"

#include <vector>

namespace editor::inspector {

class QNLEmulationActionEditorView : public QNLActionEditorView {
    Q_OBJECT
public:
    QNLEmulationActionEditorView(EmulationKind kind, QNLActionContainer& container, QWidget* parent = nullptr);

    void updateActionWithDataFromSender(int tag) override;
    void updateForNewAction() override;
    std::int32_t actionType() const override { return editing_.actionType(); }

    const EmulationEditing& editing() const { return editing_; }
    ui::CheckBox* emulationCheckBox() const { return emulationCheckBox_; }
    ui::PopUpButton* emulatedGroupPopup() const { return emulatedGroupPopup_; }
    ui::PopUpButton* emulatedControlPopUp() const { return emulatedControlPopUp_; }
    ui::TextField* emulatedControlNumberField() const { return emulatedControlNumberField_; }
    ui::Stepper* emulatedControlNumberStepper() const { return emulatedControlNumberStepper_; }
    QWidget* controlNameEnabler() const { return controlNameEnabler_; }
    QWidget* controlNumberEnabler() const { return controlNumberEnabler_; }

private:
    struct MenuItem {
        QString title;
        int tag;
    };
    void buildGroupElements();
    void showElements();

    EmulationEditing editing_;
    ui::CheckBox* emulationCheckBox_ = nullptr;
    ui::PopUpButton* emulatedGroupPopup_ = nullptr;
    ui::PopUpButton* emulatedControlPopUp_ = nullptr;
    ui::TextField* emulatedControlNumberField_ = nullptr;
    ui::Stepper* emulatedControlNumberStepper_ = nullptr;
    QWidget* controlNameEnabler_ = nullptr;
    QWidget* controlNumberEnabler_ = nullptr;
    // One menu per named button group, index = group; empty for the others.
    std::vector<std::vector<MenuItem>> menuList_;
    int menuShown_ = -1;
};

// The "EMUL" editor of the page of `controlType`; none when the page has
// no emulation.
QNLActionEditorView* makeEmulationEditor(std::int32_t controlType, QNLActionContainer& container);

} // namespace editor::inspector
