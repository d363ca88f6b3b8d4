/*
 * Keeps typed key lists as plain values and turns them into archive entries, back again, and into
 * the "Key Sequence: " text shown for an action. A shared base archives the delay and repeat
 * settings and holds static helpers that edit a sequence passed in by the caller. One class adds a
 * single sequence, another adds one per direction, and each writeTo and readArchive runs its base
 * version before handling its own key. For the direction classes the axis-name table picked by the
 * template code fixes how many directions exist, and that number bounds lookups, the descriptor
 * and the archive.
 */
#include "editor/model/QNLKeySequenceAction.h"

#include "editor/model/ActionTypeCodes.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <array>

namespace editor {

namespace {

using platform::Plist;
using platform::PlistArray;
using platform::PlistDictionary;

constexpr const char* kEditorTab = "KEYS";

// Axis names by direction index, per direction class.
constexpr std::array<const char*, 4> kFourWayAxes = { "Left", "Right", "Up", "Down" };
// Used for both the encoder and the jog code. A name's position is its direction number and also
// its slot in the archived array, so reordering a table would hand stored sequences to other axes.
constexpr std::array<const char*, 2> kRotaryAxes = { "Counter Clockwise", "Clockwise" };
// "Stopped" comes last so that 0 and 1 mean the same turns as in the rotary table; descriptorOrder
// depends on it being index 2.
constexpr std::array<const char*, 3> kShuttleAxes = { "Counter Clockwise", "Clockwise", "Stopped" };

// The index a lookup uses: the last keystroke for one at or past the end.
std::size_t clampedIndex(std::uint32_t index, const KeySequence& sequence)
{
    // Needs a non-empty sequence: with size 0 the subtraction wraps to the largest size_t and
    // nothing is clamped. With three keystrokes, index 1 stays 1 and index 7 becomes 2.
    return std::min<std::size_t>(index, sequence.size() - 1);
}

} // namespace

// --- QNLKeystrokeElement

QNLKeystrokeElement::QNLKeystrokeElement(std::optional<std::string> character, std::uint32_t keyCode,
                                         std::uint32_t modifierFlags)
    : character_(std::move(character)), keyCode_(static_cast<std::uint16_t>(keyCode & 0xFFFF)),
      modifierFlags_(modifierFlags)
{
}

// The key code is read as 32 bits and cut by the constructor, so an archived 0x10024 is kept as
// 0x24.
QNLKeystrokeElement QNLKeystrokeElement::fromArchive(const PlistDictionary& archive)
{
    const std::string* character = archive.string(archive_keys::key_sequence_action::kCharacter);
    return QNLKeystrokeElement(character ? std::optional<std::string>(*character) : std::nullopt,
                               archive.number<std::uint32_t>(archive_keys::key_sequence_action::kKeyCode).value_or(0),
                               archive.number<std::uint32_t>(archive_keys::common::kModifiers).value_or(0));
}

void QNLKeystrokeElement::writeTo(PlistDictionary& archive) const
{
    // A keystroke without a character writes no key at all, so it reads back as none and not as an
    // empty text.
    if (character_)
        archive.set(archive_keys::key_sequence_action::kCharacter, Plist::string(*character_));
    archive.set(archive_keys::key_sequence_action::kKeyCode, Plist::integer(keyCode_));
    archive.set(archive_keys::common::kModifiers, Plist::integer(modifierFlags_));
}

// --- QNLKeySequenceAction

QNLKeySequenceAction::QNLKeySequenceAction(QNLControl* control, std::uint32_t delay, bool repeat)
    : QNLAction(control), delay_(static_cast<float>(delay)), repeat_(repeat)
{
}

void QNLKeySequenceAction::writeTo(PlistDictionary& archive) const
{
    QNLAction::writeTo(archive);
    // The delay is stored as a real because the field is a float, even though the constructor
    // takes a whole number.
    archive.set(archive_keys::key_sequence_action::kDelay, Plist::real(delay_));
    archive.set(archive_keys::key_sequence_action::kRepeat, Plist::integer(repeat_ ? 1 : 0));
}

void QNLKeySequenceAction::readArchive(const PlistDictionary& archive)
{
    QNLAction::readArchive(archive);
    // A missing delay resets the field to 0; it does not keep the value the action had before the
    // read.
    delay_ = archive.number<float>(archive_keys::key_sequence_action::kDelay).value_or(0);
    // Any non-zero value is a yes, whatever its width.
    repeat_ = archive.boolean(archive_keys::key_sequence_action::kRepeat).value_or(false);
}

std::uint32_t QNLKeySequenceAction::countForSequence(const KeySequence& sequence)
{
    return static_cast<std::uint32_t>(sequence.size());
}

void QNLKeySequenceAction::addKeystrokeWithKeyCodeAndModifiersToSequence(std::optional<std::string> character,
                                                                         std::uint32_t keyCode,
                                                                         std::uint32_t modifierFlags,
                                                                         KeySequence& sequence)
{
    sequence.emplace_back(std::move(character), keyCode, modifierFlags);
}

void QNLKeySequenceAction::addKeystrokeElementToSequence(const QNLKeystrokeElement* keystroke, KeySequence& sequence)
{
    // A null keystroke is ignored. Otherwise a copy is appended, so later changes to the caller's
    // element do not reach the sequence.
    if (keystroke)
        sequence.push_back(*keystroke);
}

QNLKeystrokeElement* QNLKeySequenceAction::keystrokeAtIndexOfSequence(std::uint32_t index, KeySequence& sequence)
{
    // The result points into the vector itself, so edits through it change the sequence, and
    // adding or removing keystrokes can leave it dangling.
    return sequence.empty() ? nullptr : &sequence[clampedIndex(index, sequence)];
}

void QNLKeySequenceAction::setKeystrokeWithKeyCodeAndModifiersAtIndexForSequence(
    std::optional<std::string> character, std::uint32_t keyCode, std::uint32_t modifierFlags, std::uint32_t index,
    KeySequence& sequence)
{
    // Replaces all three fields of an existing keystroke and never appends: in a sequence of two,
    // index 5 overwrites the second one.
    if (QNLKeystrokeElement* keystroke = keystrokeAtIndexOfSequence(index, sequence))
        *keystroke = QNLKeystrokeElement(std::move(character), keyCode, modifierFlags);
}

void QNLKeySequenceAction::removeKeystrokeAtIndexFromSequence(std::uint32_t index, KeySequence& sequence)
{
    // The empty check must come before clampedIndex. An index past the end removes the last
    // keystroke, so index 9 on three entries drops the third.
    if (!sequence.empty())
        sequence.erase(sequence.begin() + static_cast<std::ptrdiff_t>(clampedIndex(index, sequence)));
}

Plist QNLKeySequenceAction::archiveKeySequence(const KeySequence& sequence)
{
    // Order in the array is typing order. An empty sequence gives an empty array, which
    // unarchiveKeySequence turns back into an empty sequence.
    PlistArray out;
    out.reserve(sequence.size());
    for (const QNLKeystrokeElement& keystroke : sequence) {
        PlistDictionary entry;
        keystroke.writeTo(entry);
        out.emplace_back(std::move(entry));
    }
    return Plist(std::move(out));
}

KeySequence QNLKeySequenceAction::unarchiveKeySequence(const Plist* archive)
{
    KeySequence sequence;
    const PlistArray* entries = archive ? archive->asArray() : nullptr;
    if (!entries)
        return sequence;
    for (const Plist& entry : *entries) {
        // An entry that is not a dictionary still holds a keystroke's
        // place, as an empty one.
        static const PlistDictionary kEmpty;
        const PlistDictionary* dict = entry.asDictionary();
        // An empty dictionary yields no character, code 0 and modifiers 0, so the later keystrokes
        // keep their positions.
        sequence.push_back(QNLKeystrokeElement::fromArchive(dict ? *dict : kEmpty));
    }
    return sequence;
}

std::string QNLKeySequenceAction::descriptorPrefix() { return "Key Sequence: "; }

void QNLKeySequenceAction::appendCharacters(std::string& out, const KeySequence& sequence)
{
    // Every named keystroke leaves a trailing blank: "a" and "b" give "a b ". The direction
    // descriptor relies on that blank to separate one axis from the next.
    for (const QNLKeystrokeElement& keystroke : sequence) {
        if (keystroke.character())
            out += *keystroke.character() + " ";
    }
}

// --- QNLButtonKeySequenceAction

std::unique_ptr<QNLAction> QNLButtonKeySequenceAction::clone() const
{
    // Copying through the concrete type brings the sequence along by value, so editing the clone
    // leaves this action's keystrokes alone.
    return std::make_unique<QNLButtonKeySequenceAction>(*this);
}

std::int32_t QNLButtonKeySequenceAction::actionType() const { return action_type::kButtonKeySequence; }

std::optional<std::string> QNLButtonKeySequenceAction::editorTabID() const { return kEditorTab; }

std::optional<std::string> QNLButtonKeySequenceAction::actionDescriptor() const
{
    std::string out = descriptorPrefix();
    appendCharacters(out, sequence_);
    return out;
}

void QNLButtonKeySequenceAction::writeTo(PlistDictionary& archive) const
{
    QNLKeySequenceAction::writeTo(archive);
    archive.set(archive_keys::common::kKeySequence, archiveKeySequence(sequence_));
}

void QNLButtonKeySequenceAction::readArchive(const PlistDictionary& archive)
{
    QNLKeySequenceAction::readArchive(archive);
    // Replaces whatever was held before; a missing key leaves the sequence empty.
    sequence_ = unarchiveKeySequence(archive.find(archive_keys::common::kKeySequence));
}

// --- QNLMultipleKeySequenceAction

QNLMultipleKeySequenceAction::QNLMultipleKeySequenceAction(QNLControl* control, std::uint32_t directions)
    : QNLKeySequenceAction(control), sequences_(directions)
{
}

// The count is passed in because axisNames() is still pure virtual while this base is being
// constructed and cannot be asked here.
QNLMultipleKeySequenceAction::QNLMultipleKeySequenceAction(QNLControl* control, std::uint32_t directions,
                                                           std::uint32_t delay, bool repeat)
    : QNLKeySequenceAction(control, delay, repeat), sequences_(directions)
{
}

std::string QNLMultipleKeySequenceAction::descriptorForAxis(std::uint32_t direction) const
{
    return direction < numberOfDirections() ? axisNames()[direction] : "none";
}

KeySequence* QNLMultipleKeySequenceAction::sequenceForDirection(std::uint32_t direction)
{
    // Both limits matter, since setSequences accepts a vector of any length: it may be shorter
    // than the axis list, or longer with entries that no axis names.
    return direction < numberOfDirections() && direction < sequences_.size() ? &sequences_[direction] : nullptr;
}

const KeySequence* QNLMultipleKeySequenceAction::sequenceForDirection(std::uint32_t direction) const
{
    // Reuses the bounds checks of the non-const lookup, which changes nothing; the pointer is
    // handed back as const.
    return const_cast<QNLMultipleKeySequenceAction*>(this)->sequenceForDirection(direction);
}

void QNLMultipleKeySequenceAction::setSequenceForDirection(const KeySequence& sequence, std::uint32_t direction)
{
    // A direction equal to the stored size is let through because it can be appended; a larger one
    // would leave a gap. With four axes and two stored sequences, direction 2 appends and
    // direction 3 is ignored.
    if (direction >= numberOfDirections() || direction > sequences_.size())
        return;
    if (direction == sequences_.size())
        sequences_.push_back(sequence);
    else if (&sequences_[direction] != &sequence)
        sequences_[direction] = sequence;
}

std::optional<std::string> QNLMultipleKeySequenceAction::editorTabID() const { return kEditorTab; }

std::vector<std::uint32_t> QNLMultipleKeySequenceAction::descriptorOrder() const
{
    std::vector<std::uint32_t> order(numberOfDirections());
    for (std::uint32_t d = 0; d < order.size(); ++d)
        order[d] = d;
    return order;
}

std::optional<std::string> QNLMultipleKeySequenceAction::actionDescriptor() const
{
    // A shuttle with only "a" on direction 0 lists Counter Clockwise with "a", then Stopped with
    // "none", then Clockwise with "none". A four-way action in the same state shows its other axes
    // with nothing after the dash.
    std::string out = descriptorPrefix();
    for (std::uint32_t direction : descriptorOrder()) {
        out += " " + descriptorForAxis(direction) + " - ";
        const KeySequence* sequence = sequenceForDirection(direction);
        // Only a sequence with no keystrokes counts as empty. One whose keystrokes all lack a
        // character adds no text, and no "none" either.
        if (sequence && !sequence->empty())
            appendCharacters(out, *sequence);
        else if (describesEmptyDirections())
            out += "none ";
    }
    return out;
}

void QNLMultipleKeySequenceAction::writeTo(PlistDictionary& archive) const
{
    QNLKeySequenceAction::writeTo(archive);
    static const KeySequence kEmpty;
    PlistArray all;
    // Writes one entry per axis, with an empty sequence where none is stored, so that an entry's
    // position can serve as its direction on reading.
    for (std::uint32_t d = 0; d < numberOfDirections(); ++d) {
        const KeySequence* sequence = sequenceForDirection(d);
        all.push_back(archiveKeySequence(sequence ? *sequence : kEmpty));
    }
    archive.set(archive_keys::key_sequence_action::kSequences, Plist(std::move(all)));
}

void QNLMultipleKeySequenceAction::readArchive(const PlistDictionary& archive)
{
    QNLKeySequenceAction::readArchive(archive);
    const PlistArray* stored = archive.array(archive_keys::key_sequence_action::kSequences);
    // Every direction starts out empty, so old sequences do not survive a read. Directions missing
    // from a short array stay empty, and surplus entries are ignored.
    sequences_.assign(numberOfDirections(), KeySequence());
    for (std::size_t d = 0; stored && d < stored->size() && d < sequences_.size(); ++d)
        sequences_[d] = unarchiveKeySequence(&(*stored)[d]);
}

// --- the direction classes

template <std::int32_t Code>
std::span<const char* const> QNLDirectionKeySequenceAction<Code>::axes()
{
    // The spans refer to tables with static storage, so they stay valid after the call. Any code
    // other than four-way or shuttle gets the rotary names.
    if constexpr (Code == action_type::kFourWayKeySequence)
        return kFourWayAxes;
    else if constexpr (Code == action_type::kShuttleKeySequence)
        return kShuttleAxes;
    else
        return kRotaryAxes;
}

// axes() is static, so it can supply the count before the base object exists; the virtual
// axisNames() could not.
template <std::int32_t Code>
QNLDirectionKeySequenceAction<Code>::QNLDirectionKeySequenceAction(QNLControl* control)
    : QNLMultipleKeySequenceAction(control, std::uint32_t(axes().size()))
{
}

template <std::int32_t Code>
QNLDirectionKeySequenceAction<Code>::QNLDirectionKeySequenceAction(QNLControl* control, std::uint32_t delay,
                                                                   bool repeat)
    : QNLMultipleKeySequenceAction(control, std::uint32_t(axes().size()), delay,
                                   repeat)
{
}

template <std::int32_t Code>
std::unique_ptr<QNLAction> QNLDirectionKeySequenceAction<Code>::clone() const
{
    // Inside the template the bare class name means this same Code, so the clone keeps its action
    // type.
    return std::make_unique<QNLDirectionKeySequenceAction>(*this);
}

template <std::int32_t Code>
std::vector<std::uint32_t> QNLDirectionKeySequenceAction<Code>::descriptorOrder() const
{
    // The shuttle lists its resting direction between the two turns.
    if constexpr (Code == action_type::kShuttleKeySequence)
        return { 0, 2, 1 };
    else
        return QNLMultipleKeySequenceAction::descriptorOrder();
}

template <std::int32_t Code>
bool QNLDirectionKeySequenceAction<Code>::describesEmptyDirections() const
{
    return Code == action_type::kShuttleKeySequence;
}

// The member bodies are visible only in this source, so each code in use must be instantiated
// here. The header's aliases spell their codes as literals, and those must equal these constants
// or the aliases will not link.
template class QNLDirectionKeySequenceAction<action_type::kFourWayKeySequence>;
template class QNLDirectionKeySequenceAction<action_type::kEncoderKeySequence>;
template class QNLDirectionKeySequenceAction<action_type::kShuttleKeySequence>;
template class QNLDirectionKeySequenceAction<action_type::kJogKeySequence>;

} // namespace editor
