// MIDIEditing: the MIDI editor without its widgets. It holds what the
// editor's controls show (MIDIEditorControls) and applies the mode radios
// and the custom-message controls to the container's action.
//
//   MIDIEditing midi(EditorFamily::Button, inspector.editedAction());
//   fields.channel = 17;
//   if (midi.customFieldsChanged(fields))   // stores 9F .. on channel 16
//       inspector.actionParameterChanged();
//   apply(midi.controls());                 // the channel shows 16
//
// Mode none removes the action; native and custom follow the edit rule
// (the container's action of the editor's type is changed in place, any
// other is replaced by a new one without control). The custom message is
// rebuilt from every control at each change (CustomMIDIMessage.h). The
// trackball editor edits one axis at a time: 0 horizontal, 1 vertical.
// The container must outlive this object (the inspector owns both).
#pragma once

#include "editor/inspector/CustomMIDIMessage.h"
#include "editor/inspector/InspectorPageTable.h"

#include <cstdint>
#include <span>

namespace editor {
class QNLMIDIAction;
}

namespace editor::inspector {

class QNLActionContainer;

struct MIDIEditorControls {
    std::uint32_t mode = 0; // tag of the selected mode cell: 0 none, 1 native, 2 custom
    CustomMIDIFields fields;
    bool customShown = false;
    CustomMIDILayout layout;
    bool operator==(const MIDIEditorControls&) const = default;
};

class MIDIEditing {
public:
    MIDIEditing(EditorFamily family, QNLActionContainer& container);

    // (family << 8) | MIDI kind: 0x104, 0x204, 0x304, 0x404, 0x504.
    std::int32_t actionType() const;
    std::uint32_t currentAxis() const { return currentAxis_; }
    const MIDIEditorControls& controls() const { return controls_; }

    // The mode radios; returns true: the inspector is to be told.
    bool modeChosen(std::uint32_t mode);
    // Any custom control (status, channel, data, follows-value boxes)
    // changed; the fields as the controls now show them. Channel and data
    // are clamped here, and the controls show the clamped values.
    bool customFieldsChanged(const CustomMIDIFields& fields);
    // The trackball's axis radios: 2 or more means vertical.
    void axisChosen(std::uint32_t axis);
    // "QNLNewActionSelected".
    void updateForNewAction();

private:
    bool isFourWay() const { return family_ == EditorFamily::FourWay; }
    QNLMIDIAction* editedAction() const;
    std::span<const std::uint8_t> customMessage(const QNLMIDIAction& action) const;
    void makeNativeMIDIAction();
    void makeCustomMIDIAction();
    void displayCustomMIDIEditors(const QNLMIDIAction& action);

    EditorFamily family_;
    QNLActionContainer& container_;
    std::uint32_t currentAxis_ = 0;
    MIDIEditorControls controls_;
};

} // namespace editor::inspector
