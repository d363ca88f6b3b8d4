// QNLKeySequenceActionEditorView: the "KEYS" tab of the button, encoder,
// 4-way, jog and shuttle pages (KeySequenceEditing.h holds its rules). Its
// controls: the keystroke entry field, four modifier boxes (tags 16
// command, 2 shift, 8 option, 4 control), repeat (tag 2) and speed (tag 3),
// previous, next and delete (tags 4, 5, 6) and, for controls with several
// directions, the direction radios (tag 7).
#pragma once

#include "editor/inspector/KeySequenceEditing.h"
#include "editor/inspector/QNLActionEditorView.h"
#include "editor/ui/TaggedControls.h"

#include <array>

class QPushButton;

namespace editor::ui {
class Matrix;
} // namespace editor::ui

namespace editor::inspector {

class QNLKeystrokeEntryView;

class QNLKeySequenceActionEditorView : public QNLActionEditorView {
    Q_OBJECT
public:
    QNLKeySequenceActionEditorView(EditorFamily family, QNLActionContainer& container, QWidget* parent = nullptr);

    void updateActionWithDataFromSender(int tag) override;
    void updateForNewAction() override;
    std::int32_t actionType() const override { return editing_.actionType(); }

    const KeySequenceEditing& editing() const { return editing_; }
    QNLKeystrokeEntryView* keystrokeField() const { return keystrokeField_; }

private:
    void keystrokeEntered(const CapturedKeystroke& keystroke);
    void navigationClicked(KeystrokeNavigation button);
    void showControls();

    KeySequenceEditing editing_;
    QNLKeystrokeEntryView* keystrokeField_ = nullptr;
    std::array<ui::CheckBox*, 4> modifierChecks_ {};
    ui::CheckBox* repeatCheck_ = nullptr;
    ui::Slider* speedSlider_ = nullptr;
    QPushButton* prevButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* delKeystrokeButton_ = nullptr;
    ui::Matrix* axisMatrix_ = nullptr;
};

} // namespace editor::inspector
