// KeySequenceEditing: the key-sequence editor without its widgets. It
// holds what the editor's controls show (KeySequenceControls) and applies
// the editor's operations to the container's action: typing a keystroke,
// ticking modifiers, repeat and speed, stepping through and deleting
// keystrokes, and, for controls with several directions, the direction
// being edited.
//
//   KeySequenceEditing keys(EditorFamily::Button, inspector.editedAction());
//   if (keys.keystrokeEntered(keystroke))
//       inspector.actionParameterChanged();
//   apply(keys.controls()); // the widgets follow
//
// Edit rule: an operation that changes the action changes the container's
// action when it is of the editor's type, else first puts a new action of
// that type (delay 50, no repeat, no control) into the container. The
// operations return true when the inspector is to be told of the change.
//
// The cursor (currentStep) runs from 0 to the keystroke count; the count
// is the position after the last keystroke, where a typed key is appended.
// Cursor and direction live here, not in the action. The container must
// outlive this object (the inspector owns both).
#pragma once

#include "editor/inspector/InspectorPageTable.h"
#include "editor/model/QNLKeySequenceAction.h"

#include <cstdint>
#include <optional>
#include <string>

namespace editor::inspector {

class QNLActionContainer;
struct CapturedKeystroke;

struct KeySequenceControls {
    std::string keystroke;          // the entry field
    std::uint32_t modifierFlags = 0; // the four modifier cells
    bool repeat = false;
    float speed = float(kSpeedStart);
    bool previousEnabled = false;
    bool nextEnabled = false;
    bool deleteEnabled = false;
    bool operator==(const KeySequenceControls&) const = default;
};

// The tags of the navigation buttons.
enum class KeystrokeNavigation { Previous = 4, Next = 5, Delete = 6 };

class KeySequenceEditing {
public:
    KeySequenceEditing(EditorFamily family, QNLActionContainer& container);

    // (family << 8) | key-sequence kind: 0x102, 0x202, 0x302, 0x402, 0x502.
    std::int32_t actionType() const;
    // 1 for buttons; 2, 3 or 4 for the controls with directions.
    std::uint32_t numberOfDirections() const;
    std::uint32_t currentStep() const { return currentStep_; }
    std::uint32_t currentAxis() const { return currentAxis_; }
    const KeySequenceControls& controls() const { return controls_; }

    // `keystrokeEntryWithChar:keyCode:andModifiers:`.
    bool keystrokeEntered(const CapturedKeystroke& keystroke);
    // The modifier matrix now shows `flags`.
    bool modifiersChanged(std::uint32_t flags);
    // The repeat box or the speed slider changed; both are read.
    bool repeatChanged(bool repeat);
    bool speedChanged(float speed);
    // `handleNavigationControls:`.
    bool navigationClicked(KeystrokeNavigation button);
    // `handleAxisMatrix:`: directions past the last mean the last.
    void axisChosen(std::uint32_t axis);
    // "QNLNewActionSelected": show the container's action from its start.
    void updateForNewAction();

private:
    QNLKeySequenceAction* editedAction() const;
    QNLKeySequenceAction& takeAction();
    KeySequence* sequenceOf(QNLKeySequenceAction* action) const;
    void takeRepeatAndSpeed(QNLKeySequenceAction& action) const;
    void showKeystroke(const QNLKeystrokeElement& keystroke);
    void updateNavigationControls();
    void clearDisplay();

    EditorFamily family_;
    QNLActionContainer& container_;
    std::uint32_t currentStep_ = 0;
    std::uint32_t currentAxis_ = 0;
    KeySequenceControls controls_;
};

} // namespace editor::inspector
