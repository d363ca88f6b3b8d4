/*
 * Plays stored keystrokes when a control moves. Execute asks the concrete action for the sequence
 * of the event, StartPlayback adds a context to a shared list and types the first keystroke, and
 * the master timer then drives TimerWorkTask, which types the rest as they fall due. Each context
 * points into a sequence owned by the action, so sequences must not change while a playback runs.
 * The action is registered with the timer from its first playback until the list is empty again.
 * The subclasses differ mainly in how they map axis and value to a direction and how they limit
 * quick movements.
 */
#include "driver/actions/QNL_DriverKeySequenceAction.h"

#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_EventPoster.h"
#include "driver/actions/QNL_TrackballInterval.h"
#include "driver/core/QNL_IOProcessor.h"
#include "driver/model/QNL_DriverControl.h"
#include "ipc/ArchiveKeys.h"
#include "platform/clock/Clock.h"
#include "platform/plist/Plist.h"

#include <cmath>

namespace keys = archive_keys::key_sequence_action;
using C = QNL_DriverActionClass;

namespace {

// The interval of a delay: 1 / (delay / 4 + 1) s in single precision. A
// negative or non-finite delay reads 0 (1 s), so no delay divides by zero.
double intervalForDelay(float delay)
{
    // The finite test has to come with the sign test: NaN compares false with 0 and would
    // otherwise pass through into the interval.
    if (!std::isfinite(delay) || delay < 0)
        delay = 0;
    // The divisor is at least 1, so the interval is never above 1 s: a delay of 4 gives 1 / 2 =
    // 0.5 s, a delay of 36 gives 1 / 10 = 0.1 s.
    return 1.0f / (delay / 4.0f + 1.0f);
}

// Counter Clockwise (0) for a step back, else Clockwise (1).
unsigned rotaryDirection(int value)
{
    return value < 0 ? 0 : 1;
}

} // namespace

QNL_DriverKeystrokeElement::QNL_DriverKeystrokeElement(const platform::PlistDictionary& archive)
{
    // Without a readable key code both members keep their 0 defaults, and the modifiers are not
    // looked at.
    const auto code = archive.number<std::int16_t>(keys::kKeyCode);
    if (!code)
        return;
    // The archive holds the code signed; the cast keeps its 16 bits, so -1 becomes 0xFFFF.
    keyCode_ = static_cast<std::uint16_t>(*code);
    const auto mods = archive.number<std::int32_t>(archive_keys::common::kModifiers);
    modifiers_ = QNL_EventPoster::ModifiersFromArchive(static_cast<std::uint32_t>(mods.value_or(0)));
}

QNL_KeySequence UnarchiveKeySequence(const std::vector<platform::Plist>& array)
{
    static const platform::PlistDictionary kEmpty;
    QNL_KeySequence sequence;
    sequence.reserve(array.size());
    for (const platform::Plist& entry : array) {
        const platform::PlistDictionary* keystroke = entry.asDictionary();
        // An unusable entry still yields an element, so the later keystrokes keep their place and
        // their timing.
        sequence.emplace_back(keystroke ? *keystroke : kEmpty);
    }
    return sequence;
}

// --- base ---------------------------------------------------------------

QNL_DriverKeySequenceAction::QNL_DriverKeySequenceAction(const platform::PlistDictionary& archive,
                                                         QNL_DriverControl* control)
    : QNL_DriverAction(control)
    , QNLMasterTimerTriggeredClient(0)
    , interval_(intervalForDelay(archive.number<float>(keys::kDelay).value_or(0)))
    , repeat_(archive.number<std::int16_t>(keys::kRepeat).value_or(0) != 0)
{
}

QNL_DriverKeySequenceAction::~QNL_DriverKeySequenceAction() = default;

void QNL_DriverKeySequenceAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    if (value == 0) {
        // Every playback ends, whatever the sequence of value 0's direction.
        TerminateAll();
    } else if (const QNL_KeySequence* sequence = SequenceForAxis(axis, value); sequence && !sequence->empty()) {
        // The context made here keeps a pointer to the sequence, not a copy. Empty sequences are
        // filtered out beforehand because a repeating playback of one would stay in the list
        // without typing anything.
        StartPlayback(*sequence);
    }
    QNL_DriverAction::Execute(axis, value, message);
}

void QNL_DriverKeySequenceAction::StartPlayback(const QNL_KeySequence& sequence)
{
    if (!IsRegistered())
        AddToMasterTimer();
    contexts_.push_back({ &sequence, 0, platform::absoluteTime() });
    // Comes last because a one-keystroke sequence without repeat is finished inside this call: its
    // context is removed, and the timer registration with it if no other playback runs.
    TriggerNextKeystroke(contexts_.back());
}

