/*
 * Turns operations on the key-sequence controls into changes of the container's action and keeps
 * the displayed values in step. Editing operations obtain their target through takeAction(), which
 * may install a new action, while navigation and display use editedAction(), which never creates
 * one. sequenceOf() then picks the keystroke list that the current direction edits. The cursor,
 * the direction and controls_ are shared by all of them, so an operation that moves the cursor or
 * changes the list ends by recomputing the navigation buttons.
 */
#include "editor/inspector/KeySequenceEditing.h"

#include "editor/inspector/KeystrokeCapture.h"
#include "editor/inspector/QNLActionContainer.h"
#include "editor/model/ActionTypeCodes.h"

#include <algorithm>

namespace editor::inspector {

namespace {

constexpr std::uint32_t kNewActionDelay = kSpeedStart;

// Button and None leave the switch and share the button action at the end, which also gives every
// path a return value.
std::unique_ptr<QNLKeySequenceAction> makeKeySequenceAction(EditorFamily family)
{
    switch (family) {
    case EditorFamily::Encoder:
        return std::make_unique<QNLEncoderKeySequenceAction>(nullptr, kNewActionDelay, false);
    case EditorFamily::FourWay:
        return std::make_unique<QNL4WayKeySequenceAction>(nullptr, kNewActionDelay, false);
    case EditorFamily::Shuttle:
        return std::make_unique<QNLShuttleKeySequenceAction>(nullptr, kNewActionDelay, false);
    case EditorFamily::Jog:
        return std::make_unique<QNLJogKeySequenceAction>(nullptr, kNewActionDelay, false);
    case EditorFamily::Button:
    case EditorFamily::None:
        break;
    }
    return std::make_unique<QNLButtonKeySequenceAction>(nullptr, kNewActionDelay, false);
}

} // namespace

KeySequenceEditing::KeySequenceEditing(EditorFamily family, QNLActionContainer& container)
    : family_(family == EditorFamily::None ? EditorFamily::Button : family), container_(container)
{
}

std::int32_t KeySequenceEditing::actionType() const
{
    return action_type::controlAction(std::int32_t(family_), action_type::kKeySequence);
}

// Builds a throwaway action of the family and asks it, so the count comes from the action class
// itself; an action that isn't a multiple-sequence one counts as a single direction.
std::uint32_t KeySequenceEditing::numberOfDirections() const
{
    const auto action = makeKeySequenceAction(family_);
    const auto* multiple = dynamic_cast<const QNLMultipleKeySequenceAction*>(action.get());
    return multiple ? multiple->numberOfDirections() : 1;
}

// The class alone isn't enough: the type code must match too, so a key-sequence action of another
// control family counts as none and takeAction() replaces it.
QNLKeySequenceAction* KeySequenceEditing::editedAction() const
{
    auto* action = container_.actionAs<QNLKeySequenceAction>();
    return action && action->actionType() == actionType() ? action : nullptr;
}

// The reference is taken before the pointer moves into the container and stays valid, since moving
// a unique_ptr leaves the object where it is. A new action starts with the cursor at 0; callers
// must therefore read currentStep_ only after this call.
QNLKeySequenceAction& KeySequenceEditing::takeAction()
{
    if (QNLKeySequenceAction* action = editedAction())
        return *action;
    auto made = makeKeySequenceAction(family_);
    QNLKeySequenceAction& action = *made;
    container_.setAction(std::move(made));
    currentStep_ = 0;
    return action;
}

// Any action that isn't a button action is cast unchecked to the multiple-sequence class, so a new
// kind of key-sequence action must derive from one of the two. For those the list depends on
// currentAxis_, which axisChosen() keeps below the number of directions.
KeySequence* KeySequenceEditing::sequenceOf(QNLKeySequenceAction* action) const
{
    if (!action)
        return nullptr;
    if (auto* button = dynamic_cast<QNLButtonKeySequenceAction*>(action))
        return &button->sequence();
    return static_cast<QNLMultipleKeySequenceAction*>(action)->sequenceForDirection(currentAxis_);
}

void KeySequenceEditing::takeRepeatAndSpeed(QNLKeySequenceAction& action) const
{
    action.setRepeat(controls_.repeat);
    action.setDelay(controls_.speed);
}

// Example: in an empty list the first key is appended at 0 and the cursor stays 0, so a second key
// overwrites it. After Next the cursor is 1, equal to the count, and the key is appended instead.
bool KeySequenceEditing::keystrokeEntered(const CapturedKeystroke& keystroke)
{
    QNLKeySequenceAction& action = takeAction();
    KeySequence& list = *sequenceOf(&action);
    const auto count = QNLKeySequenceAction::countForSequence(list);
    // After an append the cursor stays on the new keystroke, so the next
    // key replaces it; next moves on to append further.
    if (count == 0 || currentStep_ >= count)
        QNLKeySequenceAction::addKeystrokeWithKeyCodeAndModifiersToSequence(keystroke.name, keystroke.keyCode,
                                                                            keystroke.modifierFlags, list);
    else
        QNLKeySequenceAction::setKeystrokeWithKeyCodeAndModifiersAtIndexForSequence(
            keystroke.name, keystroke.keyCode, keystroke.modifierFlags, currentStep_, list);
    controls_.keystroke = keystroke.name.value_or(std::string());
    controls_.modifierFlags = keystroke.modifierFlags;
    takeRepeatAndSpeed(action);
    updateNavigationControls();
    return true;
}

bool KeySequenceEditing::modifiersChanged(std::uint32_t flags)
{
    controls_.modifierFlags = flags;
    // takeAction() comes before the cursor test because it may reset the cursor. With the cursor
    // on a keystroke only its flags change and its key stays.
    KeySequence& list = *sequenceOf(&takeAction());
    if (currentStep_ < list.size())
        list[currentStep_].setModifierFlags(flags);
    else
        // A step of modifiers alone.
        QNLKeySequenceAction::addKeystrokeWithKeyCodeAndModifiersToSequence(std::string(), 0, flags, list);
    updateNavigationControls();
    return true;
}

bool KeySequenceEditing::repeatChanged(bool repeat)
{
    controls_.repeat = repeat;
    takeRepeatAndSpeed(takeAction());
    return true;
}

bool KeySequenceEditing::speedChanged(float speed)
{
    // The cast drops the fraction before clamping, so 50.9 counts as 50, and the control shows the
    // value that is stored.
    controls_.speed = float(kSpeedRange.clamp(std::int64_t(speed)));
    takeRepeatAndSpeed(takeAction());
    return true;
}

// Returns true only when a keystroke was removed; moving the cursor leaves the action as it was,
// so there is nothing to report.
bool KeySequenceEditing::navigationClicked(KeystrokeNavigation button)
{
    KeySequence* list = sequenceOf(editedAction());
    if (!list || list->empty())
        return false;
    bool changed = false;
    const auto count = std::uint32_t(list->size());
    switch (button) {
    case KeystrokeNavigation::Previous:
        if (currentStep_ > 0)
            --currentStep_;
        break;
    case KeystrokeNavigation::Next:
        // The cursor may step onto the count itself, one past the last keystroke, which is the
        // append position.
        if (currentStep_ < count)
            ++currentStep_;
        break;
    case KeystrokeNavigation::Delete:
        if (currentStep_ < count) {
            QNLKeySequenceAction::removeKeystrokeAtIndexFromSequence(currentStep_, *list);
            // Deleting the last of three leaves two keystrokes and the cursor at 2, so it moves
            // back to 1. Deleting from the middle keeps the index, which now names the following
            // keystroke.
            if (currentStep_ >= list->size())
                currentStep_ = list->empty() ? 0 : std::uint32_t(list->size()) - 1;
            changed = true;
        }
        break;
    }
    // The size is read again because count dates from before a deletion. At the append position
    // the entry field and modifiers are blank.
    if (currentStep_ >= list->size()) {
        controls_.keystroke.clear();
        controls_.modifierFlags = 0;
    } else {
        showKeystroke((*list)[currentStep_]);
    }
    updateNavigationControls();
    return changed;
}

void KeySequenceEditing::axisChosen(std::uint32_t axis)
{
    // With two directions, axis 5 becomes 1. The reload that follows puts the cursor at the start
    // of the chosen direction's list.
    currentAxis_ = std::min(axis, numberOfDirections() - 1);
    updateForNewAction();
}

void KeySequenceEditing::updateForNewAction()
{
    QNLKeySequenceAction* action = editedAction();
    if (!action) {
        clearDisplay();
        return;
    }
    currentStep_ = 0;
    const KeySequence& list = *sequenceOf(action);
    if (list.empty()) {
        clearDisplay();
        return;
    }
    showKeystroke(list.front());
    controls_.repeat = action->repeat();
    controls_.speed = action->delay();
    updateNavigationControls();
}

void KeySequenceEditing::showKeystroke(const QNLKeystrokeElement& keystroke)
{
    controls_.keystroke = keystroke.character().value_or(std::string());
    controls_.modifierFlags = keystroke.modifierFlags();
}

// With two keystrokes, cursor 0 enables Next and Delete, cursor 1 enables all three, and cursor 2
// enables Previous alone. Must run after each change of cursor or list.
void KeySequenceEditing::updateNavigationControls()
{
    const KeySequence* list = sequenceOf(editedAction());
    const std::size_t count = list ? list->size() : 0;
    controls_.previousEnabled = count > 0 && currentStep_ != 0;
    controls_.nextEnabled = controls_.deleteEnabled = count > 0 && currentStep_ < count;
}

// Speed is deliberately absent here: it keeps its last value, which takeRepeatAndSpeed() writes to
// the action at the next keystroke or repeat change.
void KeySequenceEditing::clearDisplay()
{
    controls_.keystroke.clear();
    controls_.modifierFlags = 0;
    controls_.repeat = false;
    controls_.previousEnabled = controls_.nextEnabled = controls_.deleteEnabled = false;
}

} // namespace editor::inspector
