/*
 * Translates the chosen MIDI mode and the custom-message fields into an action in the container,
 * and reads such an action back into the controls. Edits go through makeNativeMIDIAction() or
 * makeCustomMIDIAction(), which change a matching action in place or install a new one. In the
 * other direction, updateForNewAction() derives mode, layout and fields from the stored bytes. The
 * four-way family takes its own branch throughout because its action holds one message per axis,
 * selected by currentAxis_.
 */
#include "editor/inspector/MIDIEditing.h"

#include "editor/inspector/QNLActionContainer.h"
#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLMIDIAction.h"

#include <algorithm>

namespace editor::inspector {

namespace {

// Four-way would end up with a button action here, so callers must handle that family first; its
// constructor takes two messages instead of one.
std::unique_ptr<QNLMIDIAction> makeNewMIDIAction(EditorFamily family, std::uint32_t mode, const std::uint8_t* bytes,
                                                 std::uint32_t size)
{
    switch (family) {
    case EditorFamily::Encoder:
        return std::make_unique<QNLEncoderMIDIAction>(mode, bytes, size, nullptr);
    case EditorFamily::Shuttle:
        return std::make_unique<QNLShuttleMIDIAction>(mode, bytes, size, nullptr);
    case EditorFamily::Jog:
        return std::make_unique<QNLJogMIDIAction>(mode, bytes, size, nullptr);
    case EditorFamily::FourWay:
    case EditorFamily::Button:
    case EditorFamily::None:
        break;
    }
    return std::make_unique<QNLButtonMIDIAction>(mode, bytes, size, nullptr);
}

} // namespace

MIDIEditing::MIDIEditing(EditorFamily family, QNLActionContainer& container)
    : family_(family == EditorFamily::None ? EditorFamily::Button : family), container_(container)
{
}

std::int32_t MIDIEditing::actionType() const
{
    return action_type::controlAction(std::int32_t(family_), action_type::kMIDI);
}

// Both the class and the family's type code must match; a MIDI action of another family is treated
// as none.
QNLMIDIAction* MIDIEditing::editedAction() const
{
    auto* action = container_.actionAs<QNLMIDIAction>();
    return action && action->actionType() == actionType() ? action : nullptr;
}

// The span points into the action's own message, so it must not be kept past a change or
// replacement of that action. Longer messages are cut to kArchivedMax bytes.
std::span<const std::uint8_t> MIDIEditing::customMessage(const QNLMIDIAction& action) const
{
    const auto* fourWay = isFourWay() ? dynamic_cast<const QNL4WayMIDIAction*>(&action) : nullptr;
    const MIDIMessage& message = fourWay ? fourWay->messageForAxis(currentAxis_) : action.message();
    return {message.bytes().data(), std::min(message.size(), MIDIMessage::kArchivedMax)};
}

bool MIDIEditing::modeChosen(std::uint32_t mode)
{
    controls_.mode = mode;
    switch (mode) {
    case midi_mode::kNative:
        makeNativeMIDIAction();
        break;
    case midi_mode::kCustom:
        makeCustomMIDIAction();
        break;
    // Every mode other than native and custom empties the container, not just 0.
    default:
        controls_.customShown = false;
        container_.setAction(nullptr);
        break;
    }
    return true;
}

bool MIDIEditing::customFieldsChanged(const CustomMIDIFields& fields)
{
    controls_.fields = fields;
    // Clamping precedes the rebuild because makeCustomMIDIAction() builds the message from
    // controls_.fields, not from the argument.
    controls_.fields.channel = kMIDIChannelRange.clamp(fields.channel);
    controls_.fields.data1 = kMIDIDataRange.clamp(fields.data1);
    controls_.fields.data2 = kMIDIDataRange.clamp(fields.data2);
    makeCustomMIDIAction();
    return true;
}

void MIDIEditing::makeNativeMIDIAction()
{
    controls_.customShown = false;
    if (QNLMIDIAction* action = editedAction()) {
        action->setMidiMode(midi_mode::kNative);
        // A native action carries no bytes, so the custom messages of both axes are cleared, not
        // just that of the current one.
        if (auto* fourWay = dynamic_cast<QNL4WayMIDIAction*>(action)) {
            fourWay->setMidiMessageWithSizeForAxis(nullptr, 0, QNL4WayMIDIAction::kHorizontal);
            fourWay->setMidiMessageWithSizeForAxis(nullptr, 0, QNL4WayMIDIAction::kVertical);
        } else {
            action->setMidiMessageWithSize(nullptr, 0);
        }
        return;
    }
    if (isFourWay())
        container_.setAction(std::make_unique<QNL4WayMIDIAction>(midi_mode::kNative, nullptr, 0, nullptr, 0, nullptr));
    else
        container_.setAction(makeNewMIDIAction(family_, midi_mode::kNative, nullptr, 0));
}

// The bytes live in a local, so they must reach the action before this method returns. An existing
// four-way action gets them on the current axis only and keeps the other axis's message.
void MIDIEditing::makeCustomMIDIAction()
{
    const CustomMIDIBytes message = buildCustomMIDIMessage(controls_.fields);
    const std::uint8_t* bytes = message.bytes.data();
    if (QNLMIDIAction* action = editedAction()) {
        action->setMidiMode(midi_mode::kCustom);
        if (auto* fourWay = dynamic_cast<QNL4WayMIDIAction*>(action))
            fourWay->setMidiMessageWithSizeForAxis(bytes, message.size, currentAxis_);
        else
            action->setMidiMessageWithSize(bytes, message.size);
    } else if (isFourWay()) {
        // A new four-way action has bytes on the edited axis alone; the other starts with null and
        // size 0.
        const bool vertical = currentAxis_ == QNL4WayMIDIAction::kVertical;
        container_.setAction(std::make_unique<QNL4WayMIDIAction>(midi_mode::kCustom, vertical ? nullptr : bytes,
                                                                 vertical ? 0 : message.size, vertical ? bytes : nullptr,
                                                                 vertical ? message.size : 0, nullptr));
    } else {
        container_.setAction(makeNewMIDIAction(family_, midi_mode::kCustom, bytes, message.size));
    }
    // The action is fetched again since it may just have been created; the branches above leave
    // one of the editor's type in the container, which the dereference relies on.
    displayCustomMIDIEditors(*editedAction());
}

void MIDIEditing::displayCustomMIDIEditors(const QNLMIDIAction& action)
{
    controls_.customShown = true;
    // The layout follows the bytes stored in the action, not the fields they were built from.
    controls_.layout = layoutForCustomMIDIMessage(customMessage(action));
}

void MIDIEditing::axisChosen(std::uint32_t axis)
{
    currentAxis_ = std::min(axis, QNL4WayMIDIAction::kVertical);
    // Without a matching action the axis is merely remembered, and the next custom message goes to
    // it.
    if (editedAction())
        updateForNewAction();
}

void MIDIEditing::updateForNewAction()
{
    const QNLMIDIAction* action = editedAction();
    if (!action) {
        controls_.mode = 0;
        controls_.customShown = false;
        return;
    }
    controls_.mode = action->midiMode();
    // For other modes the fields stay as they were, so choosing custom again rebuilds the message
    // from them.
    if (controls_.mode != midi_mode::kCustom) {
        controls_.customShown = false;
        return;
    }
    displayCustomMIDIEditors(*action);
    controls_.fields = fieldsForCustomMIDIMessage(customMessage(*action), controls_.fields);
}

} // namespace editor::inspector
