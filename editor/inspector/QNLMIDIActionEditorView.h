// QNLMIDIActionEditorView: the "MIDI" tab of the button, encoder, 4-way,
// jog and shuttle pages (MIDIEditing.h holds its rules). Its controls: the
// mode radios (tag 0: cells 0 none, 1 native, 2 custom), the status pop-up
// (tag 1), channel field and stepper (2, 3), first data byte (4, 5) and
// its follows-value box (6), second data byte (7, 8) and its box (9), and
// for the trackball the axis radios (tag 10).
#pragma once

#include "editor/inspector/MIDIEditing.h"
#include "editor/inspector/QNLActionEditorView.h"
#include "editor/ui/TaggedControls.h"

namespace editor::ui {
class Matrix;
} // namespace editor::ui

namespace editor::inspector {

class QNLMIDIActionEditorView : public QNLActionEditorView {
    Q_OBJECT
public:
    QNLMIDIActionEditorView(EditorFamily family, QNLActionContainer& container, QWidget* parent = nullptr);

    void updateActionWithDataFromSender(int tag) override;
    void updateForNewAction() override;
    std::int32_t actionType() const override { return editing_.actionType(); }

    const MIDIEditing& editing() const { return editing_; }

private:
    struct ByteEditors {
        ui::TextField* field = nullptr;
        ui::Stepper* stepper = nullptr;
    };
    ByteEditors addByteEditors(QWidget* parent, const char* title, int fieldTag, ValueRange range);
    CustomMIDIFields fieldsShown() const;
    void showControls();

    MIDIEditing editing_;
    ui::Matrix* modeRadios_ = nullptr;
    ui::Matrix* currentAxisRadios_ = nullptr;
    QWidget* customMIDIControls_ = nullptr;
    QWidget* allChannelControls_ = nullptr;
    QWidget* data2Controls_ = nullptr;
    ui::PopUpButton* commandTypePopup_ = nullptr;
    ByteEditors channel_;
    ByteEditors data1_;
    ByteEditors data2_;
    ui::CheckBox* followsValue1Check_ = nullptr;
    ui::CheckBox* followsValue2Check_ = nullptr;
};

} // namespace editor::inspector