// Types one keystroke and moves the index on. With three keystrokes, next goes 0, 1, 2, 3; at 3
// the playback ends at once, without waiting another interval, or goes back to 0 so that the first
// keystroke follows the third by the usual interval.
void QNL_DriverKeySequenceAction::TriggerNextKeystroke(QNL_KeySequenceContext& context)
{
    const QNL_KeySequence& sequence = *context.sequence;
    if (context.next < sequence.size()) {
        const QNL_DriverKeystrokeElement& key = sequence[context.next];
        if (QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor()) {
            // Key down and key up are posted as a pair, so ending a playback between two
            // keystrokes leaves no key held.
            io->PostKeyEvent(key.KeyCode(), key.ModifierFlags(), true);
            io->PostKeyEvent(key.KeyCode(), key.ModifierFlags(), false);
        }
        // Advances even when there is no I/O processor, so the playback still reaches its end.
        ++context.next;
    }
    if (context.next >= sequence.size()) {
        // Terminate destroys the context this reference names, so nothing may use it afterwards.
        if (repeat_)
            context.next = 0;
        else
            Terminate(context);
    }
}

bool QNL_DriverKeySequenceAction::TimeToExecute()
{
    if (busy_ || contexts_.empty())
        return false;
    const double now = platform::absoluteTime();
    // One due playback is enough; TimerWorkTask checks each context again for itself.
    for (const QNL_KeySequenceContext& context : contexts_)
        if (now >= context.lastTime + interval_)
            return true;
    return false;
}

void QNL_DriverKeySequenceAction::TimerWorkTask(void*)
{
    if (busy_)
        return;
    const double now = platform::absoluteTime();
    for (auto it = contexts_.begin(); it != contexts_.end();) {
        // A playback that ends here leaves the list; the ones behind it
        // still get their turn.
        const auto next = std::next(it);
        // Taking next beforehand works because removing an element of a std::list leaves iterators
        // to the other elements valid.
        if (now >= it->lastTime + interval_) {
            // Set before the keystroke, since the context may be gone after it. The time of the
            // tick is stored, not the time the keystroke was due: with 0.5 s, a keystroke due at
            // 10.50 but typed at 10.52 puts the next one at 11.02, so late ticks are not caught up
            // with a burst.
            it->lastTime = now;
            TriggerNextKeystroke(*it);
        }
        it = next;
    }
}

void QNL_DriverKeySequenceAction::Terminate(QNL_KeySequenceContext& context)
{
    // The old state is restored rather than set to false, so a call made while the flag is already
    // up does not lower it early.
    const bool wasBusy = busy_;
    busy_ = true;
    // Matched by address, as two playbacks of the same sequence can hold equal values; list
    // elements do not move, so the address identifies one playback.
    contexts_.remove_if([&](const QNL_KeySequenceContext& c) { return &c == &context; });
    busy_ = wasBusy;
    if (contexts_.empty())
        RemoveFromMasterTimer();
}

void QNL_DriverKeySequenceAction::TerminateAll()
{
    // A removal already in progress is left to finish, and this call then does nothing.
    if (busy_)
        return;
    busy_ = true;
    contexts_.clear();
    busy_ = false;
    RemoveFromMasterTimer();
}

// --- button -------------------------------------------------------------

QNL_DriverButtonKeySequenceAction::QNL_DriverButtonKeySequenceAction(const platform::PlistDictionary& archive,
                                                                     QNL_DriverControl* control)
    : QNL_DriverKeySequenceAction(archive, control)
{
    if (const platform::PlistArray* keys = archive.array(archive_keys::common::kKeySequence))
        sequence_ = UnarchiveKeySequence(*keys);
}

QNL_DriverButtonKeySequenceAction::~QNL_DriverButtonKeySequenceAction() = default;

std::uint32_t QNL_DriverButtonKeySequenceAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::ButtonKeySequence);
}

void QNL_DriverButtonKeySequenceAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    // Held and repeating, the button is stopped by a keyset switch as well.
    if (value != 0 && Repeats())
        SetNeedsTermination(true);
    // Runs after the button is queued for termination, so a repeating playback does not start
    // before a keyset switch can stop it. On release it reaches the TerminateAll below through the
    // virtual call.
    QNL_DriverKeySequenceAction::Execute(axis, value, message);
    if (value == 0 && Repeats())
        SetNeedsTermination(false);
}

void QNL_DriverButtonKeySequenceAction::PerformTermination()
{
    QNL_NeedsTermination::PerformTermination();
    // Stops the typing without waiting for the release; the release that follows finds no playback
    // left to end.
    TerminateAll();
}

const QNL_KeySequence* QNL_DriverButtonKeySequenceAction::SequenceForAxis(unsigned, int) const
{
    // Not null even if the archive had no sequence; Execute's test for an empty one covers that
    // case.
    return &sequence_;
}

void QNL_DriverButtonKeySequenceAction::TerminateAll()
{
    QNL_DriverKeySequenceAction::TerminateAll();
    SetNeedsTermination(false);
}

void QNL_DriverButtonKeySequenceAction::Terminate(QNL_KeySequenceContext& context)
{
    // TriggerNextKeystroke calls this for an action that does not repeat. The context no longer
    // exists once the base call returns.
    QNL_DriverKeySequenceAction::Terminate(context);
    SetNeedsTermination(false);
}

// --- several directions -------------------------------------------------

QNL_DriverMultipleKeySequenceAction::QNL_DriverMultipleKeySequenceAction(const platform::PlistDictionary& archive,
                                                                         QNL_DriverControl* control)
    : QNL_DriverKeySequenceAction(archive, control)
{
    const platform::PlistArray* sequences = archive.array(keys::kSequences);
    if (!sequences)
        return;
    // The index in the archive is the direction, so an entry that is not an array leaves its own
    // slot null and does not shift the ones after it.
    for (std::size_t d = 0; d < sequences->size() && d < kMaxDirections; ++d)
        if (const platform::PlistArray* keystrokes = (*sequences)[d].asArray())
            sequences_[d] = std::make_unique<QNL_KeySequence>(UnarchiveKeySequence(*keystrokes));
}

const QNL_KeySequence* QNL_DriverMultipleKeySequenceAction::SequenceForDirection(unsigned direction) const
{
    // Bounded by the kind of control as well as by the array: an encoder whose archive lists four
    // sequences still uses the first two.
    return direction < NumberOfDirections() && direction < kMaxDirections ? sequences_[direction].get() : nullptr;
}

const QNL_KeySequence* QNL_DriverMultipleKeySequenceAction::SequenceForAxis(unsigned axis, int value) const
{
    return SequenceForDirection(AxisAndValueToDirectionIndex(axis, value));
}

std::uint32_t QNL_DriverEncoderKeySequenceAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::EncoderKeySequence);
}

unsigned QNL_DriverEncoderKeySequenceAction::AxisAndValueToDirectionIndex(unsigned, int value) const
{
    return rotaryDirection(value);
}

std::uint32_t QNL_DriverJogKeySequenceAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::JogKeySequence);
}

void QNL_DriverJogKeySequenceAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    // At most one playback starts per interval; the end of motion is never
    // held back, so it always ends the playbacks.
    const double now = platform::absoluteTime();
    // A step held back skips the playback code but is still passed to QNL_DriverAction. With an
    // interval of 0.5 s, steps at 10.0, 10.3 and 10.6 start playbacks at 10.0 and 10.6, because
    // the refused step does not move lastAccepted_.
    if (value != 0 && now < lastAccepted_ + Interval()) {
        QNL_DriverAction::Execute(axis, value, message);
        return;
    }
    if (value != 0)
        lastAccepted_ = now;
    QNL_DriverKeySequenceAction::Execute(axis, value, message);
}

unsigned QNL_DriverJogKeySequenceAction::AxisAndValueToDirectionIndex(unsigned, int value) const
{
    return rotaryDirection(value);
}

std::uint32_t QNL_DriverShuttleKeySequenceAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::ShuttleKeySequence);
}

void QNL_DriverShuttleKeySequenceAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    // The Stopped sequence's first keystroke is typed on the way back to the
    // centre, then every playback ends, that one included.
    if (const QNL_KeySequence* sequence = SequenceForAxis(axis, value); sequence && !sequence->empty())
        StartPlayback(*sequence);
    if (value == 0)
        TerminateAll();
    // Has to follow the choice of sequence, which compares the new value with Value() as the
    // previous position.
    QNL_DriverAction::Execute(axis, value, message);
}

unsigned QNL_DriverShuttleKeySequenceAction::AxisAndValueToDirectionIndex(unsigned, int value) const
{
    constexpr unsigned kCounterClockwise = 0, kClockwise = 1, kStopped = 2;
    const int previous = Value();
    // The direction comes from the change, not from the side of the centre: 5 to 2 is Counter
    // Clockwise and -4 to -2 is Clockwise. The return to 0 is tested first, so it is not taken for
    // a turn.
    if (value == 0 || value == previous)
        return kStopped;
    return value > previous ? kClockwise : kCounterClockwise;
}

std::uint32_t QNL_Driver4WayKeySequenceAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::FourWayKeySequence);
}

void QNL_Driver4WayKeySequenceAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    if (value != 0) {
        const double interval = QNL_TrackballIntervalForControl(OwningControl());
        const double now = platform::absoluteTime();
        // Too soon: ignored entirely, the value included.
        if (now < lastAccepted_ + interval)
            return;
        // One time serves both axes, so a horizontal step also holds back a vertical one that
        // follows too soon.
        lastAccepted_ = now;
    }
    QNL_DriverKeySequenceAction::Execute(axis, value, message);
}

unsigned QNL_Driver4WayKeySequenceAction::AxisAndValueToDirectionIndex(unsigned axis, int value) const
{
    constexpr unsigned kLeft = 0, kUp = 2;
    // The sign picks within the axis pair: axis 0 with -2 gives 0 + 0, Left; axis 1 with 3 gives 2
    // + 1, Down.
    return (axis == 0 ? kLeft : kUp) + (value < 0 ? 0 : 1);
}
